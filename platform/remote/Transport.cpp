/*
 * Moves frames, each a header with type and length followed by a payload, over a blocking TCP
 * socket, either plain or under TLS. A TTlsContext holds the certificate settings and a TStream
 * owns one socket with its TLS session; a context whose ctx_ is null makes Connect and Accept
 * build a plain stream. Every read goes through ReadExact and every write through WriteExact, so
 * end of connection, interrupted calls and the frame deadline are dealt with there. Whoever reads
 * a header must then take or skip exactly its payload, or the next header would be read from the
 * middle of the data.
 */
#include "platform/remote/Transport.h"
#include "platform/remote/Wire.h"
#include <QDate>
#include <QFileInfo>
#include <QMutex>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// The part of a frame read before its buffer grows further.
constexpr qsizetype kFirstReadChunk = 64 * 1024;

// Empties the calling thread's OpenSSL error queue into one line. A second call for the same
// failure returns an empty text, so callers that need it later keep it in a variable.
QString SslErrors() {
    QString text;
    while (unsigned long e = ERR_get_error()) {
        char buf[256];
        ERR_error_string_n(e, buf, sizeof buf);
        if (!text.isEmpty()) text += u"; "_s;
        text += QString::fromLatin1(buf);
    }
    return text;
}

// The peer's address in numeric form: NI_NUMERICHOST avoids a reverse name lookup, which could
// stall the connection. Empty when the address cannot be had, for instance because the peer has
// already gone.
QString PeerOf(int fd) {
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return {};
    char host[NI_MAXHOST];
    if (getnameinfo(reinterpret_cast<sockaddr*>(&ss), len, host, sizeof host, nullptr, 0, NI_NUMERICHOST) !=
        0)
        return {};
    return QString::fromLatin1(host);
}

// Sends small writes at once instead of holding them back until earlier ones are acknowledged, a
// wait that would be felt on each short request and reply.
void SetNoDelay(int fd) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Bounds the handshake: a peer that connects and then says nothing must not hold a thread.
void SetReceiveTimeout(int fd, int ms) {
    // Milliseconds are split into seconds and microseconds: 1500 gives 1 s and 500000 µs. Zero
    // means no limit to the kernel, not an immediate return. The limit holds for each wait for
    // bytes, not for a whole message.
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

// The server's certificate must name what the client connects to: an IP address is checked
// against the certificate's IP entries, a name against its DNS entries (or its common name when
// it has none). Without this any certificate of a trusted authority, issued for any site, would
// pass.
void ExpectPeerName(SSL* ssl, const QString& host) {
    const QByteArray h = host.toUtf8();
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    // Succeeds only when the text parses as an IP address, which makes this call the test of which
    // kind of host it is. A name leaves an error in the queue, cleared below so that it does not
    // turn up in the message of a later handshake failure.
    if (X509_VERIFY_PARAM_set1_ip_asc(param, h.constData()) == 1) return;
    ERR_clear_error();
    // Refuses wildcards that cover part of a label, such as "srv*.example.com"; "*.example.com"
    // still matches.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    SSL_set1_host(ssl, h.constData());
    // the name also tells a server with several certificates which one to present
    SSL_set_tlsext_host_name(ssl, h.constData());
}

// A certificate date as day/month/year. The tm structure counts years from 1900 and months from 0,
// so 125, 2, 5 becomes 05/03/2025. A missing or unreadable date gives an empty text, for which
// CertificateRefusal has a wording without the date.
QString DateOf(const ASN1_TIME* t) {
    tm when{};
    if (!t || ASN1_TIME_to_tm(t, &when) != 1) return {};
    return QDate(when.tm_year + 1900, when.tm_mon + 1, when.tm_mday).toString(u"dd/MM/yyyy"_s);
}

// The certificate the check refused first, noted while the handshake runs: once it fails the
// connection keeps no certificate of the server to tell the user about.
struct TRefusedCertificate {
    bool noted = false;
    QString commonName;
    QString notBefore;
    QString notAfter;
};

// The slot in which an SSL object carries its TRefusedCertificate pointer. It is reserved once for
// the process, on first use; the static's initialization is thread-safe, so simultaneous
// connections get the same index.
int RefusedCertificateIndex() {
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// OpenSSL calls this for each verification step with its verdict in ok. The verdict is returned
// unchanged: this takes notes and decides nothing, and returning 1 for a refused certificate would
// accept it. The callback gets no pointer of ours, so it goes from the store context to the SSL
// object and from there to the note that Connect attached.
int NoteRefusedCertificate(int ok, X509_STORE_CTX* store) {
    if (ok) return ok;
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* refused = ssl ? static_cast<TRefusedCertificate*>(SSL_get_ex_data(ssl, RefusedCertificateIndex())) : nullptr;
    X509* cert = X509_STORE_CTX_get_current_cert(store);
    if (refused && !refused->noted && cert) {
        refused->noted = true;
        char buf[256] = {};
        if (X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, buf, sizeof buf) > 0)
            refused->commonName = QString::fromUtf8(buf);
        refused->notBefore = DateOf(X509_get0_notBefore(cert));
        refused->notAfter = DateOf(X509_get0_notAfter(cert));
    }
    return ok;
}

// Why the server's certificate was refused, in words the user can act on.
QString CertificateRefusal(long result, const TRefusedCertificate& cert, const QString& host) {
    // The codes are those of SSL_get_verify_result. Each wording that quotes a date or a name has
    // a shorter one beside it, for when the note holds no such detail.
    switch (result) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return cert.notAfter.isEmpty() ? u"O certificado do servidor está vencido."_s
                                       : u"O certificado do servidor está vencido desde %1."_s.arg(cert.notAfter);
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return cert.notBefore.isEmpty()
                   ? u"O certificado do servidor ainda não é válido."_s
                   : u"O certificado do servidor só é válido a partir de %1."_s.arg(cert.notBefore);
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return cert.commonName.isEmpty()
                   ? u"O certificado do servidor não foi emitido para %1."_s.arg(host)
                   : u"O certificado do servidor não foi emitido para %1 (foi emitido para %2)."_s.arg(
                         host, cert.commonName);
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
        return u"O certificado do servidor não é de uma autoridade em que este computador confia."_s;
    default:
        return u"O certificado do servidor foi recusado (%1)."_s.arg(
            QString::fromUtf8(X509_verify_cert_error_string(result)));
    }
}

// Why a connection failed, in words the user can act on (the system's own texts are Portuguese).
QString ConnectError(int error) {
    // Takes an errno value, from connect itself or from the socket's pending error.
    switch (error) {
    case ECONNREFUSED:
        return u"conexão recusada: o servidor não está no ar nesse endereço e porta"_s;
    case ETIMEDOUT:
        return u"o servidor não respondeu a tempo"_s;
    case EHOSTUNREACH:
    case EHOSTDOWN:
        return u"o computador do servidor não foi alcançado"_s;
    case ENETUNREACH:
    case ENETDOWN:
        return u"sem rede até o servidor"_s;
    case ECONNRESET:
    case ECONNABORTED:
        return u"a conexão foi interrompida"_s;
    case EACCES:
    case EPERM:
        return u"conexão bloqueada neste computador"_s;
    default:
        return u"erro de rede %1"_s.arg(error);
    }
}

QString ResolveError(int rc) {
    switch (rc) {
    // EAI_NODATA is not defined by every C library, and where it exists it is a code of its own,
    // hence the guard around its label.
    case EAI_NONAME:
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
        return u"nome desconhecido"_s;
    case EAI_AGAIN:
        return u"o serviço de nomes não respondeu; tente novamente"_s;
    default:
        return u"erro de resolução de nome %1"_s.arg(rc);
    }
}

// Tries each address the name resolves to, in the resolver's order, and returns the first socket
// that connects, back in blocking mode and owned by the caller. timeoutMs applies to each address:
// a name with two silent addresses and a limit of 5000 takes about 10 seconds to fail. The error
// thrown tells of the last address tried.
int ConnectWithTimeout(const QString& host, uint16_t port, int timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    const QByteArray h = host.toUtf8();
    const QByteArray p = QByteArray::number(port);
    if (int rc = getaddrinfo(h.constData(), p.constData(), &hints, &res); rc != 0)
        throw ERemoteLinkError(u"Servidor não encontrado: %1 (%2)"_s.arg(host, ResolveError(rc)));
    // Frees the address list on every way out, the throw at the end included.
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> guard(res, freeaddrinfo);
    QString lastError;
    for (addrinfo* ai = res; ai; ai = ai->ai_next) {
        int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) continue;
        const int flags = fcntl(fd, F_GETFL);
        // A blocking connect would wait as long as the kernel retries; in non-blocking mode it
        // returns EINPROGRESS and poll sets the limit.
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        int rc = connect(fd, ai->ai_addr, ai->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd pfd{fd, POLLOUT, 0};
            const int pr = poll(&pfd, 1, timeoutMs);
            if (pr == 1) {
                // Writable means that the attempt is over, not that it worked: a refused
                // connection wakes poll too. SO_ERROR holds the outcome, which is put in errno for
                // ConnectError below.
                int err = 0;
                socklen_t len = sizeof err;
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
                rc = err == 0 ? 0 : -1;
                errno = err;
            } else {
                if (pr == 0) errno = ETIMEDOUT;
                rc = -1;
            }
        }
        if (rc == 0) {
            // Reads and writes on the stream count on a blocking socket, so the original flags
            // come back.
            fcntl(fd, F_SETFL, flags);
            SetNoDelay(fd);
            return fd;
        }
        // Read errno before close, which may change it.
        lastError = ConnectError(errno);
        close(fd);
    }
    throw ERemoteLinkError(
        u"Não foi possível conectar a %1:%2 (%3)"_s.arg(host).arg(port).arg(lastError));
}
} // namespace

// Writing to a connection the peer has closed raises SIGPIPE, which by default ends the process.
// send is told not to raise it, but OpenSSL writes to the socket by itself and needs the signal
// ignored. The setting holds for the whole process.
void IgnoreBrokenPipes() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

TTlsContext::~TTlsContext() {
    if (ctx_) SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

std::shared_ptr<TTlsContext> TTlsContext::ForServer(const TTlsOptions& tls) {
    IgnoreBrokenPipes();
    std::shared_ptr<TTlsContext> c(new TTlsContext);
    // A context without ctx_ is the mark of plain TCP, which Connect and Accept test.
    if (tls.PlainTcp) return c;
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) throw ERemoteLinkError(u"TLS indisponível: "_s + SslErrors());
    // Stored before anything below can throw, so that the destructor frees the SSL_CTX on each
    // error path.
    c->ctx_ = ctx;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    const QByteArray cert = tls.CertificateFile.toLocal8Bit();
    const QByteArray key = tls.KeyFile.toLocal8Bit();
    if (SSL_CTX_use_certificate_chain_file(ctx, cert.constData()) != 1)
        throw ERemoteLinkError(u"Certificado do servidor inválido: %1 (%2)"_s
                                   .arg(tls.CertificateFile, SslErrors()));
    // The second check makes sure that the key belongs to the certificate loaded above; a
    // mismatched pair fails here and not at each client's handshake.
    if (SSL_CTX_use_PrivateKey_file(ctx, key.constData(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1)
        throw ERemoteLinkError(
            u"Chave do servidor inválida: %1 (%2)"_s.arg(tls.KeyFile, SslErrors()));
    return c;
}

std::shared_ptr<TTlsContext> TTlsContext::ForClient(const TTlsOptions& tls) {
    IgnoreBrokenPipes();
    std::shared_ptr<TTlsContext> c(new TTlsContext);
    if (tls.PlainTcp) return c;
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) throw ERemoteLinkError(u"TLS indisponível: "_s + SslErrors());
    c->ctx_ = ctx;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // Without this a client goes on with the handshake even when the certificate fails its check.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    // The system's authorities are used when no file is named. A named file takes their place
    // rather than adding to them, so a server with a certificate from a public authority is then
    // refused unless the file covers it.
    if (tls.TrustedCertificateFile.isEmpty()) {
        SSL_CTX_set_default_verify_paths(ctx);
    } else {
        if (!QFileInfo(tls.TrustedCertificateFile).isFile())
            throw ETlsError(u"O arquivo do certificado confiável não foi encontrado: %1"_s.arg(
                tls.TrustedCertificateFile));
        const QByteArray ca = tls.TrustedCertificateFile.toLocal8Bit();
        if (SSL_CTX_load_verify_locations(ctx, ca.constData(), nullptr) != 1)
            throw ETlsError(u"Certificado confiável inválido: %1 (%2)"_s
                                       .arg(tls.TrustedCertificateFile, SslErrors()));
    }
    return c;
}

TStream::TStream(int fd, void* ssl, QString peer) : fd_(fd), ssl_(ssl), peer_(std::move(peer)) {}

TStream::~TStream() {
    if (ssl_) {
        // The closing notice needs the socket still open, and SSL_free does not close a descriptor
        // given through SSL_set_fd, so the descriptor is closed last.
        SSL_shutdown(static_cast<SSL*>(ssl_));
        SSL_free(static_cast<SSL*>(ssl_));
    }
    if (fd_ >= 0) close(fd_);
}

std::unique_ptr<TStream> TStream::Connect(const QString& host, uint16_t port, const TTlsOptions& tls,
                                          int timeoutMs) {
    // One context per trusted file would do; contexts are cheap next to a handshake.
    auto ctx = TTlsContext::ForClient(tls);
    const int fd = ConnectWithTimeout(host, port, timeoutMs);
    // The context may go out of scope when this function returns: an SSL object holds its own
    // reference to the SSL_CTX.
    if (!ctx->ctx_) return std::unique_ptr<TStream>(new TStream(fd, nullptr, PeerOf(fd)));
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx->ctx_));
    SSL_set_fd(ssl, fd);
    // From here the stream owns both the socket and the session, and a throw below releases them.
    std::unique_ptr<TStream> s(new TStream(fd, ssl, PeerOf(fd)));
    ExpectPeerName(ssl, host);
    TRefusedCertificate refused;
    SSL_set_ex_data(ssl, RefusedCertificateIndex(), &refused);
    SSL_set_verify(ssl, SSL_VERIFY_PEER, NoteRefusedCertificate);
    SetReceiveTimeout(fd, timeoutMs);
    const int connected = SSL_connect(ssl);
    // the note lives on this stack frame only
    SSL_set_ex_data(ssl, RefusedCertificateIndex(), nullptr);
    if (connected != 1) {
        const QString err = SslErrors();
        // A verification failure gets a message the user can act on; any other failure shows
        // OpenSSL's own text.
        if (const long result = SSL_get_verify_result(ssl); result != X509_V_OK)
            throw ETlsError(CertificateRefusal(result, refused, host));
        throw ETlsError(u"Falha na negociação TLS com o servidor (%1)"_s.arg(err));
    }
    // The limit was for the handshake; zero lets later reads wait as long as they need until
    // SetReadTimeout or a frame deadline says otherwise.
    SetReceiveTimeout(fd, 0);
    return s;
}

// Takes over the accepted descriptor: the stream closes it, also when the handshake fails and this
// throws, so the caller must not close it again after that.
std::unique_ptr<TStream> TStream::Accept(int fd, const std::shared_ptr<TTlsContext>& ctx,
                                         int handshakeTimeoutMs) {
    SetNoDelay(fd);
    if (!ctx->ctx_) return std::unique_ptr<TStream>(new TStream(fd, nullptr, PeerOf(fd)));
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx->ctx_));
    SSL_set_fd(ssl, fd);
    std::unique_ptr<TStream> s(new TStream(fd, ssl, PeerOf(fd)));
    SetReceiveTimeout(fd, handshakeTimeoutMs);
    if (SSL_accept(ssl) != 1) {
        const QString err = SslErrors();
        throw ERemoteLinkError(u"Falha na negociação TLS (%1)"_s.arg(err));
    }
    SetReceiveTimeout(fd, 0);
    return s;
}

// Fills dst with exactly n bytes or throws. It returns false in one case: eofAllowed is set and
// the read fails before the first byte, which is how a connection that ends between two frames is
// told from one cut inside a frame.
bool TStream::ReadExact(char* dst, size_t n, bool eofAllowed) {
    size_t done = 0;
    while (done < n) {
        if (deadline_) {
            // each wait for bytes is bounded by what is left of the frame's time
            const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(
                *deadline_ - std::chrono::steady_clock::now());
            if (falta.count() <= 0) throw ERemoteLinkError(QString::fromUtf16(kPrazoQuadroEsgotado));
            // The remainder is above zero here, which matters because zero would remove the limit.
            // It is capped at 1,000,000,000 ms so that a distant deadline still fits in an int.
            SetReceiveTimeout(fd_, int(std::min<long long>(falta.count(), 1000 * 1000 * 1000)));
        }
        ssize_t got;
        if (ssl_) {
            size_t r = 0;
            const int rc = SSL_read_ex(static_cast<SSL*>(ssl_), dst + done, n - done, &r);
            if (rc != 1) {
                const int e = SSL_get_error(static_cast<SSL*>(ssl_), rc);
                // The error queue belongs to the thread, and SSL_get_error looks at it: entries
                // left behind would distort the verdict on the next call, even for another
                // connection.
                ERR_clear_error();
                if (e == SSL_ERROR_ZERO_RETURN || e == SSL_ERROR_SYSCALL || e == SSL_ERROR_SSL)
                    got = 0;
                else
                    got = -1;
            } else {
                got = ssize_t(r);
            }
        } else {
            got = recv(fd_, dst + done, n - done, 0);
            if (got < 0 && errno == EINTR) continue;
        }
        if (got <= 0) {
            // the wait bounded above ran out (a receive timeout ends within a moment of it)
            if (deadline_ && *deadline_ - std::chrono::steady_clock::now() < std::chrono::milliseconds(200))
                throw ERemoteLinkError(QString::fromUtf16(kPrazoQuadroEsgotado));
            if (done == 0 && eofAllowed) return false;
            throw ERemoteLinkError(u"Conexão encerrada pelo outro lado."_s);
        }
        done += size_t(got);
    }
    return true;
}

// Sends all n bytes or throws; after a throw part of them may have gone out, so the stream cannot
// be used for another frame.
void TStream::WriteExact(const char* src, size_t n) {
    size_t done = 0;
    while (done < n) {
        if (ssl_) {
            size_t w = 0;
            if (SSL_write_ex(static_cast<SSL*>(ssl_), src + done, n - done, &w) != 1) {
                ERR_clear_error();
                throw ERemoteLinkError(u"Conexão encerrada pelo outro lado."_s);
            }
            done += w;
        } else {
            const ssize_t w = send(fd_, src + done, n - done, MSG_NOSIGNAL);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) throw ERemoteLinkError(u"Conexão encerrada pelo outro lado."_s);
            done += size_t(w);
        }
    }
}

void TStream::WriteFrame(uint8_t type, const QByteArray& payload) {
    // One write for small frames keeps a request in one TLS record.
    QByteArray frame = EncodeFrameHeader(type, uint32_t(payload.size()));
    if (payload.size() < 64 * 1024) {
        frame.append(payload);
        WriteExact(frame.constData(), size_t(frame.size()));
    } else {
        WriteExact(frame.constData(), size_t(frame.size()));
        WriteExact(payload.constData(), size_t(payload.size()));
    }
}

void TStream::WriteFrame(uint8_t type, const QByteArrayList& parts) {
    qsizetype total = 0;
    for (const auto& p : parts)
        total += p.size();
    // The header's length field has 32 bits. The check comes before the first write, so a message
    // that is too large leaves the connection in step.
    if (total > qsizetype(std::numeric_limits<uint32_t>::max()))
        throw EWireError(u"Mensagem grande demais para um quadro."_s);
    // Small parts ride with the header in one write; a large one goes out from where it lies.
    QByteArray pending = EncodeFrameHeader(type, uint32_t(total));
    // Parts keep their order because what is pending goes out before a large part. With parts of
    // 10, 100000 and 20 bytes the writes are header plus 10, then 100000, then 20. Two large parts
    // in a row leave nothing pending between them, and with no parts at all the header alone is
    // written after the loop.
    for (const auto& p : parts) {
        if (p.size() < 64 * 1024) {
            pending.append(p);
            continue;
        }
        if (!pending.isEmpty()) WriteExact(pending.constData(), size_t(pending.size()));
        pending.clear();
        WriteExact(p.constData(), size_t(p.size()));
    }
    if (!pending.isEmpty()) WriteExact(pending.constData(), size_t(pending.size()));
}

void TStream::WriteRaw(const QByteArray& bytes) {
    WriteExact(bytes.constData(), size_t(bytes.size()));
}

// Returns false when the connection ended before a new frame began; an end inside the header or
// the payload throws.
bool TStream::ReadFrame(uint8_t& type, QByteArray& payload, uint32_t maxFrame) {
    TFrameHeader h;
    if (!ReadFrameHeader(h, maxFrame)) return false;
    type = h.Type;
    ReadPayload(h, payload);
    return true;
}

// Reads the header apart from the payload so that a caller can look at type and length first, then
// choose between ReadPayload and SkipPayload.
bool TStream::ReadFrameHeader(TFrameHeader& header, uint32_t maxFrame) {
    char bytes[kFrameHeaderSize];
    if (!ReadExact(bytes, kFrameHeaderSize, true)) return false;
    header = DecodeFrameHeader(bytes, maxFrame);
    return true;
}

void TStream::ReadPayload(const TFrameHeader& header, QByteArray& payload) {
    // With an empty function nothing can refuse the growth, so the result is always true and need
    // not be looked at.
    ReadPayload(header, payload, {});
}

bool TStream::ReadPayload(const TFrameHeader& header, QByteArray& payload,
                          const std::function<bool(const QByteArray& lidos, qsizetype mais)>& mais) {
    // The buffer grows as the bytes come, never ahead of them by more than what has come: a peer
    // that declares a large frame and sends little holds little. The bytes are read straight into
    // it; growing reallocates in place or remaps the pages of a large buffer.
    payload = QByteArray();
    const qsizetype length = qsizetype(header.Length);
    qsizetype done = 0;
    while (done < length) {
        // Each step at most doubles what has come. A payload of 200000 bytes is read up to 65536,
        // then 131072, then 200000, and mais is asked for 65536, 65536 and 68928 more bytes. A
        // payload of length zero never enters the loop, and mais is not called.
        const qsizetype size = std::min(length, std::max(kFirstReadChunk, 2 * done));
        if (mais && !mais(payload, size - done)) {
            // On refusal what was gathered is let go first, then the rest of the frame is read
            // through a small buffer and dropped. The stream ends up at the next header, so the
            // caller can answer with an error and keep the connection.
            payload = QByteArray();
            char buffer[16 * 1024];
            for (qsizetype left = length - done; left > 0;) {
                const qsizetype n = std::min<qsizetype>(left, qsizetype(sizeof buffer));
                ReadExact(buffer, size_t(n), false);
                left -= n;
            }
            return false;
        }
        payload.reserve(size);
        payload.resize(size);
        ReadExact(payload.data() + done, size_t(size - done), false);
        done = size;
    }
    return true;
}

void TStream::SkipPayload(const TFrameHeader& header) {
    char buffer[16 * 1024];
    size_t left = header.Length;
    while (left > 0) {
        const size_t n = std::min(left, sizeof buffer);
        ReadExact(buffer, n, false);
        left -= n;
    }
}

// Looks without waiting and without consuming anything. Bytes waiting to be read also give true,
// so the answer speaks of a closed connection only at a moment when the peer has nothing to send.
bool TStream::ClosedByPeer() const {
    if (fd_ < 0) return true;
    // Bytes that OpenSSL has already taken from the socket and decrypted are invisible to poll.
    if (ssl_ && SSL_pending(static_cast<SSL*>(ssl_)) > 0) return true;
    pollfd p{fd_, short(POLLIN | POLLRDHUP), 0};
    int r;
    do {
        r = ::poll(&p, 1, 0);
    } while (r < 0 && errno == EINTR);
    return r > 0 && (p.revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void TStream::SetReadTimeout(int ms) {
    // Remembered because a frame deadline overwrites the socket's timeout at each read;
    // ClearFrameDeadline puts this value back.
    readTimeoutMs_ = ms;
    SetReceiveTimeout(fd_, ms);
}

// An absolute moment, so it bounds header and payload together over any number of reads, and stays
// in force until ClearFrameDeadline.
void TStream::SetFrameDeadline(std::chrono::steady_clock::time_point deadline) {
    deadline_ = deadline;
}

void TStream::ClearFrameDeadline() {
    if (!deadline_) return;
    deadline_.reset();
    SetReceiveTimeout(fd_, readTimeoutMs_);
}

// Ends both directions but keeps the descriptor open, which wakes a thread blocked in a read on
// it. Closing it here would let the system give the same number to another connection while that
// thread still uses it; the destructor does the closing.
void TStream::Shutdown() {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}
