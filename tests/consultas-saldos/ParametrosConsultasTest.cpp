// The parameter lines and titles of the report selections, compared with literal text: each
// member and side, empty ranges, one date bound filled, quoted class codes with their own quotes
// doubled, "Consolidado" outside a group sent as 'N'.
#include "analysis/ParametrosConsultas.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TDateTime D(int a, int m, int d) {
    return FromQDate(QDate(a, m, d));
}

// Sets only side, company 1 and group 10. Everything else keeps the struct's defaults, which the
// tests below rely on: empty dates, key 0, and the liquidated, overdue and falling-due flags on.
TFiltroConsulta Base(const char* lado) {
    TFiltroConsulta f;
    f.Lado = QString::fromLatin1(lado);
    f.Empresa = 1;
    f.GrupoEmpresas = 10;
    return f;
}

// Builds the lines for the payable side, then switches the same filter to receivable, so the
// differences come from the side and the group alone.
TEST(ParametrosConsultas, TitulosComBaixaPorLado) {
    TFiltroConsulta f = Base("P");
    f.Consolidado = true;
    f.VctoInicial = D(2026, 1, 1);
    f.VctoFinal = D(2026, 1, 31);
    f.Entidade = 100;
    f.ContaCorrente = 2;
    // The title shows this text while the parameter sends the key: "Conta: 5678" against
    // FK_ContaCorrente=2.
    f.TextoConta = u"5678"_s;
    f.StatusTitulos = QLatin1Char('A');
    f.BancoCobranca = 7;
    f.DescricaoBanco = u"BANCO X"_s;
    // One field serves both sides: 4 goes to iFK_GrupoFornecedores for 'P' and to
    // iFK_GrupoClientes for 'R', and the other line is 0.
    f.GrupoEntidade = 4;
    const QStringList pagar = {u"FK_Empresas=1"_s,
                               u"FK_GrupoEmpresas=10"_s,
                               u"PagarReceber='P'"_s,
                               u"Consolidado='S'"_s,
                               u"VctoInicial='01.01.2026'"_s,
                               u"VctoFinal='31.01.2026'"_s,
                               u"EmissaoInicial='30.12.1899'"_s,
                               u"EmissaoFinal='30.12.1899'"_s,
                               u"FK_Entidades=100"_s,
                               u"FK_TipoPagamentoRecebimento=0"_s,
                               u"FK_ContaCorrente=2"_s,
                               u"sStatus='A'"_s,
                               u"FK_TipoCobranca=0"_s,
                               u"FK_Bancos=7"_s,
                               u"iFK_GrupoClientes=0"_s,
                               u"iFK_GrupoFornecedores=4"_s};
    EXPECT_EQ(ParametrosTitulosComBaixa(f), pagar);
    // Titles write two-digit years with slashes, while the lines use dots and four digits. The
    // emission range is empty and so doesn't appear.
    EXPECT_EQ(TituloTitulosComBaixa(f),
              u"Titulos a Pagar Vcto: 01/01/26 a 31/01/26 Conta: 5678 Banco: BANCO X"_s);
    // receivables: no collection bank, the group is of clients; outside a group no consolidation
    f.Lado = u"R"_s;
    // Consolidado is still true in the filter, so the 'N' expected below comes from the missing
    // group.
    f.GrupoEmpresas = 0;
    const QStringList receber = ParametrosTitulosComBaixa(f);
    EXPECT_EQ(receber[1], u"FK_GrupoEmpresas=0"_s);
    EXPECT_EQ(receber[2], u"PagarReceber='R'"_s);
    EXPECT_EQ(receber[3], u"Consolidado='N'"_s);
    // The last three of the sixteen lines. Bank 7 is still in the filter but is sent as 0 for
    // receivables, and its name also leaves the title.
    EXPECT_EQ(receber.mid(13),
              (QStringList{u"FK_Bancos=0"_s, u"iFK_GrupoClientes=4"_s, u"iFK_GrupoFornecedores=0"_s}));
    EXPECT_EQ(TituloTitulosComBaixa(f), u"Titulos a Receber Vcto: 01/01/26 a 31/01/26 Conta: 5678"_s);
}

// Covers two reports that send the company without a group line.
TEST(ParametrosConsultas, ContasPagarReceberEPrazoMedio) {
    TFiltroConsulta f = Base("P");
    f.DataInicial = D(2026, 2, 1);
    f.DataFinal = D(2026, 2, 28);
    // Turns off both sAPagar and sPagos; the receivable pair stays on by default.
    f.Pagar = false;
    // This report takes the start of its title from the layout's description instead of a fixed
    // text.
    f.DescricaoLayout = u"RESUMO"_s;
    EXPECT_EQ(ParametrosContasPagarReceber(f),
              (QStringList{u"iFKEmpresas=1"_s, u"dDataInicial='01.02.2026'"_s, u"dDataFinal='28.02.2026'"_s,
                           u"sAReceber='S'"_s, u"sRecebidos='S'"_s, u"sAPagar='N'"_s, u"sPagos='N'"_s}));
    EXPECT_EQ(TituloContasPagarReceber(f), u"RESUMO Periodo 01/02/26 a 28/02/26"_s);

    TFiltroConsulta p = Base("R");
    EXPECT_EQ(
        ParametrosPrazoMedioVencimento(p),
        (QStringList{u"iFK_Empresas=1"_s, u"dEmissaoInicial='30.12.1899'"_s, u"dEmissaoFinal='30.12.1899'"_s,
                     u"dVencimentoInicial='30.12.1899'"_s, u"dVencimentoFinal='30.12.1899'"_s}));
    // With both due dates empty the title carries no range at all.
    EXPECT_EQ(TituloPrazoMedioVencimento(p), u"Prazo Médio de Vctos"_s);
    // one bound filled is enough for the range to show
    p.VctoFinal = D(2026, 5, 10);
    EXPECT_EQ(TituloPrazoMedioVencimento(p), u"Prazo Médio de Vctos Vcto:  a 10/05/26"_s);
}

TEST(ParametrosConsultas, TitulosPorVendedor) {
    TFiltroConsulta f = Base("R");
    f.Consolidado = true;
    // Key and code of the status are separate: key 12 goes to the parameter line, while code 2
    // makes the title include the description.
    f.StatusParcela = 12;
    f.CodigoStatus = 2;
    f.DescricaoStatus = u"DUPL.DESCONTADA"_s;
    f.Vencidos = true;
    f.AVencer = false;
    f.Entidade = 100;
    f.NomeEntidade = u"ACME LTDA"_s;
    EXPECT_EQ(ParametrosTitulosPorVendedor(f),
              (QStringList{u"iFK_Empresas=1"_s, u"iFK_GrupoEmpresas=10"_s, u"sConsolidado='S'"_s,
                           u"dVencimentoInicial='30.12.1899'"_s, u"dVencimentoFinal='30.12.1899'"_s,
                           u"dEmissaoInicial='30.12.1899'"_s, u"dEmissaoFinal='30.12.1899'"_s,
                           u"iFK_StatusParcPagarReceber=12"_s, u"sVencidos='S'"_s, u"sAVencer='N'"_s,
                           u"iFK_Cliente=100"_s, u"iFK_Vendedor=0"_s}));
    EXPECT_EQ(TituloTitulosPorVendedor(f),
              u"Titulos por Vendedor  - DUPL.DESCONTADA Vcto:  a  Emissao:  a  Cliente:ACME LTDA"_s);
    // The description and the client name remain filled in. Both must vanish from the title
    // because the code is no longer 2 and the entity key is 0, so the texts alone never decide.
    f.CodigoStatus = 1;
    f.Entidade = 0;
    EXPECT_EQ(TituloTitulosPorVendedor(f), u"Titulos por Vendedor  Vcto:  a  Emissao:  a "_s);
}

// Side 'P' gives "Fornecedor" in the title. Unlike the other titles here, this one writes its
// dates with four-digit years.
TEST(ParametrosConsultas, RazaoAuxiliar) {
    TFiltroConsulta f = Base("P");
    f.Entidade = 100;
    f.NomeEntidade = u"ACME LTDA"_s;
    // Affects only sCreditosEntidade; sTitulos keeps its default 'S'.
    f.IncluiCreditos = false;
    f.DataInicial = D(2026, 1, 15);
    f.DataFinal = D(2026, 2, 14);
    EXPECT_EQ(ParametrosRazaoAuxiliar(f),
              (QStringList{u"iFK_Empresas=1"_s, u"iFK_GrupoEmpresas=10"_s, u"iFK_Entidades=100"_s,
                           u"sPagarReceber='P'"_s, u"sCreditosEntidade='N'"_s, u"sTitulos='S'"_s,
                           u"sConsolidado='N'"_s, u"dInicial='15.01.2026'"_s, u"dFinal='14.02.2026'"_s}));
    EXPECT_EQ(TituloRazaoAuxiliar(f), u"Razão Auxiliar Fornecedor ACME LTDA - 15/01/2026 a 14/02/2026"_s);
}

// The three dimensions share one layout of 18 lines: flags at 0 to 2, dates at 3 to 8, company,
// group, side and consolidation at 9 to 12, the range at 13 and 14, and entity and document type
// at 15 to 17.
TEST(ParametrosConsultas, PagRecPorDimensao) {
    struct Case {
        TDimensaoPagRec dimensao;
        const char* lado;
        // Only the prefix varies: i for the numeric codes of cost centres and areas, s for the
        // text codes of classes.
        const char *inicial, *final; // the range lines expected
        const char* titulo;
    };
    const Case cases[] = {
        {TDimensaoPagRec::CentroCusto, "P",
         "iCodigoInicial=", "iCodigoFinal=", "Contas a Pagar por Centro de Custos "},
        {TDimensaoPagRec::Areas, "R", "iCodigoInicial=", "iCodigoFinal=", "Contas a Receber por Áreas "},
        {TDimensaoPagRec::ClassFinan, "P",
         "sCodigoInicial=", "sCodigoFinal=", "Contas a Pagar por Classificação Financeira "},
    };
    for (const Case& c : cases) {
        const TFiltroConsulta f = Base(c.lado);
        const QStringList l = ParametrosPagRecDimensao(c.dimensao, f);
        // Stops the test if the list is short, before the fixed positions are read.
        ASSERT_EQ(l.size(), 18);
        EXPECT_EQ(l.mid(0, 3), (QStringList{u"Liquidado='S'"_s, u"Vencidos='S'"_s, u"AVencer='S'"_s}));
        EXPECT_EQ(l[3], u"DataEmissaoInicial='30.12.1899'"_s);
        EXPECT_EQ(l[8], u"DataBaixaFinal='30.12.1899'"_s);
        EXPECT_EQ(l.mid(9, 4), (QStringList{u"FK_Empresas=1"_s, u"FK_GrupoEmpresas=10"_s,
                                            u"PagarReceber='"_s + QString::fromLatin1(c.lado) + u"'"_s,
                                            u"sConsolidado='N'"_s}));
        // no range chosen: both range lines empty
        EXPECT_EQ(l[13], QString::fromLatin1(c.inicial));
        EXPECT_EQ(l[14], QString::fromLatin1(c.final));
        EXPECT_EQ(l.mid(15), (QStringList{u"iFK_Entidades=0"_s, u"FK_TipoDocumento=0"_s,
                                          u"ApenasTpDocNaoDefinido='N'"_s}));
        // The expected titles end in a space even though no range follows.
        EXPECT_EQ(TituloPagRecDimensao(c.dimensao, f), QString::fromUtf8(c.titulo));
    }
}

// Numeric and text bounds are filled together, so the result shows that the dimension chooses
// between them: cost centre sends 3 and 12 unquoted, and class sends the quoted texts.
TEST(ParametrosConsultas, CodigosDaFaixaNumerosOuTextoComAspasDobradas) {
    TFiltroConsulta f = Base("R");
    f.CodigoInicialNumero = 3;
    f.CodigoFinalNumero = 12;
    f.CodigoInicialTexto = u"1.01"_s;
    // A quote inside the code must be doubled to stay within the SQL string: 9'9 becomes '9''9'.
    f.CodigoFinalTexto = u"9'9"_s;
    f.EmissaoInicial = D(2026, 4, 1);
    // Emission has only a start and settlement only an end, so the title must show each with its
    // other side blank. The due range, with neither, is left out.
    f.BaixaFinal = D(2026, 4, 30);
    f.Liquidados = false;
    f.TipoDocumento = 1;
    const QStringList cc = ParametrosPagRecDimensao(TDimensaoPagRec::CentroCusto, f);
    EXPECT_EQ(cc[13], u"iCodigoInicial=3"_s);
    EXPECT_EQ(cc[14], u"iCodigoFinal=12"_s);
    EXPECT_EQ(cc[0], u"Liquidado='N'"_s);
    EXPECT_EQ(cc[3], u"DataEmissaoInicial='01.04.2026'"_s);
    EXPECT_EQ(cc[16], u"FK_TipoDocumento=1"_s);
    const QStringList classes = ParametrosPagRecDimensao(TDimensaoPagRec::ClassFinan, f);
    EXPECT_EQ(classes[13], u"sCodigoInicial='1.01'"_s);
    EXPECT_EQ(classes[14], u"sCodigoFinal='9''9'"_s);
    // either bound of a range brings the range to the title, the empty one blank
    EXPECT_EQ(TituloPagRecDimensao(TDimensaoPagRec::Areas, f),
              u"Contas a Receber por Áreas  Emissao: 01/04/26 a  Baixa:  a 30/04/26"_s);
}

// Fixes the descriptor values that other data depends on, so a change to the table fails here
// first.
TEST(ParametrosConsultas, DescritoresDasDimensoes) {
    // the rights rows are keyed by these names as the system has them
    EXPECT_EQ(QString::fromUtf16(DescritorDimensao(TDimensaoPagRec::CentroCusto).DireitoPagar),
              u"SelRelSaldoCreditoFornecedor"_s);
    EXPECT_EQ(QString::fromUtf16(DescritorDimensao(TDimensaoPagRec::Areas).DireitoReceber),
              u"SelRelTituloReceberPorCentroCusto"_s);
    EXPECT_EQ(QString::fromUtf16(DescritorDimensao(TDimensaoPagRec::ClassFinan).DireitoPagar),
              u"SelRelTituloPagarPorClassFinan"_s);
    // The fixture in FSelConTitulosTest.cpp makes sure reports 108, 109 and 110 exist, so a change
    // to these numbers has to be made there as well.
    EXPECT_EQ(DescritorDimensao(TDimensaoPagRec::CentroCusto).RelatorioSql, 108);
    EXPECT_EQ(DescritorDimensao(TDimensaoPagRec::ClassFinan).RelatorioSql, 109);
    EXPECT_EQ(DescritorDimensao(TDimensaoPagRec::Areas).RelatorioSql, 110);
}

} // namespace
