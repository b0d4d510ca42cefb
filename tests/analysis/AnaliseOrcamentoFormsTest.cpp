// Budget-versus-actual selections, analysis and report parameters, end to end through the server.
#include "FixtureEmpresas.h"
#include "analysis/FAnaliseOrcamento.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QChartView>
#include <QCoreApplication>
#include <QComboBox>
#include <QImage>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

Currency R(const char* v) {
    return *Currency::FromString(QString::fromLatin1(v));
}

class AnaliseOrcamentoTeste : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        for (const auto& [pk, codigo, nome] : {std::tuple{51, 12, "Vendas"}, {52, 30, "Compras"}, {53, 4, "Frota"}})
            Executa(u"insert into AREAS (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO, ATIVO) values (%1, 10, %2, '%3', 'S')"_s
                        .arg(pk)
                        .arg(codigo)
                        .arg(QLatin1String(nome)));
        Executa(u"insert into CLASSFINANCEIRA (PK, FK_GRUPOEMPRESAS, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO) "
                "values (61, 10, '1.001', 'Receita O''Brien', 'S')"_s);
        DefineExecutorSelRelatorio([this](QObject*, int pk, const QString& t, const QStringList& p) {
            layout_ = pk;
            titulo_ = t;
            parametros_ = p;
        });
    }
    void TearDown() override {
        DefineExecutorSelRelatorio({});
        TSelGraficoAnaliseOrc::AbreAnalise = AbreConAnaliseOrc;
        EmpresasTeste::TearDown();
    }
    static void Periodo(TSelAnaliseOrc& f, const QString& inicial, const QString& final) {
        f.EDPeriodoInicial->SetAsDateString(inicial);
        f.EDPeriodoFinal->SetAsDateString(final);
    }
    int layout_ = 0;
    QString titulo_;
    QStringList parametros_;
};

TEST_F(AnaliseOrcamentoTeste, SelecaoDoGraficoPassaCodigosDasLinhasPeriodoEBase) {
    TSelGraficoAnaliseOrc f(nullptr, DimensaoAnaliseOrc(u"Areas"));
    f.show();
    // the initial lookup on the first code, the final on the last
    EXPECT_EQ(f.DbLCCodigoInicial->GetAsTextSemLiterais().trimmed(), u"4"_s);
    EXPECT_EQ(f.DbLCCodigoFinal->GetAsTextSemLiterais().trimmed(), u"30"_s);
    EXPECT_FALSE(f.Grafico()); // periods required
    Periodo(f, u"01/01/2025"_s, u"31/12/2025"_s);
    f.RbVencimento->setChecked(true);
    TParametrosAnaliseOrc recebidos;
    TSelGraficoAnaliseOrc::AbreAnalise = [&](QWidget*, const TDimensaoAnaliseOrc&, const TParametrosAnaliseOrc& p) {
        recebidos = p;
    };
    ASSERT_TRUE(f.Grafico());
    EXPECT_EQ(recebidos.CodigoInicial, u"4"_s);
    EXPECT_EQ(recebidos.CodigoFinal, u"30"_s);
    EXPECT_EQ(recebidos.MesInicial, 1);
    EXPECT_EQ(recebidos.AnoFinal, 2025);
    EXPECT_EQ(recebidos.MesFinal, 12);
    EXPECT_EQ(recebidos.EmissaoOuVcto, u"V"_s);
}

// A company of a group forecasts on its own codes and on the group's: the selections of the
// charts and of the reports offer both, as the forecast form does, and no other company's.
TEST_F(AnaliseOrcamentoTeste, EmpresaDoGrupoVeCodigosDoGrupoEDaEmpresa) {
    Executa(
        u"insert into AREAS (PK, FK_EMPRESAS, CODIGO, DESCRICAO, ATIVO) values (54, 1, 40, 'Loja', 'S')"_s);
    Executa(
        u"insert into AREAS (PK, FK_EMPRESAS, CODIGO, DESCRICAO, ATIVO) values (55, 3, 45, 'Avulsa', 'S')"_s);
    Executa(
        u"insert into CLASSFINANCEIRA (PK, FK_EMPRESAS, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, TITULOGRUPO) "
        "values (62, 1, '2.001', 'Despesa da matriz', 'S', 'N')"_s);
    const auto oferecidos = [](TCvDbLookupComboBox* c) {
        c->DropDown();
        QStringList l;
        TClientDataSet* ds = c->DataSetLookup();
        for (ds->First(); !ds->Eof(); ds->Next())
            l << ds->Fields(1)->AsString().trimmed();
        c->FechaLista(false);
        l.sort();
        return l;
    };
    {
        TSelGraficoAnaliseOrc f(nullptr, DimensaoAnaliseOrc(u"Areas"));
        MostraJanela(f);
        EXPECT_EQ(oferecidos(f.DbLCCodigoInicial), (QStringList{u"12"_s, u"30"_s, u"4"_s, u"40"_s}));
        EXPECT_EQ(f.DbLCCodigoFinal->GetAsTextSemLiterais().trimmed(), u"40"_s);
    }
    {
        TSelConAnaliseOrc f(nullptr, DimensaoAnaliseOrc(u"ClassFinanceira"));
        MostraJanela(f);
        EXPECT_EQ(oferecidos(f.DbLCCodigoFinal), (QStringList{u"1.001"_s, u"2.001"_s}));
    }
}

TEST_F(AnaliseOrcamentoTeste, RelatorioParametrosETituloPorDimensao) {
    {
        TSelConAnaliseOrc f(nullptr, DimensaoAnaliseOrc(u"Areas"));
        f.show();
        Periodo(f, u"01/01/2025"_s, u"01/12/2025"_s);
        f.RbVencimento->setChecked(true);
        EXPECT_EQ(f.TituloRelatorio(), u"Análise Orçamentária Áreas 01/2025 a 12/2025 por Vencimento"_s);
        EXPECT_EQ(f.ParametrosRelatorio(),
                  QStringList({u"iFK_Empresas=1"_s, u"iFK_GrupoEmpresas=10"_s, u"iAreaInicial=4"_s, u"iAreaFinal=30"_s,
                               u"iMesInicial=01"_s, u"iMesFinal=12"_s, u"iAnoInicial=2025"_s, u"iAnoFinal=2025"_s,
                               u"sEmissaoOuVcto='V'"_s}));
        Fotografa(&f, u"SelConAnaliseOrcAreas"_s);
    }
    {
        TSelConAnaliseOrc f(nullptr, DimensaoAnaliseOrc(u"ClassFinanceira"));
        f.show();
        Periodo(f, u"01/03/2024"_s, u"01/03/2024"_s);
        const QStringList p = f.ParametrosRelatorio();
        // the class code of the chosen row, quoted with its quote doubled
        EXPECT_EQ(p[2], u"sClassFinanInicial='1.001'"_s);
        EXPECT_EQ(p[8], u"sEmissaoOuVcto='E'"_s);
        EXPECT_EQ(f.TituloRelatorio(),
                  u"Análise Orçamentária Classificação Financeira 03/2024 a 03/2024 por Emissão"_s);
        EXPECT_EQ(CodigoEntreAspas(u"O'B"_s), u"'O''B'"_s);
    }
}

TEST_F(AnaliseOrcamentoTeste, AnaliseSinteticaEAnaliticaDasPrevisoes) {
    const auto previsao = [&](int area, int mes, const char* valor) {
        Executa(u"insert into PREVISAOAREAS (FK_EMPRESAS, FK_AREAS, ANO, MES, VALORPREVISTO) values (1, %1, 2025, %2, %3)"_s
                    .arg(area)
                    .arg(mes)
                    .arg(QLatin1String(valor)));
    };
    previsao(51, 1, "100.00");
    previsao(52, 1, "50.25");
    previsao(51, 2, "10.00");
    TParametrosAnaliseOrc p;
    p.CodigoInicial = u"1"_s;
    p.CodigoFinal = u"99"_s;
    p.MesInicial = 1;
    p.MesFinal = 12;
    p.AnoInicial = p.AnoFinal = 2025;
    TConAnaliseOrc f(nullptr, DimensaoAnaliseOrc(u"Areas"), p);
    f.show();
    const TAnaliseOrc& a = f.Analise();
    ASSERT_GE(a.Sintetica.size(), 2u);
    EXPECT_EQ(a.Sintetica[0].MesAno, u"01/25"_s);
    EXPECT_EQ(a.Sintetica[0].Previsto, R("150.25"));
    EXPECT_TRUE(f.EixoNoZero(true));
    ASSERT_GE(f.CBCodigos->count(), 2);
    EXPECT_EQ(f.CBCodigos->itemText(f.CBCodigos->findData(u"12"_s)), u"000012 - Vendas"_s);
    QCoreApplication::processEvents();
    Fotografa(&f, u"ConAnaliseOrcAreas"_s);
    f.MostraCodigo(f.CBCodigos->findData(u"12"_s));
    ASSERT_FALSE(f.Analitica().empty());
    EXPECT_EQ(f.Analitica()[0].Previsto, R("100.00"));
    EXPECT_TRUE(f.GraficoAnalitico->chart()->title().endsWith(u"000012 - Vendas"_s));
    EXPECT_TRUE(f.GraficoSintetico->chart()->title().contains(u" - por Emissão"_s));
    f.Paginas->setCurrentIndex(1);
    QCoreApplication::processEvents();
    Fotografa(&f, u"ConAnaliseOrcAreas_Analitico"_s);
    QTemporaryDir dir;
    ASSERT_TRUE(f.SalvaGrafico(false, dir.filePath(u"Analise"_s)));
    EXPECT_FALSE(QImage(dir.filePath(u"Analise.bmp"_s)).isNull());
}

TEST_F(AnaliseOrcamentoTeste, FaixaSemLinhasDeixaTudoVazio) {
    TParametrosAnaliseOrc p;
    p.CodigoInicial = u"500"_s;
    p.CodigoFinal = u"600"_s;
    p.MesInicial = p.MesFinal = 1;
    p.AnoInicial = p.AnoFinal = 2025;
    TConAnaliseOrc f(nullptr, DimensaoAnaliseOrc(u"Areas"), p);
    f.show();
    EXPECT_TRUE(f.Analise().Sintetica.empty());
    EXPECT_EQ(f.CBCodigos->count(), 0);
    EXPECT_FALSE(f.EixoNoZero(true));
    EXPECT_FALSE(f.EixoNoZero(false));
    f.Navega(1); // nothing to move over
}

} // namespace
