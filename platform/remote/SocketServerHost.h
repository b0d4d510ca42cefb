#pragma once
// The socket-server host: listens on TCP, and for each connection creates the root module that
// the client names by ProgID, from the library that the registry file names for it. Each
// connection has a thread of its own on which its modules are created and called, so one client's
// calls run in order without locks and clients never wait for one another.
#include "platform/remote/LimiteRegistroUsuario.h"
#include "platform/remote/LoginThrottle.h"
#include "platform/remote/RemoteDataModule.h"
#include "platform/remote/Transport.h"
#include "platform/remote/Wire.h"
#include <QHash>
#include <QMutex>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct pollfd;

using namespace Qt::StringLiterals;

// A library's optional entry point that the host calls when it stops (1) and once it has stopped (0).
using TDllServerStopping = void (*)(int stopping);
// A library's optional entry point that the host calls once it has loaded the library, before any
// of its classes serves a connection: what the library sets up for all its connections (the
// configuration file the host was given) is fixed there, and the connections' threads only read it.
using TDllServerStarting = void (*)();

inline constexpr int kDefaultMaxPendingConnections = 128;
inline constexpr int kDefaultMaxPendingPerAddress = 32;
inline constexpr int kDefaultMaxChildren = 256;
// The deepest SELECT of 64 KB measured (a chain of 21,800 concatenations of one-digit numbers)
// takes 27 MB of the embedded engine's stack; other shapes take less (bench/remote/bench_pilha).
inline constexpr size_t kDefaultConnectionStack = size_t(64) << 20;
inline constexpr char16_t kServidorSemMemoriaPedido[] =
    u"O servidor está atendendo outros pedidos grandes e não tem memória para este agora. "
    u"Tente novamente em alguns instantes.";

struct THostOptions {
    QString Address = u"0.0.0.0"_s;
    uint16_t Port = 211; // 0 picks a free port (tests)
    TTlsOptions Tls;
    QString RegistryFile;
    // Largest frame a logged-in client may send (a delta with its images); before the login the
    // smaller kMaxFrameBeforeLogin holds.
    uint32_t MaxFrame = kDefaultMaxFrame;
    // Largest frame of a delta to apply (ApplyUpdates); over it the delta is refused with a message.
    uint32_t MaxDeltaFrame = kDefaultMaxDeltaFrame;
    // Largest frame of any other request; over it the request is refused with a message.
    uint32_t MaxRequestFrame = kDefaultMaxRequestFrame;
    // A request's frame must arrive whole within FrameGraceMs plus its size at FrameMinBytesPerSecond:
    // a client that declares a large frame and trickles it is dropped, not kept for as long as it
    // trickles.
    int FrameGraceMs = 120000;
    int FrameMinBytesPerSecond = 64 * 1024;
    int LoginDelayBaseMs = 500;
    int LoginDelayMaxMs = 30000;
    // Connections served at once (each one holds a thread). When all are taken, the one that has
    // waited longest for its login gives way to a new one; when all have logged in, a new one is
    // closed on arrival.
    int MaxConnections = 500;
    // Connections that have not logged in yet, in all (over it, the one that has waited longest
    // gives way) and from one address (over it, the new one is closed): well below
    // MaxConnections, so that strangers who never log in cannot take the room of the users.
    int MaxPendingConnections = kDefaultMaxPendingConnections;
    int MaxPendingPerAddress = kDefaultMaxPendingPerAddress;
    // A connection must have logged in this long after it was accepted, however slowly its bytes
    // come; the client opens a fresh link when the login form stayed open longer.
    int LoginTimeoutMs = 30000;
    // Child modules one connection may hold open at once.
    int MaxChildren = kDefaultMaxChildren;
    // Stack of each connection's thread: the embedded database engine parses and compiles a
    // statement on it, recursively, as deep as the statement nests.
    size_t ThreadStackBytes = kDefaultConnectionStack;
    // Log lines of one user (before the login, of one address) per minute; the lines beyond are
    // counted and written as one line.
    int LogLinesPerUserMinute = 120;
    // How long a frame waits for room among the requests being served (the process's one bound
    // of MemoriaCompartilhada, which the deltas being applied share) before it is refused.
    int FrameMemoryWaitMs = 30000;
};

class TSocketServerHost {
public:
    explicit TSocketServerHost(THostOptions options);
    ~TSocketServerHost();
    TSocketServerHost(const TSocketServerHost&) = delete;
    TSocketServerHost& operator=(const TSocketServerHost&) = delete;

    // Binds and starts accepting; throws ERemoteLinkError when the port cannot be had or the
    // certificate cannot be loaded.
    void Start();
    // Stops accepting, ends every connection (their modules are freed) and waits for the threads.
    void Stop();
    uint16_t Port() const { return port_; }
    int ConnectionCount() const { return active_.load(); }

    // Classes whose registry entry names `libraryPath` are served by `entry` in this process
    // instead of loading the library (tests, and a host linked with its server). `stopping` is
    // the library's DllServerStopping: told 1 when the host stops (the library wakes its waits
    // and cancels the statements its connections run), 0 once every connection has ended.
    // `starting` is its DllServerStarting, called by Start() before the first connection is taken.
    void AddInProcessServer(const QString& libraryPath, TDllGetClassObject entry,
                            TDllServerStopping stopping = nullptr, TDllServerStarting starting = nullptr);

    // Where the host reports what it does (default: the Qt log, stderr in the foreground).
    std::function<void(const QString&)> Log;

private:
    struct Connection;
    // Why the host ended a connection before its login: its time ran out, or it made room.
    enum class Ended { No, Late, Evicted };
    void AcceptLoop();
    // Joins the threads of connections that have ended. mutex_ held.
    void ReapEnded();
    // Marks the watched connections whose client closed its end (fds after the two of the loop).
    void MarkGone(const std::vector<std::shared_ptr<Connection>>& watched, const std::vector<pollfd>& fds);
    // Why a connection from `address` may not be served now (empty: it may), ending the
    // connection that has waited longest for its login when that makes room. mutex_ held.
    QString MakeRoomFor(const QString& address);
    void EndBeforeLogin(Connection& c, Ended why);
    // Ends connections whose time to log in is over; returns the milliseconds until the next one
    // falls due (at most a second). mutex_ held.
    int EndLateLogins();
    void Serve(const std::shared_ptr<Connection>& c, int fd);
    // Waits out a login delay; cut short when the host stops (throws) or when the connection's
    // time to log in runs out (it is then marked late).
    void WaitLoginDelay(Connection& c, int ms, bool loggedIn);
    TDllGetClassObject EntryFor(const QString& library, QString& error);
    void Report(const QString& text) const;
    // A line of `who`'s (the user, or the address before the login), within the user's bound.
    void ReportOf(const QString& who, const QString& text);
    // What was left out of `who`'s lines, as one line.
    void ReportLeftOut(const QString& who);

    THostOptions options_;
    std::shared_ptr<TTlsContext> tls_;
    TLoginThrottle throttle_;
    TLimiteRegistroUsuario logBound_;
    int listenFd_ = -1;
    uint16_t port_ = 0;
    int wakeFd_ = -1; // an eventfd that wakes the accept loop on Stop()
    std::thread acceptThread_;
    std::atomic<bool> stopping_{false};
    std::mutex waitMutex_; // with waitCv_: login delays, woken by Stop() and by late logins
    std::condition_variable waitCv_;
    std::atomic<int> active_{0};
    QMutex mutex_; // guards what follows
    std::list<std::shared_ptr<Connection>> connections_;
    // Tells every library served that the host stops (1) or has stopped (0).
    void TellLibraries(int stopping);
    QHash<QString, TDllGetClassObject> inProcess_;
    QHash<QString, TDllServerStopping> inProcessStopping_;
    QHash<QString, TDllServerStarting> inProcessStarting_;
    QHash<QString, void*> loaded_; // dlopen handles, kept until the host ends
};
