#pragma once
// Sends one composed message to an SMTP server over libcurl: implicit TLS ("smtps"), STARTTLS
// required, or plain; certificates always verified. The call blocks until the server has
// accepted or refused the message.
#include "platform/core/Exceptions.h"
#include "platform/mail/MimeMessage.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace mail {

enum class TransportSecurity {
    None,         // plain SMTP, as the account asks
    SslOnConnect, // TLS from the first byte (smtps, usually port 465)
    StartTls,     // plain connect, then STARTTLS demanded before anything else (port 587)
};

struct SmtpServer {
    QString host;
    int port = 25;
    QString user;     // empty: no authentication
    QString password; // a secret: never logged, never part of a message
    TransportSecurity security = TransportSecurity::None;
    QString caBundle; // empty: the system's trusted authorities
    int connectTimeoutSeconds = 30;
    // A server that sends nothing for this long is given up (a stuck server, not a slow upload).
    int idleTimeoutSeconds = 60;
};

// An account's two switches as a transport: SSL is TLS from the first byte; with both on, the
// connection is already secure and STARTTLS has nothing left to do.
inline TransportSecurity SecurityFor(bool ssl, bool tls) {
    return ssl ? TransportSecurity::SslOnConnect : tls ? TransportSecurity::StartTls : TransportSecurity::None;
}

// The steps reported while sending, numbered as the mail form's progress gauge shows them.
enum class SendStep {
    Starting = 0,
    Configuring = 1,
    AddingParts = 2,
    LoggingIn = 3,
    StartingEnvelope = 4,
    RecipientsTo = 5,
    RecipientsCc = 6,
    RecipientsBcc = 7,
    ReplyTo = 8,
    SendingData = 9,
    LoggingOut = 10,
    Finished = 11,
    Failed = 12,
};
using SendProgress = std::function<void(SendStep)>;

// A refused or failed send. Message() is the user's text in Portuguese; ServerReply() is the
// server's last reply line (may be empty when the connection never got that far).
class MailError : public Exception {
public:
    MailError(QString message, QString serverReply)
        : Exception(std::move(message)), reply_(std::move(serverReply)) {}
    const QString& ServerReply() const noexcept { return reply_; }

private:
    QString reply_;
};

// "smtp://host:port" or "smtps://host:port" (IPv6 literals in brackets).
QByteArray SmtpUrl(const SmtpServer& server);

// Composes and sends. Envelope recipients are To, then CC, then BCC. Throws MailError on every
// failure, including a server that drops the connection before accepting the message; returns
// only when the server accepted it. An invalid address raises Exception before connecting.
void SendMail(const SmtpServer& server, const MailMessage& message, const SendProgress& progress = {},
              const MimeOptions& options = {});

// Sends an already composed message (the envelope is still taken from `message`).
void SendComposed(const SmtpServer& server, const MailMessage& envelope, const QByteArray& mime,
                  const SendProgress& progress = {});

} // namespace mail
