#pragma once
// The rules of payment orders and fixed expenses that need no window: the key list and the title
// of an order's emission, how an order's payment data reaches the instalments, the parameters of
// the fixed-expense list report and of a month's generation, the filters of the confirmation list
// and the change of a generated expense's value with its apportionments.
#include "payables/FuncoesApropriacao.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The keys of an emission's list ("12;15;"): each item an integer, blanks and empty items
// ignored. Exception with the user's message on an item that is not a whole positive number:
// nothing of a typed list reaches the server unchecked.
QList<int> ChavesListaOrdens(QStringView Lista);

// "Ordem de Pagamento 7", or "Ordem de Pagamento 7 a 9" for a range.
QString TituloEmissaoOrdens(int CodigoInicial, int CodigoFinal);

// Payment type 5 is a deposit into the supplier's account: only then the order keeps a bank,
// agency, account number and favoured name.
constexpr int kTipoPagamentoDeposito = 5;
inline bool OrdemUsaDadosBancarios(int TipoPagamento) {
    return TipoPagamento == kTipoPagamentoDeposito;
}
// An instalment takes the order's payment type, charge type and account only while no settlement
// row pays it: a settled instalment keeps what it was paid with.
inline bool ParcelaRecebeDadosOrdem(int QuantidadeBaixas) {
    return QuantidadeBaixas == 0;
}

// The filter of the fixed-expense list report: codes (0 = no bound) and the validity ranges.
struct TFiltroRelDespesasFixas {
    int PkEmpresa = 0;
    int CodigoInicial = 0;
    int CodigoFinal = 0;
    int CodigoEntidadeInicial = 0;
    int CodigoEntidadeFinal = 0;
    TDateTime InicioVigenciaInicial = DataVazia;
    TDateTime InicioVigenciaFinal = DataVazia;
    TDateTime FimVigenciaInicial = DataVazia;
    TDateTime FimVigenciaFinal = DataVazia;
};
// The parameter lines in the report's order; every value an integer or a date built here.
QStringList ParametrosRelDespesasFixas(const TFiltroRelDespesasFixas& Filtro);
QString TituloRelDespesasFixas(int CodigoInicial, int CodigoFinal);

// The month of a generation: "MM/YYYY" with a month 1-12 and a four-digit year; nothing otherwise.
std::optional<QString> MesAnoGeracao(QStringView Texto);

// A fixed expense's due day is a day of a month.
inline bool DiaVencimentoValido(int Dia) {
    return Dia >= 1 && Dia <= 31;
}

// The confirmation list's radio choices as the provider reads them.
// "Todas"/"Não Confirmadas"/"Confirmadas" -> "T"/"N"/"S".
QString FiltroConfirmacao(int Indice);
// "Todos"/"Fixos"/"Variáveis" -> "T"/"S"/"N".
QString FiltroValorFixo(int Indice);

// A generated expense whose value the edit dialog may change: one instalment, no settlement.
struct TDespesaGerada {
    int QuantidadeParcelas = 0;
    int QuantidadeBaixas = 0;
};
bool ValorDespesaAlteravel(const TDespesaGerada& Despesa);

// The values after a new value is typed: taken to 2 decimals, the título's original and total, the
// instalment's value, total and open value all take it, and each apportionment list is rescaled
// to it (its rows keep their percentages; the row reaching 100 % absorbs the rounding).
Currency NovoValorDespesa(Currency Digitado);
void ReescalonaApropriacoes(TApropriacoes& Lista, Currency Valor);
