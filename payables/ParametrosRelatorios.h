#pragma once
// The parameter lines and titles of the report selections of payables and receivables: what the
// selection forms hand the report generator, built from typed values only (keys as integers,
// flags as 'S'/'N', dates formatted here), so that nothing typed into a form reaches a report's
// SQL. No widgets.
#include "platform/core/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// The status boxes of the títulos report, in the order of their parameter lines.
enum class TCaixaStatus {
    EmAberto,
    DuplDescontada,
    DevDuplDescontada,
    Cobranca,
    DevCobranca,
    Protesto,
    Renegociado,
    Cancelado,
    Perda,
    ParcialmenteBaixado,
    Liquidado
};
inline constexpr int kQtdeCaixasStatus = 11;
using TCaixasStatus = std::array<bool, kQtdeCaixasStatus>;

// The choices of the radio "Status": "Em Aberto", "Liquidado", "Todas".
enum class TPresetStatus { EmAberto = 0, Liquidado = 1, Todas = 2 };
TCaixasStatus CaixasDoPreset(TPresetStatus Preset);

// Everything the five selections collect. Keys are 0 when the lookup is empty; texts are only
// for titles.
struct TFiltroRelatorio {
    QString Lado = QStringLiteral("P"); // "P"/"R"; for credits "C"/"F"
    int Empresa = 0;
    int GrupoEmpresas = 0;
    bool Consolidado = false;
    TDateTime EmissaoInicial = DataVazia, EmissaoFinal = DataVazia;
    TDateTime VctoInicial = DataVazia, VctoFinal = DataVazia;
    TDateTime LctoInicial = DataVazia, LctoFinal = DataVazia;
    TDateTime OcorrenciaInicial = DataVazia, OcorrenciaFinal = DataVazia;
    TDateTime PagtoInicial = DataVazia, PagtoFinal = DataVazia;
    TDateTime DataBase = DataVazia;
    TDateTime DataInicial = DataVazia, DataFinal = DataVazia; // the credits' period
    bool Vencidos = true, AVencer = true;
    TCaixasStatus Status = CaixasDoPreset(TPresetStatus::EmAberto);
    bool ApenasTpDocNaoDefinido = false;
    int Entidade = 0, TipoPagamento = 0, ContaCorrente = 0, TipoCobranca = 0, CondicaoPagamento = 0,
        Historico = 0, TipoDocumento = 0, Banco = 0, StatusParcela = 1, Vendedor = 0;
    QString TextoConta, DescricaoTipoCobranca, DescricaoBanco, DescricaoStatus;
};

// A date parameter's value: 'dd.mm.yyyy' between single quotes; the empty date is 30.12.1899.
QString DataParametroRelatorio(TDateTime Data);
// A flag's value: 'S' or 'N' between single quotes.
QString FlagParametroRelatorio(bool Valor);
// The side as the reports read it: one of "P", "R", "C", "F" (anything else raises Exception).
QString LadoRelatorio(const QString& Lado);

// "Relatório de Titulos a Pagar/Receber" (report definition 46).
QStringList ParametrosRelTitulos(const TFiltroRelatorio& F);
QString TituloRelTitulos(const TFiltroRelatorio& F, TDateTime Hoje);
// "Titulos ... Por Ocorrências" (56).
QStringList ParametrosRelTitulosPorOcorrencia(const TFiltroRelatorio& F);
QString TituloRelTitulosPorOcorrencia(const TFiltroRelatorio& F);
// Settlements of títulos (49).
QStringList ParametrosRelBaixaTitulos(const TFiltroRelatorio& F);
QString TituloRelBaixaTitulos(const TFiltroRelatorio& F);
// Settlements by seller (202).
QStringList ParametrosRelBaixaPorVendedor(const TFiltroRelatorio& F);
QString TituloRelBaixaPorVendedor(const TFiltroRelatorio& F);
// Entity credit entries (223); Lado "C" or "F".
QStringList ParametrosRelLancamentosCreditos(const TFiltroRelatorio& F);
QString TituloRelLancamentosCreditos(const TFiltroRelatorio& F);

// The duplicatas' single parameter: "PksParcelas=" and the keys joined by ",".
QString ParametroPksParcelas(const QList<qint64>& Chaves);
