/*
 * Covers the status bar from three sides: the company, user and period texts it takes from the
 * shared Ambiente, the geometry of its panels, and the stack of active bars. Showing a window that
 * holds a bar makes that bar the active one and disables the captions of the one behind; hiding or
 * destroying the window gives the place back. The last tests show forms with framework controls,
 * which receive a bar of their own when shown, fed by the tooltip of the focused control.
 */
#include "components/CLibStatusBar.h"
#include "AplicacaoTeste.h"
#include "components/CLibEditChar.h"
#include "framework/LibAmbiente.h"

#include <QDialog>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Ambiente is shared state, so its contents are copied before the tests' values go in and written
// back in TearDown; a test may change its fields without affecting the next one.
class StatusBarTest : public TesteComJanela {
protected:
    void SetUp() override {
        TesteComJanela::SetUp();
        salvo_ = *Ambiente;
        Ambiente->CodigoEmpresa = 7;
        Ambiente->NomeReduzEmpresa = u"Lumetra Matriz"_s;
        Ambiente->NomeUsuario = u"MARIA"_s;
        Ambiente->Mes = 3;
        Ambiente->Ano = 2024;
        Ambiente->TipoPeriodo = 1;
        Ambiente->ExibePeriodo = true;
    }
    void TearDown() override { *Ambiente = salvo_; }
    TCvAmbiente salvo_;
};

TEST_F(StatusBarTest, DadosDoAmbiente) {
    TCvStatusBar barra;
    EXPECT_EQ(barra.Empresa(), u"0007-Lumetra Matriz"_s);
    EXPECT_EQ(barra.Usuario(), u"MARIA"_s);
    EXPECT_EQ(barra.Periodo(), u"03/2024"_s);
    // A period type of 0 drops the month, giving 2024 where type 1 gave 03/2024; AtualizaDados is
    // called after the change so that the bar takes it in.
    Ambiente->TipoPeriodo = 0;
    barra.AtualizaDados();
    EXPECT_EQ(barra.Periodo(), u"2024"_s);
}

TEST_F(StatusBarTest, ValorNaoCobreOCaption) {
    // a font wider than the one the positions were drawn for: the value moves right of its caption
    TCvStatusBar barra;
    QFont grande = barra.font();
    grande.setPointSize(16);
    grande.setBold(true);
    barra.setFont(grande);
    barra.resize(800, 41);
    barra.show();
    const std::pair<QString, QString> pares[] = {
        {u"Empresa:"_s, barra.Empresa()}, {u"Usuário:"_s, barra.Usuario()}, {u"Período:"_s, barra.Periodo()}};
    for (const auto& [caption, valor] : pares) {
        QLabel *c = nullptr, *v = nullptr;
        // Labels are recognised by their text alone, so a caption and a value with equal texts
        // could not be told apart.
        for (QLabel* l : barra.findChildren<QLabel*>()) {
            if (l->text() == caption) c = l;
            if (l->text() == valor) v = l;
        }
        ASSERT_TRUE(c && v) << caption.toStdString();
        EXPECT_GT(v->x(), c->x() + c->width()) << caption.toStdString();
        // and the value is read whole inside its panel
        EXPECT_LE(v->x() + v->width(), v->parentWidget()->width()) << caption.toStdString();
    }
    barra.close();
}

TEST_F(StatusBarTest, PainelDoUsuarioFicaADireita) {
    QWidget janela;
    auto* barra = new TCvStatusBar(&janela);
    barra->setGeometry(0, 0, 600, 41);
    MostraJanela(janela);
    // Index 2 relies on the order in which the bar creates its frames, since findChildren returns
    // direct children in that order. The panel is 195 wide and keeps to the right edge: 600 - 195
    // = 405, then 800 - 195 = 605.
    auto* usuario = barra->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly).at(2);
    EXPECT_EQ(usuario->geometry(), QRect(405, 1, 195, 20));
    barra->resize(800, 41);
    EXPECT_EQ(usuario->geometry(), QRect(605, 1, 195, 20));
    // Set before the resize, whose new layout gives the first frame the full 700 pixels when the
    // period is off.
    Ambiente->ExibePeriodo = false;
    barra->resize(700, 41);
    auto* mensagem = barra->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly).at(0);
    EXPECT_EQ(mensagem->width(), 700);
}

TEST_F(StatusBarTest, PilhaDeBarrasAtivas) {
    QWidget principal;
    new QVBoxLayout(&principal);
    auto* barraPrincipal = new TCvStatusBar(&principal);
    principal.layout()->addWidget(barraPrincipal);
    MostraJanela(principal);
    EXPECT_EQ(TCvStatusBar::Ativa(), barraPrincipal);
    EXPECT_TRUE(barraPrincipal->CaptionsHabilitados());
    {
        // Owned by the block, so leaving it destroys the window and its bar while still shown, and
        // the bar behind has to become active again.
        auto modal = std::make_unique<QWidget>();
        new QVBoxLayout(modal.get());
        auto* barraModal = new TCvStatusBar(modal.get());
        modal->layout()->addWidget(barraModal);
        MostraJanela(*modal);
        EXPECT_EQ(TCvStatusBar::Ativa(), barraModal);
        EXPECT_FALSE(barraPrincipal->CaptionsHabilitados());
        EXPECT_TRUE(barraModal->CaptionsHabilitados());
    }
    EXPECT_EQ(TCvStatusBar::Ativa(), barraPrincipal);
    EXPECT_TRUE(barraPrincipal->CaptionsHabilitados());
}

TEST_F(StatusBarTest, Progresso) {
    TCvStatusBar barra;
    barra.SetMaximoProgresso(10);
    barra.SetProgresso(4);
    // Value and maximum can be set while the progress is hidden; setting them does not make it
    // visible.
    EXPECT_EQ(barra.Progresso(), 4);
    EXPECT_FALSE(barra.ProgressoVisivel());
    barra.MostraProgresso();
    EXPECT_TRUE(barra.ProgressoVisivel());
    barra.EscondeProgresso();
    EXPECT_FALSE(barra.ProgressoVisivel());
}

TEST_F(StatusBarTest, MensagemDoControleVaiParaABarraDoSeuForm) {
    QWidget janela;
    auto* edit = new QLineEdit(&janela);
    auto* barra = new TCvStatusBar(&janela);
    QWidget outra;
    auto* barraOutra = new TCvStatusBar(&outra);
    // edit is a child of janela and not of outra, so just the first bar may receive the text.
    // Neither window has been shown, so the choice cannot come from which bar is active.
    MostraMensagemStatus(u"Informe o CEP"_s, edit);
    EXPECT_EQ(barra->Mensagem(), u"Informe o CEP"_s);
    EXPECT_EQ(barraOutra->Mensagem(), QString());
    QWidget semBarra;
    auto* soEdit = new QLineEdit(&semBarra);
    MostraMensagemStatus(u"nada"_s, soEdit); // no bar: nothing happens
}

// A form built from the framework's controls gets its bar without building one: at the bottom,
// with the focused field's help, taking its place in the stack over the form behind it; the
// contents keep their room and the bar follows a resize.
TEST_F(StatusBarTest, TodoFormDoFrameworkGanhaABarraComAAjudaDoFoco) {
    QDialog principal;
    new QVBoxLayout(&principal);
    auto* barraPrincipal = new TCvStatusBar(&principal);
    principal.layout()->addWidget(barraPrincipal);
    MostraJanela(principal);
    ASSERT_EQ(TCvStatusBar::Ativa(), barraPrincipal);

    auto form = std::make_unique<QDialog>(&principal);
    auto* layout = new QVBoxLayout(form.get());
    auto* cep = new TCvEditChar(form.get());
    cep->setToolTip(u"Informe o CEP"_s);
    auto* cidade = new TCvEditChar(form.get());
    cidade->setToolTip(u"Informe a Cidade"_s);
    layout->addWidget(cep);
    layout->addWidget(cidade);
    form->resize(400, 150);
    MostraJanela(*form);
    cep->setFocus();
    QApplication::processEvents();
    auto* barra = form->findChild<TCvStatusBar*>();
    ASSERT_NE(barra, nullptr);
    EXPECT_TRUE(barra->isVisible());
    EXPECT_EQ(barra->geometry(), QRect(0, form->height() - 41, form->width(), 41));
    EXPECT_EQ(form->height(), 191); // the contents keep their 150 pixels
    EXPECT_LE(cidade->geometry().bottom(), barra->y());
    EXPECT_TRUE(barra->Mensagem().contains(u"Informe o CEP"_s)) << barra->Mensagem().toStdString();
    QTest::keyClick(cep, Qt::Key_Tab);
    EXPECT_TRUE(cidade->hasFocus());
    EXPECT_TRUE(barra->Mensagem().contains(u"Informe a Cidade"_s)) << barra->Mensagem().toStdString();
    EXPECT_EQ(TCvStatusBar::Ativa(), barra);
    EXPECT_FALSE(barraPrincipal->CaptionsHabilitados());
    // Growing for the bar happened at the first show: this size is taken as given, and the bar
    // sits at 300 - 41 = 259.
    form->resize(500, 300);
    EXPECT_EQ(barra->geometry(), QRect(0, 259, 500, 41));

    // closed but kept for its next use: the bar behind it is enabled again; shown again, it is
    // the active one once more, with a single bar
    form->hide();
    EXPECT_EQ(TCvStatusBar::Ativa(), barraPrincipal);
    EXPECT_TRUE(barraPrincipal->CaptionsHabilitados());
    MostraJanela(*form);
    EXPECT_EQ(TCvStatusBar::Ativa(), barra);
    EXPECT_EQ(form->findChildren<TCvStatusBar*>().size(), 1);
    // This time the form is destroyed while still visible, and the bar behind must be enabled
    // again just as after hide.
    form.reset();
    EXPECT_EQ(TCvStatusBar::Ativa(), barraPrincipal);
    EXPECT_TRUE(barraPrincipal->CaptionsHabilitados());
}

// A form without layout grows by the bar under its contents; a window of no framework control
// (a message box) and a form that asks for none get no bar.
TEST_F(StatusBarTest, FormSemLayoutCresceEJanelasSemControlesFicamSemBarra) {
    QDialog form;
    auto* edit = new TCvEditChar(&form);
    edit->setGeometry(10, 10, 100, 24);
    form.resize(300, 100);
    MostraJanela(form);
    auto* barra = form.findChild<TCvStatusBar*>();
    ASSERT_NE(barra, nullptr);
    // With no layout to make room, the window grows from 100 to 141 and the bar starts at 100,
    // where the contents ended.
    EXPECT_EQ(form.height(), 141);
    EXPECT_EQ(barra->geometry(), QRect(0, 100, 300, 41));

    QDialog caixa;
    new QPushButton(u"Ok"_s, &caixa);
    MostraJanela(caixa);
    EXPECT_EQ(caixa.findChild<TCvStatusBar*>(), nullptr);

    QDialog semBarra;
    // The property is set before the first show, the moment at which a form gets its bar.
    semBarra.setProperty("SemBarraStatus", true);
    new TCvEditChar(&semBarra);
    MostraJanela(semBarra);
    EXPECT_EQ(semBarra.findChild<TCvStatusBar*>(), nullptr);
}

} // namespace
