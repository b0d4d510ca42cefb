#pragma once
// Configuration texts copied between installations, the one-byte text checksum, and the
// scrambled form of the shared e-mail account's password kept in the common configuration.
#include <QString>
#include <QStringView>
#include <cstdint>

// Sum of the character codes plus a fixed addend, mod 256.
uint8_t ChecksumTexto(QStringView Texto);

// The password kept in the common configuration is scrambled, not encrypted: it keeps the text
// from being read at a glance in the database or an export, nothing more. Anyone with this
// program can unscramble it.
//
// Scrambles Senha (UTF-8, at most the length of the Tipo's table, 32 bytes for Tipo 0) into
// hexadecimal text; raises Exception when the password is too long or the Tipo has no table.
QString EmbaralhaSenha(const QString& Senha, uint8_t Tipo = 0);
// The password back, padded with blanks to the table's length (callers trim it). When the text
// does not have the table's length, shows "Tamanho da Expressão e Definições de posições não
// conferem." and returns an empty text. Bad hexadecimal raises EConvertError.
QString DesembaralhaSenha(const QString& Texto, uint8_t Tipo = 0);
