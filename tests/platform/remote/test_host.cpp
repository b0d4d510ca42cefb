#include "RemoteTestSupport.h"
#include "platform/core/MemoriaCompartilhada.h"
#include "platform/remote/RegistryFile.h"
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace remotetest;

namespace {

// One request over a bare stream, as the client's connection sends it; returns the reply type.
uint8_t Request(TStream& s, TMsg type, const QStringList& args) {
    TWireWriter w;
    for (const auto& a : args)
        w.Str(a);
    s.WriteFrame(uint8_t(type), w.Data());
    uint8_t reply = 0;
    QByteArray payload;
    if (!s.ReadFrame(reply, payload, 1 << 20)) throw ERemoteLinkError(u"fechada"_s);
    return reply;
}

std::unique_ptr<TStream> LoggedInStream(uint16_t port) {
    TTlsOptions plain;
    plain.PlainTcp = true;
    auto s = TStream::Connect(u"127.0.0.1"_s, port, plain);
    EXPECT_EQ(Request(*s, TMsg::Connect, {kProgId, kClassId}), uint8_t(TMsg::ReplyOk));
    EXPECT_EQ(Request(*s, TMsg::Login, {u"ana"_s, u"segredo"_s}), uint8_t(TMsg::ReplyOk));
    return s;
}

// True once the peer has closed the stream (within two seconds).
bool ClosedByPeer(TStream& s) {
    uint8_t type = 0;
    QByteArray payload;
    try {
        return !s.ReadFrame(type, payload, 1 << 20);
    } catch (const Exception&) {
        return true;
    }
}

// A socket from another loopback address (127.0.0.x) that connects and says nothing.
class TIdleSocket {
public:
    TIdleSocket(int lastByte, uint16_t port) : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(0x7f000000u | uint32_t(lastByte));
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        ok_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        timeval tv{2, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~TIdleSocket() { close(fd_); }
    bool Connected() const { return ok_; }
    // True when the server closed it (waits at most two seconds).
    bool Closed() const {
        char b;
        return recv(fd_, &b, 1, 0) == 0;
    }

private:
    int fd_;
    bool ok_ = false;
};

bool WaitFor(const std::function<bool()>& done, int ms = 120000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

TEST(Host, TlsConnectLoginAndCallChild) {
    THostFixture f;
    auto c = f.NewConnection();
    c->Open();
    EXPECT_TRUE(c->Connected());
    EXPECT_EQ(c->Login(u"ana"_s, u"segredo"_s), 42);

    TCvSharedConnection child;
    child.ParentConnection = c.get();
    child.ChildName = u"dmTESTE"_s; // other capitals reach the same child
    const QVariant reply = child.AS_DataRequest(u"DSPECO"_s, u"5"_s);
    EXPECT_EQ(reply.toList().value(0).typeId(), QMetaType::QString);
    EXPECT_EQ(reply.toList().value(1).toString(), u"QString"_s);
    EXPECT_EQ(child.AS_DataRequest(u"dspEco"_s, 5).toList().value(0).typeId(), QMetaType::Int);
    EXPECT_EQ(child.AS_GetProviderNames(), QStringList{u"dspEco"_s});
}

TEST(Host, EverythingButLoginIsRefusedBeforeLogin) {
    THostFixture f(true);
    auto c = f.NewConnection();
    c->Open();
    TCvSharedConnection child;
    child.ParentConnection = c.get();
    child.ChildName = u"DmTeste"_s;
    EXPECT_THROW(child.Open(), ERemoteError);
    EXPECT_THROW(c->AS_GetProviderNames(), ERemoteError);
    EXPECT_THROW(c->Login(u"ana"_s, u"errada"_s), ERemoteError);
    EXPECT_THROW(child.Open(), ERemoteError);
    c->Login(u"ana"_s, u"segredo"_s);
    EXPECT_NO_THROW(child.Open());
}

TEST(Host, UserParametersComeFromTheSession) {
    THostFixture f(true);
    auto c = f.NewConnection();
    c->Login(u"ana"_s, u"segredo"_s);
    TCvSharedConnection child;
    child.ParentConnection = c.get();
    child.ChildName = u"DmTeste"_s;
    TRemoteParams params{{u"IPKUSUARIO"_s, 3, 1, 1}, {u"Codigo"_s, 3, 1, 1}};
    child.AS_GetRecords(u"dspEco"_s, params);
    EXPECT_EQ(params[0].Value.toInt(), 42); // the client claimed user 1
    EXPECT_EQ(params[1].Value.toInt(), 1);
}

TEST(Host, ErrorsCarrySqlCodeAndApplyErrorsTheirRows) {
    THostFixture f(true);
    auto c = f.NewConnection();
    c->Login(u"ana"_s, u"segredo"_s);
    TCvSharedConnection child;
    child.ParentConnection = c.get();
    child.ChildName = u"DmTeste"_s;
    try {
        child.AS_DataRequest(u"dspEco"_s, u"erro"_s);
        FAIL() << "no error";
    } catch (const ERemoteError& e) {
        EXPECT_EQ(e.Message(), u"falhou"_s);
        EXPECT_EQ(e.SqlCode(), -901);
        EXPECT_EQ(e.GdsCodes(), QList<qint64>{335544345});
    }
    QList<TApplyError> errors;
    EXPECT_EQ(child.AS_ApplyUpdates(u"dspEco"_s, "falha", -1, errors), 1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].RowRef, 7);
    EXPECT_EQ(errors[0].UpdateKind, 1);
    EXPECT_EQ(errors[0].SqlCode, -803);
    // A provider that does not exist is an error of the call, and the link stays up.
    EXPECT_THROW(child.AS_GetParams(u"dspNada"_s), ERemoteError);
    EXPECT_TRUE(c->Connected());
}

TEST(Host, UnknownProgIdOrChildIsRefused) {
    THostFixture f(true);
    auto c = f.NewConnection();
    c->ServerName = u"Outro.rDmNada"_s;
    c->ServerGUID.clear();
    EXPECT_THROW(c->Open(), ERemoteError);
    EXPECT_FALSE(c->Connected());
    auto d = f.NewConnection();
    d->ServerName = kProgId.toUpper(); // ProgIDs are matched without regard to case
    d->Login(u"ana"_s, u"segredo"_s);
    TCvSharedConnection child;
    child.ParentConnection = d.get();
    child.ChildName = u"DmNaoExiste"_s;
    EXPECT_THROW(child.Open(), ERemoteError);
}

TEST(Host, ClientRefusesAnUntrustedCertificate) {
    THostFixture f;
    auto c = f.NewConnection();
    c->Tls.TrustedCertificateFile.clear(); // system CAs only: the self-signed server is unknown
    EXPECT_THROW(c->Open(), ERemoteLinkError);
    auto plain = f.NewConnection();
    plain->Tls.PlainTcp = true; // a plain client talking to a TLS server gets nowhere
    plain->ConnectTimeoutMs = 1000;
    EXPECT_ANY_THROW(plain->Open());
    auto good = f.NewConnection();
    EXPECT_NO_THROW(good->Login(u"ana"_s, u"segredo"_s));
}

// A port above 65535 is refused: cut to 16 bits it would reach whatever listens on the port it
// wraps to (here the test's own server), not the one configured.
TEST(Host, PortOutsideTheRangeIsRefusedNotWrapped) {
    THostFixture f;
    for (const int porta : {int(f.Host().Port()) + 65536, 0, -1}) {
        auto c = f.NewConnection();
        c->Port = porta;
        EXPECT_THROW(c->Open(), ERemoteLinkError) << porta;
        EXPECT_FALSE(c->Connected()) << porta;
    }
}

TEST(Host, TwoClientsAreServedInParallel) {
    THostFixture f(true);
    auto a = f.NewConnection();
    auto b = f.NewConnection();
    a->Login(u"ana"_s, u"segredo"_s);
    b->Login(u"ana"_s, u"segredo"_s);
    TCvSharedConnection ca, cb;
    ca.ParentConnection = a.get();
    ca.ChildName = cb.ChildName = u"DmTeste"_s;
    cb.ParentConnection = b.get();
    ca.Open();
    cb.Open();
    QVariant first;
    std::thread t([&] { first = ca.AS_DataRequest(u"dspEco"_s, u"espera"_s); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(cb.AS_DataRequest(u"dspEco"_s, u"chega"_s).toString(), u"ok"_s);
    t.join();
    EXPECT_EQ(first.toString(), u"encontrou"_s);
}

TEST(Host, BadFramesEndOnlyTheirConnection) {
    THostFixture f(true, 4096);
    auto good = f.NewConnection();
    good->Login(u"ana"_s, u"segredo"_s);

    TTlsOptions plain;
    plain.PlainTcp = true;
    struct Case {
        QByteArray bytes;
        QString reason;
    };
    const Case cases[] = {
        {EncodeFrameHeader(1, 5000), u"limite"_s},
        {EncodeFrameHeader(77, 0), u"desconhecido"_s},
        {QByteArray("LMTR\x00\x09\x01\x00\x00\x00\x00\x00", 12), u"versão"_s},
        {EncodeFrameHeader(1, 100).append("abc"), u"encerrada"_s},
        {QByteArray("GET / HTTP/1.0\r\n\r\n"), u"assinatura"_s},
    };
    for (const auto& c : cases) {
        auto s = TStream::Connect(u"127.0.0.1"_s, f.Host().Port(), plain);
        s->WriteRaw(c.bytes);
        if (c.reason == QLatin1String("encerrada")) s->Shutdown();
        uint8_t type = 0;
        QByteArray payload;
        // The server hangs up without a reply.
        EXPECT_ANY_THROW({
            if (!s->ReadFrame(type, payload, 1 << 20)) throw ERemoteLinkError(u"fechada"_s);
        });
    }
    // Random garbage, bounded.
    auto* rng = QRandomGenerator::global();
    for (int i = 0; i < 30; ++i) {
        auto s = TStream::Connect(u"127.0.0.1"_s, f.Host().Port(), plain);
        QByteArray junk(int(rng->bounded(1, 64)), '\0');
        for (auto& ch : junk)
            ch = char(rng->bounded(256));
        if (i % 2 == 0) junk.prepend(EncodeFrameHeader(uint8_t(rng->bounded(1, 11)), uint32_t(junk.size())));
        s->WriteRaw(junk);
    }
    TCvSharedConnection child;
    child.ParentConnection = good.get();
    child.ChildName = u"DmTeste"_s;
    EXPECT_EQ(child.AS_GetProviderNames(), QStringList{u"dspEco"_s});
    QElapsedTimer wait;
    wait.start();
    const auto reasons = [&] { return f.LogLines().filter(u"encerrada:"_s).join(u'\n'); };
    const auto allLogged = [&] {
        for (const auto& c : cases)
            if (!reasons().contains(c.reason)) return false;
        return true;
    };
    while (wait.elapsed() < 120000 && !allLogged())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (const auto& c : cases)
        EXPECT_TRUE(reasons().contains(c.reason)) << c.reason.toStdString() << "\n"
                                                  << reasons().toStdString();
}

TEST(Host, LargeFramesWaitForTheLogin) {
    THostFixture f(true);
    TTlsOptions plain;
    plain.PlainTcp = true;
    // 100 KB is within the host's limit, but not before a login.
    auto s = TStream::Connect(u"127.0.0.1"_s, f.Host().Port(), plain);
    s->WriteRaw(EncodeFrameHeader(uint8_t(TMsg::Login), 100 * 1024));
    uint8_t type = 0;
    QByteArray payload;
    EXPECT_ANY_THROW({
        if (!s->ReadFrame(type, payload, 1 << 20)) throw ERemoteLinkError(u"fechada"_s);
    });
    // After the login the same size is served.
    auto c = f.NewConnection();
    c->Login(u"ana"_s, u"segredo"_s);
    TCvSharedConnection child;
    child.ParentConnection = c.get();
    child.ChildName = u"DmTeste"_s;
    const QString grande(200 * 1024, QLatin1Char('x'));
    EXPECT_EQ(child.AS_DataRequest(u"dspEco"_s, grande).toList().value(0).toString().size(), grande.size());
}

TEST(Host, ConnectionsOverTheLimitAreClosed) {
    // Room for one connection, taken by a user who logged in.
    THostFixture f(true, kDefaultMaxFrame, [](THostOptions& o) { o.MaxConnections = 1; });
    auto a = f.NewConnection();
    a->Login(u"ana"_s, u"segredo"_s);
    ASSERT_EQ(f.Host().ConnectionCount(), 1);
    TTlsOptions plain;
    plain.PlainTcp = true;
    auto segunda = TStream::Connect(u"127.0.0.1"_s, f.Host().Port(), plain);
    uint8_t type = 0;
    QByteArray payload;
    EXPECT_FALSE(segunda->ReadFrame(type, payload, 1024)); // closed without a word
    TCvSharedConnection child;
    child.ParentConnection = a.get();
    child.ChildName = u"DmTeste"_s;
    EXPECT_EQ(child.AS_GetProviderNames(), QStringList{u"dspEco"_s});
}

TEST(Host, ConnectionsThatDoNotLogInInTimeAreEnded) {
    remotetest::THostFixture f(true);
    f.Host().Stop();
    THostOptions o;
    o.Address = u"127.0.0.1"_s;
    o.Port = 0;
    o.Tls.PlainTcp = true;
    o.LoginTimeoutMs = 100;
    o.RegistryFile = f.RegistryFile();
    TSocketServerHost host(o);
    QStringList log;
    QMutex m;
    host.Log = [&](const QString& l) {
        QMutexLocker lock(&m);
        log.append(l);
    };
    host.AddInProcessServer(kLibrary, &TestDllGetClassObject);
    host.Start();
    TTlsOptions plain;
    plain.PlainTcp = true;
    auto s = TStream::Connect(u"127.0.0.1"_s, host.Port(), plain);
    uint8_t type = 0;
    QByteArray payload;
    QElapsedTimer t;
    t.start();
    EXPECT_ANY_THROW({
        if (!s->ReadFrame(type, payload, 1024)) throw ERemoteLinkError(u"fechada"_s);
    });
    EXPECT_LT(t.elapsed(), 2000);
    // A client whose login form stayed open too long gets a fresh link for its login.
    TCvSocketConnection c;
    c.Address = u"127.0.0.1"_s;
    c.Port = host.Port();
    c.Tls.PlainTcp = true;
    c.ServerName = kProgId;
    c.ServerGUID = kClassId;
    c.Open();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(c.Login(u"ana"_s, u"segredo"_s), 42);
    host.Stop();
    QMutexLocker lock(&m);
    EXPECT_EQ(log.filter(u"encerrada"_s).size(), 3);
}

TEST(Host, FramesOverTheLimitAfterTheLoginEndTheConnection) {
    THostFixture f(true, 1024 * 1024);
    auto s = LoggedInStream(f.Host().Port());
    s->WriteRaw(EncodeFrameHeader(uint8_t(TMsg::DataRequest), 200u * 1024 * 1024));
    EXPECT_TRUE(ClosedByPeer(*s));
    auto within = LoggedInStream(f.Host().Port());
    TWireWriter w;
    w.U32(0);
    w.Str(u"dspNada"_s);
    w.Value(QString(300 * 1024, QLatin1Char('x')));
    within->WriteFrame(uint8_t(TMsg::DataRequest), w.Data());
    uint8_t type = 0;
    QByteArray payload;
    ASSERT_TRUE(within->ReadFrame(type, payload, 1 << 20));
    EXPECT_EQ(type, uint8_t(TMsg::ReplyError)); // no such provider: answered, not cut off
    EXPECT_TRUE(WaitFor([&] { return f.LogLines().join(u'\n').contains(u"quadro maior que o limite"_s); }));
}

// A delta larger than the host takes at once is read through without being kept and refused
// with a message; the connection goes on. Other requests keep the larger limit of any frame.
TEST(Host, DeltasOverTheirLimitAreRefusedAndTheConnectionGoesOn) {
    constexpr uint32_t limite = 64 * 1024;
    THostFixture f(true, 1024 * 1024, [](THostOptions& o) { o.MaxDeltaFrame = limite; });
    auto s = LoggedInStream(f.Host().Port());
    const auto resposta = [&](TMsg tipo, uint32_t tamanho) {
        s->WriteFrame(uint8_t(tipo), QByteArray(qsizetype(tamanho), '\x01'));
        uint8_t t = 0;
        QByteArray payload;
        if (!s->ReadFrame(t, payload, 1 << 20)) return u"(fechada)"_s;
        if (t != uint8_t(TMsg::ReplyError)) return u"(aceito)"_s;
        TWireReader r(payload);
        return ReadError(r).Message();
    };
    const auto recusa = [](const char* mb) {
        return u"Pacote de alterações de %1 MB recusado: o servidor recebe até 0,1 MB de alterações de uma vez. "
               u"Grave as alterações em partes menores."_s.arg(QLatin1String(mb));
    };
    struct Caso {
        const char* nome;
        TMsg tipo;
        uint32_t tamanho;
        QString recusa; // empty: the request reaches its module
    } const casos[] = {
        {"a delta one byte over", TMsg::ApplyUpdates, limite + 1, recusa("0,1")},
        {"a delta of the limit, to its module", TMsg::ApplyUpdates, limite, {}},
        {"a delta ten times over", TMsg::ApplyUpdates, 10 * limite, recusa("0,6")},
        {"another request larger than a delta may be", TMsg::DataRequest, 10 * limite, {}},
    };
    for (const Caso& c : casos) {
        const QString r = resposta(c.tipo, c.tamanho);
        if (!c.recusa.isEmpty())
            EXPECT_EQ(r, c.recusa) << c.nome;
        else
            EXPECT_FALSE(r.startsWith(u"Pacote de alterações"_s)) << c.nome << ": " << r.toStdString();
        EXPECT_NE(r, u"(fechada)"_s) << c.nome;
    }
    // and the connection still answers its requests
    TWireWriter w;
    w.U32(0);
    w.Str(u"dspNada"_s);
    w.Value(u"x"_s);
    s->WriteFrame(uint8_t(TMsg::DataRequest), w.Data());
    uint8_t tipo = 0;
    QByteArray payload;
    ASSERT_TRUE(s->ReadFrame(tipo, payload, 1 << 20));
    TWireReader r(payload);
    EXPECT_FALSE(ReadError(r).Message().startsWith(u"Pacote de alterações"_s));
    EXPECT_TRUE(WaitFor([&] { return f.LogLines().join(u'\n').contains(u"ApplyUpdates: Pacote de alterações"_s); }));
}

// Requests of other kinds have their own limit, below a frame's: over it, read through, refused
// with a message, and the connection goes on.
TEST(Host, OtherRequestsOverTheirLimitAreRefusedAndTheConnectionGoesOn) {
    THostFixture f(true, 1024 * 1024, [](THostOptions& o) { o.MaxRequestFrame = 64 * 1024; });
    auto s = LoggedInStream(f.Host().Port());
    s->WriteFrame(uint8_t(TMsg::DataRequest), QByteArray(640 * 1024, '\x01'));
    uint8_t tipo = 0;
    QByteArray payload;
    ASSERT_TRUE(s->ReadFrame(tipo, payload, 1 << 20));
    ASSERT_EQ(tipo, uint8_t(TMsg::ReplyError));
    TWireReader r(payload);
    EXPECT_EQ(ReadError(r).Message(), u"Pedido de 0,6 MB recusado: o servidor recebe até 0,1 MB num pedido."_s);
    TWireWriter w;
    w.U32(0);
    w.Str(u"dspNada"_s);
    w.Value(u"x"_s);
    s->WriteFrame(uint8_t(TMsg::DataRequest), w.Data());
    ASSERT_TRUE(s->ReadFrame(tipo, payload, 1 << 20)); // answered: the connection went on
}

// A frame declared and then trickled, a byte at a time, is not waited for as long as it trickles:
// past its time the connection is dropped and the log says why.
TEST(Host, AFrameThatDoesNotArriveInTimeEndsTheConnection) {
    THostFixture f(true, 1024 * 1024, [](THostOptions& o) {
        o.FrameGraceMs = 500;
        o.FrameMinBytesPerSecond = 1 << 30;
    });
    auto s = LoggedInStream(f.Host().Port());
    s->WriteRaw(EncodeFrameHeader(uint8_t(TMsg::DataRequest), 100000));
    std::atomic<bool> fechada{false};
    std::thread goteja([&] {
        // far longer than the frame's time, a byte every 50 ms: never idle for long
        for (int i = 0; i < 2000 && !fechada; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            try {
                s->WriteRaw(QByteArray(1, 'x'));
            } catch (const Exception&) {
                break;
            }
        }
    });
    EXPECT_TRUE(WaitFor([&] {
        return f.LogLines().join(u'\n').contains(u"encerrada: o pedido não chegou inteiro no prazo"_s);
    })) << f.LogLines().join(u'\n').toStdString();
    fechada = true;
    goteja.join();
}

TEST(Host, OpenChildrenPerConnectionAreLimited) {
    THostFixture f(true, kDefaultMaxFrame, [](THostOptions& o) { o.MaxChildren = 3; });
    auto c = f.NewConnection();
    c->Login(u"ana"_s, u"segredo"_s);
    TCvSharedConnection children[4];
    for (auto& child : children) {
        child.ParentConnection = c.get();
        child.ChildName = u"DmTeste"_s;
    }
    for (int i = 0; i < 3; ++i)
        children[i].Open();
    try {
        children[3].Open();
        FAIL() << "a fourth child opened";
    } catch (const ERemoteError& e) {
        EXPECT_EQ(e.Message(), u"Limite de 3 módulos abertos por conexão atingido."_s);
    }
    EXPECT_TRUE(c->Connected());
    children[0].Close(); // a closed child makes room
    EXPECT_NO_THROW(children[3].Open());
    EXPECT_EQ(children[3].AS_GetProviderNames(), QStringList{u"dspEco"_s});
    // The limit is per connection.
    auto d = f.NewConnection();
    d->Login(u"ana"_s, u"segredo"_s);
    TCvSharedConnection other;
    other.ParentConnection = d.get();
    other.ChildName = u"DmTeste"_s;
    EXPECT_NO_THROW(other.Open());
}

TEST(Host, StopDoesNotWaitForLoginDelays) {
    THostFixture f(true, kDefaultMaxFrame, [](THostOptions& o) {
        o.LoginDelayBaseMs = 20000;
        o.LoginDelayMaxMs = 20000;
    });
    auto c = f.NewConnection();
    EXPECT_THROW(c->Login(u"ana"_s, u"errada"_s), ERemoteError);
    // The second attempt waits 20 s on the server before it is even checked.
    std::thread attempt([&] {
        try {
            c->Login(u"ana"_s, u"errada"_s);
        } catch (const std::exception&) {
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    QElapsedTimer t;
    t.start();
    f.Host().Stop();
    EXPECT_LT(t.elapsed(), 15000); // not the 20 s the login waits
    attempt.join();
}

// Logins whose password could not be checked (the database would not open) are no guesses: the
// host logs their cause and makes no later login of the address wait for them.
TEST(Host, LoginsNotCheckedAreNotCountedAsGuesses) {
    THostFixture f(true, kDefaultMaxFrame, [](THostOptions& o) {
        o.LoginDelayBaseMs = 20000;
        o.LoginDelayMaxMs = 20000;
    });
    auto c = f.NewConnection();
    for (int i = 0; i < 3; ++i) {
        try {
            c->Login(u"sembanco"_s, u"segredo"_s);
            ADD_FAILURE() << "entrou sem verificação";
        } catch (const ERemoteError& e) {
            EXPECT_EQ(e.Message(), u"O banco de dados não pôde ser aberto: veja o registro do servidor."_s);
        }
    }
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(c->Login(u"ana"_s, u"segredo"_s), 42);
    EXPECT_LT(t.elapsed(), 15000); // a counted failure would have made it wait 20 s
    const QString log = f.LogLines().join(u'\n');
    EXPECT_TRUE(log.contains(u"login de sembanco de 127.0.0.1 não verificado: arquivo /dados/BANCO.FDB ocupado"_s))
        << log.toStdString();
    EXPECT_FALSE(log.contains(u"login recusado"_s)) << log.toStdString();
}

TEST(Host, LoginTimeCountsFromTheAcceptHoweverSlowlyBytesCome) {
    THostFixture f(true, kDefaultMaxFrame, [](THostOptions& o) { o.LoginTimeoutMs = 1000; });
    TTlsOptions plain;
    plain.PlainTcp = true;
    auto s = TStream::Connect(u"127.0.0.1"_s, f.Host().Port(), plain);
    // A connect message whose payload comes one byte every 100 ms: never idle for long.
    s->WriteRaw(EncodeFrameHeader(uint8_t(TMsg::Connect), 100));
    std::atomic<bool> closed{false};
    std::thread trickle([&] {
        for (int i = 0; i < 40 && !closed; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            try {
                s->WriteRaw(QByteArray(1, 'x'));
            } catch (const Exception&) {
                break;
            }
        }
    });
    QElapsedTimer t;
    t.start();
    uint8_t type = 0;
    QByteArray payload;
    EXPECT_ANY_THROW({
        if (!s->ReadFrame(type, payload, 1024)) throw ERemoteLinkError(u"fechada"_s);
    });
    closed = true;
    EXPECT_LT(t.elapsed(), 2500);
    trickle.join();
    EXPECT_TRUE(WaitFor([&] { return f.LogLines().join(u'\n').contains(u"prazo para o login esgotado"_s); }));
    // A client that logs in at once is served.
    auto c = f.NewConnection();
    EXPECT_EQ(c->Login(u"ana"_s, u"segredo"_s), 42);
}

TEST(Host, ALoggedInConnectionHasNoLoginDeadline) {
    THostFixture f(true, kDefaultMaxFrame, [](THostOptions& o) {
        o.LoginTimeoutMs = 300;
        o.LoginDelayBaseMs = 50;
    });
    auto s = LoggedInStream(f.Host().Port());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Logging in again later, even after a mistake that brings a delay, keeps the connection.
    EXPECT_EQ(Request(*s, TMsg::Login, {u"ana"_s, u"errada"_s}), uint8_t(TMsg::ReplyError));
    EXPECT_EQ(Request(*s, TMsg::Login, {u"ana"_s, u"segredo"_s}), uint8_t(TMsg::ReplyOk));
    EXPECT_EQ(Request(*s, TMsg::OpenChild, {u"DmTeste"_s}), uint8_t(TMsg::ReplyOk));
}

TEST(Host, ConnectionsWithoutLoginAreLimitedPerAddress) {
    THostFixture f(true, kDefaultMaxFrame, [](THostOptions& o) {
        o.MaxPendingPerAddress = 2;
        o.MaxPendingConnections = 10;
    });
    const uint16_t port = f.Host().Port();
    TIdleSocket a(2, port), b(2, port);
    ASSERT_TRUE(a.Connected() && b.Connected());
    ASSERT_TRUE(WaitFor([&] { return f.Host().ConnectionCount() == 2; }));
    TIdleSocket third(2, port);
    EXPECT_TRUE(third.Closed()); // a third from the same address is turned away
    EXPECT_EQ(f.Host().ConnectionCount(), 2);
    // Other addresses are served, and so is a login from one of them.
    TIdleSocket other(3, port);
    EXPECT_TRUE(WaitFor([&] { return f.Host().ConnectionCount() == 3; }));
    auto c = f.NewConnection();
    EXPECT_EQ(c->Login(u"ana"_s, u"segredo"_s), 42);
    EXPECT_TRUE(f.LogLines().join(u'\n').contains(u"conexões sem login por endereço"_s));
}

TEST(Host, ConnectionsWithoutLoginCannotKeepUsersOut) {
    // Room for four; at most two of them without a login, one per address.
    THostFixture f(true, kDefaultMaxFrame, [](THostOptions& o) {
        o.MaxConnections = 4;
        o.MaxPendingConnections = 2;
        o.MaxPendingPerAddress = 1;
    });
    const uint16_t port = f.Host().Port();
    auto user = f.NewConnection();
    user->Login(u"ana"_s, u"segredo"_s);
    std::vector<std::unique_ptr<TIdleSocket>> strangers;
    for (int i = 2; i < 8; ++i) {
        strangers.push_back(std::make_unique<TIdleSocket>(i, port));
        ASSERT_TRUE(strangers.back()->Connected());
    }
    // The earlier strangers made room for the later ones; the oldest are gone.
    EXPECT_TRUE(strangers[0]->Closed());
    EXPECT_TRUE(WaitFor([&] { return f.Host().ConnectionCount() <= 3; }));
    // New logins still get in, up to the overall limit, and the user who was in stays in.
    auto second = f.NewConnection();
    EXPECT_EQ(second->Login(u"ana"_s, u"segredo"_s), 42);
    auto third = f.NewConnection();
    EXPECT_EQ(third->Login(u"ana"_s, u"segredo"_s), 42);
    TCvSharedConnection child;
    child.ParentConnection = user.get();
    child.ChildName = u"DmTeste"_s;
    EXPECT_EQ(child.AS_GetProviderNames(), QStringList{u"dspEco"_s});
}

// Strangers from many addresses connect and never log in while users log in, one check of a
// password taking 0.4 s: the strangers make room for each other, never for a login being checked.
TEST(Host, ALoginBeingCheckedNeverGivesWay) {
    THostFixture f(true, kDefaultMaxFrame, [](THostOptions& o) {
        o.MaxPendingConnections = 4;
        o.MaxPendingPerAddress = 2;
    });
    const uint16_t port = f.Host().Port();
    for (int rodada = 0; rodada < 3; ++rodada) {
        std::atomic<int> entrou{0};
        QString erro;
        std::thread login([&] {
            try {
                auto c = f.NewConnection();
                entrou = c->Login(u"lenta"_s, u"segredo"_s);
            } catch (const Exception& e) {
                erro = e.Message();
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(150)); // its check has begun
        std::vector<std::unique_ptr<TIdleSocket>> strangers;
        for (int i = 0; i < 32; ++i)
            strangers.push_back(std::make_unique<TIdleSocket>(2 + i % 16, port));
        login.join();
        EXPECT_EQ(entrou.load(), 42) << rodada << ": " << erro.toStdString();
    }
    // The strangers gave way to each other, and the users' connections never.
    EXPECT_TRUE(f.LogLines().join(u'\n').contains(u"encerrada para dar lugar a outra"_s));
    EXPECT_FALSE(f.LogLines().join(u'\n').contains(u"conexão de 127.0.0.1 encerrada para dar lugar"_s));
}

TEST(Host, StopEndsOpenConnections) {
    auto f = std::make_unique<THostFixture>(true);
    auto c = f->NewConnection();
    c->Login(u"ana"_s, u"segredo"_s);
    f.reset();
    EXPECT_ANY_THROW(c->AS_GetProviderNames());
    EXPECT_FALSE(c->Connected());
}

// The server program restarted while the clerk's window stood open: the first action after it
// finds the old link ended, connects again (logging the user in again) and goes out once, with no
// message; the child module is opened again on the new link.
TEST(Host, AfterARestartTheFirstCallConnectsAgainWithoutAnError) {
    auto f = std::make_unique<THostFixture>();
    const uint16_t port = f->Host().Port();
    auto c = f->NewConnection();
    ASSERT_EQ(c->Login(u"ana"_s, u"segredo"_s), 42);
    TCvSharedConnection child;
    child.ParentConnection = c.get();
    child.ChildName = u"dmTeste"_s;
    ASSERT_EQ(child.AS_DataRequest(u"dspEco"_s, 5).toList().value(0).toInt(), 5);
    const quint64 before = c->Generation();

    f.reset();
    f = std::make_unique<THostFixture>(false, kDefaultMaxFrame, [port](THostOptions& o) { o.Port = port; });
    // every call but the login needs the user logged in: it works only on a logged-in new link
    EXPECT_EQ(child.AS_DataRequest(u"dspEco"_s, 7).toList().value(0).toInt(), 7);
    EXPECT_EQ(c->Generation(), before + 1);
    EXPECT_NO_THROW(c->AS_GetProviderNames());

    // and again, for the root module alone
    f.reset();
    f = std::make_unique<THostFixture>(false, kDefaultMaxFrame, [port](THostOptions& o) { o.Port = port; });
    EXPECT_NO_THROW(c->AS_GetProviderNames());
    EXPECT_EQ(c->Generation(), before + 2);
}

// A link that breaks once the request went out is never sent again: the server may have done the
// work. Here the server reads the request's header, refuses its size and ends the link.
TEST(Host, ARequestTheServerMayHaveReceivedIsNotSentAgain) {
    THostFixture f(false, 1024 * 1024);
    auto c = f.NewConnection();
    ASSERT_EQ(c->Login(u"ana"_s, u"segredo"_s), 42);
    TCvSharedConnection child;
    child.ParentConnection = c.get();
    child.ChildName = u"dmTeste"_s;
    ASSERT_EQ(child.AS_DataRequest(u"dspEco"_s, 5).toList().value(0).toInt(), 5);
    const quint64 before = c->Generation();
    EXPECT_THROW(child.AS_DataRequest(u"dspEco"_s, QString(2 * 1024 * 1024, QLatin1Char('x'))),
                 ERemoteLinkError);
    EXPECT_FALSE(c->Connected());
    EXPECT_EQ(c->Generation(), before);
    EXPECT_TRUE(WaitFor([&] { return f.LogLines().join(u'\n').contains(u"quadro maior que o limite"_s); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(f.LogLines().filter(u"quadro maior que o limite"_s).size(), 1);
}

TEST(Registry, RegisterWritesEveryClassAndUnregisterLeavesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"reg.ini"_s);
    TestComServer().Register(path, u"/opt/x/libTesteServer.so"_s);
    TRegistryFile reg(path);
    const auto root = reg.Find(u"testeserver.RDMTESTE"_s, {});
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->ClassId, kClassId);
    EXPECT_EQ(root->ProgId, kProgId);
    EXPECT_EQ(root->Library, u"/opt/x/libTesteServer.so"_s);
    EXPECT_TRUE(root->Sockets);
    EXPECT_TRUE(root->Web);
    EXPECT_TRUE(reg.Find({}, u"{11111111-2222-3333-4444-666666666666}"_s).has_value());
    EXPECT_FALSE(reg.Find(kProgId, u"{11111111-2222-3333-4444-666666666666}"_s).has_value());
    EXPECT_EQ(reg.Sections().size(), 4);
    TestComServer().Unregister(path);
    EXPECT_TRUE(reg.Sections().isEmpty());
}

} // namespace

// A stranger whose handshakes fail again and again writes no more than his address's bound of
// lines a minute to the log; what is left out is counted.
TEST(Host, FailedHandshakesOfOneAddressStayWithinItsBoundOfLines) {
    remotetest::THostFixture f(false, kDefaultMaxFrame, [](THostOptions& o) { o.LogLinesPerUserMinute = 5; });
    TTlsOptions plain;
    plain.PlainTcp = true;
    constexpr int kTentativas = 40;
    for (int i = 0; i < kTentativas; ++i) {
        auto s = TStream::Connect(u"127.0.0.1"_s, f.Host().Port(), plain);
        s->WriteRaw(QByteArray(64, 'x')); // no TLS hello
        EXPECT_TRUE(ClosedByPeer(*s)) << i;
    }
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (f.Host().ConnectionCount() > 0 && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    f.Host().Stop();
    const QStringList linhas = f.LogLines();
    EXPECT_LE(linhas.filter(u"recusada"_s).size(), 5) << linhas.join(u"\n"_s).toStdString();
    const QStringList resumos = linhas.filter(u"linha(s) do registro omitida(s)"_s);
    ASSERT_FALSE(resumos.isEmpty()) << linhas.join(u"\n"_s).toStdString();
    EXPECT_TRUE(resumos.first().startsWith(u"127.0.0.1: "_s)) << resumos.first().toStdString();
}

// A large call the connection could never make (to a module it never opened, to a provider its
// module does not have) is refused on its first bytes: the rest is read through without being
// kept, and the connection goes on.
TEST(Host, ALargeCallThatCannotBeMadeIsNotKept) {
    remotetest::THostFixture f(true);
    auto s = LoggedInStream(f.Host().Port());
    ASSERT_EQ(Request(*s, TMsg::OpenChild, {u"DmTeste"_s}), uint8_t(TMsg::ReplyOk));
    struct Caso {
        uint32_t modulo;
        const char16_t* provedor;
        const char16_t* recusa;
    };
    const Caso casos[] = {
        {99, u"dspEco", u"Módulo remoto não encontrado (99)."},
        {1, u"dspQueNaoExiste", u"Provider not exported: dspQueNaoExiste"},
    };
    constexpr uint32_t kTamanho = 4u << 20;
    for (const Caso& c : casos) {
        s->WriteRaw(EncodeFrameHeader(uint8_t(TMsg::ApplyUpdates), kTamanho));
        TWireWriter inicio;
        inicio.U32(c.modulo);
        inicio.Str(QString::fromUtf16(c.provedor));
        QByteArray bloco = inicio.Data();
        bloco.append(QByteArray(64 * 1024 - bloco.size(), '\0'));
        qint64 maior = 0;
        for (uint32_t enviados = 0; enviados < kTamanho; enviados += uint32_t(bloco.size())) {
            s->WriteRaw(bloco.left(qsizetype(std::min<uint32_t>(uint32_t(bloco.size()), kTamanho - enviados))));
            maior = std::max(maior, MemoriaPedidosEmUso());
            if (enviados == 0) bloco.fill('\0');
        }
        uint8_t tipo = 0;
        QByteArray resposta;
        ASSERT_TRUE(s->ReadFrame(tipo, resposta, 1 << 20));
        ASSERT_EQ(tipo, uint8_t(TMsg::ReplyError));
        TWireReader r(resposta);
        EXPECT_EQ(ReadError(r).Message(), QString::fromUtf16(c.recusa));
        // what the frame held: its first read, never the megabytes that followed
        EXPECT_LE(maior, qint64(64 * 1024)) << QString::fromUtf16(c.recusa).toStdString();
    }
    EXPECT_EQ(Request(*s, TMsg::OpenChild, {u"DmTeste"_s}), uint8_t(TMsg::ReplyOk));
}
