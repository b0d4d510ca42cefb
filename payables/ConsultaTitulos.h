#pragma once
// The arithmetic and the colours of the query of títulos and of the credits query: what each
// instalment counts in the totals by its current status and due date, the colour of its row,
// the signed value of a credit operation and which origin of a credit is shown. No widgets; the
// colours are fixed values, never taken from the locale or the style.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QColor>
#include <QStringView>

// The four calculated amounts of an instalment row (CalcValorAVencer, CalcValorEmAtraso,
// CalcValorCancelado, CalcValorLiquidado).
struct TValoresParcela {
    Currency AVencer, EmAtraso, Cancelado, Liquidado;
};

// Overdue when today is after the due date (due today is not overdue).
bool ParcelaVencida(TDateTime Vencimento, TDateTime Hoje);
// Statuses 7, 8, 9 count their total as cancelled; the others their open value as overdue or
// not yet due and the rest (total - open) as settled, each rounded to cents.
TValoresParcela ValoresParcela(int Status, Currency Total, Currency EmAberto, TDateTime Vencimento,
                               TDateTime Hoje);

// The six totals of the query.
struct TTotaisConsultaTitulos {
    Currency Total, Liquidado, Outros, EmAberto, EmAtraso, AVencer;
    void Soma(Currency TotalParcela, const TValoresParcela& V);
};

// Font colours of a row, normal and selected; invalid colours keep the grid's own.
struct TCoresLinha {
    QColor Normal, Selecionada;
};
TCoresLinha CoresParcela(int Status, TDateTime Vencimento, TDateTime Hoje);

// Credits: the value signed by the operation type ("D" subtracts).
Currency ValorCredito(Currency Valor, QStringView DebitoCredito);
QColor CorOperacaoCredito(QStringView DebitoCredito); // green 4706565 or red
QColor CorSaldoCredito(Currency Saldo);               // green from zero up, red below
// The origin panel brought to the front, by precedence.
enum class TOrigemCredito { Baixa, Titulo, Cupom, Devolucao, Nenhuma };
TOrigemCredito OrigemCredito(bool TemBaixa, bool TemTitulo, bool TemCupom, bool TemDevolucao);
// The record that carries the credit, by precedence.
enum class TVinculoCredito { Movimento, Cheque, Cartao, Nenhum };
TVinculoCredito VinculoCredito(bool TemMovimento, bool TemCheque, bool TemCartao);
