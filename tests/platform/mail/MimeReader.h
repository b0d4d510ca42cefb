/*
 * Turns a raw message into a flat list of decoded leaves that a test can compare with what it
 * sent. Leaves() parses the whole message and hands it to Walk(), which cuts multiparts into
 * pieces and parses each again with Parse(), down to the leaves. There Parameter() finds the names
 * and DecodeTransfer() the content. No state is kept between calls. CR LF line ends are expected,
 * and pieces that do not fit the format are left out without an error.
 */
#pragma once
// Reads a received message back for the tests: unfolds headers, decodes RFC 2047 words and
// RFC 2231 parameters, walks multiparts and decodes base64 and quoted-printable leaves.
// Written apart from the composer on purpose, so that each checks the other.
#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace testmime {

struct Entity {
    QList<QPair<QByteArray, QByteArray>> headers; // unfolded, in order
    QByteArray body;                              // raw

    // The name matches in any case and the first of several equal headers wins. A missing header
    // and an empty one both give an empty array; Has() tells them apart.
    QByteArray Header(const QByteArray& name) const {
        for (const auto& h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
        return {};
    }
    bool Has(const QByteArray& name) const {
        for (const auto& h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
        return false;
    }
};

// Headers end at the first empty line. Without one the whole input counts as headers and the body
// stays empty.
inline Entity Parse(const QByteArray& raw) {
    Entity e;
    qsizetype end = raw.indexOf("\r\n\r\n");
    const QByteArray head = end < 0 ? raw : raw.left(end);
    e.body = end < 0 ? QByteArray() : raw.mid(end + 4);
    QList<QByteArray> lines;
    for (const QByteArray& l : head.split('\n')) {
        QByteArray line = l;
        if (line.endsWith('\r')) line.chop(1);
        // A line that begins with a blank continues the one before it and keeps that blank:
        // "Subject: a" followed by " b" becomes "Subject: a b".
        if ((line.startsWith(' ') || line.startsWith('\t')) && !lines.isEmpty())
            lines.last() += line;
        else
            lines << line;
    }
    for (const QByteArray& l : lines) {
        const qsizetype colon = l.indexOf(':');
        // Lines with no colon, or with nothing before it, are skipped.
        if (colon > 0) e.headers << qMakePair(l.left(colon).trimmed(), l.mid(colon + 1).trimmed());
    }
    return e;
}

// Decodes =?charset?B|Q?...?= words (UTF-8 only in these tests); blanks between words vanish.
inline QString DecodeWords(const QByteArray& value) {
    // The groups are charset, encoding letter and text. The charset is matched but not used, since
    // the bytes are read as UTF-8 in any case.
    static const QRegularExpression word(u"=\\?([^?]+)\\?([BbQq])\\?([^?]*)\\?="_s);
    const QString text = QString::fromLatin1(value);
    QString out;
    qsizetype pos = 0;
    bool lastWasWord = false;
    auto it = word.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString between = text.mid(pos, m.capturedStart() - pos);
        // Drops only blanks that stand between two encoded words; a space between plain text and a
        // word is kept.
        if (!(lastWasWord && between.trimmed().isEmpty())) out += between;
        QByteArray bytes;
        if (m.captured(2).toUpper() == QLatin1String("B")) {
            bytes = QByteArray::fromBase64(m.captured(3).toLatin1());
        } else {
            QByteArray q = m.captured(3).toLatin1();
            // An underscore means a space here. It must be replaced before the hex codes are
            // decoded, or a real underscore sent as =5F would turn into a space too.
            q.replace('_', ' ');
            for (qsizetype i = 0; i < q.size(); ++i) {
                // An equals sign without two characters after it is copied as it stands.
                if (q[i] == '=' && i + 2 < q.size() + 0) {
                    bytes += char(q.mid(i + 1, 2).toInt(nullptr, 16));
                    i += 2;
                } else {
                    bytes += q[i];
                }
            }
        }
        out += QString::fromUtf8(bytes);
        pos = m.capturedEnd();
        lastWasWord = true;
    }
    out += text.mid(pos);
    return out;
}

// A parameter of a structured header: plain, quoted, RFC 2231 (name*=) or continued (name*0*=).
inline QString Parameter(const QByteArray& header, const QByteArray& name) {
    QList<QPair<QByteArray, QByteArray>> params;
    const QList<QByteArray> pieces = header.split(';');
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QByteArray p = pieces[i].trimmed();
        const qsizetype eq = p.indexOf('=');
        if (eq < 0) continue;
        QByteArray v = p.mid(eq + 1).trimmed();
        if (v.startsWith('"') && v.endsWith('"') && v.size() >= 2) v = v.mid(1, v.size() - 2);
        params << qMakePair(p.left(eq).trimmed().toLower(), v);
    }
    const QByteArray key = name.toLower();
    QByteArray extended;
    bool found = false;
    // Round -1 looks for name*, the later ones for name*0, name*1 and so on, with or without a
    // final star. The numbers set the order, not the position in the header, and the first gap
    // ends the search.
    for (int n = -1; n < 100; ++n) {
        bool any = false;
        for (const auto& kv : params) {
            const QByteArray want = n < 0 ? key + "*" : key + "*" + QByteArray::number(n) + "*";
            const QByteArray wantPlain = key + "*" + QByteArray::number(n);
            if (kv.first == want || (n >= 0 && kv.first == wantPlain)) {
                extended += kv.second;
                any = found = true;
            }
        }
        if (n >= 0 && !any) break;
    }
    if (found) {
        // The pieces are joined before decoding, so a character whose bytes are spread over two of
        // them survives. For UTF-8''a%C3%A7 the part up to the two ticks is cut off and the rest
        // becomes "aç".
        const qsizetype tick = extended.indexOf("''");
        if (tick >= 0) extended = extended.mid(tick + 2);
        return QString::fromUtf8(QByteArray::fromPercentEncoding(extended));
    }
    // A plain value may still hold encoded words, so it goes through DecodeWords.
    for (const auto& kv : params)
        if (kv.first == key) return DecodeWords(kv.second);
    return {};
}

struct Leaf {
    QByteArray contentType; // lower-case type/subtype
    QString fileName;       // from Content-Disposition, else Content-Type name
    QString nameParameter;  // Content-Type name
    bool attachment = false;
    QByteArray content; // decoded
};

inline QByteArray DecodeTransfer(const Entity& e) {
    const QByteArray cte = e.Header("Content-Transfer-Encoding").trimmed().toLower();
    if (cte == "base64") {
        QByteArray compact = e.body;
        compact.replace("\r", "").replace("\n", "");
        return QByteArray::fromBase64(compact);
    }
    if (cte == "quoted-printable") {
        QByteArray out;
        QByteArray b = e.body;
        // Soft line breaks go first; otherwise the loop would take the CR LF after the equals sign
        // for two hex digits.
        b.replace("=\r\n", "");
        for (qsizetype i = 0; i < b.size(); ++i) {
            if (b[i] == '=' && i + 2 < b.size()) {
                out += char(b.mid(i + 1, 2).toInt(nullptr, 16));
                i += 2;
            } else {
                out += b[i];
            }
        }
        return out;
    }
    // Other encodings, and none at all, leave the body as it was sent.
    return e.body;
}

// Appends the leaves depth first, in the order of the message.
inline void Walk(const Entity& e, QList<Leaf>& leaves) {
    const QByteArray ct = e.Header("Content-Type");
    const QByteArray type = ct.split(';').first().trimmed().toLower();
    if (type.startsWith("multipart/")) {
        const QByteArray boundary = Parameter(ct, "boundary").toLatin1();
        const QByteArray delimiter = "--" + boundary;
        QList<QByteArray> parts;
        qsizetype pos = e.body.indexOf(delimiter);
        while (pos >= 0) {
            qsizetype start = e.body.indexOf("\r\n", pos) + 2;
            // Two dashes right after the delimiter mark the end of the multipart, and what follows
            // them is ignored.
            if (e.body.mid(pos + delimiter.size(), 2) == "--") break;
            // The CR LF before a delimiter belongs to the delimiter, not to the part. The search
            // includes it, and pos then skips those two bytes to stand on the delimiter again. A
            // last part with no delimiter after it is dropped.
            qsizetype next = e.body.indexOf("\r\n" + delimiter, start);
            if (next < 0) break;
            parts << e.body.mid(start, next - start);
            pos = next + 2;
        }
        for (const QByteArray& p : parts)
            Walk(Parse(p), leaves);
        return;
    }
    Leaf leaf;
    // MIME defines text/plain as the type of a part that names none.
    leaf.contentType = type.isEmpty() ? QByteArray("text/plain") : type;
    const QByteArray disposition = e.Header("Content-Disposition");
    leaf.attachment = disposition.trimmed().toLower().startsWith("attachment");
    leaf.nameParameter = Parameter(ct, "name");
    leaf.fileName = Parameter(disposition, "filename");
    if (leaf.fileName.isEmpty()) leaf.fileName = leaf.nameParameter;
    leaf.content = DecodeTransfer(e);
    leaves << leaf;
}

inline QList<Leaf> Leaves(const QByteArray& raw) {
    QList<Leaf> leaves;
    Walk(Parse(raw), leaves);
    return leaves;
}

} // namespace testmime
