// The selection of reimbursements: the customer's rows of the period that belong to no
// calculation or to this one, those already in the list marked; Space and the keypad's "+" and
// "-" mark; "&Confirma" replaces the list by the marked rows.
#include "FixtureReembolsos.h"
#include "components/CLibDbGrid.h"
#include "components/CLibEditDate.h"
#include "framework/CLibClientDataSet.h"
#include "payables/FCadApuracaoReembolsos.h"
#include "payables/FSelReembolsosApurar.h"

#include <QKeyEvent>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Opens calculation 700 for alteration, builds the selection over that form's own list, searches
// with and without a starting date, marks rows by key and by method, then confirms and recomputes
// the total. Pesquisa enables the data panel and disables the criteria one, so Cancela comes
// before the period is changed. Marcas turns the rows into text for comparison and Tecla sends the
// key presses.
class SelReembolsos : public ReembolsosTeste {
protected:
    // Gives code plus mark in the dataset's order, "1X" for a marked code 1 and "2 " for an
    // unmarked 2. It leaves the cursor past the last row, so callers must locate a row before
    // acting on it.
    static QStringList Marcas(TClientDataSet& s) {
        QStringList r;
        for (s.First(); !s.Eof(); s.Next())
            r << s.FieldByName(u"CODIGO"_s)->AsString() + s.FieldByName(u"CalcMarcado"_s)->AsString();
        return r;
    }
    static void Tecla(QWidget* w, int tecla, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, tecla, m);
        QCoreApplication::sendEvent(w, &e);
    }
};

TEST_F(SelReembolsos, ListaMarcaEConfirma) {
    Apuracao(700, 1, 101);
    Apuracao(701, 2, 101);
    Reembolso(901, 1, 101, "100", "C", 700);
    Reembolso(902, 2, 101, "30", "C");
    Reembolso(903, 3, 101, "50", "D", 0, 0, "2026-10-01");
    Reembolso(904, 4, 101, "10", "C", 701); // another calculation's
    Reembolso(905, 5, 100, "10", "C");      // another customer's
    auto f = std::make_unique<TCadApuracaoReembolsos>(nullptr);
    ASSERT_TRUE(f->Inicializa(700));
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    TSelReembolsosApurar s(f.get(), 101, 700, f->cdsReembolsos(), f->cds()->RemoteServer());
    EXPECT_EQ(s.windowTitle(), u"Seleção de Reembolsos"_s);
    EXPECT_FALSE(s.PanelDados->isEnabled());
    s.EdDataInicial->SetAsDate(EncodeDate(2026, 11, 1));
    s.Pesquisa();
    EXPECT_TRUE(s.PanelDados->isEnabled());
    EXPECT_FALSE(s.PanelSelecao->isEnabled());
    // 901 is marked because calculation 700 already holds it; 903, of October, falls before the
    // starting date.
    EXPECT_EQ(Marcas(s.cdsSelecao()), (QStringList{u"1X"_s, u"2 "_s}));
    // the period's bound off: the older debit too
    s.Cancela();
    s.EdDataInicial->SetAsDate(DataVazia);
    s.Pesquisa();
    EXPECT_EQ(Marcas(s.cdsSelecao()), (QStringList{u"3 "_s, u"1X"_s, u"2 "_s}));
    // the marked row stands out in the grid
    QList<bool> destaques;
    for (int linha = 0; linha < 3; ++linha) {
        bool d = false;
        // The handler answers through d, which starts false for each row; with the order 3, 1, 2
        // only the middle one is marked.
        s.DBGReembolsos->OnDestacaLinha(s.DBGReembolsos, linha, d);
        destaques << d;
    }
    EXPECT_EQ(destaques, (QList<bool>{false, true, false}));
    Tecla(s.DBGReembolsos, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(Marcas(s.cdsSelecao()), (QStringList{u"3X"_s, u"1X"_s, u"2X"_s}));
    Tecla(s.DBGReembolsos, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(Marcas(s.cdsSelecao()), (QStringList{u"3 "_s, u"1 "_s, u"2 "_s}));
    s.cdsSelecao().Locate(u"PK"_s, 902);
    Tecla(s.DBGReembolsos, Qt::Key_Space);
    s.cdsSelecao().Locate(u"PK"_s, 903);
    s.InverteMarca();
    s.Confirma();
    QStringList lista;
    TClientDataSet& r = f->cdsReembolsos();
    for (r.First(); !r.Eof(); r.Next())
        lista << r.FieldByName(u"PK"_s)->AsString() + r.FieldByName(u"DEBITOCREDITO"_s)->AsString() +
                     r.FieldByName(u"VALOR"_s)->AsCurrency().ToString(u'.', 2);
    // Sorted so that the comparison does not depend on row order; 901 is gone because its mark was
    // removed.
    lista.sort();
    EXPECT_EQ(lista, (QStringList{u"902C30.00"_s, u"903D50.00"_s}));
    f->AtualizaValor();
    // Credits add and debits subtract: 30 - 50 = -20.
    EXPECT_EQ(f->cds()->FieldByName(u"VALOR"_s)->AsCurrency(), Rs("-20"));
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

} // namespace
