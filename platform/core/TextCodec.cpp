#include "platform/core/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

// Making a converter is far dearer than converting a short text: keep one per thread.
QByteArray ToWindows1252(QStringView text) {
    thread_local QStringEncoder enc("windows-1252", QStringConverter::Flag::Stateless);
    enc.resetState();
    return enc.encode(text);
}

QString FromWindows1252(QByteArrayView bytes) {
    thread_local QStringDecoder dec("windows-1252", QStringConverter::Flag::Stateless);
    dec.resetState();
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
