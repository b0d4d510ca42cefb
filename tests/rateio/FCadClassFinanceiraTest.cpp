#include "masterdata/FCadClassFinanceira.h"
#include "FixtureRateio.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"

#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class CadClassFinanceira : public RateioTeste {
protected:
    void SetUp() override {
        RateioTeste::SetUp();
        Configura(cenario::kMatriz, {u"UTILIZACLASSFINANCEIRA"_s});
        Classe(1, u"01.  .   "_s, u"RECEITAS"_s);
        Classe(2, u"01.01.   "_s, u"VENDAS"_s);
        Classe(3, u"01.01.001"_s, u"VENDA A VISTA"_s);
        Classe(4, u"01.01.002"_s, u"VENDA A PRAZO"_s);
    }
    std::unique_ptr<TCadClassFinanceira> Abre(int pk) {
        auto f = std::make_unique<TCadClassFinanceira>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        f->show();
        return f;
    }
    // The code typed into the edit of a record in insert mode, and its check.
    bool Digita(TCadClassFinanceira& f, const QString& codigo) {
        f.DbECCodigo->TextoAnterior = f.DbECCodigo->text();
        f.DbECCodigo->SetText(codigo);
        return f.CodigoValido();
    }
};

TEST_F(CadClassFinanceira, SemTipoSelectAbreNaUltimaPeloCodigo) {
    // keys out of code order: the last by code is 01.01.002 (key 4), not the highest key
    Classe(9, u"00.  .   "_s, u"ANTES"_s);
    auto f = Abre(0);
    EXPECT_EQ(f->cds()->PegaPk(), 4);
    f->ToolBar->Primeiro();
    EXPECT_EQ(f->cds()->FieldByName(u"CODIGOCLASSIFICACAO")->AsString(), u"00.  .   "_s);
    f->ToolBar->Ultimo();
    EXPECT_EQ(f->cds()->PegaPk(), 4);
    auto g = Abre(2);
    EXPECT_EQ(g->cds()->PegaPk(), 2);
    EXPECT_EQ(g->DbECCodigo->Picture(), u"99.99.999"_s);
}

TEST_F(CadClassFinanceira, TabelaDeCodigosComMascara) {
    auto f = Abre(3);
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    EXPECT_TRUE(f->BtnListaNiveis->isEnabled());
    EXPECT_EQ(f->cds()->FieldByName(u"ATIVO")->AsString(), u"S"_s);
    EXPECT_EQ(f->cds()->FieldByName(u"CUSTOINDIRETOPRODUCAO")->AsString(), u"S"_s);
    struct Caso {
        const char16_t* digitado;
        bool valido;
        const char16_t* resultado; // the code after leaving the edit
    };
    const Caso casos[] = {
        {u"02.  .   ", true, u"02.  .   "},  // a first-level group the owner has not yet: as typed
        {u"01.  .   ", true, u"01.02.   "},  // the next free group below 01
        {u"  .01.   ", false, u"  .01.   "}, // blank first level, second filled
        {u"1 .  .   ", false, u"1 .  .   "}, // one digit and a blank
        {u"01.01.0  ", true, u"01.01.0  "},  // the last level typed in part passes
        {u"01.01.   ", true, u"01.01.003"},  // an upper level: the next free code below it
        {u"03.05.007", true, u"03.05.007"},  // parents not stored: accepted
        {u"01.01.001", false, u"01.01.001"}, // already there
    };
    for (const Caso& c : casos) {
        Textos.clear();
        const QString digitado = QString::fromUtf16(c.digitado);
        EXPECT_EQ(Digita(*f, digitado), c.valido)
            << digitado.toStdString() << " " << Textos.join(u"|"_s).toStdString();
        EXPECT_EQ(f->DbECCodigo->text(), QString::fromUtf16(c.resultado)) << digitado.toStdString();
    }
    EXPECT_TRUE(Textos.contains(u"Código já existe"_s));
    Digita(*f, u"  .01.   "_s);
    EXPECT_TRUE(Textos.contains(u"Codigo inválido para a Classificação Financeira."_s));
    // a complete new code is saved; the database marks it analytic
    ASSERT_TRUE(Digita(*f, u"03.05.007"_s));
    f->cds()->FieldByName(u"CODIGOCLASSIFICACAO")->SetAsString(f->DbECCodigo->text());
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"SEM PAIS"_s);
    f->cds()->FieldByName(u"RECEITADESPESA")->SetAsString(u"R"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(
        Conta(
            u"select count(*) from CLASSFINANCEIRA where PK = 500 and CODIGOCLASSIFICACAO = '03.05.007' and "
            "TITULOGRUPO = 'N' and FK_GRUPOEMPRESAS = 10"_s),
        1);
    EXPECT_FALSE(f->BtnListaNiveis->isEnabled());
    Fotografa(f.get(), u"FCadClassFinanceira"_s);
}

// The clerk types "02" and leaves the code: a new first-level group, saved as such; typing "02"
// again (the group now there) proposes the first group below it.
TEST_F(CadClassFinanceira, NovoGrupoDePrimeiroNivelDigitado) {
    auto f = Abre(3);
    MostraJanela(*f);
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->DbECCodigo->setFocus();
    QTest::keyClick(f->DbECCodigo, Qt::Key_Home);
    QTest::keyClicks(f->DbECCodigo, u"02"_s);
    QTest::keyClick(f->DbECCodigo, Qt::Key_Tab);
    EXPECT_EQ(f->DbECCodigo->text(), u"02.  .   "_s) << Textos.join(u" | "_s).toStdString();
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"DESPESAS"_s);
    f->cds()->FieldByName(u"RECEITADESPESA")->SetAsString(u"D"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from CLASSFINANCEIRA where CODIGOCLASSIFICACAO = '02.  .   ' and "
                    "TITULOGRUPO = 'S' and FK_GRUPOEMPRESAS = 10"_s),
              1);
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->DbECCodigo->setFocus();
    QTest::keyClick(f->DbECCodigo, Qt::Key_Home);
    QTest::keyClicks(f->DbECCodigo, u"02"_s);
    QTest::keyClick(f->DbECCodigo, Qt::Key_Tab);
    EXPECT_EQ(f->DbECCodigo->text(), u"02.01.   "_s) << Textos.join(u" | "_s).toStdString();
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(CadClassFinanceira, MesmoCodigoNoutraEmpresaAceitoNoGrupoRecusado) {
    Classe(8, u"05.01.001"_s, u"DA AVULSA"_s, 0, cenario::kAvulsa);
    auto f = Abre(3);
    f->ToolBar->BotaoInclue->Click();
    EXPECT_TRUE(Digita(*f, u"05.01.001"_s));
    EXPECT_FALSE(Digita(*f, u"01.01.002"_s));
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
    // company 2 of the same group sees the group's codes
    Ambiente->PkEmpresa = cenario::kFilial;
    Configura(cenario::kFilial, {u"UTILIZACLASSFINANCEIRA"_s});
    auto g = Abre(0);
    g->ToolBar->BotaoInclue->Click();
    EXPECT_FALSE(Digita(*g, u"01.01.002"_s));
    Respostas = {6};
    g->ToolBar->BotaoCancela->Click();
    // company 3 alone: the group's code is free, its own is not
    g.reset();
    f.reset();
    SelecionaAvulsa();
    Configura(cenario::kAvulsa, {u"UTILIZACLASSFINANCEIRA"_s});
    auto h = Abre(0);
    EXPECT_EQ(h->cds()->PegaPk(), 8);
    h->ToolBar->BotaoInclue->Click();
    EXPECT_TRUE(Digita(*h, u"01.01.002"_s));
    EXPECT_FALSE(Digita(*h, u"05.01.001"_s));
    Respostas = {6};
    h->ToolBar->BotaoCancela->Click();
}

TEST_F(CadClassFinanceira, NivelEscolhidoCursorNoPrimeiroBranco) {
    auto f = Abre(3);
    f->ToolBar->BotaoInclue->Click();
    f->AplicaNivelEscolhido(u"01.01.   "_s);
    EXPECT_EQ(f->DbECCodigo->text(), u"01.01.   "_s);
    EXPECT_EQ(f->DbECCodigo->cursorPosition(), 6);
    f->AplicaNivelEscolhido(u"01.01.001"_s);
    EXPECT_EQ(f->DbECCodigo->selectedText(), u"01.01.001"_s);
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

} // namespace
