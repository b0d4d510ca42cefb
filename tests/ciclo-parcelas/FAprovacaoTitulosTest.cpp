// Approval of títulos through the server: what is listed in the due range, and what confirming
// writes with and without an account chosen.
#include "payables/FAprovacaoTitulos.h"
#include "CicloParcelasTeste.h"
#include "components/CLibDbGrid.h"
#include "components/CLibEditDate.h"
#include "framework/CLibClientDataSet.h"
#include "payables/ListasCicloParcelas.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Six instalments of one título, of which a search over April 2026 may list just three. The tests
// search through Pesquisa, change marks on the form's dataset, confirm, and then read the table
// back with Aprovadas, so they check what was written and not what the form shows.
class AprovacaoTitulos : public CicloParcelasTeste {
protected:
    void SetUp() override {
        CicloParcelasTeste::SetUp();
        // The título is built piece by piece because the base class's Titulo puts every due date
        // on the 10th, and these cases need dates on and just past the bounds.
        D().Titulo(1100, 1, "P", QDate(2026, 3, 2));
        D().Parcela(1101, 1100, 1, QDate(2026, 4, 1), u"10"_s);  // on the first bound
        D().Parcela(1102, 1100, 2, QDate(2026, 4, 30), u"20"_s); // on the last bound
        D().Parcela(1103, 1100, 3, QDate(2026, 5, 1), u"30"_s);  // after it
        D().Parcela(1104, 1100, 4, QDate(2026, 4, 10), u"40"_s); // already approved
        D().Parcela(1105, 1100, 5, QDate(2026, 4, 10), u"50"_s); // protested
        D().Parcela(1106, 1100, 6, QDate(2026, 4, 15), u"60"_s);
        Executa(u"update PARCPAGARRECEBER set APROVADO = 'S' where PK = 1104"_s);
        D().Ocorrencia(9105, 1105, 6, QDate(2026, 3, 5));
    }
    // The search is checked with EXPECT because ASSERT returns without a value and cannot be used
    // in a function that returns the form; a failed search is recorded and the test goes on.
    std::unique_ptr<TAprovacaoTitulos> Pesquisa() {
        auto f = std::make_unique<TAprovacaoTitulos>(nullptr, u'P');
        f->show();
        f->EdVctoInicial->SetAsDate(Dia(2026, 4, 1));
        f->EdVctoFinal->SetAsDate(Dia(2026, 4, 30));
        EXPECT_TRUE(f->Pesquisa());
        return f;
    }
    // The cursor ends on the first row, so a test that calls this knows which instalment the next
    // key or mark acts on.
    QList<int> Lista(TAprovacaoTitulos& f) {
        QList<int> l;
        TCvClientDataSet& ds = *f.cdsTitulos();
        for (ds.First(); !ds.Eof(); ds.Next())
            l << ds.FieldByName(u"PK")->AsInteger();
        ds.First();
        return l;
    }
    // One "key:approved:account" entry for each of the six instalments, listed or not. Without
    // coalesce a null account would make the whole concatenation null; with it, no account reads
    // as 0, as in "1101:S:0".
    QString Aprovadas() {
        QStringList l;
        for (int pk = 1101; pk <= 1106; ++pk)
            l << cenario_
                     ->Valor(u"select PK || ':' || APROVADO || ':' || coalesce(FK_CONTACORRENTE, 0)\n"
                             "from PARCPAGARRECEBER where PK = %1"_s.arg(pk))
                     .toString();
        return l.join(u' ');
    }
};

TEST_F(AprovacaoTitulos, ListaAbertasNaoAprovadasDoPeriodo) {
    auto f = Pesquisa();
    // The order is by due date, not by key: 1 April, 15 April, 30 April. Both bounds count as
    // inside, and 1103 misses the range by one day.
    EXPECT_EQ(Lista(*f), (QList<int>{1101, 1106, 1102}));
    EXPECT_TRUE(f->PAprovacao->isEnabled());
    Fotografa(f.get(), u"AprovacaoTitulos"_s);
}

TEST_F(AprovacaoTitulos, SemContaSoAprovacao) {
    auto f = Pesquisa();
    f->cdsTitulos()->Locate(u"PK"_s, 1101);
    f->AlternaMarca();
    f->cdsTitulos()->Locate(u"PK"_s, 1106);
    f->AlternaMarca();
    ASSERT_TRUE(f->Confirma());
    EXPECT_FALSE(f->PAprovacao->isEnabled());
    // The S of 1104 comes from SetUp; the confirmation added those of 1101 and 1106 only.
    EXPECT_EQ(Aprovadas(), u"1101:S:0 1102:N:0 1103:N:0 1104:S:0 1105:N:0 1106:S:0"_s);
}

TEST_F(AprovacaoTitulos, ContaSoNasAprovadas) {
    auto f = Pesquisa();
    PosicionaCombo(f->DBLCBContaCorrente, 2);
    ASSERT_EQ(ChaveCombo(f->DBLCBContaCorrente), 2);
    f->cdsTitulos()->Locate(u"PK"_s, 1102);
    f->AlternaMarca();
    ASSERT_TRUE(f->Confirma());
    // Account 2 reaches only the marked 1102. The listed but unmarked 1101 and 1106 get none, and
    // 1104, approved earlier, keeps its 0.
    EXPECT_EQ(Aprovadas(), u"1101:N:0 1102:S:2 1103:N:0 1104:S:0 1105:N:0 1106:N:0"_s);
}

TEST_F(AprovacaoTitulos, DesmarcarTudoNaoAprovaNada) {
    auto f = Pesquisa();
    f->MarcaTodos(true);
    f->MarcaTodos(false);
    ASSERT_TRUE(f->Confirma());
    EXPECT_EQ(Aprovadas(), u"1101:N:0 1102:N:0 1103:N:0 1104:S:0 1105:N:0 1106:N:0"_s);
}

// The marks through the keyboard and the mouse on the list, as the clerk gives them: the space bar
// toggles the current row, the numeric pad's plus marks all and its minus none, a double click
// toggles the row clicked; the confirm button writes the marks.
TEST_F(AprovacaoTitulos, MarcasPeloTecladoEPeloMouse) {
    auto f = Pesquisa();
    ASSERT_EQ(Lista(*f), (QList<int>{1101, 1106, 1102}));
    TCvClientDataSet& ds = *f->cdsTitulos();
    // Walking the rows moves the cursor that the keys act on, so the current key is kept and
    // located again before returning.
    const auto marcadas = [&ds] {
        QList<int> l;
        const int atual = ds.FieldByName(u"PK")->AsInteger();
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName(u"APROVADO")->AsString() == u"S"_s) l << ds.FieldByName(u"PK")->AsInteger();
        ds.Locate(u"PK"_s, atual);
        return l;
    };
    // Key events need a focused list, and focus needs an active window; the pending events are
    // processed before the focus is checked.
    QApplication::setActiveWindow(f.get());
    f->DBGTitulos->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(f->DBGTitulos->hasFocus());
    QTest::keyClick(f->DBGTitulos, Qt::Key_Space);
    EXPECT_EQ(marcadas(), (QList<int>{1101}));
    QTest::keyClick(f->DBGTitulos, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(marcadas(), (QList<int>{1101, 1106, 1102}));
    QTest::keyClick(f->DBGTitulos, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(marcadas(), QList<int>{});
    // Two steps down from 1101 pass 1106 and reach 1102.
    QTest::keyClick(f->DBGTitulos, Qt::Key_Down);
    QTest::keyClick(f->DBGTitulos, Qt::Key_Down);
    QTest::keyClick(f->DBGTitulos, Qt::Key_Space);
    EXPECT_EQ(marcadas(), (QList<int>{1102}));
    // Row 1 of the model is 1106, while the cursor is still on 1102 from the keys.
    const QRect linha = f->DBGTitulos->visualRect(f->DBGTitulos->model()->index(1, 1));
    QTest::mouseClick(f->DBGTitulos->viewport(), Qt::LeftButton, {}, linha.center());
    QTest::mouseDClick(f->DBGTitulos->viewport(), Qt::LeftButton, {}, linha.center());
    EXPECT_EQ(ds.FieldByName(u"PK")->AsInteger(), 1106);
    EXPECT_EQ(marcadas(), (QList<int>{1106, 1102}));
    QTest::mouseClick(f->BtnConfirma, Qt::LeftButton);
    EXPECT_FALSE(f->PAprovacao->isEnabled());
    EXPECT_EQ(Aprovadas(), u"1101:N:0 1102:S:0 1103:N:0 1104:S:0 1105:N:0 1106:S:0"_s);
}

} // namespace
