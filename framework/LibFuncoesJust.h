#pragma once
// Free text (observations, contract clauses, cheque notes) broken into lines for fixed-width
// text columns, justified by spreading blanks between words, or for graphic frames of a given
// width in pixels.
#include "framework/LibTypes.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <span>

// Splits Texto into paragraphs at its line breaks and word-wraps each at Largura characters,
// every full line justified; the lines are appended to Linhas (a blank text appends nothing).
void JustificaTexto(const QString& Texto, uint16_t Largura, TArrayString& Linhas);
// The trimmed line widened to Largura characters with blanks added at its gaps.
QString JustificaLinha(const QString& Linha, uint16_t Largura);
// The lines the text occupies when word-wrapped at Largura pixels in the given font (at least
// one line, empty for an empty text). Needs a running QGuiApplication.
void QuebraLinhasFonte(const QString& Texto, uint16_t Largura, const QString& NomeFonte,
                       uint16_t TamanhoFonte, bool Negrito, bool Italico, bool Sublinhado,
                       TArrayString& Linhas);
int PosUltimoBranco(QStringView Texto);
int ContaBrancos(QStringView Texto);
// The 1-based positions of the blanks, ascending, into the first elements of Posicoes (sized by
// the caller with ContaBrancos; extra blanks are not written).
void PosicoesBrancos(std::span<int> Posicoes, QStringView Texto);
