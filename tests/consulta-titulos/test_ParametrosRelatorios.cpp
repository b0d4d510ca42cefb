// The parameter lines and titles of the five report selections, compared with literal text.
#include "payables/ParametrosRelatorios.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_parametros_relatorios {

using namespace Qt::StringLiterals;

namespace {

// Most tests here start from Base, override the fields under test and pass the filter to a
// Parametros function, a Titulo function or both. The resulting list or string must equal the
// literal exactly, so line order, key spelling, letter case and blanks are all part of what is
// fixed. The remaining tests check the status presets and the joined key list. This constant plays
// the part of today and is passed to TituloRelTitulos, which keeps the results independent of the
// clock.
const TDateTime kHoje = EncodeDate(2026, 12, 14);

// DataBase is set equal to kHoje, so a title built from an unchanged base filter shows no base
// date. The group is nonzero because consolidation depends on it. Lado takes P or R for titles,
// but F or C for credits.
TFiltroRelatorio Base(const char* lado) {
    TFiltroRelatorio f;
    f.Lado = QString::fromLatin1(lado);
    f.Empresa = 1;
    f.GrupoEmpresas = 10;
    f.DataBase = kHoje;
    return f;
}

TEST(ParametrosRelatorios, TitulosLiquidadoSemDatas) {
    TFiltroRelatorio f = Base("P");
    f.Status = CaixasDoPreset(TPresetStatus::Liquidado);
    // An empty date is still sent, as 30.12.1899, the zero day of TDateTime. No date line is ever
    // dropped from this list.
    f.DataBase = DataVazia;
    f.Entidade = 77;
    f.Banco = 5;
    f.DescricaoBanco = u"BANCO X"_s;
    const QStringList esperado = {
        u"IFK_Empresas=1"_s,
        u"iFK_GrupoEmpresas=10"_s,
        u"sTipo='P'"_s,
        u"dEmissaoInicial='30.12.1899'"_s,
        u"dEmissaoFinal='30.12.1899'"_s,
        u"dVctoInicial='30.12.1899'"_s,
        u"dVctoFinal='30.12.1899'"_s,
        u"dLctoInicial='30.12.1899'"_s,
        u"dLctoFinal='30.12.1899'"_s,
        u"DataBase='30.12.1899'"_s,
        u"sConsolidado='N'"_s,
        u"sVencidos='S'"_s,
        u"sAVencer='S'"_s,
        u"sEmAberto='N'"_s,
        u"sDuplDescontada='N'"_s,
        u"sDevDuplDescontada='N'"_s,
        u"sCobranca='N'"_s,
        u"sDevCobranca='N'"_s,
        u"sProtesto='N'"_s,
        u"sRenegociado='N'"_s,
        u"sCancelado='N'"_s,
        u"sPerda='N'"_s,
        u"sParcialmenteBaixado='S'"_s,
        u"sLiquidado='S'"_s,
        u"sApenasTpDocNaoDefinido='N'"_s,
        u"iFK_Entidades=77"_s,
        u"iFK_TipoPagamentoRecebimento=0"_s,
        u"iFK_ContaCorrente=0"_s,
        u"iFK_TipoCobranca=0"_s,
        u"iFK_CondicaoPagamento=0"_s,
        u"iFK_Historico=0"_s,
        u"iFK_TipoDocumento=0"_s,
        u"iFK_Bancos=5"_s,
    };
    // The differing base date brings in the "Base:" label, but being empty it adds no digits after
    // it.
    EXPECT_EQ(ParametrosRelTitulos(f), esperado);
    // no date range in the title; an empty base date is not today
    EXPECT_EQ(TituloRelTitulos(f, kHoje), u"Titulos a Pagar Base: Bco: BANCO X"_s);
}

TEST(ParametrosRelatorios, PresetsDosStatus) {
    const TCaixasStatus aberto = CaixasDoPreset(TPresetStatus::EmAberto);
    // The values are positional: the first six boxes and the tenth are on. Reordering the boxes
    // changes the meaning of this literal without a compile error.
    const TCaixasStatus esperado = {true, true, true, true, true, true, false, false, false, true, false};
    EXPECT_EQ(aberto, esperado);
    TCaixasStatus todas;
    todas.fill(true);
    EXPECT_EQ(CaixasDoPreset(TPresetStatus::Todas), todas);
}

TEST(ParametrosRelatorios, ReceberSempreBancoZeroETituloComFaixas) {
    TFiltroRelatorio f = Base("R");
    f.Banco = 5; // left over from a payables run: never sent for receivables
    f.Consolidado = true;
    f.VctoInicial = EncodeDate(2026, 1, 1);
    f.VctoFinal = EncodeDate(2026, 1, 31);
    f.EmissaoInicial = EncodeDate(2025, 12, 1); // no final: no range in the title
    f.OcorrenciaInicial = EncodeDate(2026, 2, 1);
    f.OcorrenciaFinal = EncodeDate(2026, 2, 28);
    f.ContaCorrente = 3;
    f.TextoConta = u"12345-6"_s;
    f.TipoCobranca = 4;
    f.DescricaoTipoCobranca = u"CARTEIRA"_s;
    f.DescricaoBanco = u"BANCO X"_s;
    const QStringList p = ParametrosRelTitulos(f);
    // Using last() also fixes iFK_Bancos as the closing line of the list.
    EXPECT_EQ(p.last(), u"iFK_Bancos=0"_s);
    EXPECT_TRUE(p.contains(u"sConsolidado='S'"_s));
    EXPECT_TRUE(p.contains(u"dVctoInicial='01.01.2026'"_s));
    // A start date without an end is still sent as a parameter, although the title leaves the
    // range out.
    EXPECT_TRUE(p.contains(u"dEmissaoInicial='01.12.2025'"_s));
    // Title dates use a two-digit year and slashes, parameter dates four digits and dots. "Base:"
    // is absent because DataBase equals kHoje, and the bank description is left out for
    // receivables even though it is filled in.
    EXPECT_EQ(TituloRelTitulos(f, kHoje),
              u"Titulos a Receber Vcto: 01/01/26 a 31/01/26 Ocorr.: 01/02/26 a 28/02/26 Conta: 12345-6 "
              "T.Cobr: CARTEIRA"_s);
}

TEST(ParametrosRelatorios, EmpresaSemGrupoMandaConsolidadoN) {
    TFiltroRelatorio f = Base("P");
    // Consolidation needs a group: with GrupoEmpresas 0 the flag goes out as 'N' although
    // Consolidado is true. With group 10 the same flag gives 'S' in the receivables test.
    f.GrupoEmpresas = 0;
    f.Consolidado = true;
    EXPECT_TRUE(ParametrosRelTitulos(f).contains(u"sConsolidado='N'"_s));
    EXPECT_TRUE(ParametrosRelTitulos(f).contains(u"iFK_GrupoEmpresas=0"_s));
}

TEST(ParametrosRelatorios, BaseDiferenteDeHojeVaiAoTitulo) {
    TFiltroRelatorio f = Base("P");
    f.DataBase = EncodeDate(2026, 12, 31);
    f.Banco = 2;
    f.DescricaoBanco = u"BANCO Y"_s;
    // No blank follows "Base:" when a date is printed.
    EXPECT_EQ(TituloRelTitulos(f, kHoje), u"Titulos a Pagar Base:31/12/26 Bco: BANCO Y"_s);
}

TEST(ParametrosRelatorios, PorOcorrencia) {
    TFiltroRelatorio f = Base("R");
    f.StatusParcela = 8;
    f.DescricaoStatus = u"Cancelado"_s;
    f.OcorrenciaInicial = EncodeDate(2026, 3, 1);
    f.OcorrenciaFinal = EncodeDate(2026, 3, 31);
    f.TipoDocumento = 9;
    f.Banco = 5;
    // Banco is 5 in the filter, yet iFK_Bancos must be 0, the same rule for receivables as in
    // ParametrosRelTitulos.
    const QStringList esperado = {
        u"iFK_Empresas=1"_s,
        u"iFK_GrupoEmpresas=10"_s,
        u"sTipo='R'"_s,
        u"dEmissaoInicial='30.12.1899'"_s,
        u"dEmissaoFinal='30.12.1899'"_s,
        u"dVctoInicial='30.12.1899'"_s,
        u"dVctoFinal='30.12.1899'"_s,
        u"dLctoInicial='30.12.1899'"_s,
        u"dLctoFinal='30.12.1899'"_s,
        u"dOcorrenciaInicial='01.03.2026'"_s,
        u"dOcorrenciaFinal='31.03.2026'"_s,
        u"sConsolidado='N'"_s,
        u"sApenasTpDocNaoDefinido='N'"_s,
        u"iFK_StatusParcPagarReceber=8"_s,
        u"iFK_Entidades=0"_s,
        u"iFK_TipoPagamentoRecebimento=0"_s,
        u"iFK_ContaCorrente=0"_s,
        u"iFK_TipoCobranca=0"_s,
        u"iFK_CondicaoPagamento=0"_s,
        u"iFK_Historico=0"_s,
        u"iFK_TipoDocumento=9"_s,
        u"iFK_Bancos=0"_s,
    };
    EXPECT_EQ(ParametrosRelTitulosPorOcorrencia(f), esperado);
    EXPECT_EQ(TituloRelTitulosPorOcorrencia(f),
              u"Titulos a Receber Por Ocorrências - Cancelado Ocorr.: 01/03/26 a 31/03/26"_s);
    // Status 1 adds no description to the title, even with DescricaoStatus filled in, whereas
    // status 8 above adds " - Cancelado".
    f.StatusParcela = 1;
    f.DescricaoStatus = u"Em Aberto"_s;
    EXPECT_EQ(TituloRelTitulosPorOcorrencia(f),
              u"Titulos a Receber Por Ocorrências Ocorr.: 01/03/26 a 31/03/26"_s);
}

TEST(ParametrosRelatorios, BaixasComBrancoAntesDaAspa) {
    TFiltroRelatorio f = Base("P");
    f.PagtoInicial = EncodeDate(2026, 5, 1);
    f.PagtoFinal = EncodeDate(2026, 5, 31);
    f.TipoPagamento = 6;
    f.ContaCorrente = 3;
    f.TextoConta = u"999-1"_s;
    f.ApenasTpDocNaoDefinido = true;
    // The blank in "sTipo= 'P'" is expected only in this selection. The keys iFK_TipoPgtoRecbto
    // and iFK_Conta also differ from the names used in the title lists, so lines cannot be shared
    // between them.
    const QStringList esperado = {
        u"iFK_Empresas=1"_s,
        u"iFK_GrupoEmpresas=10"_s,
        u"sTipo= 'P'"_s,
        u"sConsolidado='N'"_s,
        u"iFK_TipoPgtoRecbto=6"_s,
        u"iFK_Conta=3"_s,
        u"iFK_Entidades=0"_s,
        u"dVctoInicial='30.12.1899'"_s,
        u"dVctoFinal='30.12.1899'"_s,
        u"dPagtoInicial='01.05.2026'"_s,
        u"dPagtoFinal='31.05.2026'"_s,
        u"iFK_TipoCobranca=0"_s,
        u"iFK_TipoDocumento=0"_s,
        u"sApenasTpDocNaoDefinido='S'"_s,
        u"iFK_Bancos=0"_s,
    };
    EXPECT_EQ(ParametrosRelBaixaTitulos(f), esperado);
    EXPECT_EQ(TituloRelBaixaTitulos(f), u"Relação de Baixas de 01/05/26 a 31/05/26 Conta: 999-1"_s);
}

TEST(ParametrosRelatorios, BaixasPorVendedor) {
    TFiltroRelatorio f = Base("R");
    f.Consolidado = true;
    f.Vendedor = 12;
    f.Entidade = 40;
    f.VctoInicial = EncodeDate(2026, 1, 1);
    f.VctoFinal = EncodeDate(2026, 1, 31);
    // This selection has no sTipo line, and its date keys are spelled out as dVencimento and
    // dPagamento.
    const QStringList esperado = {
        u"iFK_Empresas=1"_s,
        u"iFK_GrupoEmpresas=10"_s,
        u"sConsolidado='S'"_s,
        u"iFK_Entidades=40"_s,
        u"iFK_Vendedor=12"_s,
        u"dVencimentoInicial='01.01.2026'"_s,
        u"dVencimentoFinal='31.01.2026'"_s,
        u"dPagamentoInicial='30.12.1899'"_s,
        u"dPagamentoFinal='30.12.1899'"_s,
    };
    EXPECT_EQ(ParametrosRelBaixaPorVendedor(f), esperado);
    // The two blanks before "Vcto:" are part of the expected text. The empty payment range adds
    // nothing to the title.
    EXPECT_EQ(TituloRelBaixaPorVendedor(f), u"Baixas por Vendedor  Vcto: 01/01/26 a 31/01/26"_s);
}

TEST(ParametrosRelatorios, LancamentosCreditos) {
    TFiltroRelatorio f = Base("F");
    f.Entidade = 100;
    f.DataInicial = EncodeDate(2026, 8, 1);
    f.DataFinal = EncodeDate(2026, 8, 31);
    // Only five lines are sent: the group and base date that Base fills in do not appear.
    const QStringList esperado = {
        u"iFK_Empresas=1"_s,          u"iFK_Entidades=100"_s,
        u"sClienteFornecedor='F'"_s,  u"dDataInicial='01.08.2026'"_s,
        u"dDataFinal='31.08.2026'"_s,
    };
    EXPECT_EQ(ParametrosRelLancamentosCreditos(f), esperado);
    EXPECT_EQ(TituloRelLancamentosCreditos(f),
              u"Lançamentos de Créditos de Fornecedores de: 01/08/26 até: 31/08/26"_s);
    // Only the side changes, which switches the title from Fornecedores to Clientes.
    f.Lado = u"C"_s;
    EXPECT_EQ(TituloRelLancamentosCreditos(f),
              u"Lançamentos de Créditos de Clientes de: 01/08/26 até: 31/08/26"_s);
}

TEST(ParametrosRelatorios, LadoDesconhecidoRecusado) {
    TFiltroRelatorio f = Base("P");
    // Lado is written between quotes in the parameter line, so a value with its own quotes would
    // end the text early. Both builders must throw instead of returning a list.
    f.Lado = u"P' or '1'='1"_s;
    EXPECT_THROW(ParametrosRelTitulos(f), Exception);
    EXPECT_THROW(ParametrosRelLancamentosCreditos(f), Exception);
}

TEST(ParametrosRelatorios, ChavesDasDuplicatas) {
    EXPECT_EQ(ParametroPksParcelas({11, 12, 30}), u"PksParcelas=11,12,30"_s);
    // An empty list still yields the key and the equals sign, with nothing after it.
    EXPECT_EQ(ParametroPksParcelas({}), u"PksParcelas="_s);
}

} // namespace

} // namespace teste_parametros_relatorios
