#include "components/CLibMemo.h"
#include "AplicacaoTeste.h"
#include "DadosMemoria.h"
#include "components/CLibDbMemo.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

class MemoTest : public TesteComJanela {};

struct Form {
    QWidget janela;
    QLineEdit* antes;
    TCvMemo* memo;
    QLineEdit* depois;
    explicit Form(TCvMemo* m) {
        auto* l = new QVBoxLayout(&janela);
        antes = new QLineEdit(&janela);
        memo = m;
        m->setParent(&janela);
        depois = new QLineEdit(&janela);
        l->addWidget(antes);
        l->addWidget(m);
        l->addWidget(depois);
        MostraJanela(janela);
    }
};

TEST_F(MemoTest, EnterNavegaECtrlEnterQuebraALinha) {
    Form f(new TCvMemo);
    f.memo->Corvane()->TabEnter = true;
    f.memo->setFocus();
    QTest::keyClicks(f.memo, QStringLiteral("ab"));
    QTest::keyClick(f.memo, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(f.memo, QStringLiteral("c"));
    EXPECT_EQ(f.memo->toPlainText(), QStringLiteral("ab\nc"));
    EXPECT_TRUE(f.memo->hasFocus());
    QTest::keyClick(f.memo, Qt::Key_Return);
    EXPECT_EQ(f.memo->toPlainText(), QStringLiteral("ab\nc"));
    EXPECT_TRUE(f.depois->hasFocus());
}

TEST_F(MemoTest, SemWantReturnsNenhumaQuebra) {
    Form f(new TCvMemo);
    f.memo->WantReturns = false;
    f.memo->setFocus();
    QTest::keyClicks(f.memo, QStringLiteral("ab"));
    QTest::keyClick(f.memo, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(f.memo, Qt::Key_Return);
    EXPECT_EQ(f.memo->toPlainText(), QStringLiteral("ab"));
    // the default of a memo: Enter stays in it
    EXPECT_TRUE(f.memo->hasFocus());
}

TEST_F(MemoTest, TabNaoEntraNoTexto) {
    Form f(new TCvMemo);
    f.memo->setFocus();
    QTest::keyClick(f.memo, Qt::Key_Tab);
    EXPECT_EQ(f.memo->toPlainText(), QString());
    EXPECT_TRUE(f.depois->hasFocus());
}

TEST_F(MemoTest, EntraFimTextoETextoAnterior) {
    Form f(new TCvMemo);
    f.memo->setPlainText(QStringLiteral("linha\noutra"));
    f.memo->EntraFimTexto = true;
    f.memo->setFocus();
    EXPECT_EQ(f.memo->textCursor().position(), 11);
    EXPECT_EQ(f.memo->TextoAnterior, QStringLiteral("linha\noutra"));
}

TEST_F(MemoTest, MemoDeDadosGravaOCampo) {
    DadosMemoria d({CampoMemoria("OBS", ftMemo)}, {{{"OBS", "velho"}}});
    auto* m = new TCvDbMemo;
    Form f(m);
    m->SetDataSource(&d.fonte);
    m->SetDataField(QStringLiteral("OBS"));
    EXPECT_EQ(m->toPlainText(), QStringLiteral("velho"));
    m->setFocus();
    QTest::keyClicks(m, QStringLiteral("!"));
    EXPECT_EQ(d.ds.State(), dsEdit);
    d.ds.Post();
    EXPECT_EQ(d.ds.FieldByName(u"OBS")->AsString(), QStringLiteral("!velho"));
}

} // namespace
