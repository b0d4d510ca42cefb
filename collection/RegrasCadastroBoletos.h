#pragma once
// The rules of keeping boletos, without a window: the percentage amounts, the numbering decision
// of a save, the checks of a manual history row against the rows already there, and the grouping
// of marked instalments into boletos of a generation run.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// The boleto statuses kept in a boleto's history (the current one is derived by the database).
enum TStatusBoleto : int {
    sbBoletoGerado = 1,
    sbArquivoGerado = 2,
    sbEntradaConfirmada = 3,
    sbRejeitado = 4,
    sbCancelado = 5,
    sbAlterado = 6,
    sbLiquidado = 7,
};

// Percentual × Base / 100 at 2 decimals, halves away from zero (discount, interest per day).
Currency PercentualBoleto(Currency Base, Currency Percentual);

// Whether saving must draw a new nosso número: only on a wallet that numbers its boletos, and
// then unless the boleto already has a number (not empty, not "0") on the wallet it had when the
// edit began.
bool PrecisaNumerarBoleto(bool CarteiraGeraNumero, QStringView NossoNumero, int CarteiraAtual,
                          int CarteiraInicioEdicao);

// The document of an instalment as a boleto carries it: without leading zeros ("007" -> "7", a
// document of zeros only -> "").
QString DocumentoSemZeros(QStringView Documento);

// One history row already kept for the boleto.
struct THistoricoExistente {
    int Pk = 0;
    int Status = 0;
    QString Descricao;
    TDateTime Data = 0;
};

// The check of a manual history row (status 5 or 6, dated `Data`) of a boleto issued on
// `Emissao` against the rows already there (the row being changed, `PkProprio`, is not compared
// with itself). Empty when it may be kept, else the message for the user.
std::optional<QString> ConflitoHistoricoManual(int Status, TDateTime Data, TDateTime Emissao,
                                               const std::vector<THistoricoExistente>& Existentes,
                                               int PkProprio = 0);

// One instalment row of a generation run, in the list's order.
struct TParcelaGeracao {
    int Pk = 0;
    int Entidade = 0;
    TDateTime Vencimento = 0;
    TDateTime Emissao = 0; // of the título
    QString Documento;
    Currency Valor;
    bool Marcada = false;
};

// One boleto a run builds: its instalments, document numbers joined by ",", the issue date of
// its last instalment's título and the sum of their values.
struct TBoletoGerado {
    int Entidade = 0;
    TDateTime Vencimento = 0;
    TDateTime Emissao = 0;
    QString Documento;
    Currency Valor;
    std::vector<int> Parcelas;
};

// The boletos of a run: marked rows only; with `Agrupa`, a row of the customer and due date of
// the boleto built just before joins it, unless its document would make the joined text longer
// than `TamanhoDocumento` (the column's size): then it starts a new boleto of the same customer
// and date, so that no document number is ever cut.
std::vector<TBoletoGerado> AgrupaParcelasBoletos(const std::vector<TParcelaGeracao>& Parcelas, bool Agrupa,
                                                 int TamanhoDocumento = 25);
