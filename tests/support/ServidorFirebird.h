#pragma once
// A Firebird server of the test's own: the server program of Debian's firebird3.0-server package,
// run as the current user from a temporary folder that holds its configuration (firebird.conf,
// databases.conf), its security database with one user, its lock files and the databases. It
// listens on 127.0.0.1 only, on a free port, and is stopped when the object goes.
//
//   REQUER_SERVIDOR_FIREBIRD();   (in a gtest test: skips, or fails when Exigido())
//   TServidorFirebird servidor;
//   CreateDatabase(servidor.Conexao(u"teste.fdb"_s), {servidor.Usuario(), servidor.Senha()});
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Skipped where the server package is missing; in CI, where it is installed, that is a failure.
#define REQUER_SERVIDOR_FIREBIRD()                                                                           \
    if (const QString falta = servidorfb::TServidorFirebird::Indisponivel(); !falta.isEmpty()) {             \
        if (servidorfb::TServidorFirebird::Exigido())                                                        \
            FAIL() << "Sem servidor Firebird: " << falta.toStdString();                                      \
        GTEST_SKIP() << "Sem servidor Firebird: " << falta.toStdString();                                    \
    }

namespace servidorfb {

// The users the server's security database starts with: those of the system (SYSTEMTABLES, who
// may create databases, and the reading user LUMETRA_LEITOR), or only the administrator SYSDBA,
// for a test that makes the users itself as an administrator would.
enum class TUsuariosIniciais { Sistema, SomenteSysdba };

class TServidorFirebird {
public:
    // Empty when a server can be started here; otherwise what is missing, to be shown when the
    // tests that need one are skipped.
    static QString Indisponivel();
    // Whether a missing server is a failure rather than a reason to skip: in CI (CI=true), where
    // scripts/install-deps installs it.
    static bool Exigido();

    // Starts the server; throws std::runtime_error with the server's output when it does not
    // come up.
    explicit TServidorFirebird(TUsuariosIniciais usuarios = TUsuariosIniciais::Sistema);
    ~TServidorFirebird();
    TServidorFirebird(const TServidorFirebird&) = delete;
    TServidorFirebird& operator=(const TServidorFirebird&) = delete;

    int Porta() const { return porta_; }
    // The user of the server's security database that may create databases; the server also
    // knows the reading user of the generic queries (LUMETRA_LEITOR), with the same password.
    // With TUsuariosIniciais::SomenteSysdba the one user is SYSDBA, with the password Senha().
    QString Usuario() const;
    QString Senha() const { return senha_; }
    // Folder for the databases, readable and writable by the server.
    QString Pasta() const;
    // The connection string of a database of that name in Pasta(): "127.0.0.1/porta:/pasta/nome".
    QString Conexao(const QString& arquivo) const;
    // Stops the server (also done by the destructor).
    void Para();

private:
    bool Inicia(QString& erro);

    TUsuariosIniciais usuarios_;
    QTemporaryDir dir_;
    QString raiz_;
    QString senha_;
    int porta_ = 0;
    QProcess processo_;
};

} // namespace servidorfb
