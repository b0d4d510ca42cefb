#include "masterdata/FCadRateioAreasEmpresa.h"

using namespace Qt::StringLiterals;

namespace {
TDefRateio DefinicaoRateioAreasEmpresa() {
    TDefRateio d;
    d.Nome = u"CadRateioAreasEmpresa"_s;
    d.Titulo = u"Rateio Áreas Empresa"_s;
    d.Modulo = u"DmCadRateioAreas"_s;
    d.Provider = u"dspCadRateioAreas"_s;
    d.Tabela = u"RateioAreasEmpresa"_s;
    d.TabelaNumeracao = u"RATEIO EMPRESAS"_s;
    d.Generator = u"G_RATEIOAREASEMPRESA"_s;
    d.GeneratorLinhas = u"G_PERCRATEIOAREASEMPRESA"_s;
    d.Detalhe = u"QPercRateioAreas"_s;
    d.CampoLink = u"FK_RATEIOAREASEMPRESA"_s;
    d.CampoItem = u"FK_AREASEMPRESA"_s;
    d.CampoPercentual = u"PERCENTUALRATEIO"_s;
    d.CodigoItem = u"CODIGOAREAS"_s;
    d.DescricaoItem = u"DESCRICAOAREAS"_s;
    d.TabelaItem = u"Areas"_s;
    d.ColunaCodigoItem = u"CODIGO"_s;
    d.NomeLookup = u"DbLCBAreas"_s;
    d.LegendaItem = u"Área"_s;
    d.SqlLookup = u"Select A.PK, A.CODIGO, A.DESCRICAO From AREAS A Where (A.FK_EMPRESAS = :FK_EMPRESAS or "
                  "A.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and A.ATIVO = 'S' and ClausulaLookup"_s;
    d.AliasItem = u"A"_s;
    d.AberturaItem = u"AbreCadAreas"_s;
    d.ConsultaItem = u"AbreSelAreaEmpresa"_s;
    d.PercentualObrigatorio = false;
    d.AberturaRelatorio = u"AbreSelRelatorioRateioAreasEmpresa"_s;
    return d;
}
} // namespace

TCadRateioAreasEmpresa::TCadRateioAreasEmpresa(QWidget* owner) : TCadRateioBase(owner, DefinicaoRateioAreasEmpresa()) {}

int AbreCadRateioAreasEmpresa(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadRateioAreasEmpresa(Owner), Pk);
}
