#pragma once
// What the fixed-width import files of títulos and entities share: reading the file's lines,
// a field by its columns and a number as those files write it.
#include "platform/core/Currency.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Columns of a fixed-width record (1-based first column, length); a short line gives what it has.
struct TColunaImportacao {
    int Coluna;
    int Tamanho;
    QString De(const QString& Linha, int Deslocamento = 0) const {
        return Linha.mid(Deslocamento + Coluna - 1, Tamanho);
    }
};

// The lines of an import file: UTF-8 when the bytes are valid UTF-8, Windows-1252 otherwise; any
// line break convention (the break after the last line starts no line of its own).
QStringList LinhasArquivoImportacao(const QByteArray& Conteudo);

// A number of an import file: "," or "." as decimal mark, and with "," present every "." is a
// thousands mark; blank is 0. Any other text raises the conversion error of StrToNumerico.
Currency NumeroImportacao(const QString& Texto);
