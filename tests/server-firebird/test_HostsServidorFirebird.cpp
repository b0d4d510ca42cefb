// The database on a Firebird server, as companies that outgrow one machine run it: lumetra-admin
// creates it through the server, two socket-server hosts (scktsrvr with ServerLumetra) name it in
// their ServerLumetra.ini, and a row saved through one host is read through the other.
#include "RedeTeste.h"
#include "ServidorFirebird.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/remote/RemoteDataProvider.h"
#include "platform/remote/RemoteServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/prctl.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

using redeteste::Certificate;
using redeteste::PortaLivre;
using servidorfb::TServidorFirebird;

const QString kHost = QString::fromUtf8(LUMETRA_BINARY_DIR "/apps/scktsrvr/scktsrvr");
const QString kBiblioteca = QString::fromUtf8(LUMETRA_BINARY_DIR "/server/libServerLumetra.so");
const QString kAdmin = QString::fromUtf8(LUMETRA_BINARY_DIR "/apps/lumetra-admin/lumetra-admin");

struct Saida {
    int codigo = -1;
    QString texto;
};

// Waits for the program however long a busy machine makes it: ctest's limit is the only clock.
Saida Executa(const QString& programa, const QStringList& args, const QByteArray& entrada = {}) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    p.waitForStarted(-1);
    p.write(entrada);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

// One scktsrvr with its own folder (ServerLumetra.ini, registry) and port, serving ServerLumetra
// with the database named by `banco` on the Firebird server.
class THost {
public:
    THost(const QString& banco, const QString& usuario, const QString& senha)
        : THost(u"[Server]\r\nServerName=%1\r\nUserName=%2\r\nPassword=%3\r\n"_s.arg(banco, usuario, senha)) {}
    // With the [Server] section as given.
    explicit THost(const QString& secaoServer) {
        porta_ = PortaLivre();
        ini_ = dir_.filePath(u"ServerLumetra.ini"_s);
        QFile f(ini_);
        f.open(QIODevice::WriteOnly);
        f.write(u"[SocketServer]\r\nEndereco=127.0.0.1\r\nPorta=%1\r\nArquivoRegistro=%2\r\n"
                "Certificado=%3\r\nChavePrivada=%4\r\n\r\n"_s.arg(porta_)
                    .arg(dir_.filePath(u"registry.ini"_s), Certificate().Cert, Certificate().Key)
                    .toUtf8() +
                secaoServer.toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ~THost() {
        conexoes_.clear();
        if (processo_.state() != QProcess::NotRunning) {
            processo_.terminate();
            if (!processo_.waitForFinished(10000)) processo_.kill();
            processo_.waitForFinished(5000);
        }
    }
    const QString& Ini() const { return ini_; }

    // Registers the library and starts the host; true once it takes connections.
    bool Inicia() {
        if (Executa(kHost, {u"--ini"_s, ini_, u"--register"_s, kBiblioteca}).codigo != 0) return false;
        processo_.setProcessChannelMode(QProcess::MergedChannels);
        processo_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        processo_.start(kHost, {u"--ini"_s, ini_});
        if (!processo_.waitForStarted(-1)) return false;
        // it takes connections once it has read its files: wait for that, or for it to end
        for (;;) {
            TCvSocketConnection c;
            Configura(c);
            try {
                c.Open();
                return true;
            } catch (const ERemoteLinkError&) {
                if (processo_.state() == QProcess::NotRunning) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
    // Stops the host; its exit status (0 for a clean stop).
    int Para() {
        conexoes_.clear();
        processo_.terminate();
        if (!processo_.waitForFinished(-1)) return -1;
        return processo_.exitCode();
    }
    QString Saida() { return QString::fromLocal8Bit(processo_.readAll()); }

    // A connection that logged in, and a register's module on it (the countries' by default).
    TCvSharedConnection& Modulo(const QString& usuario, const QString& senha,
                                const QString& modulo = u"DMCadPaises"_s) {
        auto c = std::make_unique<TCvSocketConnection>();
        Configura(*c);
        c->Login(usuario, senha);
        auto m = std::make_unique<TCvSharedConnection>();
        m->ParentConnection = c.get();
        m->ChildName = modulo;
        conexoes_.push_back({std::move(c), std::move(m)});
        return *conexoes_.back().modulo;
    }
    void Configura(TCvSocketConnection& c) const {
        c.Address = u"127.0.0.1"_s;
        c.Port = porta_;
        c.ServerName = u"ServerLumetra.rDmLumetra"_s;
        c.ServerGUID = u"{C5740ED1-3AE7-4A59-988F-1063684911E3}"_s;
        c.Tls.TrustedCertificateFile = Certificate().Cert;
    }

private:
    struct Conexao {
        std::unique_ptr<TCvSocketConnection> socket;
        std::unique_ptr<TCvSharedConnection> modulo;
        ~Conexao() {
            if (modulo) modulo->Close();
            if (socket) socket->Close();
        }
        Conexao(std::unique_ptr<TCvSocketConnection> s, std::unique_ptr<TCvSharedConnection> m)
            : socket(std::move(s)), modulo(std::move(m)) {}
        Conexao(Conexao&&) = default;
        Conexao& operator=(Conexao&&) = default;
    };
    QTemporaryDir dir_;
    QString ini_;
    int porta_ = 0;
    QProcess processo_;
    std::vector<Conexao> conexoes_;
};

// The countries' query takes its key in two places ("PK = 0 or P.PK = :PK"): one parameter
// for each, as the register form sends them.
void AbrePorPk(TClientDataSet& ds, int pk) {
    for (int i = 0; i < 2; ++i)
        ds.Params().CreateParam(ftInteger, u"PK"_s).SetAsInteger(pk);
    ds.Open();
}

// The contact types' query takes its kind of read and the key in several places: one parameter
// for each, as the provider lists them, for one row by its key.
void AbreTipoPorPk(TClientDataSet& ds, TCvSharedConnection& modulo, int pk) {
    for (const TRemoteParam& p : modulo.AS_GetParams(u"dspCadTipoContato"_s))
        ds.Params()
            .CreateParam(ftInteger, p.Name)
            .SetAsInteger(p.Name.compare(u"PK"_s, Qt::CaseInsensitive) == 0 ? pk : 3);
    ds.Open();
}

// The contact type of that key as one host reads it; empty when there is none.
QString DescricaoTipo(TCvSharedConnection& modulo, int pk) {
    TRemoteDataProvider prov(&modulo, u"dspCadTipoContato"_s);
    TClientDataSet ds(u"cdsTipoContato"_s);
    ds.SetProvider(&prov);
    AbreTipoPorPk(ds, modulo, pk);
    return ds.Eof() ? QString() : ds.FieldByName(u"DESCRICAO")->AsString();
}

// The country of that key as one host reads it; empty when there is none.
QString NomePais(TCvSharedConnection& modulo, int pk) {
    TRemoteDataProvider prov(&modulo, u"dspPaises"_s);
    TClientDataSet ds(u"cdsPaises"_s);
    ds.SetProvider(&prov);
    AbrePorPk(ds, pk);
    return ds.Eof() ? QString() : ds.FieldByName(u"NOME")->AsString();
}

TEST(HostsServidorFirebird, TwoHostsServeOneDatabase) {
    REQUER_SERVIDOR_FIREBIRD();
    TServidorFirebird fb;
    const QString banco = fb.Conexao(u"LUMETRA.FDB"_s);
    THost a(banco, fb.Usuario(), fb.Senha());
    THost b(banco, fb.Usuario(), fb.Senha());

    // The administration tool creates the database through the server, as the user of the
    // configuration file, which the hosts then log in with.
    const Saida criacao = Executa(kAdmin, {u"create-database"_s, banco, u"--demo"_s, u"--config"_s, a.Ini()});
    ASSERT_EQ(criacao.codigo, 0) << criacao.texto.toStdString();
    ASSERT_TRUE(QFile::exists(fb.Pasta() + u"/LUMETRA.FDB"_s));
    const Saida usuarios = Executa(kAdmin, {u"list-users"_s, u"--config"_s, b.Ini()});
    ASSERT_EQ(usuarios.codigo, 0) << usuarios.texto.toStdString();
    EXPECT_TRUE(usuarios.texto.contains(u"DEMO"_s)) << usuarios.texto.toStdString();

    ASSERT_TRUE(a.Inicia()) << a.Saida().toStdString();
    ASSERT_TRUE(b.Inicia()) << b.Saida().toStdString();

    // Saved through the first host...
    {
        TCvSharedConnection& tiposA = a.Modulo(u"DEMO"_s, u"DEMO"_s, u"DmCadTipoContato"_s);
        TRemoteDataProvider prov(&tiposA, u"dspCadTipoContato"_s);
        TClientDataSet ds(u"cdsTipoContato"_s);
        ds.SetProvider(&prov);
        AbreTipoPorPk(ds, tiposA, 0);
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(9001);
        ds.FieldByName(u"CODIGO")->SetAsInteger(9991);
        ds.FieldByName(u"DESCRICAO")->SetAsString(u"Tipo de Teste"_s);
        ds.Post();
        ASSERT_EQ(ds.ApplyUpdates(0), 0);
    }
    // ...read through the second, and the other way round.
    TCvSharedConnection& tiposB = b.Modulo(u"DEMO"_s, u"DEMO"_s, u"DmCadTipoContato"_s);
    EXPECT_EQ(DescricaoTipo(tiposB, 9001), u"Tipo de Teste"_s);
    {
        TRemoteDataProvider prov(&tiposB, u"dspCadTipoContato"_s);
        TClientDataSet ds(u"cdsTipoContato"_s);
        ds.SetProvider(&prov);
        AbreTipoPorPk(ds, tiposB, 9001);
        ds.Edit();
        ds.FieldByName(u"DESCRICAO")->SetAsString(u"Tipo Alterado"_s);
        ds.Post();
        ASSERT_EQ(ds.ApplyUpdates(0), 0);
    }
    EXPECT_EQ(DescricaoTipo(a.Modulo(u"DEMO"_s, u"DEMO"_s, u"DmCadTipoContato"_s), 9001), u"Tipo Alterado"_s);
    // The rows the database was created with are there for both.
    EXPECT_EQ(NomePais(b.Modulo(u"DEMO"_s, u"DEMO"_s), 1), u"Brasil"_s);
    EXPECT_EQ(NomePais(a.Modulo(u"DEMO"_s, u"DEMO"_s), 1), u"Brasil"_s);

    // With the database on a server the administration tool works while the hosts run: a user
    // added now logs in at once.
    const Saida novo = Executa(kAdmin, {u"add-user"_s, u"NOVA"_s, u"--config"_s, b.Ini()}, "Nova!Senha1\n");
    ASSERT_EQ(novo.codigo, 0) << novo.texto.toStdString();
    // Only a user with the right to the system logs in.
    const Saida acesso = Executa(kAdmin, {u"grant"_s, u"NOVA"_s, u"system"_s, u"--config"_s, b.Ini()}, "");
    ASSERT_EQ(acesso.codigo, 0) << acesso.texto.toStdString();
    TCvSocketConnection c;
    b.Configura(c);
    EXPECT_NO_THROW(c.Login(u"NOVA"_s, u"Nova!Senha1"_s));
    c.Close();

    EXPECT_EQ(a.Para(), 0) << a.Saida().toStdString();
    EXPECT_EQ(b.Para(), 0) << b.Saida().toStdString();
}

// The upgrade while a host still serves the database (one clerk logged in): refused before any
// change, naming the attachments and where they come from; once the host stops, it runs.
TEST(HostsServidorFirebird, UpgradeWhileAHostServesIsRefusedBeforeAnyChange) {
    REQUER_SERVIDOR_FIREBIRD();
    TServidorFirebird fb;
    const QString banco = fb.Conexao(u"LUMETRA.FDB"_s);
    THost a(banco, fb.Usuario(), fb.Senha());
    const Saida criacao = Executa(kAdmin, {u"create-database"_s, banco, u"--demo"_s, u"--config"_s, a.Ini()});
    ASSERT_EQ(criacao.codigo, 0) << criacao.texto.toStdString();
    ASSERT_TRUE(a.Inicia()) << a.Saida().toStdString();
    EXPECT_EQ(NomePais(a.Modulo(u"DEMO"_s, u"DEMO"_s), 1), u"Brasil"_s);

    const Saida recusa = Executa(kAdmin, {u"upgrade"_s, u"--config"_s, a.Ini()});
    EXPECT_EQ(recusa.codigo, 1) << recusa.texto.toStdString();
    EXPECT_TRUE(recusa.texto.contains(u"O banco de dados não foi atualizado: há "_s))
        << recusa.texto.toStdString();
    EXPECT_TRUE(recusa.texto.contains(u" de 127.0.0.1, programa scktsrvr"_s)) << recusa.texto.toStdString();
    EXPECT_FALSE(recusa.texto.contains(u"Passo "_s)) << recusa.texto.toStdString();
    EXPECT_FALSE(recusa.texto.contains(u"Formulários acrescentados"_s)) << recusa.texto.toStdString();

    EXPECT_EQ(a.Para(), 0) << a.Saida().toStdString();
    const Saida atualiza = Executa(kAdmin, {u"upgrade"_s, u"--config"_s, a.Ini()});
    EXPECT_EQ(atualiza.codigo, 0) << atualiza.texto.toStdString();
    EXPECT_TRUE(atualiza.texto.contains(u"já estava atualizado"_s)) << atualiza.texto.toStdString();
}

// A host whose configuration has a password the Firebird server does not know lets nobody in.
TEST(HostsServidorFirebird, WrongDatabasePasswordRefusesTheLogin) {
    REQUER_SERVIDOR_FIREBIRD();
    TServidorFirebird fb;
    THost host(fb.Conexao(u"LUMETRA.FDB"_s), fb.Usuario(), u"senha-errada"_s);
    ASSERT_TRUE(host.Inicia()) << host.Saida().toStdString();
    TCvSocketConnection c;
    host.Configura(c);
    try {
        c.Login(u"DEMO"_s, u"DEMO"_s);
        FAIL() << "logged in with a wrong database password";
    } catch (const ERemoteError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    c.Close();
    EXPECT_EQ(host.Para(), 0);
}

// On a Firebird server the generic queries run as the reading user, with the password of
// SenhaLeitura, and the server refuses it the secrets whatever the SQL.
// A host whose reading user is refused by the server (another password in SenhaLeitura): the
// users log in, and a lookup is refused in Portuguese, saying which setting to mend.
TEST(HostsServidorFirebird, ARefusedReadingUserIsToldInPortuguese) {
    REQUER_SERVIDOR_FIREBIRD();
    TServidorFirebird fb;
    const QString banco = fb.Conexao(u"LUMETRA.FDB"_s);
    THost host(banco, fb.Usuario(), fb.Senha());
    {
        QFile ini(host.Ini());
        ASSERT_TRUE(ini.open(QIODevice::Append)); // section Server is the file's last
        ini.write("SenhaLeitura=outra-senha\r\n");
    }
    const Saida criacao =
        Executa(kAdmin, {u"create-database"_s, banco, u"--demo"_s, u"--config"_s, host.Ini()});
    ASSERT_EQ(criacao.codigo, 0) << criacao.texto.toStdString();
    ASSERT_TRUE(host.Inicia()) << host.Saida().toStdString();

    TCvSocketConnection c;
    host.Configura(c);
    c.Login(u"DEMO"_s, u"DEMO"_s);
    TCvSharedConnection lib;
    lib.ParentConnection = &c;
    lib.ChildName = u"DMLib"_s;
    TRemoteParams nenhum;
    try {
        lib.AS_GetRecords(u"DSPGenericoCorvane"_s, nenhum, u"select CURRENT_USER as U from RDB$DATABASE"_s);
        ADD_FAILURE() << "o leitor entrou com outra senha";
    } catch (const ERemoteError& e) {
        EXPECT_EQ(e.Message(),
                  u"O banco de dados não pôde ser aberto para as consultas: o usuário de leitura "
                  "LUMETRA_LEITOR ou a sua senha foram recusados (chave SenhaLeitura da seção [Server] "
                  "de ServerLumetra.ini; num servidor Firebird, o usuário precisa existir nele)."_s);
    }
    lib.Close();
    c.Close();
    EXPECT_EQ(host.Para(), 0) << host.Saida().toStdString();
}

TEST(HostsServidorFirebird, GenericQueriesRunAsTheReadingUser) {
    REQUER_SERVIDOR_FIREBIRD();
    TServidorFirebird fb;
    const QString banco = fb.Conexao(u"LUMETRA.FDB"_s);
    THost host(banco, fb.Usuario(), fb.Senha());
    {
        QFile ini(host.Ini());
        ASSERT_TRUE(ini.open(QIODevice::Append)); // section Server is the file's last
        ini.write((u"SenhaLeitura="_s + fb.Senha() + u"\r\n"_s).toUtf8());
    }
    const Saida criacao =
        Executa(kAdmin, {u"create-database"_s, banco, u"--demo"_s, u"--config"_s, host.Ini()});
    ASSERT_EQ(criacao.codigo, 0) << criacao.texto.toStdString();
    ASSERT_TRUE(host.Inicia()) << host.Saida().toStdString();

    TCvSocketConnection c;
    host.Configura(c);
    c.Login(u"DEMO"_s, u"DEMO"_s);
    TCvSharedConnection lib;
    lib.ParentConnection = &c;
    lib.ChildName = u"DMLib"_s;
    TRemoteParams nenhum;
    TClientDataSet ds;
    ds.SetData(
        lib.AS_GetRecords(u"DSPGenericoCorvane"_s, nenhum, u"select CURRENT_USER as U from RDB$DATABASE"_s));
    EXPECT_EQ(ds.FieldByName(u"U")->AsString().trimmed(), u"LUMETRA_LEITOR"_s);
    try {
        lib.AS_GetRecords(u"DSPGenericoCorvane"_s, nenhum,
                          u"select h from (select * from SEGREDOSUSUARIOS) t(pk, h, smtp)"_s);
        ADD_FAILURE() << "o leitor leu os segredos";
    } catch (const ERemoteError& e) {
        EXPECT_TRUE(e.GdsCodes().contains(335544352)) << e.Message().toStdString();
    }
    lib.Close();
    c.Close();
    EXPECT_EQ(host.Para(), 0) << host.Saida().toStdString();
}

// The steps of the README's "On a Firebird server", as an administrator copies them: the SQL typed
// at isql's prompt and the [Server] section of ServerLumetra.ini.
struct TPassosReadme {
    QByteArray sql;
    QStringList secaoServer;
};

TPassosReadme PassosReadme() {
    QFile f(QString::fromUtf8(LUMETRA_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n');
    TPassosReadme p;
    bool naSecao = false, noIni = false;
    for (const QString& linha : linhas) {
        if (linha.startsWith(u"### On a Firebird server"_s)) {
            naSecao = true;
            continue;
        }
        if (!naSecao) continue;
        if (linha.startsWith(u"#"_s)) break;
        if (linha.startsWith(u"    SQL> "_s)) p.sql += linha.mid(9).toUtf8() + '\n';
        if (linha == u"    [Server]"_s) noIni = true;
        if (noIni) {
            if (!linha.startsWith(u"    "_s)) {
                noIni = false;
                continue;
            }
            p.secaoServer << linha.mid(4);
        }
    }
    return p;
}

// Followed step by step on a server that knows only its administrator, from a database made on
// one machine (lumetra-admin create-database, as scripts/run makes it): the users log in, the
// module reads and the lookups, which run as the reading user, all work.
TEST(HostsServidorFirebird, ReadmeStepsGiveLoginsAndLookups) {
    REQUER_SERVIDOR_FIREBIRD();
    const TPassosReadme passos = PassosReadme();
    ASSERT_TRUE(passos.sql.contains("LUMETRA_LEITOR")) << passos.sql.toStdString();
    ASSERT_TRUE(passos.secaoServer.join(u'\n').contains(u"SenhaLeitura="_s)) << passos.secaoServer.join(u'\n').toStdString();
    TServidorFirebird fb(servidorfb::TUsuariosIniciais::SomenteSysdba);

    // The database of one machine, installed in the server's folder.
    QTemporaryDir dados;
    const QString local = dados.filePath(u"LUMETRA.FDB"_s);
    const Saida criacao = Executa(kAdmin, {u"create-database"_s, local, u"--demo"_s});
    ASSERT_EQ(criacao.codigo, 0) << criacao.texto.toStdString();
    ASSERT_TRUE(QFile::copy(local, fb.Pasta() + u"/LUMETRA.FDB"_s));
    const QString banco = fb.Conexao(u"LUMETRA.FDB"_s);

    // isql as SYSDBA with the section's SQL.
    const QString isql = QStandardPaths::findExecutable(u"isql-fb"_s);
    ASSERT_FALSE(isql.isEmpty());
    const Saida usuarios =
        Executa(isql, {u"-q"_s, u"-user"_s, u"SYSDBA"_s, u"-password"_s, fb.Senha(), banco}, passos.sql);
    ASSERT_EQ(usuarios.codigo, 0) << usuarios.texto.toStdString();

    // The section's ServerLumetra.ini, this server's address in ServerName.
    QString secao;
    for (const QString& l : passos.secaoServer)
        secao += (l.startsWith(u"ServerName="_s) ? u"ServerName="_s + banco : l) + u"\r\n"_s;
    THost host(secao);
    ASSERT_TRUE(host.Inicia()) << host.Saida().toStdString();

    EXPECT_EQ(NomePais(host.Modulo(u"DEMO"_s, u"DEMO"_s), 1), u"Brasil"_s);
    TCvSocketConnection c;
    host.Configura(c);
    c.Login(u"DEMO"_s, u"DEMO"_s);
    TCvSharedConnection lib;
    lib.ParentConnection = &c;
    lib.ChildName = u"DMLib"_s;
    TRemoteParams nenhum;
    TClientDataSet ds;
    ds.SetData(lib.AS_GetRecords(u"DSPGenericoCorvane"_s, nenhum,
                                 u"select CURRENT_USER as U, (select count(*) from EMPRESAS) as N from RDB$DATABASE"_s));
    EXPECT_EQ(ds.FieldByName(u"U")->AsString().trimmed(), u"LUMETRA_LEITOR"_s);
    EXPECT_GT(ds.FieldByName(u"N")->AsInteger(), 0);
    lib.Close();
    c.Close();
    EXPECT_EQ(host.Para(), 0) << host.Saida().toStdString();
}

} // namespace
