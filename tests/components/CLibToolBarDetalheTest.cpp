/*
 * Drives the detail toolbar, which edits the rows of a list through its Inclue, Altera, Exclue,
 * Grava and Cancela buttons, against datasets held in memory. A click changes the toolbar's
 * Estado, seen here as 0 while browsing and 1 while a row is being included, and the dataset's
 * state along with it; the tests read both, plus the messages shown. Two helper structs build the
 * forms: one flat list keyed by a code, and a layout whose lines each own a list of fields.
 * Questions and messages are answered by replaceable handlers, so the tests run without a user.
 */
#include "components/CLibToolBarDetalhe.h"
#include "AcessoDadosMemoria.h"
#include "AplicacaoTeste.h"
#include "DadosMemoria.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibEditNum.h"
#include "components/CLibToolBar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/dataset/DataPacket.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Takes the place of the message display while it exists: it collects each text and answers 6 to
// messages of type 3 and 1 to the others. The handler holds a pointer to this object, so the
// destructor has to put the previous handler back before the object goes away.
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
    // Members are destroyed in reverse order, so dados goes before form and the edit inside it;
    // unbinding first keeps the edit from holding a pointer to a source that no longer exists.
    ~ListaDetalhe() { edCodigo->SetDataSource(nullptr); }
    // Saving an included row opens the next one at once, leaving Estado at 1, so the button is
    // clicked only when no new row is open. The last call therefore leaves an empty row, which the
    // tests cancel before they go on to other rows.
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
    // The refused row stays open with its code, so the later Inclui(20) overwrites the 10 in the
    // same row instead of starting another. Cancela then drops the empty row opened after it,
    // which leaves two.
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
    // Maps each code to its item number, so the comparison does not depend on row order. It leaves
    // the dataset past its last row, which is why each later step starts with Locate.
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
    // Saving renumbers the rows between the new place and the old one: 200 goes from 2 to 3 and
    // 300 from 3 to 4, while 100 and 500 keep their numbers.
    l.tb->BotaoGrava->Click();
    EXPECT_EQ(itens(), (std::map<int, int>{{100, 1}, {400, 2}, {200, 3}, {300, 4}, {500, 5}}));
    // deleting item 3 closes the gap
    ASSERT_TRUE(l.dados.ds.Locate(u"CODIGO"_s, 200));
    l.tb->BotaoExclue->Click();
    EXPECT_EQ(itens(), (std::map<int, int>{{100, 1}, {400, 2}, {300, 3}, {500, 4}}));
}

// The server fails while a new row's key is drawn (the connection dropped): the clerk reads the
// error and the list is as it was, browsing, without a half-made row that the master's save would
// send later.
TEST_F(ToolBarDetalheTest, FalhaAoLerOGeneratorNaoDeixaLinhaPelaMetade) {
    // Declared before the list, so it outlives the toolbar that points to it.
    struct AcessoSemServidor : AcessoDadosMemoria {
        int LeGenerator(const QString&) override { throw Exception(u"Conexão com o servidor perdida."_s); }
    } acesso;
    ListaDetalhe l;
    l.tb->AceitaRepetidos = true;
    l.Inclui(100);
    l.tb->BotaoCancela->Click();
    ASSERT_EQ(l.dados.ds.RecordCount(), 1);
    // The generator is set only now, so the first row was saved without drawing a key and the next
    // click on BotaoInclue is the one that fails.
    l.tb->Generator = u"G_HISTORICOS"_s;
    l.tb->Acesso = &acesso;
    l.mensagens.Textos.clear();
    QTest::mouseClick(l.tb->BotaoInclue, Qt::LeftButton);
    EXPECT_EQ(l.mensagens.Textos, QStringList{u"Conexão com o servidor perdida."_s});
    EXPECT_EQ(l.dados.ds.State(), dsBrowse);
    EXPECT_EQ(l.dados.ds.RecordCount(), 1);
    EXPECT_EQ(l.tb->Estado, 0);
    EXPECT_TRUE(l.tb->BotaoInclue->isEnabled());
    EXPECT_FALSE(l.tb->BotaoGrava->isEnabled());
}

TEST_F(ToolBarDetalheTest, LinhaVaziaDescartadaSemPergunta) {
    ListaDetalhe l;
    l.tb->BotaoInclue->Click();
    // True means that nothing holds the caller back: the untouched row is dropped without a
    // question.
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
    // The handler answers 2 to each question and keeps its text. It refers to the local list
    // perguntas, so it is removed at the end of the test, before that list is gone.
    DefineRespondedorDialogo([&perguntas](const TPerguntaDialogo& p) -> std::optional<int> {
        perguntas << p.Texto;
        return 2; // "&Não"
    });
    // Qt::Popup makes this a window of its own, yet its parent is still dentro; the way from linha
    // back to the box runs through parents, not through the form's window.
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
    // A zero key means the master has consumed the Escape. One question in all shows that it does
    // not add one of its own after the user chose to stay.
    EXPECT_EQ(key, 0);
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_EQ(perguntas[0],
              u"As informações de Históricos não foram salvas. Deseja salvá-las ?"_s);
    EXPECT_TRUE(l.form.isVisible());
    EXPECT_EQ(l.tb->Estado, 1);
    // "&Sim" saves the row
    DefineRespondedorDialogo([](const TPerguntaDialogo&) -> std::optional<int> { return 1; });
    // The first call set key to 0, so it is given its value again.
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
    // Each later case differs from the first in one setting. ClickFocus lacks the tab bit that
    // StrongFocus has, so that edit is skipped, as is the disabled one, and the form counts as
    // valid though the value is still 0.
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

// A layout (the form's record, in edit) with its lines, each line with its fields: the lines and
// the fields are lists of their own detail toolbars, as the layout registers have them.
class ProvedorLayout : public TDataProvider {
public:
    QByteArray GetRecords(const TParams&, const QString&, bool metadataOnly) override {
        TFieldDef campos = CampoMemoria("QCampos", ftDataSet);
        campos.ChildDefs = {CampoMemoria("PK", ftInteger), CampoMemoria("NOME", ftString, 20)};
        TFieldDef linhas = CampoMemoria("QLinhas", ftDataSet);
        linhas.ChildDefs = {CampoMemoria("PK", ftInteger), CampoMemoria("TIPO", ftString, 1), campos};
        TPacketWriter w({CampoMemoria("PK", ftInteger), CampoMemoria("NOME", ftString, 20), linhas}, metadataOnly);
        if (metadataOnly) return w.Finish();
        w.BeginRow();
        w.WriteInteger(1);
        w.WriteString(u"CNAB"_s);
        w.BeginNested();
        w.BeginRow();
        w.WriteInteger(10);
        w.WriteString(u"H"_s);
        w.BeginNested();
        w.BeginRow();
        w.WriteInteger(100);
        w.WriteString(u"BANCO"_s);
        w.EndRow();
        w.EndNested();
        w.EndRow();
        w.EndNested();
        w.EndRow();
        return w.Finish();
    }
    TApplyResult ApplyUpdates(const QByteArray&, int) override { return {}; }
};

struct LayoutComSubListas {
    ProvedorLayout provedor;
    TClientDataSet layout{u"cdsLayout"_s}, linhas{u"cdsLinhas"_s}, campos{u"cdsCampos"_s};
    TDataSource fonteLinhas, fonteCampos;
    QWidget form;
    TCvToolBarDetalhe* tbLinhas;
    TCvToolBarDetalhe* tbCampos;
    Mensagens mensagens;

    LayoutComSubListas() {
        layout.SetProvider(&provedor);
        layout.Open();
        // The order follows the nesting: the lines come from a field of the open layout, and the
        // fields from a field of the lines, so neither can be attached before its owner.
        linhas.SetDataSetField(layout.FieldByName(u"QLinhas"));
        campos.SetDataSetField(linhas.FieldByName(u"QCampos"));
        fonteLinhas.SetDataSet(&linhas);
        fonteCampos.SetDataSet(&campos);
        // the box of a line's fields lies inside the box of the lines, as on the layout forms
        auto* v = new QVBoxLayout(&form);
        QWidget* dono = &form;
        QBoxLayout* onde = v;
        // The first pass puts the lines' box on the form; dono and onde then point to that box and
        // its layout, so the second pass places the fields' box inside it.
        for (auto [tb, ds, titulo] : {std::tuple{&tbLinhas, &linhas, u"Linhas"_s}, {&tbCampos, &campos, u"Campos"_s}}) {
            auto* grupo = new TCvGroupBoxDetalhe(dono);
            grupo->setTitle(titulo);
            auto* g = new QVBoxLayout(grupo);
            *tb = new TCvToolBarDetalhe(grupo);
            CriaBotoesToolBarDetalhe(*tb);
            (*tb)->DataSet = ds;
            g->addWidget(*tb);
            onde->addWidget(grupo);
            dono = grupo;
            onde = g;
        }
        form.show();
        tbLinhas->ModoConsulta(true);
        tbCampos->ModoConsulta(true);
        // The layout gets a change of its own, so the tests can tell it apart from what a line's
        // Cancela undoes.
        layout.Edit();
        layout.FieldByName(u"NOME")->SetAsString(u"CNAB 240"_s);
    }
    static void Clica(TCvCustomButtonDetalhe* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Lists the fields of the current line as PK=NOME, such as 100=BANCO. Reading moves campos
    // past its last row.
    QStringList Campos() {
        QStringList r;
        for (campos.First(); !campos.Eof(); campos.Next())
            r << campos.FieldByName(u"PK")->AsString() + u'=' + campos.FieldByName(u"NOME")->AsString();
        return r;
    }
};

// Cancela after Altera gives the line back as it was: its fields and what was added to, changed
// in or deleted from its own sub-list since; the layout keeps its own edit.
TEST_F(ToolBarDetalheTest, CancelaDepoisDeAlteraDesfazASubLista) {
    enum class Sub { Inclui, Altera, Exclui };
    const struct {
        const char* nome;
        Sub sub;
    } casos[] = {{"campo incluído", Sub::Inclui}, {"campo alterado", Sub::Altera}, {"campo excluído", Sub::Exclui}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LayoutComSubListas f;
        ASSERT_EQ(f.linhas.RecordCount(), 1);
        LayoutComSubListas::Clica(f.tbLinhas->BotaoAltera);
        ASSERT_EQ(f.linhas.State(), dsEdit);
        f.linhas.FieldByName(u"TIPO")->SetAsString(u"D"_s);
        switch (c.sub) {
        case Sub::Inclui:
            LayoutComSubListas::Clica(f.tbCampos->BotaoInclue);
            f.campos.FieldByName(u"PK")->SetAsInteger(101);
            f.campos.FieldByName(u"NOME")->SetAsString(u"AGENCIA"_s);
            LayoutComSubListas::Clica(f.tbCampos->BotaoGrava);
            // the next new field the save opened is given up
            LayoutComSubListas::Clica(f.tbCampos->BotaoCancela);
            break;
        case Sub::Altera:
            LayoutComSubListas::Clica(f.tbCampos->BotaoAltera);
            f.campos.FieldByName(u"NOME")->SetAsString(u"CONTA"_s);
            LayoutComSubListas::Clica(f.tbCampos->BotaoGrava);
            break;
        case Sub::Exclui: LayoutComSubListas::Clica(f.tbCampos->BotaoExclue); break;
        }
        ASSERT_EQ(f.campos.State(), dsBrowse);
        // Makes sure the sub-list really changed; otherwise the comparison after Cancela would
        // pass with nothing undone.
        ASSERT_NE(f.Campos(), QStringList{u"100=BANCO"_s});
        LayoutComSubListas::Clica(f.tbLinhas->BotaoCancela);
        EXPECT_EQ(f.linhas.State(), dsBrowse);
        EXPECT_EQ(f.linhas.FieldByName(u"TIPO")->AsString(), u"H"_s);
        EXPECT_EQ(f.Campos(), QStringList{u"100=BANCO"_s});
        EXPECT_EQ(f.layout.State(), dsEdit);
        EXPECT_EQ(f.layout.FieldByName(u"NOME")->AsString(), u"CNAB 240"_s);
        // nothing of the cancelled line is left to be sent with the layout
        f.layout.Post();
        // The one change counted is the layout's own, NOME going from CNAB to CNAB 240, which
        // leaves no room for one from the line or its fields.
        EXPECT_EQ(f.layout.ChangeCount(), 1);
        EXPECT_EQ(f.layout.UpdateStatus(), ukModify);
    }
}

// Grava keeps what Altera began: a later Cancela of another change does not undo it.
TEST_F(ToolBarDetalheTest, GravaDepoisDeAlteraMantemASubLista) {
    LayoutComSubListas f;
    LayoutComSubListas::Clica(f.tbLinhas->BotaoAltera);
    LayoutComSubListas::Clica(f.tbCampos->BotaoInclue);
    f.campos.FieldByName(u"PK")->SetAsInteger(101);
    f.campos.FieldByName(u"NOME")->SetAsString(u"AGENCIA"_s);
    LayoutComSubListas::Clica(f.tbCampos->BotaoGrava);
    LayoutComSubListas::Clica(f.tbLinhas->BotaoGrava);
    // A new line is opened just to be cancelled: that must drop the new line alone and not take
    // the saved one back to how it stood before Altera.
    LayoutComSubListas::Clica(f.tbLinhas->BotaoInclue);
    LayoutComSubListas::Clica(f.tbLinhas->BotaoCancela);
    f.linhas.First();
    EXPECT_EQ(f.Campos(), (QStringList{u"100=BANCO"_s, u"101=AGENCIA"_s}));
}

} // namespace
