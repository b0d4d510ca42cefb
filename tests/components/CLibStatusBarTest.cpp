#include "components/CLibStatusBar.h"
#include "AplicacaoTeste.h"
#include "framework/LibAmbiente.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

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
    auto* usuario = barra->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly).at(2);
    EXPECT_EQ(usuario->geometry(), QRect(405, 1, 195, 20));
    barra->resize(800, 41);
    EXPECT_EQ(usuario->geometry(), QRect(605, 1, 195, 20));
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
    MostraMensagemStatus(u"Informe o CEP"_s, edit);
    EXPECT_EQ(barra->Mensagem(), u"Informe o CEP"_s);
    EXPECT_EQ(barraOutra->Mensagem(), QString());
    QWidget semBarra;
    auto* soEdit = new QLineEdit(&semBarra);
    MostraMensagemStatus(u"nada"_s, soEdit); // no bar: nothing happens
}

} // namespace
