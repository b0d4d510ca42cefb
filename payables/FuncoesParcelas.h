#pragma once
// Instalments of a título: start of charging, the customer's payment days, generation from a
// payment condition, shifting and rescaling, document names, the automatic number of a payable
// and the transfer instalments of a card sale. Plain rows: the forms copy their dataset fields
// in and out.
#include "payables/AritmeticaTitulos.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <vector>

class TCalendario;

// The fields of the título that the routines read.
struct TTituloParcelas {
    int PK = 0;
    QString Documento;
    TDateTime DataEmissao = DataVazia;
    Currency ValorTotal;
    int FK_Entidades = 0;
    int FK_TipoPagamentoRecebimento = 0;
    int FK_ContaCorrente = 0;
    int FK_Bancos = 0;
    int FK_TipoCobranca = 0;
};

// One instalment row.
struct TParcela {
    int FK_TituloPagarReceber = 0;
    int NumeroDaParcela = 0;
    QString DocumentoParcela;
    TDateTime DataVencimento = DataVazia;
    TDateTime DataPrevisao = DataVazia;
    TDateTime DataPrazoMulta = DataVazia;
    TDateTime DataPrazoDesconto = DataVazia;
    Currency ValorParcela;
    Currency ValorTotal;
    Currency ValorEmAbertoParcela;
    Currency ValorAbatimento;
    int FK_TipoPagamentoRecebimento = 0;
    int FK_ContaCorrente = 0;
    int FK_Bancos = 0;
    int FK_TipoCobranca = 0;
    QString StatusAtual;
};

// The customer's payment habits (the Clientes row of the entity; empty for an entity without one).
struct THabitosCliente {
    QString Paga2a, Paga3a, Paga4a, Paga5a, Paga6a;
    QString PagaNosDias; // "05;20;"
    int FK_InicioCobranca = 0;
};

// Start of charging: 2 next Monday after Data, 3 the 11th/21st/1st of next month by tens of days,
// 4 the 16th or the 1st of next month, 5 the 1st of next month, anything else Data.
TDateTime DataInicioCobranca(int Regra, TDateTime Data);

// The first day from Data on that the customer pays: with a day list, a day of the list; without
// one and with mixed weekday flags, a business day (the entity's holidays) of a flagged weekday.
// A search that finds no such day within a bounded span raises an Exception.
TDateTime AjustaVencimentoCliente(TDateTime Data, const THabitosCliente& Cliente, int PkEntidade,
                                  TCalendario& Calendario);

// Due date D and the forecast and fine dates from it; the discount date is not touched.
void DefineDatasParcela(TParcela& Parcela, TDateTime D, TCalendario& Calendario);

// "Doc-i/N".
QString DocumentoParcela(const QString& Documento, int Numero, int Quantidade);

// Share of each instalment but the last when Valor is split in N: Arredonda(Valor / N, 2), or that
// quotient truncated to the cent when the rounded share would leave the last instalment negative.
// Exception "Valor insuficiente para o número de parcelas." when N > 1 and Valor < N × 0.01.
Currency CotaParcela(Currency Valor, int N);
// The same share without the checks: Arredonda(Valor / N, 2), or that quotient truncated to the
// cent when N − 1 rounded shares would take more than Valor.
Currency CotaSemExceder(Currency Valor, int N);

// The instalments in NumeroDaParcela order (stable).
std::vector<TParcela*> ParcelasPorNumero(std::vector<TParcela>& Parcelas);

// Replaces the instalments of the título by Quantidade new ones, from the plan text when it is not
// empty, else one every 30 days in equal shares; ST' and IPI' (the amounts flagged "S") go to
// instalment 1, the remainder to the last.
void GeraParcelasTitulo(int Quantidade, const TTituloParcelas& Titulo, std::vector<TParcela>& Parcelas,
                        QStringView Parcelamento, QStringView IcmsSTPrimeiraParcela, Currency ValorIcmsST,
                        QStringView IpiPrimeiraParcela, Currency ValorIpi, const THabitosCliente& Cliente,
                        TCalendario& Calendario);

// Every due date moves by Dias; fine and discount dates follow it (an empty discount date stays
// empty), the forecast is the company's next business day.
void DeslocaVencimentos(std::vector<TParcela>& Parcelas, int Dias, TCalendario& Calendario);

// Due dates moved by the change of the start of charging between the two emission dates and set on
// the customer's payment days.
void RecalculaVencimentosCliente(std::vector<TParcela>& Parcelas, const THabitosCliente& Cliente,
                                 int PkEntidade, TDateTime DataAnterior, TDateTime DataNova,
                                 TCalendario& Calendario);

// Rescales the amounts to NovoTotal in instalment-number order; the last instalment takes the
// remainder, so the sum is always NovoTotal. Flagged taxes of instalment 1 are kept whole and only
// the rest of the amounts is rescaled; shares are cut to the cent instead of rounded when rounding
// would leave the last below zero. Quantidade is used only when TotalAnterior is 0.
void RedistribuiValorParcelas(std::vector<TParcela>& Parcelas, int Quantidade,
                              QStringView IcmsSTPrimeiraParcela, Currency TotalAnterior, Currency NovoTotal,
                              Currency ValorIcmsST, QStringView IpiPrimeiraParcela, Currency ValorIpi);

// Instalment documents that begin with DocumentoAnterior (trimmed) take DocumentoNovo in its place.
void RenomeiaDocumentoParcelas(std::vector<TParcela>& Parcelas, const QString& DocumentoAnterior,
                               const QString& DocumentoNovo);

// "A" and the next value of G_NumAutoTituloPagar in six digits ("A000042").
QString NumeroAutomaticoTituloPagar(const std::function<int64_t(const QString&)>& LeGenerator);

// The card sale of a transfer.
struct TControleCartao {
    int PK = 0;
    int CalcDiasRepasse = 0;
    TDateTime DataLancamento = DataVazia;
    Currency ValorVenda;
    QString ParcPelaAdministradora;
    int NumeroParcelas = 1;
    TTaxa TaxaAdministrativa = 0;
};

struct TParcelaRepasse {
    int NumeroParcela = 0;
    int FK_ControleCartao = 0;
    TDateTime DataRepasse = DataVazia;
    Currency ValorParcela;
    Currency ValorReceber;
    Currency ValorEmAberto;
};

// The administrator's transfers: NumeroParcelas (one when the administrator finances the
// instalments) every 30 days from the sale date plus the transfer days, each net of the fee.
void GeraParcelasRepasseCartao(const TControleCartao& ControleCartao, std::vector<TParcelaRepasse>& Parcelas,
                               TCalendario& Calendario);
