#pragma once
// The instalment plan of a payment condition: "dias-percentual;" per instalment, for example
// "30-40;60-60;" or "0-33,333333;0-33,333333;0-33,333334;". Reading, writing, the equal-share
// reset of the maintenance form and the rules of the plan editor.
#include "payables/AritmeticaTitulos.h"

#include <QString>
#include <QStringView>
#include <vector>

struct TEntradaParcelamento {
    int Dias = 0;
    TPercentual Percentual = 0;
    bool operator==(const TEntradaParcelamento&) const = default;
};

// Every entry of the text, in order: split at ';', each entry at its first '-'; an empty part
// reads as 0. EConvertError for days or a percentage that is no number.
std::vector<TEntradaParcelamento> LeEntradasParcelamento(QStringView Parcelamento);
// The first Quantidade entries; the missing ones are 0 days and 0 %.
std::vector<TEntradaParcelamento> LeParcelamento(QStringView Parcelamento, int Quantidade);
// "dias-percentual;" per entry, the percentage with six decimals and "," as decimal mark.
QString FormataParcelamento(const std::vector<TEntradaParcelamento>& Entradas);

// Equal shares due on the base date: N − 1 entries of round6(100 / N) and the last with the rest.
// A count of 0 or less gives an empty plan.
QString ParcelamentoPartesIguais(int Quantidade);

// After the percentage of instalment k (1-based) was changed in the editor: every later instalment
// but the last gets round6((100 − S) / (N − k)), S being the sum up to it, and the last 100 − S
// (0 when negative). Instalments up to k are kept; the last instalment changes nothing.
void RedistribuiPercentuaisParcelamento(std::vector<TEntradaParcelamento>& Entradas, int k);

// The days of instalment i (1-based) must be above those of instalment i − 1; otherwise the
// message "a Quantidade de dias para parcela deve ser maior que a anterior.".
QString ValidaDiasParcelamento(const std::vector<TEntradaParcelamento>& Entradas, int i);

// Confirmation of the editor: the sum rounded to whole percent must be 100, and the instalments
// before the last must not already pass 100 % (the last would be negative). Throws Exception
// "Total dos percentuais difere de 100%." otherwise.
void ConfirmaParcelamento(const std::vector<TEntradaParcelamento>& Entradas);

QString MensagemTotalPercentuais();

// PARCELAMENTO holds at most this many characters.
inline constexpr qsizetype kTamanhoMaximoParcelamento = 400;
// "Parcelamento excede 400 caracteres."
QString MensagemParcelamentoExcedido();
