#pragma once
// What the lists of instalments to settle share (the batch settlement, the títulos to settle, the
// settlement by customer): the filter of the provider dspTitulosBaixar, the mark of a batch row
// with its amounts, and the totals of the marked rows. No widgets.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>

class TClientDataSet;

struct TFiltroTitulosBaixar {
    QChar PagarReceber = u'R';
    int Entidade = 0;
    int ContaCorrente = 0;
    int BancoCobranca = 0;
    int TipoCobranca = 0;
    int TipoPagamento = 0;
    TDateTime VencimentoInicial = DataVazia;
    TDateTime VencimentoFinal = DataVazia;
    TDateTime EmissaoInicial = DataVazia;
    TDateTime EmissaoFinal = DataVazia;
    bool Liquidado = false;
    bool ExcluiDuplicatasDescontadas = true;
    // only instalments whose open amount equals ValorParcela
    bool ValorIgual = false;
    Currency ValorParcela;
};

// Whether the side's instalments must be approved before they are settled (financial configuration).
bool RequerAprovacaoTitulos(QChar PagarReceber);
// Sets the provider's parameters from the filter (and the company, the approval rule) and opens.
void AbreTitulosBaixar(TClientDataSet& Titulos, const TFiltroTitulosBaixar& Filtro);

// The client-side fields of a batch list: the mark and the amounts the charges dialog edits.
void CriaCamposLote(TClientDataSet& Titulos);
// Marks (or unmarks) the current row of a batch list. Either way the row starts again from its open
// value: total settlement, the open value paid, no charges; unmarked it settles nothing.
void MarcaLinhaLote(TClientDataSet& Titulos, bool Marca);
bool LinhaMarcada(const TClientDataSet& Titulos);
// Marks (or unmarks) every row whose mark differs, as MarcaLinhaLote does; rows already so keep their
// amounts and the current row stays current.
void MarcaTodasLinhasLote(TClientDataSet& Titulos, bool Marca);
// A list just opened: every row unmarked with its open value to pay, the first row current.
void IniciaLinhasLote(TClientDataSet& Titulos);
// The settled instalment of the current (marked) row of a batch list appended to the settlement
// PkBaixa's instalments (PARCELASPAGASBAIXA): its open value, the value paid and the charges.
void AcrescentaParcelaPaga(TClientDataSet& Parcelas, const TClientDataSet& Titulos, int PkBaixa);

struct TTotaisSelecao {
    int Quantidade = 0;
    Currency Valor;      // the field summed over the marked rows
    Currency ValorTodos; // the same over every row
};
// Count and sums of Campo over the marked (CalcMarcado 'X') rows, the cursor kept.
TTotaisSelecao TotalizaMarcados(TClientDataSet& Titulos, const QString& Campo);
