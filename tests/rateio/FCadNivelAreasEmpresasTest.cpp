/*
 * Checks the form for area levels: a new level is saved under the company group, its code must be
 * unique for its owner, and printing depends on a registered report selection. The tests work
 * through the toolbar and then read the table or the messages.
 */
#include "masterdata/FCadNivelAreasEmpresas.h"
#include "FixtureRateio.h"
#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"

using namespace Qt::StringLiterals;

namespace {

class CadNivelAreas : public RateioTeste {
protected:
    std::unique_ptr<TCadNivelAreasEmpresas> Abre(int pk) {
        auto f = std::make_unique<TCadNivelAreasEmpresas>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        f->show();
        return f;
    }
};

// The owner is filled in by the form, not by the test: group 10 is stored and FK_EMPRESAS stays
// null.
TEST_F(CadNivelAreas, GravaNoGrupoDaEmpresa) {
    Nivel(1, 1, u"DIRETORIA"_s);
    auto f = Abre(1);
    ASSERT_EQ(f->cds()->PegaPk(), 1);
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->cds()->FieldByName(u"CODIGO")->SetAsInteger(2);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"GERENCIA"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(
        Conta(u"select count(*) from NIVELAREAS where PK = 500 and CODIGO = 2 and FK_GRUPOEMPRESAS = 10 and "
              "FK_EMPRESAS is null"_s),
        1);
    Fotografa(f.get(), u"FCadNivelAreasEmpresas"_s);
}

TEST_F(CadNivelAreas, CodigoRepetidoNoDono) {
    Nivel(1, 1, u"DIRETORIA"_s);
    // This level repeats code 1 under another owner, next to the group's own code 1.
    Nivel(2, 1, u"DE OUTRA"_s, 0, cenario::kAvulsa);
    auto f = Abre(1);
    f->ToolBar->BotaoInclue->Click();
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"X"_s);
    f->DbENCodigo->SetAsFloat(1);
    f->ToolBar->BotaoGrava->Click();
    // A refused save leaves the form in insert mode, so the code can be corrected and saved
    // without starting the record again.
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_TRUE(Textos.contains(u"Código já existe"_s)) << Textos.join(u" | "_s).toStdString();
    // code 1 of company 3 is no obstacle: 3 passes
    Textos.clear();
    f->DbENCodigo->SetAsFloat(3);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
}

TEST_F(CadNivelAreas, ImprimeSoComASelecaoDoRelatorio) {
    Nivel(1, 1, u"DIRETORIA"_s);
    // Starts with nothing registered, so the first form must show the button disabled. A second
    // form is opened after the registration to see it enabled.
    RemoveAbertura(u"AbreSelRelatorioNivelAreas"_s);
    {
        auto f = Abre(1);
        EXPECT_FALSE(f->ToolBar->BotaoImprime->isEnabled());
    }
    // the list report's selection is another unit's: a stand-in
    int chamadas = 0;
    RegistraAbertura(u"AbreSelRelatorioNivelAreas"_s, [&chamadas](QWidget*, const QVariantList&) {
        ++chamadas;
        return QVariant();
    });
    auto f = Abre(1);
    EXPECT_TRUE(f->ToolBar->BotaoImprime->isEnabled());
    f->ToolBar->BotaoImprime->Click();
    EXPECT_EQ(chamadas, 1);
    // The function refers to the local chamadas and must be removed before that variable goes out
    // of scope.
    RemoveAbertura(u"AbreSelRelatorioNivelAreas"_s);
}

} // namespace
