/*
 * Builds the bytes of an e-mail from a MailMessage. ComposeMime checks the addresses, writes the
 * headers, then wraps the body from the inside out: plain text, an alternative part when there is
 * HTML, a mixed part when there are attachments. The helpers return finished header fragments or
 * whole entities with their own headers, so nesting is mere concatenation. Addresses go through
 * CheckedAddress, and the subject and sender name through SingleLine, which keeps a line break in
 * them from starting a new header.
 */
#include "platform/mail/MimeMessage.h"

#include "platform/core/Exceptions.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace mail {
namespace {

const QByteArray kCrLf("\r\n");

// Tabs, other control characters and 0x7f count as not plain, which sends the callers down their
// encoding branch.
bool IsPlainAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return true;
}

QString SingleLine(const QString& text) {
    QString s = text;
    // A whole run becomes one blank: "a\r\n\tb" gives "a b".
    s.replace(QRegularExpression(u"[\\r\\n\\t]+"_s), u" "_s);
    return s;
}

// Line breaks of any origin become CR LF: text parts travel in canonical form, so the base64
// that carries them decodes to the same lines on every client.
QByteArray CanonicalText(const QString& text) {
    QString s = text;
    // CR LF must shrink to LF first; otherwise the next step would turn each pair into two line
    // breaks.
    s.replace(u"\r\n"_s, u"\n"_s);
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), u"\r\n"_s);
    return s.toUtf8();
}

// Each byte gives two digits: 12 bytes make 24 characters.
QByteArray RandomHex(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        raw[i] = char(QRandomGenerator::global()->bounded(256));
    return raw.toHex();
}

// The blank is accepted along with the atom characters, so "Ana Lima" needs no quotes; the dot is
// not, so "Lima Ltda." gets them.
bool IsAtext(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArray("!#$%&'*+-/=?^_`{|}~ ").contains(c);
}

// RFC 2231 attribute characters; everything else is written as %XX.
bool IsAttrChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArray("!#$&+-.^_`|~").contains(c);
}

// Long plain headers are folded before a blank (servers may refuse lines over 998 characters);
// unfolding takes the CR LF away and gives the same text back.
QByteArray FoldAscii(QByteArray text) {
    const qsizetype width = 76;
    qsizetype lineStart = 0;  // a folded line starts with the blank it was folded before
    while (text.size() - lineStart > width) {
        // Takes the last blank at or before the width. The blank that starts a folded line does
        // not count, as folding there again would make no progress.
        qsizetype blank = text.lastIndexOf(' ', lineStart + width);
        if (blank <= lineStart) blank = text.indexOf(' ', lineStart + width);  // one long word
        if (blank < 0) break;
        text.insert(blank, "\r\n");
        // Two characters were inserted before the blank, so it now stands at blank + 2 and opens
        // the next line.
        lineStart = blank + 2;
    }
    return text;
}

// Keeps the last path component and replaces what would end or escape a quoted string, so callers
// can put an ASCII result between quotes without escaping. A name with nothing left becomes
// "anexo".
QString CleanFileName(const QString& name) {
    QString s = QFileInfo(name).fileName();
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('/'))
            c = QLatin1Char('_');
    return s.isEmpty() ? u"anexo"_s : s;
}

QByteArray FileNameParameters(const QString& rawName) {
    const QString name = CleanFileName(rawName);
    if (IsPlainAscii(name)) {
        const QByteArray n = name.toLatin1();
        return "; filename=\"" + n + "\"";
    }
    // RFC 2231 with continuations, so that no header line grows past the usual width.
    QByteArray encoded;
    for (const char c : name.toUtf8()) {
        if (IsAttrChar(c)) {
            encoded += c;
        } else {
            encoded += '%';
            // The cast to uchar keeps bytes above 0x7f from turning negative; "ç" is the bytes C3
            // A7 and becomes %C3%A7.
            encoded += QByteArray::number(uchar(c), 16).rightJustified(2, '0').toUpper();
        }
    }
    const int segment = 60;
    if (encoded.size() <= segment) return ";\r\n filename*=UTF-8''" + encoded;
    QByteArray out;
    int index = 0;
    for (qsizetype pos = 0; pos < encoded.size(); ++index) {
        qsizetype len = std::min<qsizetype>(segment, encoded.size() - pos);
        // never cut a %XX triplet
        if (pos + len < encoded.size()) {
            // With a full segment of 60, a "%" at position 59 shortens it to 59 and one at
            // position 58 to 58, so the triplet moves whole into the next segment. The last
            // segment ends with the text and needs no check.
            if (encoded[pos + len - 1] == '%')
                len -= 1;
            else if (len >= 2 && encoded[pos + len - 2] == '%')
                len -= 2;
        }
        // Segments are numbered from 0 and only the first names the character set:
        // filename*0*=UTF-8''..., then filename*1*=...
        out += ";\r\n filename*" + QByteArray::number(index) + "*=" + (index == 0 ? "UTF-8''" : "") +
               encoded.mid(pos, len);
        pos += len;
    }
    return out;
}

QByteArray NameParameter(const QString& rawName) {
    const QString name = CleanFileName(rawName);
    if (IsPlainAscii(name)) return "; name=\"" + name.toLatin1() + "\"";
    // Older readers look only at the RFC 2047 form in Content-Type.
    return ";\r\n name=\"" + EncodeHeaderText(name) + "\"";
}

QByteArray GuessMimeType(const QString& fileName) {
    static const QMimeDatabase db;
    // MatchExtension looks at the name alone, so no file has to exist under it; the attachment's
    // content is already in memory.
    const QMimeType t = db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (!t.isValid() || t.isDefault()) return "application/octet-stream";
    return t.name().toLatin1();
}

// Returns an entity complete with its headers, the blank line that ends them and the encoded text,
// ready to be a part or the whole body.
QByteArray TextEntity(const QByteArray& subtype, const QString& text) {
    return "Content-Type: text/" + subtype + "; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
           Base64Lines(CanonicalText(text));
}

QByteArray Multipart(const QByteArray& subtype, const QByteArray& boundary, const QList<QByteArray>& parts) {
    QByteArray out = "Content-Type: multipart/" + subtype + ";\r\n boundary=\"" + boundary + "\"\r\n\r\n";
    // Each delimiter must start on a new line. The parts see to that, since they end in CR LF, be
    // it from their last base64 line, their closing delimiter or, with empty content, the blank
    // line after their headers.
    for (const QByteArray& p : parts)
        out += "--" + boundary + kCrLf + p;
    out += "--" + boundary + "--" + kCrLf;
    return out;
}

QByteArray AddressList(const QStringList& addresses) {
    QByteArray out;
    for (const QString& a : addresses) {
        // The break plus blank folds the header, giving one address per line however many there
        // are.
        if (!out.isEmpty()) out += ",\r\n ";
        out += CheckedAddress(a);
    }
    return out;
}

QByteArray DomainOf(const QByteArray& address) {
    const qsizetype at = address.lastIndexOf('@');
    return at < 0 ? QByteArray("lumetra.localdomain") : address.mid(at + 1);
}

} // namespace

QByteArray CheckedAddress(const QString& rawAddress) {
    const QString address = rawAddress.trimmed();
    auto invalid = [&]() {
        return Exception(u"Endereço de e-mail inválido: %1"_s.arg(SingleLine(address)));
    };
    // The last "@" splits the address, and something must stand on both sides of it.
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at <= 0 || at == address.size() - 1) throw invalid();
    // Blanks, control characters and header punctuation are refused, not escaped, so the result
    // can go between angle brackets and into a comma-separated list unchanged.
    for (const QChar c : address)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || u"<>,;\"()[]\\"_s.contains(c))
            throw invalid();
    const QString local = address.left(at);
    const QString domain = address.mid(at + 1);
    if (!IsPlainAscii(local)) throw invalid();
    // A domain with accents travels in its ASCII (punycode) form; toAce returns an empty string
    // when it cannot convert, which the next check rejects.
    QByteArray aceDomain = IsPlainAscii(domain) ? domain.toLatin1() : QUrl::toAce(domain);
    // "a@b@c" splits into "a@b" and "c"; the "@" left in the local part rejects it.
    if (aceDomain.isEmpty() || local.contains(QLatin1Char('@'))) throw invalid();
    return local.toLatin1() + '@' + aceDomain;
}

QByteArray EncodeHeaderText(const QString& rawText) {
    const QString text = SingleLine(rawText);
    // Plain text holding "=?" is encoded too, because a reader could take it for an encoded word
    // and decode it.
    if (IsPlainAscii(text) && !text.contains(u"=?"_s)) return FoldAscii(text.toLatin1());
    // 45 bytes of UTF-8 give 60 characters of base64: 12 more for "=?UTF-8?B?" and "?=" make 72,
    // under the limit of 75 for one encoded word; a character is never split across two words.
    QList<QByteArray> words;
    QByteArray chunk;
    // Going by code points keeps surrogate pairs together, so an emoji stays one unit of four
    // UTF-8 bytes.
    const QList<uint> codePoints = text.toUcs4();
    for (const uint cp : codePoints) {
        const QByteArray bytes = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1).toUtf8();
        // With 44 bytes in the chunk, a two-byte "ã" would make 46, so the word is closed at 44
        // and "ã" starts the next one.
        if (chunk.size() + bytes.size() > 45) {
            words << chunk;
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty() || words.isEmpty()) words << chunk;
    QByteArray out;
    for (const QByteArray& w : words) {
        // Readers drop the white space between two adjacent encoded words, so this fold adds no
        // blank to the decoded text.
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + w.toBase64() + "?=";
    }
    return out;
}

QByteArray FormatMailbox(const QString& rawName, const QString& address) {
    const QByteArray addr = CheckedAddress(address);
    const QString name = SingleLine(rawName).trimmed();
    if (name.isEmpty()) return addr;
    QByteArray display;
    if (IsPlainAscii(name) && !name.contains(u"=?"_s)) {
        const QByteArray latin = name.toLatin1();
        bool atoms = true;
        for (const char c : latin)
            atoms = atoms && IsAtext(c);
        if (atoms) {
            display = latin;
        } else {
            QByteArray quoted = latin;
            // Backslashes are doubled before quotes are escaped; the other way round, the
            // backslashes added for the quotes would be doubled as well.
            quoted.replace("\\", "\\\\").replace("\"", "\\\"");
            display = "\"" + quoted + "\"";
        }
    } else {
        display = EncodeHeaderText(name);
    }
    return display + " <" + addr + ">";
}

QByteArray Base64Lines(const QByteArray& data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // Room for the text and a CR LF per line: 100 bytes give 136 characters, in lines of 76 and
    // 60, and 136 + 2 + 2 = 140 is the exact size.
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype pos = 0; pos < b64.size(); pos += 76)
        out += b64.mid(pos, 76) + kCrLf;
    return out;
}

// Composes in memory and returns headers and body as one block. The blank line between them comes
// from the outermost entity, whose own Content-Type headers continue the message headers; nothing
// may therefore be written between the two.
QByteArray ComposeMime(const MailMessage& m, const MimeOptions& options) {
    const QByteArray from = CheckedAddress(m.fromAddress);
    const QByteArray boundary = options.boundary.isEmpty() ? "=_Lumetra_" + RandomHex(12) : options.boundary;
    const QDateTime date = options.date.isValid() ? options.date : QDateTime::currentDateTime();
    const QByteArray messageId = options.messageId.isEmpty()
                                     ? RandomHex(16) + '.' +
                                           QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '@' +
                                           DomainOf(from)
                                     : options.messageId;
    // Checked before composing, so that a bad blind copy fails the same way as a bad To.
    for (const QString& a : m.bcc)
        CheckedAddress(a);

    QByteArray out;
    out += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + kCrLf;
    out += "From: " + FormatMailbox(m.fromName, m.fromAddress) + kCrLf;
    // With nobody in To, an empty group stands in, so a message sent only to Cc or Bcc still has a
    // To header.
    if (!m.to.isEmpty())
        out += "To: " + AddressList(m.to) + kCrLf;
    else
        out += "To: undisclosed-recipients:;\r\n";
    if (!m.cc.isEmpty()) out += "Cc: " + AddressList(m.cc) + kCrLf;
    out += "Subject: " + EncodeHeaderText(m.subject) + kCrLf;
    // The angle brackets are added here, so options.messageId must come without them.
    out += "Message-ID: <" + messageId + ">\r\n";
    out += "MIME-Version: 1.0\r\n";

    // The plain text comes first because readers show the last alternative they understand, here
    // the HTML. Every leaf is base64, which has no "-", so no content line can look like a
    // delimiter.
    QByteArray body = TextEntity("plain", m.textBody);
    if (!m.htmlBody.isEmpty())
        body = Multipart("alternative", boundary + ".1", {body, TextEntity("html", m.htmlBody)});
    if (!m.attachments.empty()) {
        QList<QByteArray> parts{body};
        for (const Attachment& a : m.attachments) {
            const QByteArray type = a.mimeType.isEmpty() ? GuessMimeType(a.fileName) : a.mimeType;
            parts << "Content-Type: " + type + NameParameter(a.fileName) +
                         "\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment" +
                         FileNameParameters(a.fileName) + "\r\n\r\n" + Base64Lines(a.content);
        }
        // The text entity, alone or as an alternative, is the first part and the attachments
        // follow in their order in the message.
        body = Multipart("mixed", boundary, parts);
    }
    return out + body;
}

} // namespace mail
