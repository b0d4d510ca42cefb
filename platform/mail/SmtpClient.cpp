/*
 * Delivers a message over SMTP with libcurl. SendMail composes first and SendComposed takes
 * finished bytes; both end in Send, which checks the server settings and addresses, configures one
 * curl handle and blocks in curl_easy_perform. During the transfer ReadBody supplies the message
 * and Trace watches the dialogue, sharing a Transfer that holds the read position, the progress
 * step and the last reply. On failure ReasonOf turns the curl code and that reply into the text of
 * a MailError.
 */
#include "platform/mail/SmtpClient.h"

#include <QStringList>
#include <curl/curl.h>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace mail {
namespace {

// The first caller initialises libcurl for the process; other threads arriving meanwhile wait
// until it is done.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// State of one send, shared by the callbacks through their user pointer. data and progress are
// borrowed and must outlive the transfer.
struct Transfer {
    const QByteArray* data = nullptr;
    qsizetype offset = 0;
    const SendProgress* progress = nullptr;
    int toCount = 0, ccCount = 0;
    int rcptSeen = 0;
    int lastStep = -1;
    QByteArray lastReply; // the server's last complete reply line before QUIT
    QByteArray pendingIn;
    bool quitting = false;

    // Reports a step only when it differs from the last one, so five RCPT commands for To give a
    // single RecipientsTo. During the transfer it runs inside libcurl's callbacks, and a slow
    // progress function holds up the sending.
    void Step(SendStep s) {
        if (int(s) == lastStep) return;
        lastStep = int(s);
        if (progress && *progress) (*progress)(s);
    }
};

size_t ReadBody(char* buffer, size_t size, size_t count, void* user) {
    // libcurl asks repeatedly, with a buffer of its own choosing. Once everything has been handed
    // over n is 0, which tells it that the upload is complete.
    auto* t = static_cast<Transfer*>(user);
    const qsizetype left = t->data->size() - t->offset;
    const qsizetype n = std::min<qsizetype>(left, qsizetype(size * count));
    memcpy(buffer, t->data->constData() + t->offset, size_t(n));
    t->offset += n;
    return size_t(n);
}

// Only the command verbs we send are looked at (never their arguments: AUTH carries the
// credentials), and the server's replies are kept for the error message.
int Trace(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* t = static_cast<Transfer*>(user);
    if (type == CURLINFO_HEADER_IN) {
        // A block from libcurl has no terminating zero and need not end at a line end, so bytes
        // are collected until a line feed arrives. Of a multi-line reply the last line remains.
        t->pendingIn.append(data, qsizetype(size));
        qsizetype eol;
        while ((eol = t->pendingIn.indexOf('\n')) >= 0) {
            const QByteArray line = t->pendingIn.left(eol).trimmed();
            t->pendingIn.remove(0, eol + 1);
            if (!line.isEmpty() && !t->quitting) t->lastReply = line;
        }
    } else if (type == CURLINFO_HEADER_OUT) {
        // Nine characters are enough for "MAIL FROM", the longest verb compared here.
        const QByteArray verb = QByteArray(data, qsizetype(std::min<size_t>(size, 9))).toUpper();
        if (verb.startsWith("AUTH")) {
            t->Step(SendStep::LoggingIn);
        } else if (verb.startsWith("MAIL FROM")) {
            t->Step(SendStep::StartingEnvelope);
        } else if (verb.startsWith("RCPT")) {
            // The command does not say which list a recipient came from; its position does, since
            // Send appends To, Cc and Bcc in that order. With two To and one Cc, commands 0 and 1
            // are To, 2 is Cc and the rest Bcc.
            const int i = t->rcptSeen++;
            t->Step(i < t->toCount                ? SendStep::RecipientsTo
                    : i < t->toCount + t->ccCount ? SendStep::RecipientsCc
                                                  : SendStep::RecipientsBcc);
        } else if (verb.startsWith("DATA")) {
            t->Step(SendStep::SendingData);
        } else if (verb.startsWith("QUIT")) {
            t->quitting = true; // "221 Bye" says nothing about why a send failed
            t->Step(SendStep::LoggingOut);
        }
    }
    // libcurl expects 0 from a debug callback.
    return 0;
}

QString ReasonOf(CURLcode code, const SmtpServer& s, const QByteArray& lastReply) {
    // A 4xx/5xx reply is a refusal (a recipient, the sender, the size), whatever curl calls it.
    const bool refused = lastReply.size() >= 3 && (lastReply[0] == '4' || lastReply[0] == '5');
    // A rejected login also comes with a 5xx reply, such as 535, so the login and STARTTLS codes
    // are left to their more precise texts below.
    if (refused && code != CURLE_LOGIN_DENIED && code != CURLE_USE_SSL_FAILED)
        return u"O servidor de e-mail recusou a mensagem."_s;
    switch (code) {
    case CURLE_LOGIN_DENIED:
        return u"O servidor de e-mail recusou o usuário ou a senha."_s;
    case CURLE_COULDNT_RESOLVE_HOST:
        return u"Servidor de e-mail não encontrado: %1."_s.arg(s.host);
    case CURLE_COULDNT_CONNECT:
        return u"Não foi possível conectar ao servidor de e-mail %1, porta %2."_s
            .arg(s.host)
            .arg(s.port);
    case CURLE_OPERATION_TIMEDOUT:
        return u"O servidor de e-mail não respondeu a tempo."_s;
    case CURLE_PEER_FAILED_VERIFICATION:
#if LIBCURL_VERSION_NUM < 0x073e00
    // From this version on, libcurl defines this name as an alias of
    // CURLE_PEER_FAILED_VERIFICATION, and a second case with the same value would not compile.
    case CURLE_SSL_CACERT:
#endif
    case CURLE_SSL_CACERT_BADFILE:
        return u"O certificado do servidor de e-mail não pôde ser verificado."_s;
    case CURLE_SSL_CONNECT_ERROR:
        return u"Falha ao estabelecer a conexão segura com o servidor de e-mail."_s;
    case CURLE_USE_SSL_FAILED:
        return u"O servidor de e-mail não oferece conexão segura (STARTTLS)."_s;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return u"A conexão com o servidor de e-mail foi interrompida."_s;
    default:
        return u"O servidor de e-mail não aceitou a mensagem."_s;
    }
}

} // namespace

QByteArray SmtpUrl(const SmtpServer& server) {
    QByteArray host = server.host.trimmed().toUtf8();
    // only an IPv6 literal has colons in a host
    if (host.contains(':') && !host.startsWith('[')) host = "[" + host + "]";
    const QByteArray scheme = server.security == TransportSecurity::SslOnConnect ? "smtps" : "smtp";
    return scheme + "://" + host + ":" + QByteArray::number(server.port);
}

namespace {

void Send(const SmtpServer& server, const MailMessage& envelope, const QByteArray& mime,
          const SendProgress& progress, bool announceStart) {
    // The checks up to the recipient count throw before any connection is made and report no
    // Failed step; that step is for a transfer that was tried.
    if (server.host.trimmed().isEmpty())
        throw MailError(u"Servidor de envio de e-mail não configurado."_s, QString());
    // Inside a URL these characters would end the host or mark a user name, and libcurl would
    // connect to something other than the configured text.
    if (server.host.contains(QLatin1Char('/')) || server.host.contains(QLatin1Char('@')) ||
        server.host.contains(QLatin1Char('?')) || server.host.contains(QLatin1Char('#')))
        throw MailError(u"Servidor de e-mail inválido: %1."_s.arg(server.host), QString());
    if (server.port <= 0 || server.port > 65535)
        throw MailError(u"Porta do servidor de e-mail inválida: %1."_s.arg(server.port),
                        QString());

    const QByteArray from = CheckedAddress(envelope.fromAddress);
    std::unique_ptr<curl_slist, SlistDeleter> rcpts;
    int count = 0;
    for (const QStringList* list : {&envelope.to, &envelope.cc, &envelope.bcc}) {
        for (const QString& a : *list) {
            const QByteArray r = "<" + CheckedAddress(a) + ">";
            // The append copies the string and returns the head of the list. On failure it returns
            // null and leaves the old list intact, still owned by rcpts.
            curl_slist* grown = curl_slist_append(rcpts.get(), r.constData());
            if (!grown) throw std::bad_alloc();
            // From the second recipient on, grown is the pointer rcpts already holds; without the
            // release, reset would free the very list it has just stored.
            rcpts.release();
            rcpts.reset(grown);
            ++count;
        }
    }
    if (count == 0) throw MailError(u"Nenhum destinatário de email informado."_s, QString());

    // Declared before the handle: the handle's cleanup may still call the trace callback.
    Transfer t;
    t.data = &mime;
    t.progress = &progress;
    t.toCount = int(envelope.to.size());
    t.ccCount = int(envelope.cc.size());
    // SendMail has reported these steps before composing; repeating them would move the gauge
    // backwards.
    if (announceStart) {
        t.Step(SendStep::Starting);
        t.Step(SendStep::Configuring);
    }

    GlobalInit();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) throw MailError(u"Não foi possível iniciar o envio de e-mail."_s, QString());
    CURL* c = curl.get();

    const QByteArray url = SmtpUrl(server);
    const QByteArray mailFrom = "<" + from + ">";
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    const QByteArray ca = server.caBundle.toLocal8Bit();
    char errorBuffer[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps libcurl from using signals for its timeouts, as a program with several threads needs.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // One message, one session: QUIT goes out before the call returns.
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpts.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadBody);
    curl_easy_setopt(c, CURLOPT_READDATA, &t);
    // libcurl passes the size on to servers that support SIZE, so an oversized message can be
    // refused before its data is sent.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(mime.size()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(server.connectTimeoutSeconds));
    // Less than one byte per second over the idle time aborts the transfer as a timeout. No limit
    // is set on the total time, so a large message may take long as long as it moves.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(server.idleTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate be issued for the host being connected to.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    // CURLUSESSL_ALL makes the send fail when the server does not offer STARTTLS, instead of going
    // on in plain text. For SslOnConnect the smtps scheme already brings TLS.
    curl_easy_setopt(c, CURLOPT_USE_SSL,
                     server.security == TransportSecurity::StartTls ? long(CURLUSESSL_ALL)
                                                                    : long(CURLUSESSL_NONE));
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    // The trace callback needs verbose mode; with a callback installed nothing reaches stderr.
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, Trace);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &t);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        t.Step(SendStep::Failed);
        const QString reply = QString::fromUtf8(t.lastReply);
        QString text = u"Falha no envio do e-mail: "_s + ReasonOf(rc, server, t.lastReply);
        // The server's own words take precedence; libcurl's detail is used when no reply came, for
        // example when the host was not found. The reply may also be a positive one, if the
        // connection broke after it.
        if (!reply.isEmpty())
            text += u"\nResposta do servidor: "_s + reply;
        else if (errorBuffer[0])
            text += u"\nDetalhe: "_s + QString::fromUtf8(errorBuffer);
        throw MailError(text, reply);
    }
    t.Step(SendStep::Finished);
}

} // namespace

// Only the sender and the recipient lists of the envelope are used; its subject, bodies and
// attachments are ignored, and mime goes out as given.
void SendComposed(const SmtpServer& server, const MailMessage& envelope, const QByteArray& mime,
                  const SendProgress& progress) {
    Send(server, envelope, mime, progress, true);
}

void SendMail(const SmtpServer& server, const MailMessage& message, const SendProgress& progress,
              const MimeOptions& options) {
    if (progress) {
        progress(SendStep::Starting);
        progress(SendStep::Configuring);
        progress(SendStep::AddingParts);
    }
    // An invalid address already throws here, before Send is reached.
    const QByteArray mime = ComposeMime(message, options);
    Send(server, message, mime, progress, false);
}

} // namespace mail
