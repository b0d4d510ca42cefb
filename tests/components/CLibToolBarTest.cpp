/*
 * Drives a data toolbar through the whole life of a record against an in-memory store, then checks
 * the SQL helpers that build and extend the key-list select. FormCadastro wires the pieces: fields
 * show a client dataset, the toolbar opens, edits and saves it through the store, and message
 * boxes are answered from a queue. Tests act by key or click, then compare the toolbar's Estado (0
 * consultation, 1 inclusion, 2 alteration), the form's title, the current key and the store's own
 * table. Rights, messages and component security go through global hooks, so the last one
 * installed applies to every form alive.
 */
#include "components/CLibToolBar.h"
#include "AcessoDadosMemoria.h"
#include "AplicacaoTeste.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditChar.h"
#include "DadosMemoria.h"
#include "components/LibComandoPesquisa.h"
#include "components/LibMensagemComponentes.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>
#include <deque>

using namespace Qt::StringLiterals;

namespace {

// Answers the toolbar's messages in order (6 Sim, 7 Não; 1 for plain messages) and records them.
class Respostas {
public:
    // The installed handler captures `this`, so the object must stay at one address until its
    // destructor takes the handler out. The previous handler is kept to be put back.
    Respostas() {
        anterior_ = DefineMostraMensagem([this](const QString& texto, int tipo, uint8_t) {
            Textos << texto;
            // Type 3 is a question. It takes the next queued answer, and an empty queue means Sim,
            // so a test that queues nothing confirms whatever it is asked. Other messages are
            // recorded without using up an answer.
            if (tipo == 3) {
                if (Fila.empty()) return uint16_t(6);
                const uint16_t r = Fila.front();
                Fila.pop_front();
                return r;
            }
            return uint16_t(1);
        });
    }
    // Two forms can be alive at once, each with its own recorder. Handlers come back correctly
    // because the later object is destroyed first: it restores the earlier one's handler, which
    // then restores the original.
    ~Respostas() { DefineMostraMensagem(anterior_); }
    std::deque<uint16_t> Fila;
    QStringList Textos;

private:
    TMostraMensagem anterior_;
};

// The first flag is the right to open the form and the second the right to include, as the tests
// that switch them off show.
TDireitosToolBar Todos() {
    return {true, true, true, true, true};
}

// Members are destroyed in reverse order: respostas, acesso, fonte and ds go before `form`, which
// deletes the child widgets last. A widget bound to fonte therefore outlives it and has to be
// detached beforehand.
struct FormCadastro {
    QWidget form;
    TCvToolBar* tb;
    QFrame* panel;
    TCvDbEditChar* edNome;
    TClientDataSet ds{u"cdsTeste"_s};
    TDataSource fonte;
    AcessoDadosMemoria acesso;
    Respostas respostas;

    explicit FormCadastro(TDireitosToolBar direitos = Todos()) {
        // The hook is global and holds a copy of this form's rights. Building a second
        // FormCadastro replaces it, so from then on the first form is also answered with the
        // second one's rights.
        DefineLeDireitosForm([direitos](const QString&, int, TDireitosToolBar& d) {
            d = direitos;
            return true;
        });
        // Clears the authorisation hook, so a missing right is final unless a test installs its
        // own.
        DefineExibeUsuarioSemDireito(nullptr);
        // The object name is what the security hook sees, and the title is the prefix of each
        // expected caption, as in "Teste - Consulta".
        form.setObjectName(u"CadTeste"_s);
        form.setWindowTitle(u"Teste"_s);
        auto* v = new QVBoxLayout(&form);
        tb = new TCvToolBar(&form);
        CriaBotoesToolBar(tb);
        v->addWidget(tb);
        panel = new QFrame(&form);
        auto* pv = new QVBoxLayout(panel);
        edNome = new TCvDbEditChar(panel);
        edNome->setObjectName(u"DbECNome"_s);
        pv->addWidget(edNome);
        v->addWidget(panel);
        // Each row is PK, CODIGO, NOME. Opening at the last record therefore means PK 3, and keys
        // given to new records start at 100, well clear of these.
        acesso.Adiciona(1, 10, u"ALFA"_s);
        acesso.Adiciona(2, 20, u"BETA"_s);
        acesso.Adiciona(3, 30, u"GAMA"_s);
        fonte.SetDataSet(&ds);
        edNome->SetDataSource(&fonte);
        edNome->SetDataField(u"NOME"_s);
        tb->Acesso = &acesso;
        tb->SetDataSet(&ds);
        tb->PanelDados = panel;
        tb->Generator = u"GEN_TESTE"_s;
    }
    ~FormCadastro() {
        // The edit is still alive when fonte is destroyed, so the link is cut here first.
        edNome->SetDataSource(nullptr);
        DefineLeDireitosForm(nullptr);
    }
    // An empty dataset gives 0, which no seeded or new record uses as its key.
    int Pk() { return ds.IsEmpty() ? 0 : ds.FieldByName(u"PK")->AsInteger(); }
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves this function
    // alone: the calling test carries on. Key 0 matches no record, so the form opens at the last
    // one.
    void Abre() {
        ASSERT_TRUE(tb->Inicializa(maPkOuUltimo, 0, false));
        form.show();
    }
    // The key goes to the form itself, not to a focused field, so this exercises the shortcuts at
    // form level.
    void Tecla(Qt::Key k, Qt::KeyboardModifiers m) { QTest::keyClick(&form, k, m); }
};

class ToolBarTest : public TesteComJanela {};

TEST_F(ToolBarTest, InicializaAbreNoUltimoERespeitaDireitoDeAcesso) {
    FormCadastro f;
    f.Abre();
    EXPECT_EQ(f.Pk(), 3);
    EXPECT_EQ(f.form.windowTitle(), u"Teste - Consulta"_s);
    // In consultation there is nothing to save, so Grava is off, Inclue is on and the data fields
    // are closed.
    EXPECT_FALSE(f.tb->BotaoGrava->isEnabled());
    EXPECT_TRUE(f.tb->BotaoInclue->isEnabled());
    EXPECT_FALSE(f.edNome->isEnabled());

    // Without the access right Inicializa returns false before the dataset is opened, so no record
    // is loaded.
    FormCadastro semAcesso(TDireitosToolBar{false, true, true, true, true});
    EXPECT_FALSE(semAcesso.tb->Inicializa(maPkOuUltimo, 0, false));
    EXPECT_FALSE(semAcesso.ds.Active());
}

TEST_F(ToolBarTest, InicializaPorPkInexistente) {
    FormCadastro f;
    ASSERT_TRUE(f.tb->Inicializa(maPkOuUltimo, 2, false));
    EXPECT_EQ(f.Pk(), 2);
    // The third argument decides what a missing key does. For key 99, true falls back to the last
    // record (3), while false leaves the dataset open on nothing.
    f.tb->Inicializa(maPkOuUltimo, 99, true);
    EXPECT_EQ(f.Pk(), 3);
    f.tb->Inicializa(maPkOuUltimo, 99, false);
    EXPECT_TRUE(f.ds.IsEmpty());
}

TEST_F(ToolBarTest, InclusaoGravaEComecaOutraInclusaoEmLote) {
    FormCadastro f;
    f.Abre();
    f.Tecla(Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(f.tb->Estado, 1);
    EXPECT_EQ(f.form.windowTitle(), u"Teste - Inclusão"_s);
    EXPECT_TRUE(f.tb->BotaoGrava->isEnabled());
    EXPECT_FALSE(f.tb->BotaoInclue->isEnabled());
    EXPECT_TRUE(f.edNome->isEnabled());
    // The key is assigned when the inclusion starts, not when it is saved: the record already
    // carries 100 while still being typed.
    EXPECT_EQ(f.Pk(), 100);
    f.ds.FieldByName(u"CODIGO")->SetAsInteger(40);
    f.ds.FieldByName(u"NOME")->SetAsString(u"DELTA"_s);
    f.Tecla(Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(f.acesso.Commits, 1);
    // Tabela is the store's own dataset, separate from the form's ds, so finding key 100 there
    // proves the save reached the store.
    ASSERT_TRUE(f.acesso.Tabela.Locate(u"PK"_s, 100));
    EXPECT_EQ(f.acesso.Tabela.FieldByName(u"NOME")->AsString(), u"DELTA"_s);
    // the next new record starts at once
    EXPECT_EQ(f.tb->Estado, 1);
    EXPECT_EQ(f.Pk(), 101);
    EXPECT_EQ(f.form.windowTitle(), u"Teste - Inclusão"_s);
}

TEST_F(ToolBarTest, SemInclusaoEmLoteFicaNoRegistroGravado) {
    FormCadastro f;
    // With batch inclusion off, the save ends in consultation on the record just stored (100)
    // instead of opening a new one with key 101.
    f.tb->InclusaoEmLote = false;
    f.Abre();
    f.tb->BotaoInclue->Click();
    f.ds.FieldByName(u"CODIGO")->SetAsInteger(40);
    f.ds.FieldByName(u"NOME")->SetAsString(u"DELTA"_s);
    f.tb->BotaoGrava->Click();
    EXPECT_EQ(f.tb->Estado, 0);
    EXPECT_EQ(f.Pk(), 100);
    EXPECT_EQ(f.form.windowTitle(), u"Teste - Consulta"_s);
}

TEST_F(ToolBarTest, InterrompeProcessoNaGravacaoNaoGrava) {
    FormCadastro f;
    f.Abre();
    f.tb->BotaoInclue->Click();
    int depois = 0;
    // OnClick runs before the button's own work. InterrompeProcesso called there stops the rest:
    // no transaction starts, OnAfterClick is not reached and the inclusion stays open.
    f.tb->BotaoGrava->OnClick = [](TCustomButton* b) { b->InterrompeProcesso(); };
    f.tb->BotaoGrava->OnAfterClick = [&depois](TCustomButton*) { ++depois; };
    f.tb->BotaoGrava->Click();
    EXPECT_EQ(f.tb->Estado, 1);
    EXPECT_EQ(f.acesso.Transacoes, 0);
    EXPECT_EQ(depois, 0);
}

TEST_F(ToolBarTest, FalhaDoServidorDesfazEFicaEmEdicao) {
    FormCadastro f;
    f.Abre();
    f.tb->BotaoAltera->Click();
    f.ds.FieldByName(u"NOME")->SetAsString(u"NOVO"_s);
    // The store refuses the save, so the transaction is rolled back. Both the toolbar (Estado 2)
    // and the dataset (dsEdit) stay in editing, which keeps the typed value available for another
    // try.
    f.acesso.FalhaAplicacao = true;
    f.tb->BotaoGrava->Click();
    EXPECT_EQ(f.acesso.Rollbacks, 1);
    EXPECT_EQ(f.tb->Estado, 2);
    EXPECT_EQ(f.ds.State(), dsEdit);
}

TEST_F(ToolBarTest, AlteracaoVoltaParaConsulta) {
    FormCadastro f;
    f.Abre();
    f.Tecla(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(f.tb->Estado, 2);
    EXPECT_EQ(f.form.windowTitle(), u"Teste - Alteração"_s);
    f.ds.FieldByName(u"NOME")->SetAsString(u"GAMA 2"_s);
    // Batch inclusion is left at its default here, yet a saved alteration returns to consultation:
    // repeating applies to new records.
    f.tb->BotaoGrava->Click();
    EXPECT_EQ(f.tb->Estado, 0);
    ASSERT_TRUE(f.acesso.Tabela.Locate(u"PK"_s, 3));
    EXPECT_EQ(f.acesso.Tabela.FieldByName(u"NOME")->AsString(), u"GAMA 2"_s);
}

TEST_F(ToolBarTest, CancelamentoPerguntaAntes) {
    FormCadastro f;
    f.Abre();
    f.tb->BotaoInclue->Click();
    f.ds.FieldByName(u"NOME")->SetAsString(u"XIS"_s);
    // Não (7) leaves the inclusion running. The second attempt answers Sim (6), drops the new
    // record and goes back to consultation on key 3.
    f.respostas.Fila = {7};
    f.Tecla(Qt::Key_Escape, Qt::NoModifier); // Esc while editing presses Cancela
    EXPECT_EQ(f.respostas.Textos.last(), u"Deseja Cancelar a Operação ?"_s);
    EXPECT_EQ(f.tb->Estado, 1);
    f.respostas.Fila = {6};
    f.tb->BotaoCancela->Click();
    EXPECT_EQ(f.tb->Estado, 0);
    // the panel shows a stored record again, never the cancelled empty one
    EXPECT_EQ(f.Pk(), 3);
    EXPECT_FALSE(f.acesso.Tabela.Locate(u"PK"_s, 100));
}

TEST_F(ToolBarTest, FecharEmEdicaoPergunta) {
    FormCadastro f;
    f.Abre();
    f.tb->BotaoAltera->Click();
    // Answering Não must refuse the close event, so the form stays visible and still in
    // alteration. Sim lets the second close through.
    f.respostas.Fila = {7};
    f.form.close();
    EXPECT_TRUE(f.form.isVisible());
    // This wording differs from the question of the Cancela button, so counting this exact text
    // below counts the questions asked by closing.
    EXPECT_EQ(f.respostas.Textos.last(), u"Deseja Cancelar a operação"_s);
    f.respostas.Fila = {6};
    f.form.close();
    EXPECT_FALSE(f.form.isVisible());
    EXPECT_EQ(f.respostas.Textos.count(u"Deseja Cancelar a operação"_s), 2); // once per close
}

TEST_F(ToolBarTest, ExclusaoConfirmada) {
    FormCadastro f;
    f.Abre();
    // The refused deletion comes first and must leave record 3 in the store. The same record is
    // then deleted through the shortcut with Sim.
    f.respostas.Fila = {7};
    f.tb->BotaoExclue->Click();
    EXPECT_TRUE(f.acesso.Tabela.Locate(u"PK"_s, 3));
    f.respostas.Fila = {6};
    f.Tecla(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(f.respostas.Textos.last(), u"Confirma Exclusão"_s);
    EXPECT_FALSE(f.acesso.Tabela.Locate(u"PK"_s, 3));
    EXPECT_EQ(f.Pk(), 2); // reopened at the last record left
}

TEST_F(ToolBarTest, NavegaPelaListaDeChaves) {
    FormCadastro f;
    f.Abre();
    // Alt+P, Alt+O and Alt+U go to the first, next and last record. The steps below also try to
    // pass each end: the toolbar gives a message and the current record stays where it was.
    f.Tecla(Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(f.Pk(), 1);
    f.Tecla(Qt::Key_O, Qt::AltModifier); // builds the key list, then moves on
    EXPECT_TRUE(f.tb->ListaChavesAtiva());
    EXPECT_EQ(f.tb->MaiorPk(), 3);
    EXPECT_EQ(f.Pk(), 2);
    f.tb->Primeiro();
    EXPECT_EQ(f.Pk(), 1);
    f.tb->Anterior();
    EXPECT_EQ(f.respostas.Textos.last(), u"Tabela já se encontra no Primeiro Registro."_s);
    EXPECT_EQ(f.Pk(), 1);
    f.tb->Posterior();
    EXPECT_EQ(f.Pk(), 2);
    f.Tecla(Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(f.Pk(), 3);
    f.tb->Posterior();
    EXPECT_EQ(f.respostas.Textos.last(), u"Tabela já se encontra no Último Registro."_s);
    EXPECT_EQ(f.Pk(), 3);
    f.tb->Anterior();
    EXPECT_EQ(f.Pk(), 2);
}

TEST_F(ToolBarTest, RegistroApagadoPorOutraEstacaoSaiDaLista) {
    FormCadastro f;
    f.Abre();
    // The key list has to be built while record 2 still exists; otherwise it would never hold the
    // stale key this test is about.
    f.tb->Atualiza();
    f.tb->Primeiro();
    ASSERT_TRUE(f.acesso.Tabela.Locate(u"PK"_s, 2));
    // Deleting straight from the store bypasses the toolbar, which still lists keys 1, 2 and 3.
    // Moving on from 1 finds 2 gone, removes it from the list (3 keys become 2) and lands on 3.
    f.acesso.Tabela.Delete();
    f.tb->Posterior(); // no message: the key is dropped and the next one loads
    EXPECT_EQ(f.Pk(), 3);
    EXPECT_FALSE(f.tb->CDSChaves().Locate(u"PK"_s, 2));
    EXPECT_EQ(f.tb->CDSChaves().RecordCount(), 2);
}

TEST_F(ToolBarTest, ShiftEscRetornaAChave) {
    FormCadastro f;
    f.Abre();
    f.tb->Primeiro();
    // Shift+Esc hands the current key back through PkRetorno and closes the form, unlike plain Esc
    // during editing, which presses Cancela.
    f.Tecla(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(f.tb->PkRetorno, 1);
    EXPECT_FALSE(f.form.isVisible());
}

TEST_F(ToolBarTest, AltDeBotaoDesabilitadoNaoFazNada) {
    FormCadastro f;
    f.Abre();
    int gravou = 0;
    f.tb->BotaoGrava->OnClick = [&gravou](TCustomButton*) { ++gravou; };
    f.Tecla(Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(gravou, 0);
    int key = Qt::Key_G;
    // The key is passed as a variable the handler may change. Finding it unchanged shows that the
    // toolbar did not take the shortcut of a disabled button.
    f.tb->FormKeyDown(key, Qt::AltModifier);
    EXPECT_EQ(key, int(Qt::Key_G)); // left to the focused control
}

TEST_F(ToolBarTest, SemDireitoDeInclusao) {
    FormCadastro f(TDireitosToolBar{true, false, true, true, true});
    f.Abre();
    // the button stays usable: the click asks for the right (and nobody authorises here)
    EXPECT_TRUE(f.tb->BotaoInclue->isEnabled());
    EXPECT_TRUE(f.tb->BotaoAltera->isEnabled());
    f.Tecla(Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(f.tb->Estado, 0);
    QTest::mouseClick(f.tb->BotaoInclue, Qt::LeftButton);
    EXPECT_EQ(f.tb->Estado, 0);
    // an authorising user with the right lets it through
    DefineExibeUsuarioSemDireito([](const QString&, int) { return 7; });
    // The reader now answers per user. The click finds the right missing, the authorisation hook
    // returns user 7, the rights are read again for that user, and the full set lets the inclusion
    // start.
    DefineLeDireitosForm([](const QString&, int usuario, TDireitosToolBar& d) {
        d = usuario == 7 ? Todos() : TDireitosToolBar{true, false, true, true, true};
        return true;
    });
    f.tb->BotaoInclue->Click();
    EXPECT_EQ(f.tb->Estado, 1);
    // The form's destructor resets the rights reader but not this hook, so it is cleared here.
    DefineExibeUsuarioSemDireito(nullptr);
}

TEST_F(ToolBarTest, NumeracaoAutomaticaTravaAChaveNaInclusao) {
    FormCadastro f;
    auto* edCodigo = new TCvDbEditNum(f.panel);
    edCodigo->setObjectName(u"DbENCodigo"_s);
    f.panel->layout()->addWidget(edCodigo);
    f.tb->SetCampoChave(edCodigo);
    // Automatic numbering needs a table name: with one set, the key field is closed during
    // inclusion because the number is not typed. An empty name turns it off again, even with
    // Numeracao still true.
    f.acesso.Numeracao = true;
    f.tb->SetTabelaNumeroAutomatica(u"TESTE"_s);
    f.Abre();
    EXPECT_TRUE(f.tb->NumeracaoAutomatica());
    f.tb->BotaoInclue->Click();
    EXPECT_FALSE(edCodigo->isEnabled());
    f.tb->SetTabelaNumeroAutomatica(QString());
    EXPECT_FALSE(f.tb->NumeracaoAutomatica());
}

TEST_F(ToolBarTest, VisaoEmGradeRetornaAChaveSobOCursor) {
    FormCadastro f;
    auto* grid = new TCvDbGrid(&f.form);
    f.form.layout()->addWidget(grid);
    grid->SetDataSource(&f.fonte);
    f.tb->SetGrid(grid);
    f.Abre();
    EXPECT_FALSE(grid->isVisible());
    int edit = 0;
    f.tb->BotaoEdit->OnClick = [&edit](TCustomButton*) { ++edit; };
    f.tb->BotaoEdit->Click(); // outside the grid view: nothing, not even the form's handler
    EXPECT_EQ(edit, 0);
    // Alt+R swaps the data panel for the grid and loads the key list, one row for each of the
    // three records.
    f.Tecla(Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(f.tb->ModoGrid);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_FALSE(f.panel->isVisible());
    EXPECT_TRUE(f.tb->ListaChavesAtiva());
    EXPECT_EQ(f.tb->CDSChaves().RecordCount(), 3);
    // Moves the cursor of the key list only. The panel's dataset stays on 3, so the two keys
    // differ and the returned 1 can only come from the grid.
    f.tb->CDSChaves().Locate(u"PK"_s, 1);
    f.tb->BotaoRetornaRegistro->Click();
    EXPECT_EQ(f.tb->PkRetorno, 1); // the grid's key, not the record of the panel
    EXPECT_EQ(f.Pk(), 3);
    // The grid belongs to the form and outlives fonte, and the fixture's destructor detaches only
    // edNome.
    grid->SetDataSource(nullptr);
}

TEST_F(ToolBarTest, FiltroMudaGlifoELegendaUmaVez) {
    FormCadastro f;
    f.Abre();
    auto* filtro = static_cast<TBtnFiltro*>(f.tb->BotaoFiltro);
    bool ativo = false;
    // This callback stands for the user changing the filter: it flips the flag and reports a
    // change. OnTemFiltro is asked separately whether a filter is active, and that answer decides
    // the caption.
    filtro->OnSelecionaFiltro = [&ativo](QObject*, bool& alterado) {
        ativo = !ativo;
        alterado = true;
    };
    filtro->OnTemFiltro = [&ativo](QObject*, bool& filtrado) { filtrado = ativo; };
    filtro->Click();
    EXPECT_EQ(f.form.windowTitle(), u"Teste - Consulta - *** Filtro Ativo ***"_s);
    ativo = false;
    // The handler must go too: left in place, the next click would flip the flag back to true and
    // the caption would keep its filter mark.
    filtro->OnSelecionaFiltro = nullptr;
    filtro->Click();
    EXPECT_EQ(f.form.windowTitle(), u"Teste - Consulta"_s);
}

// The filter's reopen fails (the server gone): the fields follow the dataset again, they do not
// keep showing a record the buttons no longer act on.
TEST_F(ToolBarTest, FiltroComReaberturaQueFalhaReligaOsControles) {
    FormCadastro f;
    f.Abre();
    auto* filtro = static_cast<TBtnFiltro*>(f.tb->BotaoFiltro);
    filtro->OnSelecionaFiltro = [](QObject*, bool& alterado) { alterado = true; };
    // Set after Abre, so the first opening works and the failure hits the reopening. The exception
    // reaches the caller, yet the dataset's controls must be enabled again by then.
    f.acesso.FalhaAbertura = true;
    EXPECT_ANY_THROW(filtro->Click());
    EXPECT_FALSE(f.ds.ControlsDisabled());
    f.acesso.FalhaAbertura = false;
    filtro->OnSelecionaFiltro = nullptr;
}

// Down and Up on a toolbar button go to the next and the previous field outside the toolbar, never
// to the data panel's frame.
TEST_F(ToolBarTest, SetasNoBotaoVaoAoCampoSeguinteEAoAnterior) {
    FormCadastro f;
    // Created after edNome, this is the last field of the panel. Going down from the toolbar
    // reaches edNome, and going up wraps round to this one.
    auto* depois = new TCvEditChar(f.panel);
    depois->setObjectName(u"ECDepois"_s);
    f.panel->layout()->addWidget(depois);
    f.Abre();
    MostraJanela(f.form);
    // A disabled widget cannot take the focus. In consultation both the fields and Grava are
    // disabled, so neither the start nor the targets of the arrows would work.
    f.tb->BotaoAltera->Click(); // the fields open for editing
    struct Caso {
        Qt::Key tecla;
        QWidget* destino;
    } const casos[] = {{Qt::Key_Down, f.edNome}, {Qt::Key_Up, depois}};
    for (const Caso& c : casos) {
        // The previous case moved the focus into a field, so each case starts again from the
        // button.
        f.tb->BotaoGrava->setFocus();
        ASSERT_TRUE(f.tb->BotaoGrava->hasFocus());
        QTest::keyClick(f.tb->BotaoGrava, c.tecla);
        QWidget* foco = QApplication::focusWidget();
        EXPECT_EQ(foco, c.destino) << c.tecla << " " << (foco ? foco->metaObject()->className() : "nada");
    }
}

TEST_F(ToolBarTest, ChaveNumericaSemDecimais) {
    FormCadastro f;
    auto* edCodigo = new TCvDbEditNum(f.panel);
    edCodigo->setObjectName(u"DbENCodigo"_s);
    // The decimals are already there when the edit becomes the key, so SetCampoChave has to cut
    // them. The comma starts the decimals and the dot groups thousands: 999.999,99 becomes
    // 999.999.
    edCodigo->SetPicture(u"999.999,99"_s);
    f.tb->SetCampoChave(edCodigo);
    EXPECT_EQ(edCodigo->Picture(), u"999.999"_s);
    ASSERT_FALSE(f.respostas.Textos.isEmpty());
    EXPECT_EQ(
        f.respostas.Textos.last(),
        u"O Edit:DbENCodigo não pode ter decimais na\r\npicture por se tratar de Campo de "
                       "Numeração Automática.\r\nRedefinindo sua picture de:999.999,99 para:999.999"_s);
}

TEST_F(ToolBarTest, PictureDaChaveNumeradaPerdeOsDecimais) {
    FormCadastro f;
    auto* edCodigo = new TCvDbEditNum(&f.form);
    edCodigo->setObjectName(u"DbENCodigo"_s);
    edCodigo->SetDataField(u"CODIGO"_s);
    auto* edValor = new TCvDbEditNum(&f.form);
    edValor->setObjectName(u"DbENValor"_s);
    edValor->SetDataField(u"VALOR"_s);
    f.tb->SetCampoChave(edCodigo);
    // SetCampoChave comes first this time, so the cut happens inside SetPicture. Clearing the list
    // makes the count of one below cover that call alone.
    f.respostas.Textos.clear();
    edCodigo->SetPicture(u"99.999,99"_s);
    EXPECT_EQ(edCodigo->Picture(), u"99.999"_s);
    ASSERT_EQ(f.respostas.Textos.size(), 1);
    EXPECT_EQ(f.respostas.Textos[0],
              u"Como o campo:CODIGO é um campo de numeração automática,\r\nsua picture não pode ter "
              "decimais. Redefinindo a picture deste\r\nEdit de:99.999,99 para:99.999"_s);
    // a field that is not the key keeps its decimals
    edValor->SetPicture(u"9.999,99"_s);
    EXPECT_EQ(edValor->Picture(), u"9.999,99"_s);
    EXPECT_EQ(f.respostas.Textos.size(), 1);
}

TEST_F(ToolBarTest, MenuDoGridFicaAbertoACadaTroca) {
    FormCadastro f;
    auto* grid = new TCvDbGrid(&f.form);
    f.form.layout()->addWidget(grid);
    grid->SetDataSource(&f.fonte);
    grid->SetColunas(QStringList{u"CODIGO"_s, u"NOME"_s});
    f.tb->SetGrid(grid);
    f.Abre();
    QMenu* menu = f.tb->MenuGrid();
    // Emitting the signal opens the menu without a real right click, at a known point of the grid.
    emit grid->customContextMenuRequested(QPoint(5, 5));
    ASSERT_TRUE(menu->isVisible());
    QAction* nome = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == u"NOME"_s) nome = a;
    ASSERT_TRUE(nome);
    const int coluna = grid->Modelo()->ColumnOfField(u"NOME"_s);
    for (const bool visivel : {false, true}) {
        // Return triggers the menu's active action, so it is set again in each round. The column
        // starts visible: the first round hides it and the second shows it.
        menu->setActiveAction(nome);
        QTest::keyClick(menu, Qt::Key_Return);
        // Lets pending events run first, so a menu that closes or reopens late is seen in its
        // final state.
        QCoreApplication::processEvents();
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(grid->isColumnHidden(coluna), !visivel);
    }
    menu->hide();
    grid->SetDataSource(nullptr);
}

TEST_F(ToolBarTest, DireitosDeComponentesEmCadaModo) {
    FormCadastro f;
    QStringList passos;
    DefineAplicaSegurancaForm([&passos](QWidget* form, bool habilitacao) {
        passos << form->objectName() +
                      (habilitacao ? u":habilita"_s : u":esconde"_s);
        // Disables the field during the enabling pass. If the toolbar opened the fields after
        // calling the hook, the edit would end up enabled and the test would fail.
        if (habilitacao) form->findChild<QWidget*>(u"DbECNome"_s)->setEnabled(false);
    });
    f.Abre();
    f.tb->BotaoAltera->Click();
    EXPECT_FALSE(f.edNome->isEnabled()); // the component right wins over the edit mode
    // The exact list also fixes the number of calls: one hiding pass on opening and one enabling
    // pass on entering alteration.
    EXPECT_EQ(passos, (QStringList{u"CadTeste:esconde"_s, u"CadTeste:habilita"_s}));
    // The hook captures the local `passos` by reference, so it must not outlast this test.
    DefineAplicaSegurancaForm(nullptr);
}

TEST(SelectChaves, ChavesSoComPkEColunasDoGrid) {
    QString expressaoPk;
    const QString sql =
        u"select T.PK, T.CODIGO, T.NOME, T.OBS, X.DESCRICAO as DESCX from TABELA T "
                       "left outer join X on X.PK = T.FK_X where (:TipoSelect = 4 or T.PK = :PK)"_s;
    // The field list shrinks to the key plus the grid's columns. T.OBS goes, and with X.DESCRICAO
    // gone the join to X is dropped as well. The key's expression comes back through the last
    // argument.
    const QString r = MontaSelectChavesToolBar(sql, {u"CODIGO"_s, u"NOME"_s},
                                               QString(), expressaoPk);
    EXPECT_EQ(expressaoPk, u"T.PK"_s);
    EXPECT_TRUE(r.simplified().startsWith(u"Select T.PK,T.CODIGO,T.NOME from TABELA T"_s,
                                          Qt::CaseInsensitive))
        << r.toStdString();
    EXPECT_FALSE(r.contains(u"DESCRICAO"_s)) << r.toStdString();
    EXPECT_FALSE(r.contains(u"left outer join"_s, Qt::CaseInsensitive)) << r.toStdString();
}

// A register kept from the keyboard alone: Tab reaches the lookup after the name, Alt+G works
// with the focus in the lookup, and the save checks the required lookup and a required field on
// a page that is not showing (that page comes forward with the focus on the field).
TEST_F(ToolBarTest, TecladoAlcancaLookupEGravaConfereObrigatoriosDeTodasAsAbas) {
    FormCadastro f;
    DadosMemoria codigos{{CampoMemoria("PK", ftInteger), CampoMemoria("CODIGO", ftString, 3),
                          CampoMemoria("NOME", ftString, 30)},
                         {{{"PK", "40"}, {"CODIGO", "40"}, {"NOME", "Quarenta"}},
                          {{"PK", "50"}, {"CODIGO", "50"}, {"NOME", "Cinquenta"}}}};
    auto* abas = new QTabWidget(f.panel);
    f.panel->layout()->addWidget(abas);
    auto* principal = new QWidget;
    auto* outros = new QWidget;
    abas->addTab(principal, u"Principal"_s);
    abas->addTab(outros, u"Outros"_s);
    auto* lookup = new TCvDbLookupComboBox(principal);
    lookup->setObjectName(u"DbLCCodigo"_s);
    (new QVBoxLayout(principal))->addWidget(lookup);
    lookup->SetKeyField(u"PK"_s);
    lookup->SetKeyFieldDisplay(u"CODIGO"_s);
    lookup->KeyFieldAssociado = u"NOME"_s;
    lookup->ListField = u"CODIGO;NOME"_s;
    lookup->SetDataSource(&f.fonte);
    lookup->SetDataField(u"CODIGO"_s);
    lookup->SetCDSExplicito(&codigos.ds);
    // The lookup is required on the first page and observacao on the second, which starts hidden,
    // so the save has to check both pages.
    lookup->Corvane()->Obrigatorio = true;
    auto* observacao = new TCvEditChar(outros);
    observacao->setObjectName(u"ECObservacao"_s);
    (new QVBoxLayout(outros))->addWidget(observacao);
    observacao->Corvane()->Obrigatorio = true;
    f.Abre();
    // Focus and Tab depend on an active window, so the test waits for one before sending keys.
    QApplication::setActiveWindow(&f.form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form, 1000));
    const auto foco = [] { return QApplication::focusWidget(); };
    const QString obrigatorio = u"Campo de preenchimento Obrigatório."_s;

    // Keys go to whichever widget has the focus, as they would from a real keyboard, with the form
    // as fallback when nothing has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f.form, Qt::Key_I, Qt::AltModifier);
    ASSERT_EQ(f.tb->Estado, 1);
    ASSERT_EQ(foco(), f.edNome);
    QTest::keyClicks(f.edNome, u"DELTA"_s);
    QTest::keyClick(f.edNome, Qt::Key_Tab);
    // The focus sits in the lookup's inner edit, not in the lookup widget, so the keys below are
    // sent to Edit().
    ASSERT_EQ(foco(), lookup->Edit()) << (foco() ? foco()->objectName().toStdString() : "");

    // the lookup is empty: Alt+G pressed in it is refused there
    QTest::keyClick(lookup->Edit(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(f.tb->Estado, 1);
    EXPECT_EQ(f.acesso.Commits, 0);
    EXPECT_TRUE(f.respostas.Textos.contains(obrigatorio)) << f.respostas.Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(foco(), lookup->Edit());

    // with the lookup filled, the empty field of the other page stops the save and shows
    f.respostas.Textos.clear();
    QTest::keyClicks(lookup->Edit(), u"40"_s);
    QTest::keyClick(lookup->Edit(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(f.tb->Estado, 1);
    EXPECT_EQ(f.acesso.Commits, 0);
    // Exactly one message: the typed code 40 satisfied the lookup, and the complaint now comes
    // from observacao alone.
    EXPECT_EQ(f.respostas.Textos, QStringList{obrigatorio});
    EXPECT_EQ(abas->currentIndex(), 1);
    EXPECT_EQ(foco(), observacao);

    QTest::keyClicks(observacao, u"OK"_s);
    QTest::keyClick(observacao, Qt::Key_G, Qt::AltModifier);
    // A total of one commit shows that the two refused attempts wrote nothing and the third went
    // through.
    EXPECT_EQ(f.acesso.Commits, 1) << f.respostas.Textos.join(u" | "_s).toStdString();
    ASSERT_TRUE(f.acesso.Tabela.Locate(u"PK"_s, 100));
    EXPECT_EQ(f.acesso.Tabela.FieldByName(u"CODIGO")->AsInteger(), 40);
    EXPECT_EQ(f.acesso.Tabela.FieldByName(u"NOME")->AsString(), u"DELTA"_s);
}

// Alt+C with the focus in a lookup cancels the inclusion.
TEST_F(ToolBarTest, AltCComFocoNoLookupCancela) {
    FormCadastro f;
    DadosMemoria codigos{{CampoMemoria("PK", ftInteger), CampoMemoria("CODIGO", ftString, 3)},
                         {{{"PK", "40"}, {"CODIGO", "40"}}}};
    auto* lookup = new TCvDbLookupComboBox(f.panel);
    f.panel->layout()->addWidget(lookup);
    lookup->SetKeyField(u"PK"_s);
    lookup->SetKeyFieldDisplay(u"CODIGO"_s);
    lookup->ListField = u"CODIGO"_s;
    lookup->SetDataSource(&f.fonte);
    lookup->SetDataField(u"CODIGO"_s);
    lookup->SetCDSExplicito(&codigos.ds);
    f.Abre();
    QApplication::setActiveWindow(&f.form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form, 1000));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f.form, Qt::Key_I, Qt::AltModifier);
    ASSERT_EQ(f.tb->Estado, 1);
    QTest::keyClick(f.edNome, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), lookup->Edit());
    f.respostas.Fila = {6};
    // The shortcut starts in the lookup's inner edit and still has to reach the toolbar. The
    // queued Sim confirms the cancel question.
    QTest::keyClick(lookup->Edit(), Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(f.tb->Estado, 0) << f.respostas.Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(f.acesso.Commits, 0);
}

TEST(SelectChaves, CondicaoDeNovasChaves) {
    struct Caso {
        const char* comando;
        const char* esperado;
    };
    // The condition goes before any "order by", joined with "and" when the outer select already
    // has a "where" and opening one otherwise. In the last case the "where" belongs to the
    // subselect, so it does not count and the outer select gets its own.
    const Caso casos[] = {
        {"select PK from T where A = 1", "select PK from T where A = 1 and PK > 5"},
        {"select PK from T", "select PK from T where PK > 5"},
        {"select PK from T where A = 1 order by CODIGO",
         "select PK from T where A = 1 and PK > 5 order by CODIGO"},
        {"select PK from T order by CODIGO", "select PK from T where PK > 5 order by CODIGO"},
        {"select PK, (select max(B) from U where U.X = T.PK) as M from T order by 2",
         "select PK, (select max(B) from U where U.X = T.PK) as M from T where PK > 5 order by 2"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(AdicionaCondicaoWhere(QString::fromUtf8(c.comando), u"PK > 5"_s),
                  QString::fromUtf8(c.esperado));
}

} // namespace
