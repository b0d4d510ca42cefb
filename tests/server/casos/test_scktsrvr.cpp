// The host program itself: registering the library, serving a connection, stopping on SIGTERM,
// and its log.
#include "DeltaChavesInexistentes.h"
#include "Espera.h"
#include "RedeTeste.h"
#include "db/CriaBancoDados.h"
#include "modulo/ModuloTeste.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/Script.h"
#include "platform/remote/RegistryFile.h"
#include "platform/remote/RemoteServer.h"
#include "tests/support/SenhaTeste.h"
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The tests drive the built host as a child process and check it from outside, by its exit code,
// its log and what a client gets from it. Both paths join a macro to a literal, so
// LUMETRA_BINARY_DIR must itself be a string literal, and both binaries must be built before these
// tests run.
const QString kPrograma = QString::fromUtf8(LUMETRA_BINARY_DIR "/apps/scktsrvr/scktsrvr");
const QString kBiblioteca = QString::fromUtf8(LUMETRA_BINARY_DIR "/server/libServerLumetra.so");

// Runs the host to its end and gives its exit code. A run that does not end in the helper's wait,
// or that crashes, gives -1, because exitCode() means nothing after a crash; -1 cannot be mistaken
// for the 0 and 2 the tests expect.
int Executa(const QStringList& args) {
    QProcess p;
    p.start(kPrograma, args);
    if (!espera::Termina(p)) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST(Scktsrvr, RegistersAndUnregistersTheLibrary) {
    QTemporaryDir dir;
    const QString reg = dir.filePath(u"registry.ini"_s);
    ASSERT_EQ(Executa({u"--registry"_s, reg, u"--register"_s, kBiblioteca}), 0);
    TRegistryFile r(reg);
    // The exact number of sections the library registers: a change that adds or removes one has to
    // change this number too.
    EXPECT_EQ(r.Sections().size(), 146);
    // The same name and GUID pair that the clients below put in ServerName and ServerGUID.
    const auto raiz = r.Find(u"ServerLumetra.rDmLumetra"_s,
                             u"{C5740ED1-3AE7-4A59-988F-1063684911E3}"_s);
    ASSERT_TRUE(raiz.has_value());
    EXPECT_EQ(raiz->Library, kBiblioteca);
    ASSERT_EQ(Executa({u"--registry"_s, reg, u"--unregister"_s, kBiblioteca}), 0);
    // The same r is asked again after another process changed the file, so this holds only if
    // Sections() gives what the file has now and not what r saw before.
    EXPECT_TRUE(r.Sections().isEmpty());
}

TEST(Scktsrvr, RefusesToStartWithoutCertificate) {
    QTemporaryDir dir;
    QFile ini(dir.filePath(u"ServerLumetra.ini"_s));
    ini.open(QIODevice::WriteOnly);
    // Neither Certificado nor ChavePrivada is given, which is what makes the host end with code 2
    // before serving.
    ini.write("[SocketServer]\r\nEndereco=127.0.0.1\r\n");
    ini.close();
    EXPECT_EQ(Executa({u"--ini"_s, ini.fileName()}), 2);
}

// The lines of a log, read as UTF-8. A log that cannot be opened gives an empty list, so a caller
// sees missing lines and not an error. SkipEmptyParts drops the empty piece after the last line
// break: "a\nb\n" counts as 2 lines, not 3.
QStringList LinhasDoLog(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Checks only the shape of the stamp, not that the date exists: four, two and two digits, then the
// time with exactly three digits of milliseconds and one space. The ^ ties it to the start of the
// line, so a stamp further on does not count.
bool Carimbada(const QString& linha) {
    return QRegularExpression(u"^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} "_s)
        .match(linha)
        .hasMatch();
}

// Each start appends to the log named by the configuration, every line with its date and time.
TEST(Scktsrvr, AppendsToItsLogFile) {
    QTemporaryDir dir;
    const QString log = dir.filePath(u"scktsrvr.log"_s);
    QFile ini(dir.filePath(u"ServerLumetra.ini"_s));
    ini.open(QIODevice::WriteOnly);
    ini.write(u"[SocketServer]\r\nEndereco=127.0.0.1\r\nArquivoLog=%1\r\n"_s.arg(log).toUtf8());
    ini.close();
    for (int vez = 1; vez <= 2; ++vez) {
        EXPECT_EQ(Executa({u"--ini"_s, ini.fileName()}), 2); // no certificate: it does not start
        const QStringList linhas = LinhasDoLog(log);
        // One line for each run so far: 1 after the first, 2 after the second. A host that
        // truncated its log would leave 1 again on the second run, and one that wrote further
        // lines would leave too many.
        ASSERT_EQ(linhas.size(), vez);
        for (const QString& l : linhas) {
            EXPECT_TRUE(Carimbada(l)) << l.toStdString();
            EXPECT_TRUE(l.contains(u"são obrigatórios"_s)) << l.toStdString();
        }
    }
}

TEST(Scktsrvr, ServesTheRootOverTlsAndStopsOnTerm) {
    // Declared first so that it is destroyed last: the host process and the client are gone before
    // the folder with their files is removed.
    QTemporaryDir dir;
    const QString cert = dir.filePath(u"cert.pem"_s);
    const QString key = dir.filePath(u"key.pem"_s);
    QProcess gen;
    gen.start(u"openssl"_s,
              {u"req"_s, u"-x509"_s, u"-newkey"_s,
               u"ec"_s, u"-pkeyopt"_s,
               u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s,
               u"-keyout"_s, key, u"-out"_s, cert, u"-days"_s,
               u"1"_s, u"-subj"_s, u"/CN=127.0.0.1"_s,
               u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s});
    ASSERT_TRUE(espera::Termina(gen)) << "openssl não terminou";
    const QString reg = dir.filePath(u"registry.ini"_s);
    ASSERT_EQ(Executa({u"--registry"_s, reg, u"--register"_s, kBiblioteca}), 0);
    const int porta = redeteste::PortaLivre();
    QFile ini(dir.filePath(u"ServerLumetra.ini"_s));
    ini.open(QIODevice::WriteOnly);
    // The literal is cut between "%" and "2", but adjacent literals are joined before arg() sees
    // them, so the placeholder is a plain %2. The first arg() fills %1 with the port; the call
    // with four strings fills %2 to %5 in one pass, so a percent sign inside a path is not taken
    // for a placeholder.
    ini.write(u"[SocketServer]\r\nEndereco=127.0.0.1\r\nPorta=%1\r\nArquivoRegistro=%"
                             "2\r\nCertificado=%3\r\nChavePrivada=%4\r\n"
                             "[Server]\r\nServerName=%5\r\n"_s
                  .arg(porta)
                  .arg(reg, cert, key, dir.filePath(u"nao-existe.fdb"_s))
                  .toUtf8());
    ini.close();
    ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QString log = dir.filePath(u"scktsrvr.log"_s);
    QProcess host;
    host.start(kPrograma, {u"--ini"_s, ini.fileName(), u"--log"_s, log});
    ASSERT_TRUE(espera::Inicia(host)) << "o host não iniciou";
    TCvSocketConnection c;
    c.Address = u"127.0.0.1"_s;
    c.Port = porta;
    c.ServerName = u"ServerLumetra.rDmLumetra"_s;
    c.ServerGUID = u"{C5740ED1-3AE7-4A59-988F-1063684911E3}"_s;
    // The certificate is self-signed, so it is its own root of trust. Its subjectAltName carries
    // the IP address the client connects to.
    c.Tls.TrustedCertificateFile = cert;
    // the host listens once it has read its files: wait for that, or for it to end
    const bool aberta = espera::Ate(
        [&] {
            // Only a link error counts as "not listening yet" and is tried again; another
            // exception leaves the wait and fails the test at once.
            try {
                c.Open();
                return true;
            } catch (const ERemoteLinkError&) {
                return false;
            }
        },
        [&] { return host.state() == QProcess::NotRunning; });
    ASSERT_TRUE(aberta) << "o host terminou sem escutar: " << host.readAllStandardError().toStdString();
    // The users' check of the library: the configured database does not exist, so no one gets in,
    // and the user is told it is the database, not the password.
    try {
        // The password is a text found nowhere else, so the search for it in the log further down
        // can only match if the host wrote it there.
        c.Login(u"ana"_s, u"senha-que-nao-se-registra"_s);
        FAIL() << "logged in without a users' check";
    } catch (const ERemoteError& e) {
        EXPECT_TRUE(e.Message().startsWith(u"O banco de dados não pôde ser aberto: "_s)) << e.Message().toStdString();
    }
    host.terminate();
    // The output and the log are read only after the process has ended, when it can write nothing
    // more to them.
    ASSERT_TRUE(espera::Termina(host)) << "o host não terminou com SIGTERM";
    EXPECT_EQ(host.exitCode(), 0);
    // The host was given --log, and the refusal must still reach its standard error as well as the
    // file.
    EXPECT_TRUE(QString::fromLocal8Bit(host.readAllStandardError())
                    .contains(u"login de ana de 127.0.0.1 não verificado"_s));
    const QStringList linhas = LinhasDoLog(log);
    const QString todas = linhas.join(u'\n');
    EXPECT_TRUE(todas.contains(u"escutando em 127.0.0.1"_s)) << todas.toStdString();
    EXPECT_TRUE(todas.contains(u"login de ana de 127.0.0.1 não verificado"_s)) << todas.toStdString();
    EXPECT_TRUE(todas.contains(u"nao-existe.fdb"_s)) << todas.toStdString(); // the cause, for the administrator
    // Only the log file is searched for the password here; the user's name and address may appear
    // in it.
    EXPECT_FALSE(todas.contains(u"senha-que-nao-se-registra"_s));
    for (const QString& l : linhas)
        EXPECT_TRUE(Carimbada(l)) << l.toStdString();
}

// A self-signed certificate for 127.0.0.1 at cert/key.
bool GeraCertificado(const QString& cert, const QString& key) {
    // True only if openssl ended normally with code 0. The -nodes option leaves the key without a
    // passphrase, as nobody is there to type one when the host loads it, and the subjectAltName is
    // needed because clients connect by IP address.
    QProcess gen;
    gen.start(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                             u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-keyout"_s, key, u"-out"_s,
                             cert, u"-days"_s, u"1"_s, u"-subj"_s, u"/CN=127.0.0.1"_s,
                             u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s});
    return espera::Termina(gen) && gen.exitStatus() == QProcess::NormalExit && gen.exitCode() == 0;
}

// Two hosts configured side by side in one folder, ServerLumetra.ini and ServerLumetra-novo.ini,
// each naming its own database: each host serves the database of the file it was given. The
// same user has another password in each database, so a login tells which one a host opened.
TEST(Scktsrvr, TwoHostsInOneFolderServeTheDatabaseOfTheirOwnFile) {
    QTemporaryDir dir;
    const QString cert = dir.filePath(u"cert.pem"_s);
    const QString key = dir.filePath(u"key.pem"_s);
    ASSERT_TRUE(GeraCertificado(cert, key));
    const QString reg = dir.filePath(u"registry.ini"_s);
    ASSERT_EQ(Executa({u"--registry"_s, reg, u"--register"_s, kBiblioteca}), 0);

    // What one host needs, from its configuration to its running process. QProcess can be neither
    // copied nor moved, hence the pointer; it also lets the array be filled before a process
    // exists. If an assertion leaves the test early, destroying the QProcess kills the host.
    struct Hospedeiro {
        QString ini;
        QString banco;
        QString senha;
        int porta = 0;
        std::unique_ptr<QProcess> processo;
    };
    Hospedeiro hosts[] = {
        {dir.filePath(u"ServerLumetra.ini"_s), dir.filePath(u"LUMETRA.FDB"_s), u"Antiga1"_s, 0, nullptr},
        {dir.filePath(u"ServerLumetra-novo.ini"_s), dir.filePath(u"LUMETRA-NOVO.FDB"_s), u"Nova2"_s, 0, nullptr},
    };
    for (Hospedeiro& h : hosts) {
        servertest::CriaBancoTeste(h.banco);
        {
            // The block ends this connection's life before the host that will serve the same file
            // is started.
            TCvDataBase db;
            db.SetDatabaseName(h.banco);
            db.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
            ExecuteSqlScript(db, u"INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) "
                                 "VALUES (50, 'MARIA', 50, 'S', 'S');"_s);
            senhateste::Define(db, u"MARIA"_s, h.senha);
        }
        h.porta = redeteste::PortaLivre();
        QFile ini(h.ini);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(u"[SocketServer]\r\nEndereco=127.0.0.1\r\nPorta=%1\r\nArquivoRegistro=%2\r\n"
                  "Certificado=%3\r\nChavePrivada=%4\r\n[Server]\r\nServerName=%5\r\n"_s
                      .arg(h.porta)
                      .arg(reg, cert, key, h.banco)
                      .toUtf8());
        ini.close();
        ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Both hosts are running before the first login, so a host that took its neighbour's
    // configuration would be caught by the passwords.
    for (Hospedeiro& h : hosts) {
        h.processo = std::make_unique<QProcess>();
        h.processo->start(kPrograma, {u"--ini"_s, h.ini});
        ASSERT_TRUE(espera::Inicia(*h.processo)) << "o host não iniciou";
    }

    // Tries one login on a fresh connection and gives "(entrou)" or the message of the refusal.
    // The connection is local, so each try starts without a session left by the one before.
    const auto entra = [&](const Hospedeiro& h, const QString& senha) -> QString {
        TCvSocketConnection c;
        c.Address = u"127.0.0.1"_s;
        c.Port = h.porta;
        c.ServerName = u"ServerLumetra.rDmLumetra"_s;
        c.ServerGUID = u"{C5740ED1-3AE7-4A59-988F-1063684911E3}"_s;
        c.Tls.TrustedCertificateFile = cert;
        espera::Ate(
            [&] {
                try {
                    c.Open();
                    return true;
                } catch (const ERemoteLinkError&) {
                    return false;
                }
            },
            [&] { return h.processo->state() == QProcess::NotRunning; });
        try {
            c.Login(u"MARIA"_s, senha);
            return u"(entrou)"_s;
        } catch (const ERemoteError& e) {
            return e.Message();
        }
    };
    for (const Hospedeiro& h : hosts) {
        SCOPED_TRACE(h.ini.toStdString());
        EXPECT_EQ(entra(h, h.senha), u"(entrou)"_s);
        // The other host's password: for the first host, whose own is Antiga1, this is Nova2; for
        // the second it is Antiga1. The login just above has shown that the host answers, so the
        // refusal that follows speaks of the password.
        const QString outra = h.senha == hosts[0].senha ? hosts[1].senha : hosts[0].senha;
        EXPECT_NE(entra(h, outra), u"(entrou)"_s);
    }
    for (Hospedeiro& h : hosts) {
        h.processo->terminate();
        EXPECT_TRUE(espera::Termina(*h.processo)) << "o host não terminou com SIGTERM";
    }
}

// A user's sessions keep the host applying large forged deltas (changes to keys that do not exist,
// "apply every row"); SIGTERM comes in the middle of it. The host ends its applies, writing nothing
// of them, and exits of itself: the sessions see their link end or the stop's message.
TEST(Scktsrvr, StopsOnTermWhileSessionsApplyLargeForgedDeltas) {
    QTemporaryDir dir;
    const QString cert = dir.filePath(u"cert.pem"_s);
    const QString key = dir.filePath(u"key.pem"_s);
    ASSERT_TRUE(GeraCertificado(cert, key));
    const QString reg = dir.filePath(u"registry.ini"_s);
    ASSERT_EQ(Executa({u"--registry"_s, reg, u"--register"_s, kBiblioteca}), 0);
    const QString banco = dir.filePath(u"LUMETRA.FDB"_s);
    servertest::CriaBancoTeste(banco);
    TCvDataBase db;
    db.SetDatabaseName(banco);
    db.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
    ExecuteSqlScript(db, u"INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) "
                         "VALUES (50, 'MARIA', 50, 'S', 'S');"_s);
    senhateste::Define(db, u"MARIA"_s, u"Maria1"_s);
    // The test lets go of the database before the host starts, and opens it again only once the
    // host has ended.
    db.Close();
    const int porta = redeteste::PortaLivre();
    QFile ini(dir.filePath(u"ServerLumetra.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(u"[SocketServer]\r\nEndereco=127.0.0.1\r\nPorta=%1\r\nArquivoRegistro=%2\r\n"
              "Certificado=%3\r\nChavePrivada=%4\r\n[Server]\r\nServerName=%5\r\n"_s.arg(porta)
                  .arg(reg, cert, key, banco)
                  .toUtf8());
    ini.close();
    ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString log = dir.filePath(u"scktsrvr.log"_s);
    QProcess host;
    host.start(kPrograma, {u"--ini"_s, ini.fileName(), u"--log"_s, log});
    ASSERT_TRUE(espera::Inicia(host)) << "o host não iniciou";

    constexpr int kSessoes = 4;
    // The order of these two matters: tipos is destroyed first, and its elements hold plain
    // pointers to the connections owned by conexoes.
    std::vector<std::unique_ptr<TCvSocketConnection>> conexoes;
    std::vector<std::unique_ptr<TCvSharedConnection>> tipos;
    for (int i = 0; i < kSessoes; ++i) {
        // Each session has its own connection, used by one thread only once the threads start.
        auto c = std::make_unique<TCvSocketConnection>();
        c->Address = u"127.0.0.1"_s;
        c->Port = porta;
        c->ServerName = u"ServerLumetra.rDmLumetra"_s;
        c->ServerGUID = u"{C5740ED1-3AE7-4A59-988F-1063684911E3}"_s;
        c->Tls.TrustedCertificateFile = cert;
        const bool aberta = espera::Ate(
            [&] {
                try {
                    c->Open();
                    return true;
                } catch (const ERemoteLinkError&) {
                    return false;
                }
            },
            [&] { return host.state() == QProcess::NotRunning; });
        ASSERT_TRUE(aberta) << "o host terminou sem escutar";
        c->Login(u"MARIA"_s, u"Maria1"_s);
        auto m = std::make_unique<TCvSharedConnection>();
        m->ParentConnection = c.get();
        m->ChildName = u"DmCadTipoContato"_s;
        m->Open();
        conexoes.push_back(std::move(c));
        tipos.push_back(std::move(m));
    }
    // Built once, through the first session, before any thread starts; afterwards the threads only
    // read it, so they share it without a lock.
    const QByteArray delta =
        deltateste::DeltaDeChavesInexistentes(*tipos.front(), u"dspCadTipoContato"_s, u"DESCRICAO"_s, 20000);
    // Counts the applies that were answered, whether accepted or refused with a message; a broken
    // link is not counted.
    std::atomic<int> aplicadas{0};
    std::atomic<bool> parar{false};
    // Sized before the threads start and never resized: each thread writes only its own element,
    // and the test reads them after join(), so no lock is needed.
    std::vector<QString> fins(kSessoes);
    std::vector<std::thread> sessoes;
    for (int i = 0; i < kSessoes; ++i)
        sessoes.emplace_back([&, i] {
            while (!parar) {
                try {
                    QList<TApplyError> erros;
                    // The -1 is the limit of errors that asks for every row to be tried, so the
                    // missing keys do not cut the apply short.
                    tipos[size_t(i)]->AS_ApplyUpdates(u"dspCadTipoContato"_s, delta, -1, erros);
                    ++aplicadas;
                } catch (const ERemoteLinkError&) {
                    // Nothing more can be sent on a broken link, so the thread ends here, and this
                    // text replaces a message kept from an earlier round.
                    fins[size_t(i)] = u"(ligação encerrada)"_s;
                    return;
                } catch (const Exception& e) {
                    // A refusal does not end the loop: the next apply is sent, and only the last
                    // message stays. That is why an ordinary refusal before the stop does no harm,
                    // as long as the stop's message or the link's end comes after it.
                    fins[size_t(i)] = e.Message();
                    ++aplicadas;
                }
            }
        });
    // under load: the sessions have had applies answered and send the next
    espera::Ate([&] { return aplicadas >= kSessoes; }, [&] { return host.state() == QProcess::NotRunning; });
    host.terminate();
    // The result is kept and asserted only after the joins: an ASSERT returns from the test, and
    // destroying a thread that is still joinable would end the whole test program.
    const bool terminou = espera::Termina(host);
    // Set after the wait for the host, so that the sessions keep loading it while it stops. It
    // lets a thread leave its loop once its current call returns, even if its link never broke.
    parar = true;
    for (std::thread& t : sessoes)
        t.join();
    ASSERT_TRUE(terminou) << "o host não terminou com SIGTERM";
    // Checked together with the code, since a host killed by a signal has no meaningful exit code.
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0);
    // An empty text fails too: it would mean a session that saw neither the link end nor the
    // stop's message.
    for (const QString& f : fins)
        EXPECT_TRUE(f == u"(ligação encerrada)"_s || f.startsWith(u"O servidor está parando"_s)) << f.toStdString();
    EXPECT_TRUE(LinhasDoLog(log).join(u'\n').contains(u"parado"_s));
    // nothing of the forged rows was written
    db.Open();
    {
        // The transaction and its query live in their own block, so they are gone before db is
        // closed.
        TCvTransaction tr(db, TransactionMode::ReadOnly);
        TCvQuery q;
        q.SetTransaction(&tr);
        // The bound on PK keeps rows with lower keys, which the test database may have from its
        // creation, out of the count.
        q.SetSQL(u"select count(*) from TIPOCONTATOS where PK >= 900000000"_s);
        q.Open();
        EXPECT_EQ(q.Fields(0).AsInteger(), 0);
        q.Close();
    }
    db.Close();
}

} // namespace
