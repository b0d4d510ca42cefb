#include "components/CLibToolBarDetalhe.h"
#include "AplicacaoTeste.h"
#include "DadosMemoria.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibEditNum.h"
#include "components/CLibToolBar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/LibRespostaDialogo.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

class Mensagens {
public:
    Mensagens() {
        anterior_ = DefineMostraMensagem([this](const QString& t, int tipo, uint8_t) {
            Textos << t;
            return uint16_t(tipo == 3 ? 6 : 1);
        });
    }
    ~Mensagens() { DefineMostraMensagem(anterior_); }
    QStringList Textos;

private:
    TMostraMensagem anterior_;
};

struct ListaDetalhe {
    QWidget form;
    TCvGroupBoxDetalhe* grupo;
    TCvToolBarDetalhe* tb;
    TCvDbEditNum* edCodigo;
    DadosMemoria dados{{CampoMemoria("ITEM", ftInteger), CampoMemoria("CODIGO", ftInteger)}, {}};
    Mensagens mensagens;

    ListaDetalhe() {
        auto* v = new QVBoxLayout(&form);
        grupo = new TCvGroupBoxDetalhe(&form);
        grupo->setTitle(u"Históricos"_s);
        auto* g = new QVBoxLayout(grupo);
        tb = new TCvToolBarDetalhe(grupo);
        CriaBotoesToolBarDetalhe(tb);
        g->addWidget(tb);
        edCodigo = new TCvDbEditNum(grupo);
        edCodigo->setObjectName(u"DbENCodigo"_s);
        edCodigo->SetDataSource(&dados.fonte);
        edCodigo->SetDataField(u"CODIGO"_s);
        g->addWidget(edCodigo);
        v->addWidget(grupo);
        tb->DataSet = &dados.ds;
        tb->SetCampoChave(edCodigo);
        form.show();
        tb->ModoConsulta(true);
    }
    ~ListaDetalhe() { edCodigo->SetDataSource(nullptr); }
    void Inclui(int codigo) {
        if (tb->Estado != 1) tb->BotaoInclue->Click();
        dados.ds.FieldByName(u"CODIGO")->SetAsInteger(codigo);
        tb->BotaoGrava->Click();
    }
};

class ToolBarDetalheTest : public TesteComJanela {};

TEST_F(ToolBarDetalheTest, CodigoRepetidoERecusado) {
    ListaDetalhe l;
    EXPECT_EQ(l.tb->CamposValidacao, u"CODIGO"_s);
    l.Inclui(10);
    EXPECT_EQ(l.tb->Estado, 1); // the next row starts at once
    l.Inclui(10);
    EXPECT_TRUE(l.mensagens.Textos.contains(u"Código repetido !!!"_s));
    EXPECT_EQ(l.tb->Estado, 1);
    l.Inclui(20);
    l.tb->BotaoCancela->Click();
    EXPECT_EQ(l.dados.ds.RecordCount(), 2);
    // changing a row without changing its key passes
    l.dados.ds.First();
    l.mensagens.Textos.clear();
    l.tb->BotaoAltera->Click();
    l.tb->BotaoGrava->Click();
    EXPECT_FALSE(l.mensagens.Textos.contains(u"Código repetido !!!"_s));
    EXPECT_EQ(l.tb->Estado, 0);
    // accepted when repetition is allowed
    l.tb->AceitaRepetidos = true;
    l.Inclui(10);
    EXPECT_EQ(l.dados.ds.RecordCount(), 3);
}

TEST_F(ToolBarDetalheTest, NumeracaoDosItens) {
    ListaDetalhe l;
    l.tb->FieldCodigoItem = u"ITEM"_s;
    l.tb->AceitaRepetidos = true;
    for (int c = 1; c <= 5; ++c)
        l.Inclui(c * 100);
    l.tb->BotaoCancela->Click();
    auto itens = [&l] {
        std::map<int, int> r; // code -> item
        for (l.dados.ds.First(); !l.dados.ds.Eof(); l.dados.ds.Next())
            r[l.dados.ds.FieldByName(u"CODIGO")->AsInteger()] = l.dados.ds.FieldByName(u"ITEM")->AsInteger();
        return r;
    };
    EXPECT_EQ(itens(), (std::map<int, int>{{100, 1}, {200, 2}, {300, 3}, {400, 4}, {500, 5}}));
    // the row of item 4 moved to item 2
    ASSERT_TRUE(l.dados.ds.Locate(u"CODIGO"_s, 400));
    l.tb->BotaoAltera->Click();
    l.dados.ds.FieldByName(u"ITEM")->SetAsInteger(2);
    l.tb->BotaoGrava->Click();
    EXPECT_EQ(itens(), (std::map<int, int>{{100, 1}, {400, 2}, {200, 3}, {300, 4}, {500, 5}}));
    // deleting item 3 closes the gap
    ASSERT_TRUE(l.dados.ds.Locate(u"CODIGO"_s, 200));
    l.tb->BotaoExclue->Click();
    EXPECT_EQ(itens(), (std::map<int, int>{{100, 1}, {400, 2}, {300, 3}, {500, 4}}));
}

TEST_F(ToolBarDetalheTest, LinhaVaziaDescartadaSemPergunta) {
    ListaDetalhe l;
    l.tb->BotaoInclue->Click();
    EXPECT_TRUE(l.tb->VerificaAlteracaoPendente(false));
    EXPECT_TRUE(l.mensagens.Textos.isEmpty());
    EXPECT_EQ(l.dados.ds.RecordCount(), 0);
    EXPECT_EQ(l.tb->Estado, 0);
}

// The drop-down list of a control of the box (a popup window it owns) is still the box: the row
// being typed stays while the list has the focus, and is settled when the focus really leaves.
TEST_F(ToolBarDetalheTest, FocoNaListaDeUmControleNaoSaiDoGrupo) {
    ListaDetalhe l;
    auto* dentro = new QLineEdit(l.grupo);
    l.grupo->layout()->addWidget(dentro);
    auto* fora = new QLineEdit(&l.form);
    l.form.layout()->addWidget(fora);
    l.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&l.form));
    QStringList perguntas;
    DefineRespondedorDialogo([&perguntas](const TPerguntaDialogo& p) -> std::optional<int> {
        perguntas << p.Texto;
        return 2; // "&Não"
    });
    auto* lista = new QWidget(dentro, Qt::Popup);
    auto* linha = new QLineEdit(lista);
    l.tb->BotaoInclue->Click();
    ASSERT_EQ(l.tb->Estado, 1);
    dentro->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), dentro);
    lista->show();
    linha->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), linha);
    EXPECT_EQ(l.tb->Estado, 1);
    EXPECT_EQ(l.dados.ds.State(), dsInsert);
    lista->hide();
    dentro->setFocus();
    EXPECT_EQ(l.tb->Estado, 1);
    EXPECT_TRUE(perguntas.isEmpty()) << perguntas.join(u" | "_s).toStdString();
    // out of the box: the row is settled (here given up)
    fora->setFocus();
    EXPECT_EQ(l.tb->Estado, 0);
    EXPECT_EQ(l.dados.ds.RecordCount(), 0);
    DefineRespondedorDialogo(nullptr);
}

TEST_F(ToolBarDetalheTest, MasterNaoPodeSerElaMesma) {
    ListaDetalhe l;
    l.tb->SetToolBarMaster(l.tb);
    EXPECT_EQ(l.tb->ToolBarMaster(), nullptr);
    EXPECT_TRUE(l.mensagens.Textos.contains(u"A ToolBar Master não pode ser ela mesma"_s));
}

TEST_F(ToolBarDetalheTest, EscComDetalheEmEdicaoSoPerguntaPeloDetalhe) {
    ListaDetalhe l;
    auto* master = new TCvToolBar(&l.form);
    l.tb->SetToolBarMaster(master);
    l.tb->BotaoInclue->Click();
    l.dados.ds.FieldByName(u"CODIGO")->SetAsInteger(5);
    ASSERT_TRUE(master->DetalheEmEdicao);
    QStringList perguntas;
    DefineRespondedorDialogo([&perguntas](const TPerguntaDialogo& p) -> std::optional<int> {
        perguntas << p.Texto;
        return 3; // "&Cancela": the user stays in the list
    });
    int key = Qt::Key_Escape;
    master->FormKeyDown(key, Qt::NoModifier);
    EXPECT_EQ(key, 0);
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_EQ(perguntas[0],
              u"As informações de Históricos não foram salvas. Deseja salvá-las ?"_s);
    EXPECT_TRUE(l.form.isVisible());
    EXPECT_EQ(l.tb->Estado, 1);
    // "&Sim" saves the row
    DefineRespondedorDialogo([](const TPerguntaDialogo&) -> std::optional<int> { return 1; });
    key = Qt::Key_Escape;
    master->FormKeyDown(key, Qt::NoModifier);
    EXPECT_EQ(l.dados.ds.RecordCount(), 1);
    EXPECT_TRUE(l.dados.ds.Locate(u"CODIGO"_s, 5));
    DefineRespondedorDialogo(nullptr);
}

} // namespace

namespace {

class ValidaControlesTest : public TesteComJanela {};

TEST_F(ValidaControlesTest, SoValidaControlesTabStopHabilitados) {
    Mensagens mensagens;
    // a required numeric edit left at 0 fails its validation when it is checked
    struct Caso {
        const char* descricao;
        Qt::FocusPolicy foco;
        bool habilitado;
        bool valido;
    };
    const Caso casos[] = {
        {"tab stop", Qt::StrongFocus, true, false},
        {"fora da ordem de tab", Qt::ClickFocus, true, true},
        {"desabilitado", Qt::StrongFocus, false, true},
    };
    for (const Caso& c : casos) {
        QWidget form;
        auto* v = new QVBoxLayout(&form);
        auto* painel = new QWidget(&form);
        auto* p = new QVBoxLayout(painel);
        auto* ed = new TCvEditNum(painel);
        ed->Corvane()->Obrigatorio = true;
        ed->setFocusPolicy(c.foco);
        ed->setEnabled(c.habilitado);
        p->addWidget(ed);
        v->addWidget(painel);
        form.show();
        EXPECT_EQ(ValidaControles(&form), c.valido) << c.descricao;
    }
}

} // namespace
