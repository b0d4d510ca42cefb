#include "platform/core/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

// Making a converter is far dearer than converting a short text: keep one per thread.
QByteArray ToWindows1252(QStringView text) {
    thread_local QStringEncoder enc("windows-1252", QStringConverter::Flag::Stateless);
    enc.resetState();
    return enc.encode(text);
}

namespace {
QString DecodificaWindows1252(QByteArrayView bytes) {
    thread_local QStringDecoder dec("windows-1252", QStringConverter::Flag::Stateless);
    dec.resetState();
    return dec.decode(bytes);
}

// The code page gives every byte one character of its own, whatever comes before or after it:
// the converter's answer for each byte, read once, decodes a bank's file of megabytes by a table.
struct TTabelaWindows1252 {
    char16_t Caractere[256];
    bool Valida = true;
    TTabelaWindows1252() {
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            const QString s = DecodificaWindows1252(QByteArrayView(&c, 1));
            Valida = Valida && s.size() == 1;
            Caractere[b] = s.isEmpty() ? u'\0' : s[0].unicode();
        }
    }
};
} // namespace

QString FromWindows1252(QByteArrayView bytes) {
    static const TTabelaWindows1252 tabela;
    if (!tabela.Valida || bytes.isEmpty()) return DecodificaWindows1252(bytes);
    QString s(bytes.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = tabela.Caractere[uchar(bytes[i])];
    return s;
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
