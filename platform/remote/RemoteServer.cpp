/*
 * Client side of the link: provider calls become request frames, and their replies are decoded or
 * thrown as errors. Each AS_ method first asks Link for an open connection and the module id to
 * put at the head of the request: 0 for the root, the child's own id for a shared connection. A
 * shared connection has no stream and sends through its parent, whose mutex lets one request and
 * its reply pass at a time. The parent's generation number tells a child when its id belongs to an
 * earlier link.
 */
#include "platform/remote/RemoteServer.h"

using namespace Qt::StringLiterals;

namespace {
// Serve reads these two fields before anything else, in this order; GetProviderNames sends the id
// alone.
TWireWriter Header(uint32_t moduleId, const QString& provider) {
    TWireWriter w;
    w.U32(moduleId);
    w.Str(provider);
    return w;
}
} // namespace

QByteArray TCvRemoteServer::AS_GetRecords(const QString& provider, TRemoteParams& params,
                                          const QString& commandText, int count, bool metadataOnly) {
    uint32_t id = 0;
    TCvSocketConnection& link = Link(id);
    TWireWriter w = Header(id, provider);
    WriteParams(w, params);
    w.Str(commandText);
    w.I32(count);
    w.Bool(metadataOnly);
    QByteArray reply = link.Call(TMsg::GetRecords, w.Data());
    TWireReader r(reply);
    const auto [at, size] = r.BytesRange();
    // The parameters lie behind the packet, so they are read before the reply is cut. An empty
    // list leaves the caller's parameters as they were.
    TRemoteParams out = ReadParams(r);
    if (!out.isEmpty()) params = std::move(out);
    // The packet is most of the reply (a hundred megabytes for a large SELECT): cut it out in
    // place instead of copying it.
    reply.truncate(at + size);
    // The tail goes first because the offset counts from the start of the reply: with at = 4 and
    // size = 100, the reply is cut to 104 bytes, then loses its first 4, and the 100 of the packet
    // remain.
    reply.remove(0, at);
    return reply;
}

TRemoteParams TCvRemoteServer::AS_GetParams(const QString& provider) {
    uint32_t id = 0;
    TCvSocketConnection& link = Link(id);
    const QByteArray reply = link.Call(TMsg::GetParams, Header(id, provider).Data());
    TWireReader r(reply);
    return ReadParams(r);
}

int TCvRemoteServer::AS_ApplyUpdates(const QString& provider, const QByteArray& delta, int maxErrors,
                                     QList<TApplyError>& errors) {
    uint32_t id = 0;
    TCvSocketConnection& link = Link(id);
    TWireWriter w = Header(id, provider);
    w.Bytes(delta);
    w.I32(maxErrors);
    const QByteArray reply = link.Call(TMsg::ApplyUpdates, w.Data());
    TWireReader r(reply);
    const int count = r.I32();
    // Replaces the caller's list, so errors of an earlier apply do not linger.
    errors = ReadApplyErrors(r);
    return count;
}

QVariant TCvRemoteServer::AS_DataRequest(const QString& provider, const QVariant& input) {
    uint32_t id = 0;
    TCvSocketConnection& link = Link(id);
    TWireWriter w = Header(id, provider);
    w.Value(input);
    const QByteArray reply = link.Call(TMsg::DataRequest, w.Data());
    TWireReader r(reply);
    return r.Value();
}

TRemoteParams TCvRemoteServer::AS_Execute(const QString& provider, const TRemoteParams& params,
                                          const QString& commandText) {
    uint32_t id = 0;
    TCvSocketConnection& link = Link(id);
    TWireWriter w = Header(id, provider);
    WriteParams(w, params);
    w.Str(commandText);
    const QByteArray reply = link.Call(TMsg::Execute, w.Data());
    TWireReader r(reply);
    return ReadParams(r);
}

QStringList TCvRemoteServer::AS_GetProviderNames() {
    uint32_t id = 0;
    TCvSocketConnection& link = Link(id);
    TWireWriter w;
    w.U32(id);
    const QByteArray reply = link.Call(TMsg::GetProviderNames, w.Data());
    TWireReader r(reply);
    return r.StrList();
}

TCvSocketConnection::~TCvSocketConnection() {
    Close();
}

// Tells only that a stream is held. A server that has since hung up is noticed by
// DropIfClosedByServer or by the next call.
bool TCvSocketConnection::Connected() const {
    QMutexLocker lock(&mutex_);
    return stream_ != nullptr;
}

void TCvSocketConnection::Open() {
    QMutexLocker lock(&mutex_);
    if (stream_) return;
    const QString target = !Host.isEmpty() ? Host : Address;
    if (target.isEmpty()) throw ERemoteLinkError(u"Servidor não informado."_s);
    // a port the protocol cannot carry is refused, not cut to another port
    if (Port < 1 || Port > 65535)
        throw ERemoteLinkError(u"Porta do servidor inválida: %1. Informe um número entre 1 e 65535."_s.arg(Port));
    stream_ = TStream::Connect(target, uint16_t(Port), Tls, ConnectTimeoutMs);
    // Each stream gets a new number, which invalidates the child ids handed out on the one before
    // it.
    ++generation_;
    try {
        TWireWriter w;
        w.Str(ServerName);
        w.Str(ServerGUID);
        CallLocked(TMsg::Connect, w.Data());
        // A reopened link repeats the last successful login, so later calls run for the same user
        // without asking for the password again.
        if (loggedIn_) {
            TWireWriter l;
            l.Str(user_);
            l.Str(password_);
            CallLocked(TMsg::Login, l.Data());
        }
    } catch (...) {
        // Without this, a link whose handshake or login failed would pass for connected, and the
        // next Open would return at once.
        stream_.reset();
        throw;
    }
}

// The remembered user and password survive, so the next Open logs in again.
void TCvSocketConnection::Close() {
    QMutexLocker lock(&mutex_);
    stream_.reset();
}

int TCvSocketConnection::Login(const QString& user, const QString& password) {
    TWireWriter w;
    w.Str(user);
    w.Str(password);
    QByteArray reply;
    try {
        // Open takes the mutex itself, so it is called before the lock below.
        if (!Connected()) Open();
        QMutexLocker lock(&mutex_);
        reply = CallLocked(TMsg::Login, w.Data());
    } catch (const ERemoteLinkError&) {
        // The server ends connections that wait too long for their login (the login form stayed
        // open), or it was restarted: one fresh link, then the error stands.
        Close();
        Open();
        QMutexLocker lock(&mutex_);
        reply = CallLocked(TMsg::Login, w.Data());
    }
    QMutexLocker lock(&mutex_);
    TWireReader r(reply);
    const int pk = r.I32();
    // Reached only after the server accepted the login and its reply was decoded; a refused
    // attempt leaves the earlier credentials in place for reconnecting.
    user_ = user;
    password_ = password;
    loggedIn_ = true;
    return pk;
}

QByteArray TCvSocketConnection::Call(TMsg type, const QByteArray& payload) {
    QMutexLocker lock(&mutex_);
    return CallLocked(type, payload);
}

// The caller must hold the mutex from the request to the end of its reply, or two threads could
// take each other's answers.
QByteArray TCvSocketConnection::CallLocked(TMsg type, const QByteArray& payload) {
    if (!stream_) throw ERemoteLinkError(u"Conexão com o servidor não está aberta."_s);
    uint8_t replyType = 0;
    QByteArray reply;
    try {
        stream_->WriteFrame(uint8_t(type), payload);
        if (!stream_->ReadFrame(replyType, reply, kDefaultMaxFrame))
            throw ERemoteLinkError(u"Conexão encerrada pelo servidor."_s);
    } catch (...) {
        // After a failed write or read the position within the frames is unknown, and a later call
        // could read the rest of this reply as its own; the stream is given up.
        stream_.reset();
        throw;
    }
    TWireReader r(reply);
    // An error reply is a complete frame, so the stream stays open and the next call can use it.
    if (replyType == uint8_t(TMsg::ReplyError)) throw ReadError(r);
    if (replyType != uint8_t(TMsg::ReplyOk)) {
        stream_.reset();
        throw ERemoteLinkError(u"Resposta inválida do servidor."_s);
    }
    return reply;
}

void TCvSocketConnection::DropIfClosedByServer() {
    QMutexLocker lock(&mutex_);
    if (stream_ && stream_->ClosedByPeer()) stream_.reset();
}

// Replaces a link that the server closed while it was idle, before anything is sent. A call that
// fails midway is not sent again, since the server may already have carried it out.
TCvSocketConnection& TCvSocketConnection::Link(uint32_t& moduleId) {
    DropIfClosedByServer();
    if (!Connected()) Open();
    moduleId = 0;
    return *this;
}

TCvSharedConnection::~TCvSharedConnection() {
    try {
        Close();
    } catch (...) {
    }
}

// A child opened as id 5 at generation 1 stops counting as connected once the parent reopens as
// generation 2, or once ParentConnection points at another connection.
bool TCvSharedConnection::Connected() const {
    return childId_ != 0 && boundParent_ == ParentConnection && ParentConnection &&
           ParentConnection->Connected() && generation_ == ParentConnection->Generation();
}

void TCvSharedConnection::Open() {
    if (Connected()) return;
    if (!ParentConnection) throw ERemoteLinkError(u"ParentConnection não informada."_s);
    if (!ParentConnection->Connected()) ParentConnection->Open();
    TWireWriter w;
    w.Str(ChildName);
    const QByteArray reply = ParentConnection->Call(TMsg::OpenChild, w.Data());
    TWireReader r(reply);
    // The binding is recorded only after the server has answered; if OpenChild fails, the old
    // values remain and Connected still rejects them.
    childId_ = r.U32();
    boundParent_ = ParentConnection;
    generation_ = ParentConnection->Generation();
}

void TCvSharedConnection::Close() {
    // Nothing is sent for a stale binding: its id belonged to a link that is gone and could mean
    // another child on the new one.
    if (Connected()) {
        TWireWriter w;
        w.U32(childId_);
        try {
            boundParent_->Call(TMsg::CloseChild, w.Data());
        } catch (const ERemoteError&) {
            // The server already forgot the child: nothing left to release.
        } catch (const ERemoteLinkError&) {
            // The link is gone, and the child with it.
        }
    }
    childId_ = 0;
    boundParent_ = nullptr;
}

TCvSocketConnection& TCvSharedConnection::Link(uint32_t& moduleId) {
    // the child module lived on the old link: it is opened again on the new one
    if (ParentConnection) ParentConnection->DropIfClosedByServer();
    // Returns at once while the binding holds, and throws when there is no parent, so the
    // dereference below has an object.
    Open();
    moduleId = childId_;
    return *ParentConnection;
}
