#pragma once
// The rules of the payments remittance, without widgets: the payment date of an open payable, its
// discount and its increase for late payment, the inconsistencies between its payment code and
// the instalment, and the checks of the instalment's payment data.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <optional>
#include <vector>

// "Hoje" chosen: today; otherwise the forecast date, or today when it is past or empty.
TDateTime DataPagamentoRemessa(bool UsaHoje, TDateTime Previsao, TDateTime Hoje);

// The discount of an instalment paid on DataPagamento: Total x Percentual / 100 rounded to 2
// decimals, when the date, the deadline and the percentage are set and the deadline is not before
// the payment. Nothing when it does not apply (the current value is then kept).
std::optional<Currency> DescontoPagamento(Currency Total, Currency Percentual, TDateTime PrazoDesconto,
                                          TDateTime DataPagamento);
// The increase of a late payment: fine plus interest per day from the reference date (the fine
// date when set, else the due date), rounded once to 2 decimals. Nothing when it does not apply.
std::optional<Currency> AcrescimoPagamento(Currency Total, Currency PercMulta, Currency PercJuros,
                                           TDateTime PrazoMulta, TDateTime Vencimento,
                                           TDateTime DataPagamento);

// The payment code decoded as the list shows it.
struct TCodigoPagamentoDecodificado {
    QString Banco, Moeda, Digito, FatorVencimento, CampoLivre;
    Currency Valor;
    TDateTime Vencimento = DataVazia; // the factor's date (DataVazia for factor 0)
};

// What the list knows of an instalment to check its payment code.
struct TParcelaPagamento {
    QString CodigoPagamento;
    bool CodigoDeBarras = false; // 'S': 44-digit bar code; otherwise a 47-digit typeable line
    Currency Total;
    TDateTime Vencimento = DataVazia;
    // the code of the instalment's bank; nothing when it has none or its bank is not registered
    std::optional<QString> CodigoBanco;
};

// The row's inconsistencies joined by "/" ("" when none); Decodificado is filled when the code
// could be read. The decoder's messages are never shown here (the list checks every row).
QString InconsistenciasPagamento(const TParcelaPagamento& Parcela,
                                 TCodigoPagamentoDecodificado* Decodificado);

// The instalment's payment data as the edit panel holds it.
struct TDadosPagamentoParcela {
    TDateTime Emissao = DataVazia; // the título's
    TDateTime Vencimento = DataVazia;
    TDateTime Previsao = DataVazia;
    TDateTime DataPagamento = DataVazia;
    TDateTime PrazoDesconto = DataVazia;
    TDateTime PrazoMulta = DataVazia;
    Currency Desconto;
    Currency Acrescimo;
    Currency Total;
};

enum class TCampoPagamento {
    Vencimento,
    Previsao,
    DataPagamento,
    PrazoDesconto,
    Desconto,
    PrazoMulta,
    Acrescimo
};

// The first refusal of a field of the edit panel ("" when the value is accepted).
QString ValidaCampoPagamento(const TDadosPagamentoParcela& Dados, TCampoPagamento Campo, TDateTime Hoje);
// Every field in the panel's order: the first refusal and its field.
std::optional<std::pair<TCampoPagamento, QString>> ValidaDadosPagamento(const TDadosPagamentoParcela& Dados,
                                                                        TDateTime Hoje);
