#pragma once
// An outgoing e-mail and its MIME form (RFC 5322 / 2045-2047 / 2231): UTF-8 headers as encoded
// words, text and HTML bodies and attachments in base64, CR LF line ends.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace mail {

struct Attachment {
    QString fileName; // the name the recipient sees, without folders
    QByteArray content;
    QByteArray mimeType; // empty: guessed from the file name's extension
};

struct MailMessage {
    QString fromName;
    QString fromAddress;
    QStringList to;
    QStringList cc;
    QStringList bcc; // envelope only: never written into the headers
    QString subject;
    QString textBody; // always sent; the alternative of the HTML body when there is one
    QString htmlBody; // empty: plain text only
    std::vector<Attachment> attachments;
};

// Fixed parts of the composition, so that a composed message can be compared byte for byte.
struct MimeOptions {
    QDateTime date;       // invalid: now
    QByteArray boundary;  // empty: random; nested parts append ".1", ".2"
    QByteArray messageId; // empty: random, at the sender's domain
};

// Throws Exception for an address that cannot go into an envelope or a header (line breaks,
// blanks, angle brackets, no "@", a non-ASCII local part); "Endereço de e-mail inválido: ...".
QByteArray CheckedAddress(const QString& address);

// RFC 2047 "B" encoded words, each at most 75 characters, joined by CR LF + blank (folding);
// plain ASCII text without "=?" comes back as it is. Line breaks in the text become blanks.
QByteArray EncodeHeaderText(const QString& text);
// A display name and address: "Name <a@b>", the name quoted or encoded as it needs.
QByteArray FormatMailbox(const QString& name, const QString& address);
// Base64 in lines of 76 characters, each ended by CR LF.
QByteArray Base64Lines(const QByteArray& data);

// The whole message, ready for DATA (dot-stuffing is the transport's business).
QByteArray ComposeMime(const MailMessage& message, const MimeOptions& options = {});

} // namespace mail
