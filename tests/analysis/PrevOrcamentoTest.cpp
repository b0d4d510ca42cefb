// The budget forecast forms end to end through the server: spread and save, months typed back to
// zero, saving twice, a save refused by the database, group titles and the read-only months of a
// company that budgets by class × cost centre.
#include "FixtureEmpresas.h"
#include "analysis/FPrevOrcamento.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditNum.h"
#include "framework/LibDMLumetra.h"

#include <QPushButton>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_prev_orcamento {

using namespace Qt::StringLiterals;

namespace {

Currency R(const char* v) {
    return *Currency::FromString(QString::fromLatin1(v));
}

class PrevOrcamentoTeste : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        Executa(u"insert into AREAS (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO, ATIVO) values (50, 10, 12, 'Vendas', 'S')"_s);
    }
    int Linhas(int ano = 2026) {
        return Conta(u"select count(*) from PREVISAOAREAS where FK_EMPRESAS = 1 and FK_AREAS = 50 and ANO = %1"_s.arg(ano));
    }
    QString Mes(int mes) {
        return Valor(u"select VALORPREVISTO from PREVISAOAREAS where FK_AREAS = 50 and ANO = 2026 and MES = %1"_s.arg(mes))
            .toString();
    }
    void Seleciona(TPrevOrcamento& f, int ano = 2026) {
        f.ENAno->SetAsInteger(ano);
        f.Lookups[0]->AtribuiChave(50);
        ASSERT_TRUE(f.Pesquisa());
    }
};

TEST_F(PrevOrcamentoTeste, RateioGravaDozeMesesQueSomamOValorAnual) {
    TPrevOrcamento f(nullptr, DimensaoPrevOrc(u"PrevOrcAreas"));
    f.show();
    EXPECT_FALSE(f.PDados->isEnabled());
    Seleciona(f);
    EXPECT_TRUE(f.Editando());
    EXPECT_FALSE(f.PSelecao->isEnabled());
    f.ENValorTotal->SetAsCurrency(R("1000.00"));
    f.Rateio();
    EXPECT_EQ(f.ENMeses[0]->AsCurrency(), R("83.33"));
    EXPECT_EQ(f.ENMeses[11]->AsCurrency(), R("83.37"));
    Fotografa(&f, u"PrevOrcAreas"_s);
    ASSERT_TRUE(f.Confirma()) << Textos.join(u" | "_s).toStdString();
    EXPECT_FALSE(f.Editando());
    EXPECT_EQ(Linhas(), 12);
    EXPECT_EQ(Mes(1).toDouble(), 83.33);
    EXPECT_EQ(Mes(12).toDouble(), 83.37);
    EXPECT_EQ(Valor(u"select sum(VALORPREVISTO) from PREVISAOAREAS where FK_AREAS = 50"_s).toDouble(), 1000.0);

    // loaded back, March typed to zero: its row goes; saving again adds nothing
    Seleciona(f);
    EXPECT_EQ(f.Total(), R("1000.00"));
    f.ENMeses[2]->SetAsCurrency(Currency());
    ASSERT_TRUE(f.Confirma());
    EXPECT_EQ(Linhas(), 11);
    Seleciona(f);
    EXPECT_EQ(f.Total(), R("916.67"));
    ASSERT_TRUE(f.Confirma());
    EXPECT_EQ(Linhas(), 11);

    // a negative annual value; then all months zero leave no row
    Seleciona(f);
    f.ENValorTotal->SetAsCurrency(R("-1000.00"));
    f.Rateio();
    ASSERT_TRUE(f.Confirma());
    EXPECT_EQ(Mes(12).toDouble(), -83.37);
    Seleciona(f);
    f.ENValorTotal->SetAsCurrency(Currency());
    f.Rateio();
    ASSERT_TRUE(f.Confirma());
    EXPECT_EQ(Linhas(), 0);
}

TEST_F(PrevOrcamentoTeste, GravacaoRecusadaPeloBancoFicaEditandoComOsValores) {
    TPrevOrcamento f(nullptr, DimensaoPrevOrc(u"PrevOrcAreas"));
    f.show();
    Seleciona(f);
    f.ENMeses[4]->SetAsCurrency(R("55.00"));
    // another user stores May meanwhile: the unique month refuses this save
    Executa(u"insert into PREVISAOAREAS (FK_EMPRESAS, FK_AREAS, ANO, MES, VALORPREVISTO) values (1, 50, 2026, 5, 9)"_s);
    EXPECT_FALSE(f.Confirma());
    EXPECT_TRUE(f.Editando());
    EXPECT_EQ(f.ENMeses[4]->AsCurrency(), R("55.00"));
    EXPECT_EQ(Linhas(), 1);
    EXPECT_EQ(Mes(5).toDouble(), 9.0);
    // the key of a row stored without one comes from the database
    EXPECT_GT(Valor(u"select PK from PREVISAOAREAS where MES = 5"_s).toInt(), 0);
    f.Cancela();
    EXPECT_FALSE(f.Editando());
}

TEST_F(PrevOrcamentoTeste, AnoEChaveObrigatoriosEClasseTituloDeGrupoRecusada) {
    Executa(u"insert into CLASSFINANCEIRA (PK, FK_GRUPOEMPRESAS, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO) "
            "values (60, 10, '1.   ', 'Receitas', 'S')"_s);
    TPrevOrcamento f(nullptr, DimensaoPrevOrc(u"PrevOrcClassFinanceira"));
    f.show();
    EXPECT_FALSE(f.Pesquisa());
    EXPECT_FALSE(f.Editando());
    f.ENAno->SetAsInteger(2026);
    f.Lookups[0]->AtribuiChave(60);
    EXPECT_FALSE(f.Pesquisa());
    EXPECT_TRUE(Textos.contains(u"Lançamento não permitido em título de grupo."_s));
    EXPECT_FALSE(f.Editando());
}

TEST_F(PrevOrcamentoTeste, CentroDeCustoSoLeituraQuandoOrcamentoPorClasseXCentro) {
    Executa(u"insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO, ATIVO) "
            "values (70, 10, 7, 'Fabrica', 'S')"_s);
    Executa(u"insert into PREVISAOCENTROCUSTO (FK_EMPRESAS, FK_CENTROCUSTO, ANO, MES, VALORPREVISTO) "
            "values (1, 70, 2026, 2, 40)"_s);
    Executa(u"insert into CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA, USAPREVISAOCLASSFINANCEIRAXCC) values (1, 1, 'S')"_s);
    AtualizaConfigFinan();
    TPrevOrcamento f(nullptr, DimensaoPrevOrc(u"PrevOrcCentroCusto"));
    f.show();
    f.ENAno->SetAsInteger(2026);
    f.Lookups[0]->AtribuiChave(70);
    ASSERT_TRUE(f.Pesquisa());
    EXPECT_EQ(f.ENMeses[1]->AsCurrency(), R("40"));
    EXPECT_FALSE(f.ENMeses[1]->isEnabled());
    EXPECT_FALSE(f.BtnConfirma->isEnabled());
    EXPECT_TRUE(f.BtnCancela->isEnabled());
}

} // namespace

} // namespace teste_prev_orcamento
