#pragma once
// Text encodings of the files the system exchanges: bank and export files are Windows-1252,
// configuration files may be UTF-8 or Windows-1252.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

QByteArray ToWindows1252(QStringView text);
QString FromWindows1252(QByteArrayView bytes);
bool IsValidUtf8(QByteArrayView bytes);
// UTF-8 when the bytes are valid UTF-8 (a byte-order mark is dropped), Windows-1252 otherwise.
QString DecodeUtf8OrWindows1252(QByteArrayView bytes, bool* wasUtf8 = nullptr);
