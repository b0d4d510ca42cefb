/*
 * Opens the registers of contact types, regions, countries and entity groups against a server that
 * the fixture starts for each test, works their toolbars, fields and search dialog, and compares
 * what the form shows with SQL counts on the server's database. The fixture replaces the program's
 * global hooks: rights come from Direitos, message texts are collected in Textos and questions are
 * answered from Respostas. A test therefore sets rights and answers before the click that needs
 * them, and clears Textos before it checks that a step said nothing or said one thing only.
 * Teardown takes the hooks away again before the server goes.
 */
#include "RemoteTestSupport.h"
#include "framework/LibAberturas.h"
#include "components/CLibAcessoDadosRemoto.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCadConfigPadraoForms.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbMemo.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/FLibPesquisa.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibRespostaDialogo.h"
#include "masterdata/FCadGrupoEntidades.h"
#include "masterdata/FCadPaises.h"
#include "masterdata/FCadRegiao.h"
#include "masterdata/FCadTipoContato.h"
#include "masterdata/LibAberturasMasterData.h"
#include "masterdata/LibServicosToolBar.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "tests/support/AplicacaoTeste.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace Qt::StringLiterals;

using namespace remotetest;

namespace {

// The registers against the server: the company 1 (no group), every right unless a test says
// otherwise, the dialogs answered by script (questions answered from a queue, Sim by default).
class Cadastros : public ::testing::Test {
protected:
    // The same keys are inserted before every test, so the fixture relies on each new server
    // starting with a database that does not hold them yet. The connections come first, because
    // the globals set afterwards point to them.
    void SetUp() override {
        GaranteAplicacao();
        s_ = std::make_unique<TServidorLumetra>();
        // The shared connection works through the server's own connection, so the server has to
        // outlive it; TearDown keeps that order.
        lib_.ParentConnection = &s_->Conexao();
        lib_.ChildName = u"DMLib"_s;
        Ambiente->RemoteServer = &lib_;
        Ambiente->PkEmpresa = 1;
        Ambiente->PkGrupoEmpresas = 0;
        dmClient_ = std::make_unique<TDMClient>();
        dmClient_->SCGeralFinan = &s_->Conexao();
        // The global is a borrowed pointer. The fixture owns the object and must clear the global
        // before releasing it.
        DMClient = dmClient_.get();
        DefineAcessoDadosPadrao(&AcessoDadosRemoto());
        // The hook copies Direitos at the moment it is called, so a test may change the rights
        // after SetUp and the next reading sees them. The form name and the number it receives are
        // ignored: one set of rights serves all forms.
        DefineLeDireitosForm([this](const QString&, int, TDireitosToolBar& d) {
            d = Direitos;
            return true;
        });
        // Stands in for the user. The text is recorded before the answer is chosen, so Textos also
        // holds the questions, in the order they appeared.
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            Textos << p.Texto;
            if (p.Tipo == 3 && p.Dialogo == QLatin1String("Mensagem")) {
                // With the queue empty the answer is 6, which is Sim. A queued answer is used
                // once: after Respostas = {6} the first question takes the 6 and the second falls
                // back to the default.
                if (Respostas.empty()) return 6;
                const int r = Respostas.front();
                Respostas.pop_front();
                return r;
            }
            // Any other dialog gets 1 and leaves the queue untouched, so queued answers cannot be
            // used up by plain messages.
            return 1;
        });
        // rows the registers need: the company, two standard histories
        Executa("INSERT INTO EMPRESAS (PK, CODIGO, NOME) VALUES (1, 1, 'EMPRESA TESTE')");
        // The group tests count on these pairs: code 10 is key 1 and code 20 is key 2. Changing
        // one here changes what they must expect.
        Executa("INSERT INTO HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO) VALUES (1, 1, 10, "
                "'ALUGUEL')");
        Executa("INSERT INTO HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO) VALUES (2, 1, 20, "
                "'ENERGIA')");
    }
    // The hooks for rights and dialogs capture this fixture, so they are removed first; left in
    // place they would point to a destroyed object when the next form asks. The forms are locals
    // of the test bodies and are already gone by now.
    void TearDown() override {
        DefineRespondedorDialogo(nullptr);
        DefineLeDireitosForm(nullptr);
        DefineExibeUsuarioSemDireito(nullptr);
        DefineAutorizaOperacao(nullptr);
        DefineEncerraAutorizacao(nullptr);
        DefineAplicaSegurancaForm(nullptr);
        DefineArmazemConfiguracaoPadrao(nullptr);
        DefineAcessoDadosPadrao(nullptr);
        // The globals are cleared while the objects they point to still exist, then the objects go
        // in reverse order of dependence: the shared connection is closed, the client module is
        // released, and the server that owns their connection is last.
        Ambiente->RemoteServer = nullptr;
        DMClient = nullptr;
        lib_.Close();
        dmClient_.reset();
        s_.reset();
    }
    // A statement run in a transaction of its own, committed at once.
    void Executa(const char* sql) {
        // The autonomous transaction commits when its statement ends, so other connections see the
        // row at once. The block then returns one row with N = 1, which is the value Conta reads
        // back. The text takes a single statement without its semicolon, since the block adds it.
        const QByteArray bloco =
            QByteArray("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO ") + sql +
            "; N = 1; SUSPEND; END";
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // without the row and fails later as well.
        ASSERT_EQ(s_->Conta(bloco.constData()), 1) << sql;
    }
    int Conta(const char* sql) { return s_->Conta(sql); }

    std::unique_ptr<TServidorLumetra> s_;
    TCvSharedConnection lib_;
    std::unique_ptr<TDMClient> dmClient_;
    // The first flag is access to the form and the second is inclusion, as the test without the
    // inclusion right uses them. By default all five are granted.
    TDireitosToolBar Direitos{true, true, true, true, true};
    // Grows through the whole test, refused and accepted steps alike. A check for an exact list or
    // for silence needs a clear() just before the step.
    QStringList Textos;
    std::deque<int> Respostas;
};

// Returns the form initialised and shown, owned by the caller. The check is an EXPECT because
// ASSERT cannot be used in a function that returns a value. A key of 0 asks for no particular
// record: with contact types 1, 2 and 3 stored, the form opens on 3.
template <class F> std::unique_ptr<F> Abre(int pk = 0) {
    auto f = std::make_unique<F>(nullptr);
    EXPECT_TRUE(f->Inicializa(pk));
    f->show();
    return f;
}

void Digita(QWidget* w, const QString& texto) {
    w->setFocus();
    // Selecting the old text makes the typed text replace it: after a refused "10", typing "20"
    // gives "20" and not "1020". A widget that is not a line edit keeps its content and receives
    // the keys at its cursor.
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    QTest::keyClicks(w, texto);
}

TEST_F(Cadastros, TipoContatoIncluiGravaEContinuaEmLote) {
    auto f = Abre<TCadTipoContato>();
    f->ToolBar->BotaoInclue->Click();
    // Estado tells what the toolbar is doing: 0 is showing a record, 1 is including one and 2 is
    // altering one.
    ASSERT_EQ(f->ToolBar->Estado, 1);
    // The new record has its key before it is saved. The key is kept to prove later that the batch
    // moved on to another record.
    const int pk = f->cds()->PegaPk();
    EXPECT_GT(pk, 0);
    f->cds()->FieldByName(u"CODIGO")->SetAsInteger(7);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"TELEFONE"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(Conta("select count(*) from TIPOCONTATOS where CODIGO = 7 and DESCRICAO = 'TELEFONE'"), 1);
    // the next contact type starts at once
    EXPECT_EQ(f->ToolBar->Estado, 1);
    // Estado is 1 both before and after the save, so only a different key shows that a second
    // inclusion really began.
    EXPECT_NE(f->cds()->PegaPk(), pk);
    EXPECT_EQ(f->windowTitle(), u"Tipo de Contato - Inclusão"_s);

    // a code already used by another type is refused
    f->cds()->FieldByName(u"CODIGO")->SetAsInteger(7);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"CELULAR"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_TRUE(Textos.contains(u"Código já existe"_s));
    EXPECT_EQ(f->ToolBar->Estado, 1);
    // The refused record left nothing behind: the only row is still TELEFONE.
    EXPECT_EQ(Conta("select count(*) from TIPOCONTATOS"), 1);
    // a free code is accepted
    f->cds()->FieldByName(u"CODIGO")->SetAsInteger(8);
    // Only the code is changed. The description CELULAR survived the refusal in the open record,
    // and the count below looks for both.
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(Conta("select count(*) from TIPOCONTATOS where CODIGO = 8 and DESCRICAO = 'CELULAR'"), 1);

    // cancel the batch insert: the question first, then the last record again
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
    EXPECT_TRUE(Textos.contains(u"Deseja Cancelar a Operação ?"_s));
    EXPECT_EQ(f->ToolBar->Estado, 0);
    // Cancelling drops the empty third inclusion, and the form goes back to code 8, the last one
    // saved, not to the first record.
    EXPECT_EQ(f->cds()->FieldByName(u"CODIGO")->AsInteger(), 8);
}

TEST_F(Cadastros, TipoContatoAlteraExcluiENavega) {
    Executa("INSERT INTO TIPOCONTATOS (PK, CODIGO, DESCRICAO) VALUES (1, 1, 'EMAIL')");
    Executa("INSERT INTO TIPOCONTATOS (PK, CODIGO, DESCRICAO) VALUES (2, 2, 'FAX')");
    Executa("INSERT INTO TIPOCONTATOS (PK, CODIGO, DESCRICAO) VALUES (3, 3, 'SITE')");
    auto f = Abre<TCadTipoContato>();
    EXPECT_EQ(Conta("select count(*) from TIPOCONTATOS"), 3);
    // Opened without a key, the form stands on the last record, so the moves below start from 3.
    EXPECT_EQ(f->cds()->PegaPk(), 3);
    f->ToolBar->Primeiro();
    EXPECT_EQ(f->cds()->PegaPk(), 1);
    f->ToolBar->Posterior();
    EXPECT_EQ(f->cds()->PegaPk(), 2);
    // The list of keys is in use by the time the form has moved between records.
    EXPECT_TRUE(f->ToolBar->ListaChavesAtiva());
    f->ToolBar->Ultimo();
    EXPECT_EQ(f->cds()->PegaPk(), 3);
    f->ToolBar->Anterior();
    EXPECT_EQ(f->cds()->PegaPk(), 2);

    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"FAC-SIMILE"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0);
    // The record altered is the one reached by navigation, key 2, which shows that moving and
    // editing work on the same row.
    EXPECT_EQ(Conta("select count(*) from TIPOCONTATOS where PK = 2 and DESCRICAO = 'FAC-SIMILE'"), 1);

    Respostas = {6};
    f->ToolBar->BotaoExclue->Click();
    EXPECT_EQ(Conta("select count(*) from TIPOCONTATOS where PK = 2"), 0);
    // After the exclusion the form must not go on showing the key that no longer exists.
    EXPECT_NE(f->cds()->PegaPk(), 2);

    // Shift+Esc returns the key of the record shown
    f->ToolBar->Primeiro();
    QTest::keyClick(f.get(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(f->ToolBar->PkRetorno, 1);
}

TEST_F(Cadastros, SemDireitoDeInclusaoInclueNaoInclui) {
    // Only the second flag, inclusion, is off. It is set before the form opens because the hook is
    // asked for the rights from then on.
    Direitos = {true, false, true, true, true};
    auto f = Abre<TCadTipoContato>();
    // the button stays usable: the key asks for the right, and nobody authorises it here
    EXPECT_TRUE(f->ToolBar->BotaoInclue->isEnabled());
    QTest::keyClick(f.get(), Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(f->ToolBar->Estado, 0);
    Direitos = {false, true, true, true, true};
    // Without the access flag the opener gives back 0, meaning no record was chosen.
    EXPECT_EQ(AbreCadTipoContato(nullptr, 0), 0);
}

TEST_F(Cadastros, PesquisaPorModoDeComparacao) {
    Executa("INSERT INTO TIPOCONTATOS (PK, CODIGO, DESCRICAO) VALUES (1, 10, 'Email pessoal')");
    Executa("INSERT INTO TIPOCONTATOS (PK, CODIGO, DESCRICAO) VALUES (2, 20, 'EMAIL COMERCIAL')");
    Executa("INSERT INTO TIPOCONTATOS (PK, CODIGO, DESCRICAO) VALUES (3, 30, 'D''AGUA')");
    auto f = Abre<TCadTipoContato>();
    // The cast reaches the MostraPesquisa hook, which lets the test drive the search dialog by
    // code where a user would work in it.
    auto* botao = static_cast<TBtnPesquisa*>(f->ToolBar->BotaoPesquisa);
    struct Caso {
        int campo; // 0 código, 1 descrição
        int modo;
        bool ignora;
        const char* valor;
        int encontrados;
    };
    // The rows differ in case and one holds an apostrophe. "email" in mode 1 matches two rows when
    // case is ignored, while "EMAIL" with case respected matches only EMAIL COMERCIAL. "PESS" in
    // mode 2 is found in the middle of "Email pessoal". "d'agua" finds its row and "x' or '1'='1"
    // finds none, because a quote in the value is part of the text searched for and does not end
    // it.
    const Caso casos[] = {
        {0, 0, true, "20", 1},       {1, 0, true, "email comercial", 1},
        {1, 1, true, "email", 2},    {1, 1, false, "EMAIL", 1},
        {1, 2, true, "PESS", 1},     {0, 3, true, "10", 2},
        {0, 4, true, "10", 2},       {0, 5, true, "20", 2},
        {0, 6, true, "20", 1},       {0, 7, true, "20", 2},
        {1, 0, true, "d'agua", 1},   {1, 2, true, "x' or '1'='1", 0},
        {0, 0, true, "1 or 1=1", 0},
    };
    for (const Caso& c : casos) {
        // No case expects -1, so a click that never runs the hook fails the comparison instead of
        // passing as zero results.
        int encontrados = -1;
        // The hook refers to variables of this loop turn. It is replaced on each turn, and once
        // more after the loop before the button is clicked again.
        botao->MostraPesquisa = [&](TLibPesquisa* p) {
            p->Prepara();
            p->ListBoxCampos->setCurrentRow(c.campo);
            p->RGModoPesquisa->button(c.modo)->setChecked(true);
            p->CBIgnoraMaisc->setChecked(c.ignora);
            p->ECPesquisa->setText(QString::fromUtf8(c.valor));
            p->PesquisaClick();
            // A search that leaves the result closed counts as zero, since there are no records to
            // ask for.
            encontrados = p->cdsPesquisa().Active() ? p->cdsPesquisa().RecordCount() : 0;
            p->ConfirmaPesquisa();
        };
        botao->Click();
        EXPECT_EQ(encontrados, c.encontrados) << c.valor << " modo " << c.modo;
    }
    EXPECT_EQ(Conta("select count(*) from TIPOCONTATOS"), 3);
    // the record confirmed is the one the form shows
    botao->MostraPesquisa = [](TLibPesquisa* p) {
        p->Prepara();
        p->ListBoxCampos->setCurrentRow(0);
        p->RGModoPesquisa->button(0)->setChecked(true);
        p->ECPesquisa->setText(u"10"_s);
        p->PesquisaClick();
        p->ConfirmaPesquisa();
    };
    botao->Click();
    // Code 10 belongs to key 1, so the form has moved to the record found and not merely kept the
    // one it opened on.
    EXPECT_EQ(f->cds()->PegaPk(), 1);
}

TEST_F(Cadastros, FiltroSalvoVoltaAoSerMostrado) {
    auto f = Abre<TCadTipoContato>();
    auto* botao = static_cast<TBtnPesquisa*>(f->ToolBar->BotaoPesquisa);
    // Builds two filters, one on the description and one on the code, then leaves by reject(). The
    // dialog stays with the button, so the filters can still be examined after the click.
    botao->MostraPesquisa = [](TLibPesquisa* p) {
        p->Prepara();
        p->CBAvancada->setChecked(true);
        p->ListBoxCampos->setCurrentRow(1);
        p->ECPesquisa->setText(u"EMAIL"_s);
        p->RGModoPesquisa->button(2)->setChecked(true);
        p->GravaFiltroAtual();
        p->NovoFiltro();
        p->ListBoxCampos->setCurrentRow(0);
        p->ECPesquisa->setText(u"5"_s);
        p->GravaFiltroAtual();
        p->reject();
    };
    botao->Click();
    TLibPesquisa* p = botao->LibPesquisa();
    // Two saved filters are joined by "and" in the order they were saved.
    EXPECT_EQ(p->ECFiltros->text(), u"[Filtro01] and [Filtro02]"_s);
    // Filters are numbered from 1. Showing the first must bring back its field, value and mode
    // over those of the second, which was on screen last.
    p->MostraFiltro(1);
    EXPECT_EQ(p->ListBoxCampos->currentRow(), 1);
    EXPECT_EQ(p->ECPesquisa->text(), u"EMAIL"_s);
    EXPECT_EQ(p->RGModoPesquisa->checkedId(), 2);
    // the placeholders cannot be typed over, pasted into or broken
    p->ECFiltros->setSelection(0, 10);
    // The selection covers the ten characters of "[Filtro01]", so an ordinary edit would replace
    // the whole placeholder with the x.
    QTest::keyClicks(p->ECFiltros, u"x"_s);
    QTest::keyClick(p->ECFiltros, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(p->ECFiltros->text(), u"[Filtro01] and [Filtro02]"_s);
    // Position 3 lies inside the first placeholder, after "[Fi", where one more letter would break
    // its name.
    p->ECFiltros->setCursorPosition(3);
    QTest::keyClicks(p->ECFiltros, u"z"_s);
    EXPECT_EQ(p->ECFiltros->text(), u"[Filtro01] and [Filtro02]"_s);
    // The remaining filter is renumbered: what was Filtro02 becomes Filtro01, the "and" goes with
    // the removed one, and its value "5" is shown.
    p->ExcluiFiltro(1);
    EXPECT_EQ(p->ECFiltros->text(), u"[Filtro01]"_s);
    EXPECT_EQ(p->ECPesquisa->text(), u"5"_s);
    // The last filter cannot be removed. The request only produces the message, and the count
    // stays at one.
    p->ExcluiFiltro(1);
    EXPECT_TRUE(Textos.contains(u"Filtro não pode ser eliminado."_s));
    EXPECT_EQ(p->Filtros().size(), 1u);
}

TEST_F(Cadastros, PaisSoAlteraOCodigoMunicipal) {
    auto f = Abre<TCadPaises>(1);
    // This register creates neither button, so code that handles its toolbar must allow for null
    // pointers here.
    EXPECT_EQ(f->ToolBar->BotaoInclue, nullptr);
    EXPECT_EQ(f->ToolBar->BotaoExclue, nullptr);
    // The list is fixed and numbered, from 001 to 242; the size and both ends together catch a
    // missing or misplaced entry.
    EXPECT_EQ(f->DbCBCodigoBarueri->GetItems().size(), 242);
    EXPECT_EQ(f->DbCBCodigoBarueri->GetItems().first(), u"001 - BRASIL"_s);
    EXPECT_EQ(f->DbCBCodigoBarueri->GetItems().last(), u"242 - ZIMBABUE"_s);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    EXPECT_FALSE(f->DbECNome->isEnabled());
    EXPECT_FALSE(f->DbENCodigoBacen->isEnabled());
    EXPECT_TRUE(f->DbCBCodigoBarueri->isEnabled());
    f->cds()->FieldByName(u"CODIGOBARUERI")->SetAsInteger(1);
    // Leaves a picture of the form in the build directory for a person to look at. No check
    // depends on it.
    f->grab().save(QString::fromUtf8(LUMETRA_BINARY_DIR "/CadPaisesAlteracao.png"));
    f->ToolBar->BotaoGrava->Click();
    // The name and the central bank code are part of the condition, so the count also proves that
    // saving left them as they were.
    EXPECT_EQ(Conta("select count(*) from PAISES where PK = 1 and CODIGOBARUERI = 1 and NOME = 'Brasil' "
                    "and CODIGOBACEN = 1058"),
              1);
}

TEST_F(Cadastros, RegiaoDaEmpresa) {
    auto f = Abre<TCadRegiao>();
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    // Printing is off while a region is being included.
    EXPECT_FALSE(f->ToolBar->BotaoImprime->isEnabled());
    f->cds()->FieldByName(u"CODREGIAO")->SetAsInteger(1);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"SUL"_s);
    f->ToolBar->BotaoGrava->Click();
    // The test never types the company; the register fills it in from the selected company, 1.
    EXPECT_EQ(Conta("select count(*) from REGIAO where CODREGIAO = 1 and FK_EMPRESAS = 1"), 1);
    f->grab().save(QString::fromUtf8(LUMETRA_BINARY_DIR "/CadRegiaoInclusao.png"));
}

// A region's code names one region of the company: the toolbar refuses a code in use before
// saving; another company's region with the same code does not count.
TEST_F(Cadastros, RegiaoComCodigoJaUsadoNaEmpresaRecusada) {
    // The region inserted next refers to company 2, so the company has to exist first.
    Executa("INSERT INTO EMPRESAS (PK, CODIGO, NOME) VALUES (2, 2, 'OUTRA EMPRESA')");
    Executa("INSERT INTO REGIAO (PK, FK_EMPRESAS, CODREGIAO, DESCRICAO) VALUES (900, 2, 20, 'DA OUTRA')");
    auto f = Abre<TCadRegiao>();
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->cds()->FieldByName(u"CODREGIAO")->SetAsInteger(10);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"NORTE"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(Conta("select count(*) from REGIAO where CODREGIAO = 10 and FK_EMPRESAS = 1"), 1);
    ASSERT_EQ(f->ToolBar->Estado, 1); // the next region starts at once
    f->cds()->FieldByName(u"CODREGIAO")->SetAsInteger(10);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"NORDESTE"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_TRUE(Textos.contains(u"Código já existe"_s));
    EXPECT_EQ(f->ToolBar->Estado, 1);
    // Counted without a company filter: the other company's region has code 20, so only the NORTE
    // row can match.
    EXPECT_EQ(Conta("select count(*) from REGIAO where CODREGIAO = 10"), 1);
    // the code of the other company's region is free here
    Textos.clear();
    f->cds()->FieldByName(u"CODREGIAO")->SetAsInteger(20);
    // The record is still the one refused above, with NORDESTE as its description and now a code
    // that is free in company 1.
    f->ToolBar->BotaoGrava->Click();
    EXPECT_FALSE(Textos.contains(u"Código já existe"_s));
    EXPECT_EQ(Conta("select count(*) from REGIAO where CODREGIAO = 20 and FK_EMPRESAS = 1 and "
                    "DESCRICAO = 'NORDESTE'"),
              1);
}

// A region without a code, as a clerk types it ("Inclue", the description, Alt+G): the database
// keeps one region per code of the company, an empty one included, so without the company's
// automatic numbering the code is asked for at once instead of the second such region being
// refused as a duplicate; typed, the region saves.
TEST_F(Cadastros, RegiaoSemCodigoPedeOCodigo) {
    auto f = Abre<TCadRegiao>();
    f->resize(800, 500);
    // The test works with real clicks and key presses, so the window is made active and given up
    // to a second to become so.
    f->activateWindow();
    (void)QTest::qWaitForWindowActive(f.get(), 1000);
    QTest::mouseClick(f->ToolBar->BotaoInclue, Qt::LeftButton);
    ASSERT_EQ(f->ToolBar->Estado, 1);
    Digita(f->DbECDescricao, u"LITORAL"_s);
    Textos.clear();
    QTest::keyClick(f->DbECDescricao, Qt::Key_G, Qt::AltModifier);
    // The whole list is compared: exactly one message, and no error from the database after it.
    EXPECT_EQ(Textos, QStringList{u"Campo de preenchimento Obrigatório."_s});
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_EQ(Conta("select count(*) from REGIAO where DESCRICAO = 'LITORAL'"), 0);
    Textos.clear();
    // The inclusion is still open with LITORAL in it, so only the missing code has to be typed
    // before saving again.
    Digita(f->DbENCodRegiao, u"31"_s);
    QTest::keyClick(f->DbENCodRegiao, Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(
        Conta(
            "select count(*) from REGIAO where FK_EMPRESAS = 1 and DESCRICAO = 'LITORAL' and CODREGIAO = 31"),
        1);
}

// The server stopped while a region was being typed: saving (Alt+G) checks the code on the
// server, which is out of reach; the user reads why, the form stays in its inclusion with what
// was typed, and once the server is back the button saves it.
TEST_F(Cadastros, RegiaoGravaDepoisQueOServidorVolta) {
    auto f = Abre<TCadRegiao>();
    MostraJanela(*f);
    QTest::mouseClick(f->ToolBar->BotaoInclue, Qt::LeftButton);
    ASSERT_EQ(f->ToolBar->Estado, 1);
    Digita(f->DbENCodRegiao, u"7"_s);
    // Tab leaves the field as a user would; the code is later read from the record, not from the
    // field's text.
    QTest::keyClick(f->DbENCodRegiao, Qt::Key_Tab);
    Digita(f->DbECDescricao, u"CENTRO OESTE"_s);
    // From here the server does not answer, but the form and the record in memory are untouched.
    s_->ParaHost();
    Textos.clear();
    QTest::keyClick(f->DbECDescricao, Qt::Key_G, Qt::AltModifier);
    ASSERT_EQ(Textos.size(), 1);
    // Either text is correct on the first try: the open connection may be found closed, or the
    // attempt to connect again may be what fails.
    EXPECT_TRUE(Textos[0].startsWith(u"Conexão encerrada"_s) || Textos[0].startsWith(u"Não foi possível conectar"_s))
        << Textos[0].toStdString();
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->DbECDescricao->text(), u"CENTRO OESTE"_s);
    EXPECT_EQ(f->cds()->FieldByName(u"CODREGIAO")->AsInteger(), 7);
    // a second try while the server is still down says the same kind of thing
    Textos.clear();
    QTest::mouseClick(f->ToolBar->BotaoGrava, Qt::LeftButton);
    ASSERT_EQ(Textos.size(), 1);
    // Only the failure to connect is accepted now, because the first try has already used up the
    // old connection.
    EXPECT_TRUE(Textos[0].startsWith(u"Não foi possível conectar"_s)) << Textos[0].toStdString();
    EXPECT_EQ(f->ToolBar->Estado, 1);

    s_->ReiniciaHost();
    Textos.clear();
    // The same form saves without being reopened, so the connection has to be made again behind
    // the button.
    QTest::mouseClick(f->ToolBar->BotaoGrava, Qt::LeftButton);
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta("select count(*) from REGIAO where CODREGIAO = 7 and DESCRICAO = 'CENTRO OESTE' and "
                    "FK_EMPRESAS = 1"),
              1);
}

// Two stations saving the same code at once: both pass the toolbar's test, the database keeps the
// first and refuses the second, which reads the register's own message, as the test would have said.
TEST_F(Cadastros, DuasEstacoesGravandoOMesmoCodigo) {
    struct Caso {
        // Each register is a different class, so the case carries a function that opens it and
        // returns it through the common base.
        std::function<std::unique_ptr<TCadastroBase>()> abre;
        const char* campoCodigo;
        const char* outraEstacao; // what the other station saves meanwhile
        const char* conta;
        const char* mensagem;
    };
    // In each case the other station inserts the same code 10 under its own key, 900. The two rows
    // clash on the code, and the index of that table is what refuses the second.
    const Caso casos[] = {
        {[] { return std::unique_ptr<TCadastroBase>(Abre<TCadRegiao>()); }, "CODREGIAO",
         "INSERT INTO REGIAO (PK, FK_EMPRESAS, CODREGIAO, DESCRICAO) VALUES (900, 1, 10, 'OUTRA')",
         "select count(*) from REGIAO where CODREGIAO = 10",
         "Código já existe"},
        {[] { return std::unique_ptr<TCadastroBase>(Abre<TCadGrupoEntidades>()); }, "CODIGOGRUPO",
         "INSERT INTO GRUPOENTIDADES (PK, FK_EMPRESAS, CODIGOGRUPO, DESCRICAO) VALUES (900, 1, 10, 'OUTRO')",
         "select count(*) from GRUPOENTIDADES where CODIGOGRUPO = 10",
         "Código já existe"},
        {[] { return std::unique_ptr<TCadastroBase>(Abre<TCadTipoContato>()); }, "CODIGO",
         "INSERT INTO TIPOCONTATOS (PK, CODIGO, DESCRICAO) VALUES (900, 10, 'OUTRO')",
         "select count(*) from TIPOCONTATOS where CODIGO = 10",
         "Código já existe"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campoCodigo);
        Textos.clear();
        auto f = c.abre();
        f->ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f->ToolBar->Estado, 1);
        f->cds()->FieldByName(QString::fromLatin1(c.campoCodigo))->SetAsInteger(10);
        f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"ESTA"_s);
        // the other station saves after this one's check and before its save
        auto* grava = static_cast<TBtnGrava*>(f->ToolBar->BotaoGrava);
        // The hook runs inside the click, between the toolbar's check and the save. Executa
        // commits at once, so the code that was free a moment ago is taken when this station's row
        // arrives.
        grava->OnBeforePost = [&](TCustomButton*) { Executa(c.outraEstacao); };
        grava->Click();
        // The hook refers to the current case, so it is removed before the loop moves on.
        grava->OnBeforePost = nullptr;
        EXPECT_TRUE(Textos.contains(QString::fromUtf8(c.mensagem))) << Textos.join(u" | "_s).toStdString();
        // The user must get the register's sentence alone, without the general field message or
        // the database's own error text.
        for (const QString& t : Textos)
            EXPECT_FALSE(t.contains(u"Campo(s)"_s) || t.contains(u"violation"_s)) << t.toStdString();
        EXPECT_EQ(f->ToolBar->Estado, 1); // this station stays on its record to correct it
        // The one row left is the other station's.
        EXPECT_EQ(Conta(c.conta), 1);
    }
}

// Without a company (a first run with none selected) a region cannot be saved: the system's own
// relationship message says why.
TEST_F(Cadastros, RegiaoSemEmpresaDizORelacionamento) {
    // SetUp has already chosen company 1, so it is undone before the form opens. The next SetUp
    // puts it back.
    Ambiente->PkEmpresa = 0;
    auto f = Abre<TCadRegiao>();
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->cds()->FieldByName(u"CODREGIAO")->SetAsInteger(1);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"SUL"_s);
    f->ToolBar->BotaoGrava->Click();
    // The message names both tables of the broken relationship, the region's and the company's,
    // which tells the user what is missing.
    EXPECT_TRUE(
        Textos.contains(u"Operação não realizada.\r\rErro de relacionamento entre as tabelas \"REGIAO\" e "
                        u"\"EMPRESAS\""_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta("select count(*) from REGIAO"), 0);
}

// The registers' fields as their table describes them: kind, name, picture, data field, caption
// (the associated label, or the check box's own text) and whether it is required.
TEST_F(Cadastros, CamposDosCadastrosComoNaTabela) {
    // The kind selects which class the widget must be and from where its field, picture and
    // caption are read.
    enum Tipo { Num, Char, Memo, Check, Combo };
    struct Caso {
        const char* form;
        const char* nome;
        Tipo tipo;
        const char* picture;
        const char* campo;
        const char* legenda;
        bool obrigatorio;
    };
    // DESCRICAO appears twice for the group form: once for the group itself and once for the
    // history shown in its detail rows. The widget's name tells the two apart.
    const Caso casos[] = {
        {"CadRegiao", "DbENCodRegiao", Num, "999", "CODREGIAO", "Código", false},
        {"CadRegiao", "DbECDescricao", Char, "", "DESCRICAO", "Descrição", true},
        {"CadRegiao", "DbMObservacao", Memo, "", "OBSERVACAO", "Observação", false},
        {"CadTipoContato", "DbENCodigo", Num, "999999", "CODIGO", "Código", true},
        {"CadTipoContato", "DbECDescricao", Char, "", "DESCRICAO", "Descrição", true},
        {"CadPaises", "DbECNome", Char, "", "NOME", "Nome", false},
        {"CadPaises", "DbENCodigoBacen", Num, "9999", "CODIGOBACEN", "Código Banco Central", false},
        {"CadPaises", "DbCBCodigoBarueri", Combo, "", "CODIGOBARUERI", "Código Municipal (Barueri)", false},
        {"CadGrupoEntidades", "DbENCodigoGrupo", Num, "999999", "CODIGOGRUPO", "Código", false},
        {"CadGrupoEntidades", "DbECDescricao", Char, "", "DESCRICAO", "Descrição", true},
        {"CadGrupoEntidades", "DbCBUtilizaClientes", Check, "", "UTILIZACLIENTES", "Usa em clientes", false},
        {"CadGrupoEntidades", "DbCBUtilizaFornecedores", Check, "", "UTILIZAFORNECEDORES",
         "Usa em fornecedores", false},
        {"CadGrupoEntidades", "DbENCodigoHistorico", Num, "999999", "CODIGOHISTORICO", "Cód.Histórico", true},
        {"CadGrupoEntidades", "DbECDescricaoHistorico", Char, "", "DESCRICAO", "Descrição", false},
    };
    // The forms are only constructed, never initialised or shown, so what is checked here must
    // already be set by their constructors.
    TCadRegiao regiao(nullptr);
    TCadTipoContato tipo(nullptr);
    TCadPaises paises(nullptr);
    TCadGrupoEntidades grupo(nullptr);
    const std::map<QString, QWidget*> forms = {{u"CadRegiao"_s, &regiao},
                                               {u"CadTipoContato"_s, &tipo},
                                               {u"CadPaises"_s, &paises},
                                               {u"CadGrupoEntidades"_s, &grupo}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.form) + "." + c.nome);
        // Widgets are looked up by object name; renaming one in a form without changing the table
        // ends the test at the next line.
        QWidget* w = forms.at(QString::fromLatin1(c.form))->findChild<QWidget*>(QString::fromLatin1(c.nome));
        ASSERT_NE(w, nullptr);
        QString picture, campo;
        // Only numeric and character edits have a picture. For the other kinds the variable stays
        // empty, which matches the empty text in their rows.
        switch (c.tipo) {
        case Num: {
            auto* e = dynamic_cast<TCvDbEditNum*>(w);
            ASSERT_NE(e, nullptr);
            picture = e->Picture();
            campo = e->DataField();
            break;
        }
        case Char: {
            auto* e = dynamic_cast<TCvDbEditChar*>(w);
            ASSERT_NE(e, nullptr);
            picture = e->Picture();
            campo = e->DataField();
            break;
        }
        case Memo: {
            auto* e = dynamic_cast<TCvDbMemo*>(w);
            ASSERT_NE(e, nullptr);
            campo = e->DataField();
            break;
        }
        case Check: {
            auto* e = dynamic_cast<TCvDbCheckBox*>(w);
            ASSERT_NE(e, nullptr);
            campo = e->DataField();
            EXPECT_EQ(e->text(), QString::fromUtf8(c.legenda));
            break;
        }
        case Combo: {
            auto* e = dynamic_cast<TCvDbComboBox*>(w);
            ASSERT_NE(e, nullptr);
            campo = e->GetDataField();
            break;
        }
        }
        EXPECT_EQ(picture, QString::fromLatin1(c.picture));
        EXPECT_EQ(campo, QString::fromLatin1(c.campo));
        // The common properties live in an interface beside the widget's own class, so a cast
        // across the two is needed whatever the kind.
        auto* h = dynamic_cast<ICvControleCorvane*>(w);
        ASSERT_TRUE(h && h->Corvane());
        EXPECT_EQ(h->Corvane()->Obrigatorio, c.obrigatorio);
        // A check box carries its caption itself and was compared above; the other kinds must have
        // a label tied to them.
        if (c.tipo != Check) {
            ASSERT_NE(h->Corvane()->LabelAssociado(), nullptr);
            EXPECT_EQ(h->Corvane()->LabelAssociado()->text(), QString::fromUtf8(c.legenda));
        }
    }
}

TEST_F(Cadastros, GrupoComHistoricosPermitidos) {
    auto f = Abre<TCadGrupoEntidades>();
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    // A new group starts out marked for use with customers, before anything is typed.
    EXPECT_EQ(f->cds()->FieldByName(u"UTILIZACLIENTES")->AsString(), u"S"_s);
    f->cds()->FieldByName(u"CODIGOGRUPO")->SetAsInteger(5);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"ATACADO"_s);
    TCvToolBarDetalhe* d = f->ToolBarHistoricos;
    ASSERT_TRUE(f->cdsHistoricos()->Active()); // the nested rows of the group
    d->BotaoInclue->Click();
    ASSERT_EQ(d->Estado, 1);
    Digita(f->DbENCodigoHistorico, u"10"_s);
    d->BotaoGrava->Click();
    // Code 10 was found among the histories that SetUp stored, and the row went into the nested
    // data. Nothing is on the server until the group itself is saved.
    EXPECT_EQ(f->cdsHistoricos()->RecordCount(), 1);
    // the next row starts at once; the same history again is refused
    ASSERT_EQ(d->Estado, 1);
    Digita(f->DbENCodigoHistorico, u"10"_s);
    d->BotaoGrava->Click();
    EXPECT_TRUE(Textos.contains(u"Código repetido !!!"_s));
    EXPECT_EQ(d->Estado, 1);
    // Replaces the refused 10 in the same row, which is still open.
    Digita(f->DbENCodigoHistorico, u"20"_s);
    d->BotaoGrava->Click();
    EXPECT_EQ(f->cdsHistoricos()->RecordCount(), 2);
    // Saving the second row opened a third, still empty. It is cancelled so that only the two
    // complete rows go with the group.
    d->BotaoCancela->Click();
    // One save writes the group and its nested rows together; the two counts below check both
    // tables.
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(Conta("select count(*) from GRUPOENTIDADES where CODIGOGRUPO = 5 and FK_EMPRESAS = 1"), 1);
    EXPECT_EQ(Conta("select count(*) from HISTORICOSGRUPOENTIDADES HG join GRUPOENTIDADES G on G.PK = "
                    "HG.FK_GRUPOENTIDADES where G.CODIGOGRUPO = 5"),
              2);
}

// The "+" of the allowed history opens the history register on the row's history; the history
// chosen there comes into the row being typed.
TEST_F(Cadastros, GrupoHistoricoPeloCadastroDeHistoricos) {
    QVariantList pedidos;
    // Takes the place of the history register: it notes the key it was asked to open and answers
    // as if the user had chosen history 2.
    RegistraAbertura(u"AbreCadHistorico"_s, [&pedidos](QWidget*, const QVariantList& a) {
        pedidos << a.value(0);
        return QVariant(2);
    });
    // The opener refers to a local list and the registry is global, so it is removed on every way
    // out, including a failed ASSERT.
    const auto remove = qScopeGuard([] { RemoveAbertura(u"AbreCadHistorico"_s); });
    auto f = Abre<TCadGrupoEntidades>();
    f->ToolBar->BotaoInclue->Click();
    f->cds()->FieldByName(u"CODIGOGRUPO")->SetAsInteger(6);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"VAREJO"_s);
    TCvToolBarDetalhe* d = f->ToolBarHistoricos;
    d->BotaoInclue->Click();
    ASSERT_EQ(d->Estado, 1);
    ASSERT_TRUE(f->BtnCadHistorico->isVisibleTo(f.get()));
    QTest::mouseClick(f->BtnCadHistorico, Qt::LeftButton);
    // The row has no history yet, so the register is asked to open on key 0.
    EXPECT_EQ(pedidos, QVariantList{0});
    // The chosen key is stored and its code looked up: key 2 is the history with code 20 from
    // SetUp.
    EXPECT_EQ(f->cdsHistoricos()->FieldByName(u"FK_HISTORICO")->AsInteger(), 2);
    EXPECT_EQ(f->cdsHistoricos()->FieldByName(u"CODIGOHISTORICO")->AsInteger(), 20);
    d->BotaoGrava->Click();
    d->BotaoCancela->Click();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(Conta("select count(*) from HISTORICOSGRUPOENTIDADES HG join GRUPOENTIDADES G on G.PK = "
                    "HG.FK_GRUPOENTIDADES where G.CODIGOGRUPO = 6 and HG.FK_HISTORICO = 2"),
              1);
}

TEST_F(Cadastros, LayoutDoGridGuardadoNoServidor) {
    Ambiente->PkSistema = 3;
    // Inserts the system only if it is missing. When it already exists the select gives no row,
    // nothing is inserted and the block still returns 1.
    Executa("INSERT INTO SISTEMAS (PK, CODIGO, DESCRICAO) SELECT 3, 3, 'Lumetra' FROM RDB$DATABASE "
            "WHERE NOT EXISTS (SELECT 1 FROM SISTEMAS WHERE PK = 3)");
    // the form's row under a key of the test's own
    Executa("DELETE FROM FORMS WHERE FK_SISTEMAS = 3 AND NOMEINTERNO = 'CadTipoContato'");
    // The fixed key 900 lets the count below name the form's row directly.
    Executa("INSERT INTO FORMS (PK, FK_SISTEMAS, NOMEINTERNO, DESCRICAO) VALUES (900, 3, 'CadTipoContato', "
            "'Tipo')");
    // SetUp installs no layout store, so this test adds it before the first form opens.
    DefineArmazemConfiguracaoPadrao(&ArmazemConfiguracaoRemoto());
    {
        // The inner block destroys the first form before the second opens, so the layout can only
        // come back through the server.
        auto f = Abre<TCadTipoContato>();
        f->Grid->SetColunas({u"CODIGO"_s, u"DESCRICAO"_s});
        f->Grid->setColumnWidth(1, 250);
        f->Grid->setColumnHidden(0, true);
        f->ToolBar->Configuracao()->GravaGrid(f->Grid, true);
    }
    // The stored text holds both columns, with the description's width of 250 set above.
    EXPECT_EQ(Conta("select count(*) from CONFIGURACAOPADRAOFORMS where FK_FORMS = 900 and "
                    "GRIDFORM containing '|CODIGO|' and GRIDFORM containing '|DESCRICAO|250|1;'"),
              1);
    // the next opening of the form restores the layout
    auto f = Abre<TCadTipoContato>();
    // This form never calls SetColunas, so its two columns, the hidden code and the width of 250
    // come from the stored layout.
    EXPECT_EQ(f->Grid->Modelo()->columnCount(), 2);
    EXPECT_TRUE(f->Grid->isColumnHidden(0));
    EXPECT_EQ(f->Grid->columnWidth(1), 250);
    DefineArmazemConfiguracaoPadrao(nullptr);
}

TEST_F(Cadastros, AberturasRegistradas) {
    RegistraAberturasMasterData();
    InstalaServicosToolBar();
    // SetUp had already set the data access, but the layout store and the authorisation are put in
    // place by the call above. TearDown clears them again.
    EXPECT_EQ(AcessoDadosPadrao(), &AcessoDadosRemoto());
    EXPECT_EQ(ArmazemConfiguracaoPadrao(), &ArmazemConfiguracaoRemoto());
    EXPECT_TRUE(AutorizacaoDisponivel());
    for (const char* nome : {"AbreCadGrupoEntidades", "AbreCadRegiao", "AbreCadPaises", "AbreCadTipoContato"})
        EXPECT_TRUE(AberturaRegistrada(QString::fromLatin1(nome))) << nome;
    // each opener names the form whose access right it checks: the menu disables its item by it
    TCadGrupoEntidades grupo(nullptr);
    TCadRegiao regiao(nullptr);
    TCadPaises paises(nullptr);
    TCadTipoContato tipo(nullptr);
    // Pairs each opener with an instance of the form it opens, so the expected name is read from
    // the form itself and not repeated as text.
    const std::pair<const char*, QWidget*> formas[] = {{"AbreCadGrupoEntidades", &grupo},
                                                       {"AbreCadRegiao", &regiao},
                                                       {"AbreCadPaises", &paises},
                                                       {"AbreCadTipoContato", &tipo}};
    for (const auto& [abertura, form] : formas)
        EXPECT_EQ(FormDaAbertura(QString::fromLatin1(abertura)), form->objectName()) << abertura;
}

} // namespace
