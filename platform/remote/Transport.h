#pragma once
// One connected socket between a client and the socket-server host, with TLS over it (plain TCP
// only when a test switches it on explicitly). Calls block; one thread owns a stream, and any
// thread may Shutdown() it to wake that thread up.
#include "platform/core/Exceptions.h"
#include "platform/remote/Wire.h"
#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The link failed: refused, unreachable, broken, or the TLS handshake was refused.
class ERemoteLinkError : public Exception {
public:
    using Exception::Exception;
};

// The secure link could not be made: the server's certificate was refused (expired, not yet
// valid, issued by an authority the client does not trust, for another name) or the trusted
// certificate file is missing. The message says which, in words the user can act on.
class ETlsError : public ERemoteLinkError {
public:
    using ERemoteLinkError::ERemoteLinkError;
};

struct TTlsOptions {
    // Server: its certificate chain and private key (PEM files).
    QString CertificateFile;
    QString KeyFile;
    // Client: the certificate or CA the client trusts (PEM file).
    QString TrustedCertificateFile;
    // Plain TCP, no encryption: for tests on 127.0.0.1 only, never the default.
    bool PlainTcp = false;
};

class TTlsContext; // an OpenSSL context, shared by every stream of one side

class TStream {
public:
    ~TStream();
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // Client side: resolves host, connects within timeoutMs and shakes hands. The server's
    // certificate must chain to a trusted one and name `host` (a DNS name or an IP address).
    static std::unique_ptr<TStream> Connect(const QString& host, uint16_t port, const TTlsOptions& tls,
                                            int timeoutMs = 5000);
    // Server side: takes an accepted socket and shakes hands (throws on a failed handshake or
    // one that takes longer than handshakeTimeoutMs).
    static std::unique_ptr<TStream> Accept(int fd, const std::shared_ptr<TTlsContext>& ctx,
                                           int handshakeTimeoutMs = 10000);

    void WriteFrame(uint8_t type, const QByteArray& payload);
    // One frame whose payload is the parts one after the other, written without joining them.
    void WriteFrame(uint8_t type, const QByteArrayList& parts);
    // False when the peer closed the link cleanly between frames. A frame cut short, a bad header
    // or one over maxFrame throws (EWireError or ERemoteLinkError).
    bool ReadFrame(uint8_t& type, QByteArray& payload, uint32_t maxFrame);
    // The same in two steps: the header (false when the peer closed the link cleanly between
    // frames), then its payload, read whole or read through and dropped without being kept.
    bool ReadFrameHeader(TFrameHeader& header, uint32_t maxFrame);
    void ReadPayload(const TFrameHeader& header, QByteArray& payload);
    // The same, asking `mais` before each step that grows the buffer (the bytes read so far, the
    // bytes the step adds): the buffer never holds more than `mais` allowed. When it answers false
    // the rest of the frame is read through without being kept, the buffer is emptied and the
    // result is false.
    bool ReadPayload(const TFrameHeader& header, QByteArray& payload,
                     const std::function<bool(const QByteArray& lidos, qsizetype mais)>& mais);
    void SkipPayload(const TFrameHeader& header);
    // Between frames, whether the peer already ended the link: the server never speaks unasked,
    // so anything waiting to be read (its end of the connection, a TLS closing alert, a reset)
    // means it has gone. Does not block.
    bool ClosedByPeer() const;
    // Raw bytes, for tests that play a misbehaving peer.
    void WriteRaw(const QByteArray& bytes);
    void Shutdown();
    // Reads fail once nothing arrives for this long (0: wait for ever).
    void SetReadTimeout(int ms);
    // The payload read next must have arrived whole by `deadline`: a read past it throws
    // ERemoteLinkError with kPrazoQuadroEsgotado, however steadily bytes trickle in. Cleared,
    // reads wait as SetReadTimeout said.
    void SetFrameDeadline(std::chrono::steady_clock::time_point deadline);
    void ClearFrameDeadline();
    QString PeerAddress() const { return peer_; }

private:
    TStream(int fd, void* ssl, QString peer);
    bool ReadExact(char* dst, size_t n, bool eofAllowed);
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    int readTimeoutMs_ = 0;
    void WriteExact(const char* src, size_t n);

    int fd_;
    void* ssl_; // SSL*, null for plain TCP
    QString peer_;
};

class TTlsContext {
public:
    ~TTlsContext();
    // Throws ERemoteLinkError when the certificate or the key cannot be loaded.
    static std::shared_ptr<TTlsContext> ForServer(const TTlsOptions& tls);
    static std::shared_ptr<TTlsContext> ForClient(const TTlsOptions& tls);
    void* Native() const { return ctx_; }

private:
    TTlsContext() = default;
    void* ctx_ = nullptr; // SSL_CTX*, null for plain TCP
    friend class TStream;
};

// Ignores SIGPIPE once per process: a peer that vanishes must fail a write, not end the program.
void IgnoreBrokenPipes();
