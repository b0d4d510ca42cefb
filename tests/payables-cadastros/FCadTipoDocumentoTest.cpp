/*
 * Checks the TCadTipoDocumento form in two ways: as a window driven through its toolbar, and as a
 * modal lookup opened by name. The first test follows one inclusion through a refused code and a
 * corrected one, then alters an existing row, comparing the table after each save. The second
 * starts the opener, which blocks until the window closes, so the steps inside the window are
 * queued on a timer beforehand.
 */
#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "payables/FCadTipoDocumento.h"
#include "payables/LibAberturasPayables.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class TipoDocumento : public EmpresasTeste {
protected:
    std::unique_ptr<TCadTipoDocumento> Abre(int pk = 0) {
        auto f = std::make_unique<TCadTipoDocumento>(nullptr);
        EXPECT_TRUE(f->Inicializa(pk));
        f->show();
        return f;
    }
};

TEST_F(TipoDocumento, CodigoDeOutroTipoRecusadoEOMesmoNaPropriaLinhaAceito) {
    Executa(u"insert into TIPODOCUMENTO (PK, CODIGO, DESCRICAO) values (901, 'NF', 'NOTA FISCAL')"_s);
    auto f = Abre();
    EXPECT_EQ(f->windowTitle(), u"Tipo Documento - Consulta"_s);
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->cds()->FieldByName(u"CODIGO")->SetAsString(u"NF"_s);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"NOTA"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_TRUE(Textos.contains(u"Código de Tipo de Documento já existe."_s));
    // The form stays in the inclusion after the refusal, which lets the test change the code and
    // save again without retyping the description.
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_EQ(Conta(u"select count(*) from TIPODOCUMENTO"_s), 1);

    // a code with a quote is a value like any other: looked up bound, then saved
    Textos.clear();
    f->cds()->FieldByName(u"CODIGO")->SetAsString(u"N'F"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    // Inside an SQL literal a quote is written twice, so this looks for the code N'F exactly as
    // typed.
    EXPECT_EQ(Conta(u"select count(*) from TIPODOCUMENTO where CODIGO = 'N''F'"_s), 1);
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0);

    // the description of NF changes, its own code passes the check
    f->ToolBar->PosicionaRegistro(901, true);
    ASSERT_EQ(f->cds()->PegaPk(), 901);
    f->ToolBar->BotaoAltera->Click();
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"NOTA FISCAL ELETRONICA"_s);
    // Starts from an empty list, so a message found after the save can come from this save alone.
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_FALSE(Textos.contains(u"Código de Tipo de Documento já existe."_s));
    EXPECT_EQ(Conta(u"select count(*) from TIPODOCUMENTO where PK = 901 and DESCRICAO = 'NOTA FISCAL ELETRONICA'"_s), 1);
}

TEST_F(TipoDocumento, AberturaPeloNomeDevolveOTipoEscolhido) {
    Executa(u"insert into TIPODOCUMENTO (PK, CODIGO, DESCRICAO) values (901, 'NF', 'NOTA FISCAL')"_s);
    Executa(u"insert into TIPODOCUMENTO (PK, CODIGO, DESCRICAO) values (902, 'REC', 'RECIBO')"_s);
    // The name has to be registered before it can be resolved to a form or executed below.
    RegistraAberturasPayables();
    EXPECT_EQ(FormDaAbertura(u"AbreCadTipoDocumento"_s), u"CadTipoDocumento"_s);
    // Queued now, it runs once the modal window starts its event loop; called directly, there
    // would be no active modal window yet.
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<TCadTipoDocumento*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->cds()->PegaPk(), 901);
        // Moves from 901, the key passed in, to 902, so the value returned must come from the row
        // chosen and not from the argument.
        f->ToolBar->Ultimo();
        QTest::keyClick(f, Qt::Key_Escape, Qt::ShiftModifier);
        // If the shortcut has not closed the window, this ends the modal loop, and the test fails
        // on the returned key instead of hanging.
        if (f->isVisible()) f->reject();
    });
    // opened on the key the lookup had, closed on the other type: that key comes back
    EXPECT_EQ(ExecutaAbertura(u"AbreCadTipoDocumento"_s, nullptr, {901}).toInt(), 902);
    LimpaAberturas();
}

} // namespace
