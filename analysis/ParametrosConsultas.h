#pragma once
// The parameter lines and titles that the título, settlement, ledger and dimension report
// selections hand the report generator. Built from typed values only: keys and integer codes as
// numbers, class codes as quoted text with doubled quotes, dates formatted here, flags 'S'/'N';
// nothing typed into a lookup reaches a line as written. No widgets.
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>
#include <optional>

// The side as the forms keep it: 'P' payables (suppliers), 'R' receivables (clients).
bool LadoPagar(const QString& PagarReceber);

// What the selections collect; keys are 0 and texts empty when nothing is chosen.
struct TFiltroConsulta {
    QString Lado = QStringLiteral("P");
    int Empresa = 0, GrupoEmpresas = 0;
    bool Consolidado = false; // only where the box is shown (the company is in a group)
    TDateTime EmissaoInicial = DataVazia, EmissaoFinal = DataVazia;
    TDateTime VctoInicial = DataVazia, VctoFinal = DataVazia;
    TDateTime BaixaInicial = DataVazia, BaixaFinal = DataVazia;
    TDateTime DataInicial = DataVazia, DataFinal = DataVazia;
    bool Vencidos = true, AVencer = true, Liquidados = true;
    bool Pagar = true, Receber = true;
    bool IncluiTitulos = true, IncluiCreditos = true;
    bool ApenasTpDocNaoDefinido = false;
    QChar StatusTitulos = QLatin1Char('T'); // 'A' "Em Aberto", 'L' "Liquidados", 'T' "Todos"
    int Entidade = 0, GrupoEntidade = 0, TipoPagamento = 0, ContaCorrente = 0, TipoCobranca = 0,
        BancoCobranca = 0, StatusParcela = 0, CodigoStatus = 0, TipoDocumento = 0, Vendedor = 0;
    // the range of a dimension: integer codes of areas and cost centres, text codes of classes
    std::optional<qint64> CodigoInicialNumero, CodigoFinalNumero;
    std::optional<QString> CodigoInicialTexto, CodigoFinalTexto;
    // texts of the chosen rows, for titles only
    QString NomeEntidade, TextoConta, DescricaoTipoCobranca, DescricaoBanco, DescricaoStatus, NomeVendedor,
        DescricaoLayout;
};

// A text value between single quotes, its own quotes doubled.
QString TextoParametroRelatorio(const QString& Valor);
// The date as a two-digit-year date edit shows it ("dd/mm/yy"); empty for the empty date.
QString DataTituloConsulta(TDateTime Data);

// "Seleção de Titulos a ... com Baixas" (report SQL 58).
QStringList ParametrosTitulosComBaixa(const TFiltroConsulta& F);
QString TituloTitulosComBaixa(const TFiltroConsulta& F);
// "Relatórios Contas a Pagar/Receber" (report group 28).
QStringList ParametrosContasPagarReceber(const TFiltroConsulta& F);
QString TituloContasPagarReceber(const TFiltroConsulta& F);
// "Relatório de Prazos de Vencimentos" (report group 4).
QStringList ParametrosPrazoMedioVencimento(const TFiltroConsulta& F);
QString TituloPrazoMedioVencimento(const TFiltroConsulta& F);
// "Relatório de Titulos por Vendedor" (report SQL 122).
QStringList ParametrosTitulosPorVendedor(const TFiltroConsulta& F);
QString TituloTitulosPorVendedor(const TFiltroConsulta& F);
// The printed subsidiary ledger (report SQL 42).
QStringList ParametrosRazaoAuxiliar(const TFiltroConsulta& F);
QString TituloRazaoAuxiliar(const TFiltroConsulta& F);

// The three payables/receivables reports by a classification axis.
enum class TDimensaoPagRec { CentroCusto, Areas, ClassFinan };
struct TDescritorDimensao {
    TDimensaoPagRec Dimensao;
    const char16_t* Classe;       // the form's class name
    const char16_t* Caption;      // the form's caption before the opener completes it
    const char16_t* DireitoPagar; // rights names, as the rights rows are keyed
    const char16_t* DireitoReceber;
    const char16_t* RotuloInicial; // "Centro de Custo Inicial", ...
    const char16_t* RotuloFinal;
    int RelatorioSql;              // report SQL of the layouts
    const char16_t* PalavraTitulo; // " por Centro de Custos", ...
    bool CodigoTexto;              // class codes are text, the others integers
};
const TDescritorDimensao& DescritorDimensao(TDimensaoPagRec Dimensao);
QStringList ParametrosPagRecDimensao(TDimensaoPagRec Dimensao, const TFiltroConsulta& F);
QString TituloPagRecDimensao(TDimensaoPagRec Dimensao, const TFiltroConsulta& F);
