/*
 * Exercises the search window opened from a toolbar button, from its column definitions and saved
 * layout to the key it returns. FormPesquisa joins a form, its toolbar, an in-memory store of
 * records and an in-memory store of layouts, and records messages instead of showing them. A
 * search sends a select to the store and fills the result grid; the tests then check the command
 * sent, the titles, widths, order and visibility of the columns, and the key chosen. Focus tests
 * first wait for the window to become active.
 */
#include "components/FLibPesquisa.h"
#include "AcessoDadosMemoria.h"
#include "AplicacaoTeste.h"
#include "components/CLibCadConfigPadraoForms.h"
#include "components/CLibDbGrid.h"
#include "components/CLibToolBar.h"
#include "components/LibMensagemComponentes.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Keeps form layouts in a map by form name, so a test can plant a layout before the search window
// reads it.
class ArmazemMemoria : public TCvArmazemConfiguracao {
public:
    std::map<QString, TRegistroConfiguracaoForm> Linhas;
    bool Le(const QString& nome, TRegistroConfiguracaoForm& r) override {
        auto it = Linhas.find(nome);
        // False means that nothing is stored under this name, and `r` is left as the caller passed
        // it.
        if (it == Linhas.end()) return false;
        r = it->second;
        return true;
    }
    void Grava(const QString& nome, const TRegistroConfiguracaoForm& r) override { Linhas[nome] = r; }
};

// A maintenance form with its toolbar and the search window of a button of that toolbar.
struct FormPesquisa {
    QWidget form;
    TCvToolBar* tb;
    QWidget* botao;
    TLibPesquisa* p;
    AcessoDadosMemoria acesso;
    TClientDataSet origem{u"cdsTeste"_s};
    ArmazemMemoria armazem;
    QStringList mensagens;
    TMostraMensagem anterior;

    FormPesquisa() {
        // Each message is recorded and answered with 1, so no dialog can block a test. The lambda
        // captures `this`, and the destructor puts the previous handler back.
        anterior = DefineMostraMensagem([this](const QString& t, int, uint8_t) {
            mensagens << t;
            return uint16_t(1);
        });
        form.setObjectName(u"CadTeste"_s);
        tb = new TCvToolBar(&form);
        tb->Configuracao()->Armazem = &armazem;
        botao = new QWidget(tb);
        acesso.Adiciona(1, 10, u"ALFA"_s);
        acesso.Adiciona(2, 20, u"BETA"_s);
        acesso.Prepara(origem);
        p = new TLibPesquisa(botao);
        p->SqlPesquisa = acesso.Sql;
        p->DataSetOrigem = &origem;
        p->Acesso = &acesso;
        // Entries end in a semicolon and pair a field with its title, as in NOME|Nome. Their order
        // gives the rows of the field list and the columns of the result.
        p->CamposPesquisa = u"CODIGO|Código do Histórico;NOME|Nome;"_s;
    }
    ~FormPesquisa() { DefineMostraMensagem(anterior); }
    TCvDbGrid* Grid() { return p->GridResultado; }
    // Looks the column up by field name, so the checks do not depend on its position.
    int Coluna(const char* campo) { return Grid()->Modelo()->ColumnOfField(QString::fromLatin1(campo)); }
    // Finds a menu entry by its visible text, or returns null when there is none.
    QAction* Item(const QString& caption) {
        for (QAction* a : p->pmConfiguracao->actions())
            if (a->text() == caption) return a;
        return nullptr;
    }
};

class PesquisaTest : public TesteComJanela {};

TEST_F(PesquisaTest, ColunasComOsTitulosDaDefinicaoSemCortar) {
    FormPesquisa f;
    f.p->show();
    for (int vez = 0; vez < 2; ++vez) { // a new search reopens the result: the titles stay
        f.p->PesquisaClick();
        ASSERT_EQ(f.Grid()->Modelo()->columnCount(), 2);
        EXPECT_EQ(f.Grid()->Modelo()->headerData(f.Coluna("CODIGO"), Qt::Horizontal).toString(),
                  u"Código do Histórico"_s);
        EXPECT_EQ(f.Grid()->Modelo()->headerData(f.Coluna("NOME"), Qt::Horizontal).toString(), u"Nome"_s);
        const int c = f.Coluna("CODIGO");
        const QFontMetrics fm(f.Grid()->horizontalHeader()->font());
        // The width must exceed the bare text and also reach the size the header asks for, which
        // leaves room for its margins.
        EXPECT_GT(f.Grid()->columnWidth(c), fm.horizontalAdvance(u"Código do Histórico"_s));
        EXPECT_GE(f.Grid()->columnWidth(c), f.Grid()->horizontalHeader()->sectionSizeHint(c));
    }
    EXPECT_TRUE(f.p->grab().save(QString::fromUtf8(LUMETRA_BINARY_DIR "/PesquisaResultado.png")));
}

TEST_F(PesquisaTest, ResultadoComAsColunasDoLayoutGravado) {
    FormPesquisa f;
    // The layout is stored under the form's object name. Its entry replaces the default title
    // "Nome" with "Nome do Cliente" and sets a width of 150, both checked below.
    f.armazem.Linhas[u"CadTeste"_s].GridLibPesquisa = u"Nome do Cliente|NOME|150|1;"_s;
    f.p->Prepara();
    f.p->PesquisaClick();
    ASSERT_FALSE(f.acesso.Comandos.isEmpty());
    // the result selects the key and the layout's columns only
    const QString campos = f.acesso.Comandos.last().section(u" from "_s, 0, 0).simplified();
    EXPECT_EQ(campos, u"select T.PK,T.NOME"_s);
    ASSERT_EQ(f.Grid()->Modelo()->columnCount(), 1);
    EXPECT_EQ(f.Grid()->Modelo()->headerData(0, Qt::Horizontal).toString(), u"Nome do Cliente"_s);
    EXPECT_EQ(f.Grid()->columnWidth(0), 150);
}

TEST_F(PesquisaTest, MenuDeColunasFicaAbertoACadaTroca) {
    FormPesquisa f;
    f.p->show();
    f.p->PesquisaClick();
    QMenu* menu = f.p->pmConfiguracao;
    emit f.Grid()->customContextMenuRequested(QPoint(10, 10));
    ASSERT_TRUE(menu->isVisible());
    QAction* nome = f.Item(u"Nome"_s);
    ASSERT_NE(nome, nullptr);
    ASSERT_TRUE(nome->isChecked());
    // An odd number of switches leaves the column hidden, which the new search after the loop
    // relies on.
    for (const bool visivel : {false, true, false}) {
        menu->setActiveAction(nome);
        QTest::keyClick(menu, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(nome->isChecked(), visivel);
        EXPECT_EQ(f.Grid()->isColumnHidden(f.Coluna("NOME")), !visivel);
    }
    menu->hide();
    f.p->PesquisaClick(); // the hidden column stays hidden in the next result
    EXPECT_TRUE(f.Grid()->isColumnHidden(f.Coluna("NOME")));
    EXPECT_FALSE(f.Grid()->isColumnHidden(f.Coluna("CODIGO")));
}

// The way a user searches: clicks the field and the mode (each click hands the focus to the value),
// types the value, and Enter runs the search and leaves the window open on its result with the
// grid focused; moving down and Enter in the grid returns that record's key.
TEST_F(PesquisaTest, CliquesDigitacaoEnterPesquisaEEnterNoGridConfirma) {
    FormPesquisa f;
    f.p->show();
    QApplication::setActiveWindow(f.p);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.p));
    ASSERT_TRUE(f.p->ECPesquisa->hasFocus());
    QListWidget* lista = f.p->ListBoxCampos;
    // Mouse events for list items go to the viewport, and visualItemRect gives its position in
    // those same coordinates.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(lista->item(1)).center());
    EXPECT_EQ(lista->currentRow(), 1);
    EXPECT_TRUE(f.p->ECPesquisa->hasFocus());
    QTest::mouseClick(f.p->RGModoPesquisa->button(1), Qt::LeftButton);
    EXPECT_TRUE(f.p->ECPesquisa->hasFocus());
    QTest::keyClicks(f.p->ECPesquisa, u"be"_s);
    QTest::keyClick(f.p->ECPesquisa, Qt::Key_Return);
    EXPECT_TRUE(f.p->isVisible()) << "a janela fechou com o primeiro registro sem o usuário escolher";
    // Still 0: running the search must not choose a record by itself.
    EXPECT_EQ(f.p->PkSelecionado, 0);
    ASSERT_FALSE(f.acesso.Comandos.isEmpty());
    // The typed "be" is upper-cased and gets a trailing %, so this mode matches the start of the
    // name. The store returns both records whatever the condition, so the filter is checked in the
    // command text and the title counts 2.
    EXPECT_TRUE(f.acesso.Comandos.last().contains(u"Upper(T.NOME) like 'BE%'"_s, Qt::CaseInsensitive))
        << f.acesso.Comandos.last().toStdString();
    EXPECT_EQ(f.p->windowTitle(), u"Pesquisa - 2 registro(s) encontrado(s)"_s);
    ASSERT_TRUE(f.Grid()->hasFocus());
    // The cursor starts on the first row (key 1), so one Down followed by Enter must return key 2.
    QTest::keyClick(f.Grid(), Qt::Key_Down);
    QTest::keyClick(f.Grid(), Qt::Key_Return);
    EXPECT_FALSE(f.p->isVisible());
    EXPECT_EQ(f.p->result(), int(QDialog::Accepted));
    EXPECT_EQ(f.p->PkSelecionado, 2);
}

// Clicking a field orders what is shown by its column; a new search orders its result by the grid's
// selected column (the first one until the user picks another).
TEST_F(PesquisaTest, NovaPesquisaOrdenaPelaColunaSelecionadaDoGrid) {
    FormPesquisa f;
    // The lowest code with the last name makes the two orders differ: by code ZETA (5), ALFA (10),
    // BETA (20); by name ALFA, BETA, ZETA.
    f.acesso.Adiciona(3, 5, u"ZETA"_s);
    f.p->show();
    QApplication::setActiveWindow(f.p);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.p));
    QListWidget* lista = f.p->ListBoxCampos;
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(lista->item(1)).center());
    EXPECT_EQ(f.p->ColunaOrdem(), 1);
    QTest::keyClick(f.p->ECPesquisa, Qt::Key_Return);
    ASSERT_EQ(f.p->cdsPesquisa().RecordCount(), 3);
    // Clicking the field had ordered by column 1, but the grid's selected column is still the
    // first, so the new result goes back to column 0.
    EXPECT_EQ(f.p->ColunaOrdem(), 0);
    QStringList nomes;
    TClientDataSet& r = f.p->cdsPesquisa();
    // Walks the dataset in its current order, so the names come out as the result is sorted, by
    // code.
    for (r.First(); !r.Eof(); r.Next())
        nomes << r.FieldByName(u"NOME")->AsString();
    EXPECT_EQ(nomes, (QStringList{u"ZETA"_s, u"ALFA"_s, u"BETA"_s}));
}

} // namespace
