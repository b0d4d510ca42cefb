// The host program itself: registering the library, serving a connection, stopping on SIGTERM.
#include "platform/remote/RegistryFile.h"
#include "platform/remote/RemoteServer.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kPrograma = QStringLiteral(LUMETRA_BINARY_DIR "/apps/scktsrvr/scktsrvr");
const QString kBiblioteca = QStringLiteral(LUMETRA_BINARY_DIR "/server/libServerLumetra.so");

int PortaLivre() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

int Executa(const QStringList& args) {
    QProcess p;
    p.start(kPrograma, args);
    p.waitForFinished(20000);
    return p.exitCode();
}

TEST(Scktsrvr, RegistersAndUnregistersTheLibrary) {
    QTemporaryDir dir;
    const QString reg = dir.filePath(QStringLiteral("registry.ini"));
    ASSERT_EQ(Executa({QStringLiteral("--registry"), reg, QStringLiteral("--register"), kBiblioteca}), 0);
    TRegistryFile r(reg);
    EXPECT_EQ(r.Sections().size(), 146);
    const auto raiz = r.Find(QStringLiteral("ServerLumetra.rDmLumetra"),
                             QStringLiteral("{C5740ED1-3AE7-4A59-988F-1063684911E3}"));
    ASSERT_TRUE(raiz.has_value());
    EXPECT_EQ(raiz->Library, kBiblioteca);
    ASSERT_EQ(Executa({QStringLiteral("--registry"), reg, QStringLiteral("--unregister"), kBiblioteca}), 0);
    EXPECT_TRUE(r.Sections().isEmpty());
}

TEST(Scktsrvr, RefusesToStartWithoutCertificate) {
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("ServerLumetra.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write("[SocketServer]\r\nEndereco=127.0.0.1\r\n");
    ini.close();
    EXPECT_EQ(Executa({QStringLiteral("--ini"), ini.fileName()}), 2);
}

TEST(Scktsrvr, ServesTheRootOverTlsAndStopsOnTerm) {
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    QProcess gen;
    gen.start(QStringLiteral("openssl"),
              {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
               QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
               QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
               QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"),
               QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    ASSERT_TRUE(gen.waitForFinished(20000));
    const QString reg = dir.filePath(QStringLiteral("registry.ini"));
    ASSERT_EQ(Executa({QStringLiteral("--registry"), reg, QStringLiteral("--register"), kBiblioteca}), 0);
    const int porta = PortaLivre();
    QFile ini(dir.filePath(QStringLiteral("ServerLumetra.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write(QStringLiteral("[SocketServer]\r\nEndereco=127.0.0.1\r\nPorta=%1\r\nArquivoRegistro=%"
                             "2\r\nCertificado=%3\r\nChavePrivada=%4\r\n"
                             "[Server]\r\nServerName=%5\r\n")
                  .arg(porta)
                  .arg(reg, cert, key, dir.filePath(QStringLiteral("nao-existe.fdb")))
                  .toUtf8());
    ini.close();
    ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QProcess host;
    host.start(kPrograma, {QStringLiteral("--ini"), ini.fileName()});
    ASSERT_TRUE(host.waitForStarted(5000));
    TCvSocketConnection c;
    c.Address = QStringLiteral("127.0.0.1");
    c.Port = porta;
    c.ServerName = QStringLiteral("ServerLumetra.rDmLumetra");
    c.ServerGUID = QStringLiteral("{C5740ED1-3AE7-4A59-988F-1063684911E3}");
    c.Tls.TrustedCertificateFile = cert;
    bool aberta = false;
    for (int i = 0; i < 100 && !aberta; ++i) {
        try {
            c.Open();
            aberta = true;
        } catch (const ERemoteLinkError&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ASSERT_TRUE(aberta);
    // The users' check of the library: the configured database does not exist, so no one gets in.
    try {
        c.Login(QStringLiteral("ana"), QStringLiteral("x"));
        FAIL() << "logged in without a users' check";
    } catch (const ERemoteError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    host.terminate();
    ASSERT_TRUE(host.waitForFinished(5000));
    EXPECT_EQ(host.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(host.readAllStandardError())
                    .contains(QStringLiteral("login recusado para ana")));
}

} // namespace
