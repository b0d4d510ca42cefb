#include "platform/remote/SocketServerHost.h"
#include "platform/core/MemoriaCompartilhada.h"
#include "platform/remote/Protocol.h"
#include "platform/remote/RegistryFile.h"
#include <QDebug>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <iterator>
#include <map>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <ctime>
#include <unistd.h>

using namespace Qt::StringLiterals;

struct TSocketServerHost::Connection {
    pthread_t thread{};
    bool started = false;
    QMutex mutex;
    int fd = -1;
    bool closed = false;
    std::atomic<bool> done{false};
    QString address;
    std::chrono::steady_clock::time_point loginDeadline;
    // Guarded by the host's mutex_: the accept loop counts connections that have not logged in,
    // and never ends one whose password is being checked.
    bool loggedIn = false;
    bool checking = false;
    std::atomic<Ended> ended{Ended::No};
    // While a call of the connection runs (its thread does not read the socket), the accept loop
    // watches the socket and sets `gone` when the client closes its end; the root module hands
    // the flag to what waits on the client's behalf.
    std::atomic<bool> busy{false};
    std::shared_ptr<std::atomic<bool>> gone = std::make_shared<std::atomic<bool>>(false);

    void ShutdownSocket() {
        QMutexLocker lock(&mutex);
        if (!closed && fd >= 0) ::shutdown(fd, SHUT_RDWR);
    }
};

namespace {
// A thread with a stack of the given size (std::thread cannot choose one).
pthread_t StartThread(size_t stackBytes, std::function<void()> body) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (stackBytes) pthread_attr_setstacksize(&attr, stackBytes);
    auto* fn = new std::function<void()>(std::move(body));
    pthread_t t{};
    const int rc = pthread_create(
        &t, &attr,
        [](void* arg) -> void* {
            std::unique_ptr<std::function<void()>> f(static_cast<std::function<void()>*>(arg));
            (*f)();
            return nullptr;
        },
        fn);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete fn;
        throw ERemoteLinkError(
            u"Não foi possível criar a thread da conexão (%1)."_s.arg(QString::fromLocal8Bit(strerror(rc))));
    }
    return t;
}

QString AddressOf(const sockaddr_storage& ss, socklen_t len) {
    char host[NI_MAXHOST];
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&ss), len, host, sizeof host, nullptr, 0,
                    NI_NUMERICHOST) != 0)
        return {};
    return QString::fromLatin1(host);
}
} // namespace

TSocketServerHost::TSocketServerHost(THostOptions options)
    : options_(std::move(options)), throttle_(options_.LoginDelayBaseMs, options_.LoginDelayMaxMs),
      logBound_(std::max(1, options_.LogLinesPerUserMinute)) {}

TSocketServerHost::~TSocketServerHost() {
    Stop();
}

void TSocketServerHost::Report(const QString& text) const {
    if (Log)
        Log(text);
    else
        qInfo().noquote() << "scktsrvr:" << text;
}

void TSocketServerHost::ReportOf(const QString& who, const QString& text) {
    for (const QString& line : logBound_.Filtra(who, text))
        Report(line);
}

void TSocketServerHost::ReportLeftOut(const QString& who) {
    for (const QString& line : logBound_.Pendentes(who))
        Report(line);
}

void TSocketServerHost::AddInProcessServer(const QString& libraryPath, TDllGetClassObject entry,
                                           TDllServerStopping stopping, TDllServerStarting starting) {
    QMutexLocker lock(&mutex_);
    inProcess_.insert(libraryPath, entry);
    if (stopping) inProcessStopping_.insert(libraryPath, stopping);
    if (starting) inProcessStarting_.insert(libraryPath, starting);
}

void TSocketServerHost::TellLibraries(int stopping) {
    std::vector<TDllServerStopping> hooks;
    {
        QMutexLocker lock(&mutex_);
        for (auto it = inProcessStopping_.cbegin(); it != inProcessStopping_.cend(); ++it)
            hooks.push_back(it.value());
        for (auto it = loaded_.cbegin(); it != loaded_.cend(); ++it)
            if (auto hook = reinterpret_cast<TDllServerStopping>(dlsym(it.value(), "DllServerStopping")))
                hooks.push_back(hook);
    }
    for (TDllServerStopping hook : hooks)
        hook(stopping);
}

void TSocketServerHost::Start() {
    tls_ = TTlsContext::ForServer(options_.Tls);
    // Before any connection: the libraries served in-process set up what their connections share.
    {
        QMutexLocker lock(&mutex_);
        for (auto it = inProcessStarting_.cbegin(); it != inProcessStarting_.cend(); ++it)
            it.value()();
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* res = nullptr;
    const QByteArray addr = options_.Address.toUtf8();
    const QByteArray port = QByteArray::number(options_.Port);
    if (getaddrinfo(addr.isEmpty() ? nullptr : addr.constData(), port.constData(), &hints, &res) != 0 || !res)
        throw ERemoteLinkError(u"Endereço de escuta inválido: %1"_s.arg(options_.Address));
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> guard(res, freeaddrinfo);
    const int fd = socket(res->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw ERemoteLinkError(u"Não foi possível criar o socket de escuta."_s);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd, res->ai_addr, res->ai_addrlen) != 0 || listen(fd, 64) != 0) {
        const QString err = QString::fromLocal8Bit(strerror(errno));
        close(fd);
        throw ERemoteLinkError(
            u"Não foi possível escutar em %1:%2 (%3)"_s.arg(options_.Address).arg(options_.Port).arg(err));
    }
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
    port_ = ntohs(ss.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port
                                           : reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
    listenFd_ = fd;
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    stopping_ = false;
    Report(u"escutando em %1:%2 (%3)"_s.arg(options_.Address)
               .arg(port_)
               .arg(options_.Tls.PlainTcp ? u"TCP sem criptografia"_s : u"TLS"_s));
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

void TSocketServerHost::Stop() {
    if (listenFd_ < 0) return;
    {
        // Under the lock of the delays, so that no thread about to wait misses the news.
        std::lock_guard lock(waitMutex_);
        stopping_ = true;
    }
    waitCv_.notify_all();
    const uint64_t one = 1;
    if (write(wakeFd_, &one, sizeof one) < 0) ::shutdown(listenFd_, SHUT_RDWR);
    if (acceptThread_.joinable()) acceptThread_.join();
    close(listenFd_);
    listenFd_ = -1;
    close(wakeFd_);
    wakeFd_ = -1;
    std::list<std::shared_ptr<Connection>> all;
    {
        QMutexLocker lock(&mutex_);
        all.swap(connections_);
    }
    for (auto& c : all)
        c->ShutdownSocket();
    // What the connections wait for in the libraries (a login's throttle, a running statement)
    // ends now; a statement one of them starts meanwhile is cancelled at the next round.
    TellLibraries(1);
    for (auto& c : all) {
        if (!c->started) continue;
        for (;;) {
            timespec until{};
            clock_gettime(CLOCK_REALTIME, &until);
            until.tv_nsec += 100 * 1000 * 1000;
            if (until.tv_nsec >= 1000 * 1000 * 1000) {
                until.tv_sec += 1;
                until.tv_nsec -= 1000 * 1000 * 1000;
            }
            if (pthread_timedjoin_np(c->thread, nullptr, &until) != ETIMEDOUT) break;
            TellLibraries(1);
        }
    }
    TellLibraries(0);
    for (const QString& line : logBound_.TodosPendentes())
        Report(line);
    Report(u"parado"_s);
}

QString TSocketServerHost::MakeRoomFor(const QString& address) {
    int total = 0;
    int pending = 0;
    int fromAddress = 0;
    // Connections without login that may give way, by address (a check in progress never does).
    QHash<QString, QList<std::shared_ptr<Connection>>> mayGiveWay;
    for (const auto& c : connections_) {
        if (c->done || c->ended != Ended::No) continue;
        ++total;
        if (c->loggedIn) continue;
        ++pending;
        if (c->address == address) ++fromAddress;
        if (!c->checking) mayGiveWay[c->address].append(c);
    }
    if (fromAddress >= options_.MaxPendingPerAddress)
        return u"limite de %1 conexões sem login por endereço atingido"_s.arg(options_.MaxPendingPerAddress);
    if (pending < options_.MaxPendingConnections && total < options_.MaxConnections) return {};
    // The connection that has waited longest for its login, from the address that holds most of
    // them, gives way: strangers who hold connections open cannot keep a new login out, one
    // address cannot take the room of the others, a login being checked always completes, and a
    // client whose login form stayed open simply connects again when the user confirms.
    std::shared_ptr<Connection> oldest;
    qsizetype most = 0;
    for (auto it = mayGiveWay.cbegin(); it != mayGiveWay.cend(); ++it) {
        const auto& list = it.value();
        auto first = *std::min_element(list.cbegin(), list.cend(), [](const auto& a, const auto& b) {
            return a->loginDeadline < b->loginDeadline;
        });
        if (list.size() > most || (list.size() == most && first->loginDeadline < oldest->loginDeadline)) {
            most = list.size();
            oldest = first;
        }
    }
    if (!oldest)
        return pending >= options_.MaxPendingConnections
                   ? u"limite de %1 conexões sem login atingido"_s.arg(options_.MaxPendingConnections)
                   : u"limite de %1 conexões atingido"_s.arg(options_.MaxConnections);
    EndBeforeLogin(*oldest, Ended::Evicted);
    Report(u"conexão de %1 encerrada para dar lugar a outra: limite de conexões sem login"_s.arg(
        oldest->address));
    return {};
}

void TSocketServerHost::EndBeforeLogin(Connection& c, Ended why) {
    c.ended = why;
    c.ShutdownSocket();
    { std::lock_guard lock(waitMutex_); }
    waitCv_.notify_all();
}

int TSocketServerHost::EndLateLogins() {
    const auto now = std::chrono::steady_clock::now();
    auto next = now + std::chrono::seconds(1);
    for (const auto& c : connections_) {
        if (c->done || c->loggedIn || c->ended != Ended::No) continue;
        if (c->loginDeadline <= now)
            EndBeforeLogin(*c, Ended::Late);
        else
            next = std::min(next, c->loginDeadline);
    }
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()) + 1;
}

void TSocketServerHost::ReapEnded() {
    for (auto it = connections_.begin(); it != connections_.end();) {
        if ((*it)->done) {
            pthread_join((*it)->thread, nullptr);
            it = connections_.erase(it);
        } else {
            ++it;
        }
    }
}

void TSocketServerHost::MarkGone(const std::vector<std::shared_ptr<Connection>>& watched,
                                 const std::vector<pollfd>& fds) {
    bool any = false;
    for (size_t i = 0; i < watched.size(); ++i) {
        if (!(fds[i + 2].revents & (POLLRDHUP | POLLHUP | POLLERR))) continue;
        Connection& c = *watched[i];
        QMutexLocker lock(&c.mutex);
        if (c.closed || c.done) continue;
        c.gone->store(true);
        any = true;
    }
    if (!any) return;
    { std::lock_guard lock(waitMutex_); }
    waitCv_.notify_all();
}

void TSocketServerHost::AcceptLoop() {
    // How soon a call that has just begun is watched for its client's going.
    constexpr int kWatchMs = 250;
    int timeoutMs = 1000;
    std::vector<pollfd> fds;
    std::vector<std::shared_ptr<Connection>> watched;
    while (!stopping_) {
        fds.assign({{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}});
        watched.clear();
        {
            QMutexLocker lock(&mutex_);
            ReapEnded();
            for (const auto& c : connections_) {
                if (c->done || !c->busy || c->gone->load()) continue;
                QMutexLocker cl(&c->mutex);
                if (c->closed || c->fd < 0) continue;
                fds.push_back({c->fd, POLLRDHUP, 0});
                watched.push_back(c);
            }
            if (!connections_.empty()) timeoutMs = std::min(timeoutMs, kWatchMs);
        }
        const int ready = poll(fds.data(), nfds_t(fds.size()), timeoutMs);
        if (stopping_) break;
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0) MarkGone(watched, fds);
        {
            QMutexLocker lock(&mutex_);
            timeoutMs = EndLateLogins();
        }
        if (ready <= 0 || !(fds[0].revents & POLLIN)) continue;
        sockaddr_storage ss{};
        socklen_t len = sizeof ss;
        const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&ss), &len, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN) continue;
            if (stopping_) break;
            if (errno == EMFILE || errno == ENFILE) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            break;
        }
        auto c = std::make_shared<Connection>();
        c->fd = fd;
        c->address = AddressOf(ss, len);
        c->loginDeadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.LoginTimeoutMs);
        QMutexLocker lock(&mutex_);
        ReapEnded();
        if (stopping_) {
            close(fd);
            break;
        }
        if (const QString refusal = MakeRoomFor(c->address); !refusal.isEmpty()) {
            close(fd);
            ReportOf(c->address, u"conexão de %1 recusada: %2"_s.arg(c->address, refusal));
            continue;
        }
        try {
            c->thread = StartThread(options_.ThreadStackBytes, [this, c, fd] {
                ++active_;
                Serve(c, fd);
                --active_;
                c->done = true;
            });
        } catch (const Exception& e) {
            close(fd);
            ReportOf(c->address, u"conexão de %1 recusada: %2"_s.arg(c->address, e.Message()));
            continue;
        }
        c->started = true;
        connections_.push_back(c);
        timeoutMs = std::min(timeoutMs, options_.LoginTimeoutMs + 1);
    }
}

void TSocketServerHost::WaitLoginDelay(Connection& c, int ms, bool loggedIn) {
    // A connection that logged in before (and logs in again) has no deadline any more.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    if (!loggedIn) until = std::min(until, c.loginDeadline);
    std::unique_lock lock(waitMutex_);
    waitCv_.wait_until(lock, until,
                       [&] { return stopping_.load() || c.ended != Ended::No || c.gone->load(); });
    if (stopping_) throw ERemoteLinkError(u"servidor parando"_s);
    if (c.gone->load()) throw ERemoteLinkError(u"cliente desconectou"_s);
    if (!loggedIn && c.ended == Ended::No && std::chrono::steady_clock::now() >= c.loginDeadline)
        c.ended = Ended::Late;
}

TDllGetClassObject TSocketServerHost::EntryFor(const QString& library, QString& error) {
    QMutexLocker lock(&mutex_);
    if (auto it = inProcess_.find(library); it != inProcess_.end()) return it.value();
    void* handle = loaded_.value(library);
    if (!handle) {
        handle = dlopen(library.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            error = u"Não foi possível carregar %1: %2"_s.arg(library, QString::fromLocal8Bit(dlerror()));
            return nullptr;
        }
        loaded_.insert(library, handle);
        // Under the lock, before the library's first class is handed out: no connection of the
        // library runs while it sets up what they share.
        if (auto starting = reinterpret_cast<TDllServerStarting>(dlsym(handle, "DllServerStarting")))
            starting();
    }
    auto entry = reinterpret_cast<TDllGetClassObject>(dlsym(handle, "DllGetClassObject"));
    if (!entry) error = u"%1 não exporta DllGetClassObject"_s.arg(library);
    return entry;
}

namespace {
// Megabytes with one decimal, as the user reads them ("32,0").
QString Megabytes(uint32_t bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1).replace(u'.', u',');
}

QString DeltaGrandeDemais(uint32_t bytes, uint32_t limite) {
    return u"Pacote de alterações de %1 MB recusado: o servidor recebe até %2 MB de alterações de uma vez. "
           u"Grave as alterações em partes menores."_s.arg(Megabytes(bytes), Megabytes(limite));
}

QString PedidoGrandeDemais(uint32_t bytes, uint32_t limite) {
    return u"Pedido de %1 MB recusado: o servidor recebe até %2 MB num pedido."_s.arg(Megabytes(bytes),
                                                                                        Megabytes(limite));
}

QByteArray ErrorPayload(const QString& message) {
    TWireWriter w;
    WriteError(w, message, 0, {});
    return w.Take();
}

const QString kLate = u"prazo para o login esgotado"_s;
const QString kEvicted = u"deu lugar a outra conexão sem login"_s;

// The child id that leads every provider call.
uint32_t PeekChildId(const QByteArray& payload) {
    TWireReader r(payload);
    return r.U32();
}

// What the log keeps of a reply: the error the client was given, or each row of a save that
// failed; nothing for a reply without a failure. Never the request's values.
QStringList FailuresOf(TMsg msg, const QByteArray& request, TMsg replyType, const QByteArray& reply,
                       const QByteArrayList& parts) {
    QStringList out;
    if (replyType != TMsg::ReplyError && msg != TMsg::ApplyUpdates) return out;
    QString where;
    try {
        TWireReader r(request);
        switch (msg) {
        case TMsg::Connect:
        case TMsg::OpenChild:
            where = r.Str();
            break;
        case TMsg::GetRecords:
        case TMsg::GetParams:
        case TMsg::ApplyUpdates:
        case TMsg::DataRequest:
        case TMsg::Execute:
            r.U32();
            where = r.Str();
            break;
        default:
            break;
        }
    } catch (const Exception&) {
    }
    static const char* const names[] = {
        "",          "Connect",      "Login",       "OpenChild", "CloseChild",      "GetRecords",
        "GetParams", "ApplyUpdates", "DataRequest", "Execute",   "GetProviderNames"};
    const QString call =
        uint8_t(msg) < std::size(names) ? QString::fromLatin1(names[uint8_t(msg)]) : QString();
    const QString at = where.isEmpty() ? call : where + u'.' + call;
    const auto codes = [](int sqlCode) { return sqlCode ? u" [SQLCODE %1]"_s.arg(sqlCode) : QString(); };
    try {
        const QByteArray whole = parts.isEmpty() ? reply : parts.join();
        TWireReader r(whole);
        if (replyType == TMsg::ReplyError) {
            const ERemoteError e = ReadError(r);
            out.append(u"erro em %1: %2%3"_s.arg(at, e.Message(), codes(e.SqlCode())));
        } else {
            r.I32();
            // One line per refused apply, however many rows it refused: the first row's reason
            // and the count of the others (a hostile delta must not fill the disk with log).
            const QList<TApplyError> erros = ReadApplyErrors(r);
            if (!erros.isEmpty()) {
                const TApplyError& e = erros.first();
                QString linha = u"gravação recusada em %1, linha %2: %3%4"_s.arg(at).arg(e.RowRef).arg(
                    e.Message.left(500), codes(e.SqlCode));
                if (erros.size() > 1) linha += u" (e mais %1 linha(s) recusada(s))"_s.arg(erros.size() - 1);
                out.append(linha);
            }
        }
    } catch (const Exception&) {
    }
    return out;
}

// Why a call whose first bytes came cannot be served at all (no such module on the connection, a
// provider its module does not have, an apply to one that only reads); empty when it may be.
QString ChamadaRecusada(TMsg type, const QByteArray& inicio, IRemoteModule* root,
                        const std::map<uint32_t, std::unique_ptr<IRemoteModule>>& children) {
    const uint32_t id = PeekChildId(inicio);
    IRemoteModule* alvo = nullptr;
    if (id == 0)
        alvo = root;
    else if (auto it = children.find(id); it != children.end())
        alvo = it->second.get();
    if (!alvo) return u"Módulo remoto não encontrado (%1)."_s.arg(id);
    if (type == TMsg::GetProviderNames) return {};
    QString provedor;
    try {
        TWireReader r(inicio);
        r.U32();
        provedor = r.Str();
    } catch (const Exception&) {
        return {}; // a name longer than the bytes that came: the module judges it whole
    }
    if (!alvo->AceitaChamada(TMsg::GetParams, provedor)) return u"Provider not exported: %1"_s.arg(provedor);
    if (!alvo->AceitaChamada(type, provedor)) return u"O provedor %1 é somente para leitura."_s.arg(provedor);
    return {};
}
} // namespace

void TSocketServerHost::Serve(const std::shared_ptr<Connection>& c, int fd) {
    std::unique_ptr<TStream> stream;
    try {
        stream = TStream::Accept(fd, tls_);
    } catch (const Exception& e) {
        // A stranger's failed handshakes count in his address's bound of lines like his other ones.
        ReportOf(c->address, u"conexão de %1 recusada: %2"_s.arg(c->address, e.Message()));
        QMutexLocker lock(&c->mutex);
        c->closed = true;
        return; // the stream (or the bare fd) closes with its owner
    }
    const QString peer = stream->PeerAddress();
    ReportOf(peer, u"conexão de %1"_s.arg(peer));

    // Children are declared after the root so that they are freed first: a child never outlives
    // its root's database.
    std::unique_ptr<IRemoteModule> root;
    IRootModule* rootFace = nullptr;
    std::map<uint32_t, std::unique_ptr<IRemoteModule>> children;
    uint32_t nextChild = 1;
    bool autenticado = false;
    QString loggedUser;
    QString reason = u"cliente desconectou"_s;

    try {
        uint8_t type = 0;
        QByteArray payload;
        // Until the login, only the small connect and login messages may come: a stranger must
        // not make the server set aside memory for a large frame.
        const auto limite = [&] {
            return autenticado ? options_.MaxFrame : std::min(options_.MaxFrame, kMaxFrameBeforeLogin);
        };
        TFrameHeader cabecalho;
        while (stream->ReadFrameHeader(cabecalho, limite())) {
            c->busy = true;
            type = cabecalho.Type;
            if (!IsRequest(type)) throw EWireError(u"tipo de mensagem desconhecido (%1)"_s.arg(type));
            // The whole frame within its time, however slowly its bytes come.
            stream->SetFrameDeadline(std::chrono::steady_clock::now() +
                                     std::chrono::milliseconds(options_.FrameGraceMs) +
                                     std::chrono::milliseconds(qint64(cabecalho.Length) * 1000 /
                                                               std::max(1, options_.FrameMinBytesPerSecond)));
            // A request larger than any real one of its kind is read through without being kept,
            // and refused.
            const bool delta = TMsg(type) == TMsg::ApplyUpdates;
            const uint32_t limiteDoPedido = delta ? options_.MaxDeltaFrame : options_.MaxRequestFrame;
            if (autenticado && cabecalho.Length > limiteDoPedido) {
                stream->SkipPayload(cabecalho);
                stream->ClearFrameDeadline();
                const QString m = delta ? DeltaGrandeDemais(cabecalho.Length, limiteDoPedido)
                                        : PedidoGrandeDemais(cabecalho.Length, limiteDoPedido);
                ReportOf(loggedUser, u"%1 (%2) %3: %4"_s.arg(peer, loggedUser, delta ? u"ApplyUpdates"_s : u"pedido"_s, m));
                stream->WriteFrame(uint8_t(TMsg::ReplyError), ErrorPayload(m));
                c->busy = false;
                continue;
            }
            // The frame's bytes count with the other requests being served, as they come (not as
            // the header announces them: a header alone holds nothing), until its reply is sent.
            // A call to a module the connection never opened is refused on its first bytes; a
            // frame that finds no room is read through without being kept, and refused.
            TReservaMemoriaPedido memoriaDoQuadro;
            QString recusa;
            const bool chamaModulo = (type >= uint8_t(TMsg::GetRecords) && type <= uint8_t(TMsg::Execute)) ||
                                     type == uint8_t(TMsg::GetProviderNames);
            bool conferido = !chamaModulo;
            const bool lido = stream->ReadPayload(cabecalho, payload, [&](const QByteArray& lidos, qsizetype mais) {
                if (!conferido && lidos.size() >= 4) {
                    conferido = true;
                    recusa = ChamadaRecusada(TMsg(type), lidos, root.get(), children);
                    if (!recusa.isEmpty()) return false;
                }
                if (memoriaDoQuadro.Reserva(qint64(mais), options_.FrameMemoryWaitMs)) return true;
                recusa = QString::fromUtf16(kServidorSemMemoriaPedido);
                return false;
            });
            if (!lido) {
                stream->ClearFrameDeadline();
                const QString m = recusa;
                ReportOf(loggedUser.isEmpty() ? peer : loggedUser,
                         u"%1 (%2) pedido de %3 bytes: %4"_s.arg(peer, loggedUser.isEmpty() ? u"-"_s : loggedUser)
                             .arg(cabecalho.Length)
                             .arg(m));
                stream->WriteFrame(uint8_t(TMsg::ReplyError), ErrorPayload(m));
                c->busy = false;
                continue;
            }
            stream->ClearFrameDeadline();
            const TMsg msg = TMsg(type);
            TMsg replyType = TMsg::ReplyOk;
            QByteArray reply;
            QByteArrayList replyParts; // a module's reply, sent as it comes
            auto fail = [&](const QString& m) {
                replyType = TMsg::ReplyError;
                reply = ErrorPayload(m);
            };
            switch (msg) {
            case TMsg::Connect: {
                TWireReader r(payload);
                const QString progId = r.Str();
                const QString classId = r.Str();
                r.ExpectEnd();
                if (root) {
                    fail(u"Conexão já estabelecida."_s);
                    break;
                }
                const auto cls = TRegistryFile(options_.RegistryFile).Find(progId, classId);
                if (!cls || !cls->Sockets) {
                    fail(u"Servidor %1 não registrado."_s.arg(progId.isEmpty() ? classId : progId));
                    break;
                }
                QString error;
                TDllGetClassObject entry = EntryFor(cls->Library, error);
                IClassFactory* factory = nullptr;
                if (entry && entry(cls->ClassId.toLatin1().constData(), &factory) != 0) factory = nullptr;
                if (!factory) {
                    fail(error.isEmpty() ? u"Classe não registrada: %1"_s.arg(cls->ClassId) : error);
                    break;
                }
                root = factory->CreateInstance(error);
                rootFace = root ? root->AsRoot() : nullptr;
                if (!rootFace) {
                    root.reset();
                    fail(error.isEmpty() ? u"%1 não é um módulo raiz."_s.arg(cls->ProgId) : error);
                    break;
                }
                rootFace->WatchClient(c->gone);
                ReportOf(peer, u"%1 criou %2"_s.arg(peer, cls->ProgId));
                break;
            }
            case TMsg::Login: {
                TWireReader r(payload);
                const QString user = r.Str();
                const QString password = r.Str();
                r.ExpectEnd();
                if (!rootFace) {
                    fail(u"Conexão com o servidor não estabelecida."_s);
                    break;
                }
                if (const int wait = throttle_.DelayMs(user, peer, TLoginThrottle::Clock::now()); wait > 0)
                    WaitLoginDelay(*c, wait, autenticado);
                {
                    // While the password is checked the connection never gives way to another.
                    QMutexLocker lock(&mutex_);
                    if (c->ended != Ended::No) throw ERemoteLinkError(kLate);
                    c->checking = true;
                }
                const TLoginResult res = rootFace->Login(user, password, peer);
                {
                    QMutexLocker lock(&mutex_);
                    c->checking = false;
                }
                if (res.Ok) {
                    throttle_.RecordSuccess(user, peer);
                    {
                        QMutexLocker lock(&mutex_);
                        if (c->ended != Ended::No) throw ERemoteLinkError(kLate);
                        c->loggedIn = true;
                    }
                    autenticado = true;
                    TWireWriter w;
                    w.I32(res.PkUsuario);
                    reply = w.Take();
                    loggedUser = user;
                    ReportOf(user, u"%1 entrou como %2"_s.arg(peer, user));
                } else if (res.NotChecked) {
                    // Nothing was guessed: the user's next logins must not wait for this one.
                    ReportOf(peer, u"login de %1 de %2 não verificado: %3"_s.arg(
                        user, peer, res.Detail.isEmpty() ? res.Message : res.Detail));
                    fail(res.Message);
                } else {
                    throttle_.RecordFailure(user, peer, TLoginThrottle::Clock::now());
                    ReportOf(peer, u"login recusado para %1 de %2"_s.arg(user, peer));
                    fail(res.Message.isEmpty() ? u"Usuário ou senha inválidos."_s : res.Message);
                }
                break;
            }
            default:
                if (!rootFace) {
                    fail(u"Conexão com o servidor não estabelecida."_s);
                    break;
                }
                if (!autenticado) {
                    fail(u"Acesso negado: é preciso fazer o login antes."_s);
                    break;
                }
                if (msg == TMsg::OpenChild) {
                    TWireReader r(payload);
                    const QString name = r.Str();
                    r.ExpectEnd();
                    if (children.size() >= size_t(std::max(options_.MaxChildren, 0))) {
                        fail(u"Limite de %1 módulos abertos por conexão atingido."_s.arg(
                            options_.MaxChildren));
                        break;
                    }
                    QString error;
                    auto child = rootFace->CreateChild(name, error);
                    if (!child) {
                        fail(error);
                        break;
                    }
                    const uint32_t id = nextChild++;
                    children.emplace(id, std::move(child));
                    TWireWriter w;
                    w.U32(id);
                    reply = w.Take();
                } else if (msg == TMsg::CloseChild) {
                    TWireReader r(payload);
                    const uint32_t id = r.U32();
                    r.ExpectEnd();
                    children.erase(id);
                } else {
                    const uint32_t id = PeekChildId(payload);
                    IRemoteModule* target = nullptr;
                    if (id == 0)
                        target = root.get();
                    else if (auto it = children.find(id); it != children.end())
                        target = it->second.get();
                    if (!target) {
                        fail(u"Módulo remoto não encontrado (%1)."_s.arg(id));
                        break;
                    }
                    target->DispatchInParts(msg, payload, replyType, replyParts);
                }
                break;
            }
            // The login's refusal is reported above; every other failure a client sees, here.
            if (msg != TMsg::Login)
                for (const QString& f : FailuresOf(msg, payload, replyType, reply, replyParts))
                    ReportOf(loggedUser.isEmpty() ? peer : loggedUser,
                             u"%1 (%2) %3"_s.arg(peer, loggedUser.isEmpty() ? u"-"_s : loggedUser, f));
            if (replyParts.isEmpty())
                stream->WriteFrame(uint8_t(replyType), reply);
            else
                stream->WriteFrame(uint8_t(replyType), replyParts);
            // (the frame's room goes back with its bytes)
            payload = QByteArray();
            c->busy = false;
        }
    } catch (const Exception& e) {
        reason = e.Message();
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    }
    // The host's reason, rather than what the socket it shut made of it.
    if (c->ended == Ended::Late) reason = kLate;
    if (c->ended == Ended::Evicted) reason = kEvicted;
    const QString who = loggedUser.isEmpty() ? peer : loggedUser;
    ReportOf(who, u"conexão de %1 encerrada: %2"_s.arg(peer, reason));
    ReportLeftOut(who);
    children.clear();
    root.reset();
    QMutexLocker lock(&c->mutex);
    c->closed = true;
    stream.reset();
}
