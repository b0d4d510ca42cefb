// One link between two TStreams on 127.0.0.1: frames of every size arrive whole, and the memory a
// frame takes follows the bytes that came, not the length its header declares.
#include "RemoteTestSupport.h"
#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A client stream and the server stream of the same link.
struct TLink {
    std::unique_ptr<TStream> client;
    std::unique_ptr<TStream> server;
    int serverFd = -1;
};

TLink Connect(bool tls) {
    const int lfd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(lfd, 1);
    socklen_t len = sizeof a;
    getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &len);
    TTlsOptions server;
    TTlsOptions client;
    server.PlainTcp = client.PlainTcp = !tls;
    server.CertificateFile = remotetest::Certificate().Cert;
    server.KeyFile = remotetest::Certificate().Key;
    client.TrustedCertificateFile = remotetest::Certificate().Cert;
    TLink l;
    // The handshake needs both sides at once.
    std::thread t([&] { l.client = TStream::Connect(u"127.0.0.1"_s, ntohs(a.sin_port), client); });
    l.serverFd = accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC);
    l.server = TStream::Accept(l.serverFd, TTlsContext::ForServer(server));
    t.join();
    close(lfd);
    return l;
}

QByteArray Bytes(qsizetype n) {
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char((i * 7 + i / 251) & 0xff);
    return b;
}

TEST(Transport, FramesOfEverySizeArriveWhole) {
    // Around the first part the reader takes (64 KB) and the steps it grows by.
    const qsizetype sizes[] = {0, 1, 65535, 65536, 65537, 131072, 131073, 300000, 3 * 1024 * 1024 + 5};
    for (const bool tls : {false, true}) {
        TLink l = Connect(tls);
        for (const qsizetype n : sizes) {
            const QByteArray sent = Bytes(n);
            std::thread w([&] { l.client->WriteFrame(9, sent); });
            uint8_t type = 0;
            QByteArray got;
            ASSERT_TRUE(l.server->ReadFrame(type, got, kDefaultMaxFrame));
            w.join();
            EXPECT_EQ(type, 9);
            EXPECT_EQ(got.size(), n) << n << (tls ? " TLS" : " TCP");
            EXPECT_TRUE(got == sent) << n << (tls ? " TLS" : " TCP");
        }
    }
}

// Bytes that malloc holds for the program.
qint64 HeldByMalloc() {
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

TEST(Transport, DeclaredLengthIsNotSetAsideBeforeItsBytesCome) {
    TLink l = Connect(false);
    const qint64 before = HeldByMalloc();
    // 200 MB declared, 1 KB sent.
    l.client->WriteRaw(EncodeFrameHeader(7, 200u * 1024 * 1024) + QByteArray(1024, 'x'));
    std::atomic<bool> failed{false};
    std::thread reader([&] {
        uint8_t type = 0;
        QByteArray payload;
        try {
            l.server->ReadFrame(type, payload, kDefaultMaxFrame);
        } catch (const Exception&) {
            failed = true;
        }
    });
    // Once the reader has taken every byte sent it is waiting for the rest.
    QElapsedTimer t;
    t.start();
    int unread = 1;
    while (t.elapsed() < 120000 && (ioctl(l.serverFd, FIONREAD, &unread) != 0 || unread > 0))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(unread, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const qint64 during = HeldByMalloc();
    l.client->Shutdown();
    reader.join();
    EXPECT_TRUE(failed); // a frame cut short
    EXPECT_LT(during - before, 8 * 1024 * 1024) << "held " << (during - before) / 1024 << " KB";
}

// Between frames the client tells a link its server already ended (a restart) from one that
// waits: the server never speaks unasked, so anything to read means it has gone.
TEST(Transport, ALinkTheServerEndedIsSeenBeforeTheNextRequest) {
    for (const bool tls : {true, false}) {
        SCOPED_TRACE(tls ? "TLS" : "TCP");
        TLink l = Connect(tls);
        l.client->WriteFrame(1, QByteArray("pergunta"));
        uint8_t type = 0;
        QByteArray payload;
        ASSERT_TRUE(l.server->ReadFrame(type, payload, 1 << 20));
        l.server->WriteFrame(2, QByteArray("resposta"));
        ASSERT_TRUE(l.client->ReadFrame(type, payload, 1 << 20));
        EXPECT_FALSE(l.client->ClosedByPeer());
        l.server.reset();
        QElapsedTimer t;
        t.start();
        while (!l.client->ClosedByPeer() && t.elapsed() < 120000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(l.client->ClosedByPeer());
    }
}

// Nobody listening on the port: the user reads why in Portuguese.
TEST(Transport, ARefusedConnectionIsToldInPortuguese) {
    const int porta = redeteste::PortaLivre();
    TTlsOptions plain;
    plain.PlainTcp = true;
    try {
        TStream::Connect(u"127.0.0.1"_s, uint16_t(porta), plain);
        FAIL() << "a porta não tem servidor";
    } catch (const ERemoteLinkError& e) {
        EXPECT_EQ(e.Message(),
                  u"Não foi possível conectar a 127.0.0.1:%1 (conexão recusada: o servidor não está no ar "
                  "nesse endereço e porta)"_s.arg(porta));
    }
}

} // namespace
