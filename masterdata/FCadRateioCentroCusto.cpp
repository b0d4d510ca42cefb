#include "masterdata/FCadRateioCentroCusto.h"

using namespace Qt::StringLiterals;

namespace {
TDefRateio DefinicaoRateioCentroCusto() {
    TDefRateio d;
    d.Nome = u"CadRateioCentroCusto"_s;
    d.Titulo = u"Rateio Centro Custo"_s;
    d.Modulo = u"DmCadRateioCentroCustos"_s;
    d.Provider = u"dspCadRateioCentroCustos"_s;
    d.Tabela = u"RateioCentroCusto"_s;
    d.TabelaNumeracao = u"RATEIO CENTRO CUSTO"_s;
    d.Generator = u"G_RATEIOCENTROCUSTO"_s;
    d.GeneratorLinhas = u"G_PERCENTUALRATEIOCENTROCUSTO"_s;
    d.Detalhe = u"QPercRateioCentroCustos"_s;
    d.CampoLink = u"FK_RATEIOCENTROCUSTO"_s;
    d.CampoItem = u"FK_CENTROCUSTO"_s;
    d.CampoPercentual = u"PERCENTUAL"_s;
    d.CodigoItem = u"CODIGOCENTROCUSTO"_s;
    d.DescricaoItem = u"DESCRICAOCENTROCUSTO"_s;
    d.TabelaItem = u"CentroCusto"_s;
    d.ColunaCodigoItem = u"CODIGOCENTROCUSTO"_s;
    d.NomeLookup = u"DbLCBCentroCusto"_s;
    d.LegendaItem = u"Centro de Custo"_s;
    d.SqlLookup =
        u"Select C.PK, C.CODIGOCENTROCUSTO, C.DESCRICAO From CENTROCUSTO C Where (C.FK_EMPRESAS = "
        ":FK_EMPRESAS or C.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and C.ATIVO = 'S' and ClausulaLookup"_s;
    d.AliasItem = u"C"_s;
    d.AberturaItem = u"AbreCadCentroCusto"_s;
    d.PercentualObrigatorio = true;
    d.AberturaRelatorio = u"AbreSelRelatorioRateioCentroCusto"_s;
    return d;
}
} // namespace

TCadRateioCentroCusto::TCadRateioCentroCusto(QWidget* owner) : TCadRateioBase(owner, DefinicaoRateioCentroCusto()) {}

int AbreCadRateioCentroCusto(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadRateioCentroCusto(Owner), Pk);
}
