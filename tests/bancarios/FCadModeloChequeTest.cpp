/*
 * Checks the cheque-model form on one stored model: the order of its print positions, fields that
 * open and lock with others, duplication, export and import, label colours, and the drawing. The
 * fixture opens the form on model 501 for each test, and every step works on that one form.
 * Positions are tried either by calling an edit's OnValida directly or by typing and pressing Tab.
 * Tests that put the model into alteration end by cancelling, so nothing of theirs is saved.
 */
#include "masterdata/FCadModeloCheque.h"
#include "masterdata/DesenhoCheque.h"
#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "components/LibCadastrosBancarios.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Holds the open form in f for the whole test, so it must be released in TearDown and not left to
// the destructor.
class ModeloChequeTeste : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        Executa(
            u"insert into CONFIGURACAOCHEQUE (PK, CODIGO, DESCRICAO, NUMEROLINHASCHEQUE, "
            u"QTDECOLUNASFORMULARIO, "
            "TIPOIMPRESSAO, SALTOLINHA, LINHAVALORCHEQUE, COLUNAVALORCHEQUE, LINHAEXTENSO1, COLUNAEXTENSO1, "
            "TAMANHOEXTENSO1, LINHAEXTENSO2, TAMANHOEXTENSO2, LINHAFAVORECIDO, LINHALOCALIDADEDATA, "
            "COLUNALOCALIDADE, COLUNADIA, COLUNAMES, COLUNAANO, LINHABOMPARA, COMPACTADO, ANO4CASAS, "
            "IMPRIMEVERSO, LINHAVERSO, COLUNAVERSO, TAMANHODESCRICAOVERSO) values (501, 5, 'ITAU', 12, 1, 1, "
            "'6', 2, 60, 4, 10, 70, 5, 70, 6, 8, 20, 40, 45, 60, 0, 'N', 'S', 'S', 3, 4, 30)"_s);
        f = std::make_unique<TCadModeloCheque>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        // A fatal failure in SetUp makes googletest skip the test's body, so no test works on a
        // form that did not open.
        ASSERT_TRUE(f->Inicializa(501));
        f->show();
    }
    // The form goes before the base fixture is taken down. The two dialog hooks outlive a test, so
    // they are set back to null to keep one test's dialog out of the next.
    void TearDown() override {
        f.reset();
        DialogoAbrirArquivoBancario = nullptr;
        DialogoSalvarArquivoBancario = nullptr;
        EmpresasTeste::TearDown();
    }
    // Leaving the edit with the value typed: whether the check accepted it.
    bool Sai(TCvDbEditNum* e, int valor) {
        e->SetAsFloat(valor);
        // The handler receives valido by reference: it starts as true and a refusal turns it to
        // false. Calling the handler directly needs no focus and no active window.
        bool valido = true;
        e->Corvane()->OnValida(e, valido);
        return valido;
    }
    std::unique_ptr<TCadModeloCheque> f;
};

TEST_F(ModeloChequeTeste, OrdemDasLinhasAoSairDosEdits) {
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    // the value line may be the cheque's last line, not one more
    EXPECT_TRUE(Sai(f->DbENLinhaValorCheque, 12));
    EXPECT_FALSE(Sai(f->DbENLinhaValorCheque, 13));
    EXPECT_TRUE(Textos.contains(u"Linha maior que o tamanho do cheque."_s));
    // a bom para line of 0 is not printed and skips its check
    EXPECT_TRUE(Sai(f->DbENLinhaBomPara, 0));
    EXPECT_FALSE(Sai(f->DbENLinhaBomPara, 8));
    EXPECT_TRUE(Textos.contains(u"Bom Para deve ser após Local/Data do cheque."_s));
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(ModeloChequeTeste, VersoLimpoZeraPosicaoEDependentes) {
    f->ToolBar->BotaoAltera->Click();
    // The model prints its back and has one column of cheques, so the back's line starts open and
    // the second column's position starts locked.
    EXPECT_TRUE(f->DbENLinhaVerso->isEnabled());
    EXPECT_FALSE(f->DbENPosicao2Coluna->isEnabled());
    // One click clears the box, and the stored 3, 4 and 30 must all fall to 0.
    f->DbCBImprimeVerso->click();
    TClientDataSet& ds = *f->cds();
    EXPECT_EQ(ds.FieldByName(u"LINHAVERSO")->AsInteger(), 0);
    EXPECT_EQ(ds.FieldByName(u"COLUNAVERSO")->AsInteger(), 0);
    EXPECT_EQ(ds.FieldByName(u"TAMANHODESCRICAOVERSO")->AsInteger(), 0);
    EXPECT_FALSE(f->DbENLinhaVerso->isEnabled());
    // two columns of cheques open the column width
    f->DbENQtdeColunasFormulario->SetAsFloat(2);
    // The handler is called for its effect on the second column's position; the value it leaves in
    // valido is not examined.
    bool valido = true;
    f->DbENQtdeColunasFormulario->Corvane()->OnValida(f->DbENQtdeColunasFormulario, valido);
    EXPECT_TRUE(f->DbENPosicao2Coluna->isEnabled());
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(ModeloChequeTeste, DuplicaListadoAposAtualizar) {
    f->Duplica();
    EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAOCHEQUE where CODIGO = 6 and DESCRICAO = 'ITAU'"_s), 1);
    // The copy took code 6, the one after 5. Its key is not known beforehand, so it is read from
    // the table and the form is then moved to it.
    const int copia = Valor(u"select PK from CONFIGURACAOCHEQUE where CODIGO = 6"_s).toInt();
    f->ToolBar->PosicionaRegistro(copia, true);
    EXPECT_EQ(f->cds()->FieldByName(u"CODIGO")->AsInteger(), 6);
    Fotografa(f.get(), u"FCadModeloCheque"_s);
}

TEST_F(ModeloChequeTeste, ExportaEImportaComNovaChave) {
    // The directory and the exported file are removed when this object goes out of scope.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"cheque.txt"_s);
    ASSERT_TRUE(f->ExportaArquivo(arquivo));
    QFile lido(arquivo);
    // Opened without the text flag, so the line ends are read as they were written and CR LF can
    // be checked.
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    const QByteArray texto = lido.readAll();
    EXPECT_TRUE(texto.startsWith("Registros: 1\r\n@@@cdsModeloCheque-..@@@\r\n")) << texto.left(60).toStdString();
    // The key and the code are written empty, which lets an import into the same table take new
    // ones instead of clashing with 501. The leading line break ties the match to the start of a
    // line.
    EXPECT_TRUE(texto.contains("\r\nPK=\r\n"));
    EXPECT_TRUE(texto.contains("\r\nCODIGO=\r\n"));
    EXPECT_TRUE(texto.contains("\r\nDESCRICAO=ITAU\r\n"));
    f->ImportaArquivo(arquivo);
    EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAOCHEQUE"_s), 2);
    EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAOCHEQUE where PK <> 501 and DESCRICAO = 'ITAU' and "
                    "NUMEROLINHASCHEQUE = 12 and TAMANHODESCRICAOVERSO = 30"_s),
              1);
    // After the import the form stands on the new model, no longer on the one it exported.
    EXPECT_NE(f->cds()->PegaPk(), 501);
    // a missing file saves nothing
    EXPECT_THROW(f->ImportaArquivo(pasta.filePath(u"nada.txt"_s)), std::exception);
    EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAOCHEQUE"_s), 2);
}

TEST_F(ModeloChequeTeste, RotuloDoGrupoAzulEnquantoEditado) {
    // The normal colour is taken before any event, as the reference for the checks below.
    const QColor normal = f->LblExtenso1->palette().color(QPalette::WindowText);
    QFocusEvent entra(QEvent::FocusIn), sai(QEvent::FocusOut);
    // The focus events are sent straight to the edits, so the outcome does not depend on the
    // window being active.
    QApplication::sendEvent(f->DbENColunaExtenso1, &entra);
    EXPECT_EQ(f->LblExtenso1->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // leaving an edit that is not the group's last keeps it blue
    QApplication::sendEvent(f->DbENColunaExtenso1, &sai);
    EXPECT_EQ(f->LblExtenso1->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // The width is the group's last edit, and leaving it gives the label its normal colour back.
    QApplication::sendEvent(f->DbENTamanhoExtenso1, &sai);
    EXPECT_EQ(f->LblExtenso1->palette().color(QPalette::WindowText), normal);
    EXPECT_EQ(f->LblValor->palette().color(QPalette::WindowText), normal);
}

// The drawing shows each part of the model where it prints, follows a position typed in its edit,
// and leaves out bom para on line 0.
TEST_F(ModeloChequeTeste, DesenhoSegueAsPosicoesDoModelo) {
    const TDesenhoCheque& d = *f->Desenho;
    EXPECT_EQ(d.Linhas(), 12);
    // Reads the parts afresh at each call, so later checks see the current drawing. An unknown
    // name gives a default part instead of an error.
    const auto parte = [&](const QString& nome) -> TParteCheque {
        for (const TParteCheque& p : d.Partes())
            if (p.Nome == nome) return p;
        return {};
    };
    EXPECT_EQ(parte(u"Valor"_s).Linha, 2);
    EXPECT_EQ(parte(u"Valor"_s).Coluna, 60);
    // the amount in words fills its width
    EXPECT_EQ(parte(u"Extenso1"_s).Linha, 4);
    // The sample text is as long as the width stored in the model, 70 characters.
    EXPECT_EQ(parte(u"Extenso1"_s).Amostra.size(), 70);
    EXPECT_EQ(parte(u"Ano"_s).Amostra, u"2026"_s);
    EXPECT_EQ(parte(u"Mes"_s).Coluna, 45);
    // A null rectangle is how the drawing tells that a part is not printed.
    EXPECT_TRUE(d.RetanguloParte(u"BomPara"_s).isNull());
    // the value sits right of the middle and near the top; the date on line 8 below the payee
    const QRect valor = d.RetanguloParte(u"Valor"_s);
    EXPECT_GT(valor.left(), d.width() / 2);
    EXPECT_LT(valor.top(), d.RetanguloParte(u"Favorecido"_s).top());
    EXPECT_LT(d.RetanguloParte(u"Favorecido"_s).top(), d.RetanguloParte(u"Dia"_s).top());

    MostraJanela(*f);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    f->DbENLinhaBomPara->setFocus();
    f->DbENLinhaBomPara->selectAll();
    QTest::keyClicks(f->DbENLinhaBomPara, u"10"_s);
    QTest::keyClick(f->DbENLinhaBomPara, Qt::Key_Tab);
    f->DbENColunaBomPara->selectAll();
    QTest::keyClicks(f->DbENColunaBomPara, u"5"_s);
    QTest::keyClick(f->DbENColunaBomPara, Qt::Key_Tab);
    // Nothing has been saved at this point: the drawing follows the edits themselves.
    EXPECT_EQ(parte(u"BomPara"_s).Linha, 10) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(parte(u"BomPara"_s).Coluna, 5);
    EXPECT_GT(d.RetanguloParte(u"BomPara"_s).top(), d.RetanguloParte(u"Dia"_s).top());
    Fotografa(f.get(), u"FCadModeloCheque_Desenho"_s);
    f->ToolBar->BotaoCancela->Click();
    EXPECT_TRUE(d.RetanguloParte(u"BomPara"_s).isNull());
}

} // namespace
