#include "platform/core/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray ToWindows1252(QStringView text) {
    QStringEncoder enc("windows-1252", QStringConverter::Flag::Stateless);
    return enc.encode(text);
}

QString FromWindows1252(QByteArrayView bytes) {
    QStringDecoder dec("windows-1252", QStringConverter::Flag::Stateless);
    return dec.decode(bytes);
}

bool IsValidUtf8(QByteArrayView bytes) {
    QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    (void)QString(dec.decode(bytes));
    return !dec.hasError();
}

QString DecodeUtf8OrWindows1252(QByteArrayView bytes, bool* wasUtf8) {
    const bool utf8 = IsValidUtf8(bytes);
    if (wasUtf8) *wasUtf8 = utf8;
    if (!utf8) return FromWindows1252(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    return QString::fromUtf8(bytes);
}
