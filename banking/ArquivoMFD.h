#pragma once
// The card-sales file of a fiscal printer (memória fita-detalhe): fixed-position lines of which
// only the "E18" records matter, one per payment of the day. The reader turns them into the card
// sales to record: one per card payment in file order, then the day's cash less the change as one
// sale under "Dinheiro". No widgets, no server.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringView>
#include <vector>

// One sale read from the file.
struct TVendaMFD {
    QString Aprovacao;      // identifier of the printer's movement (positions 4-23)
    QString FormaPagamento; // payment-form name, trimmed (positions 53-67)
    Currency Valor;         // amount (positions 68-80, in cents)
};

struct TArquivoMFD {
    // The identifier of the first "E18" line: with the date it tells whether the file was read
    // before. Empty when the file has no "E18" line.
    QString PrimeiroIdentificador;
    bool TemRegistros = false;
    std::vector<TVendaMFD> Vendas;
};

// The date coded in the extension (".1C9" or "1C9"): day, month and two-digit year, each one
// character, a digit for its value and a letter for its code minus 55 ('A' = 10). Anything that
// is not a valid date gives DataVazia.
TDateTime DataArquivoMFD(QStringView Extensao);

// 'C' for a payment-form name that holds "CRED", 'D' otherwise.
QString TipoCartaoMFD(QStringView FormaPagamento);

// Reads the text of a file. An amount that is not a number, or an "E18" line shorter than its 80
// positions (a file cut short), raises Exception naming the line (its number in the file) and
// nothing is returned.
TArquivoMFD LeArquivoMFD(QStringView Texto);
