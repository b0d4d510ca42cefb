// Cancellation of títulos through the server: what is listed, marks that write or remove the
// cancellation occurrence, and the earlier status that becomes current again.
#include "CicloParcelasTeste.h"
#include "components/CLibEditDate.h"
#include "framework/CLibClientDataSet.h"
#include "payables/FCancelaTitulos.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

class CancelaTitulos : public CicloParcelasTeste {
protected:
    void SetUp() override {
        CicloParcelasTeste::SetUp();
        // 1001 open, 1002 cancelled, 1003 discounted, 1004 in collection after a partial
        // settlement, 1005 protested
        Titulo(1000, "R", 5, u"100"_s);
        D().Ocorrencia(9002, 1002, 8, QDate(2026, 3, 4));
        D().Ocorrencia(9003, 1003, 2, QDate(2026, 3, 4));
        D().Ocorrencia(9004, 1004, 4, QDate(2026, 3, 20));
        D().Baixa(1050, 1, "R", QDate(2026, 3, 10));
        D().Paga(1051, 1050, 1004, u"100"_s, u"30"_s, false);
        D().Ocorrencia(9005, 1005, 6, QDate(2026, 3, 4));
    }
    std::unique_ptr<TCancelaTitulos> Abre() {
        auto f = std::make_unique<TCancelaTitulos>(nullptr, u'R');
        f->show();
        return f;
    }
    QList<int> Lista(TCancelaTitulos& f) {
        QList<int> l;
        TCvClientDataSet& ds = *f.cdsTitulos();
        for (ds.First(); !ds.Eof(); ds.Next())
            l << ds.FieldByName(u"PK")->AsInteger();
        ds.First();
        return l;
    }
};

TEST_F(CancelaTitulos, ListaSoOQueARegraAceita) {
    auto f = Abre();
    EXPECT_FALSE(f->PCancelamento->isEnabled());
    ASSERT_TRUE(f->Pesquisa());
    EXPECT_TRUE(f->PCancelamento->isEnabled());
    EXPECT_FALSE(f->PSelecao->isEnabled());
    EXPECT_EQ(Lista(*f), (QList<int>{1001, 1005}));
    f->Cancela();
    f->RBTodos->setChecked(true);
    ASSERT_TRUE(f->Pesquisa());
    EXPECT_EQ(Lista(*f), (QList<int>{1001, 1002, 1005}));
    f->cdsTitulos()->Locate(u"PK"_s, 1002);
    EXPECT_TRUE(f->Marcado());
    f->cdsTitulos()->Locate(u"PK"_s, 1001);
    EXPECT_FALSE(f->Marcado());
    Fotografa(f.get(), u"CancelaTitulos"_s);
}

TEST_F(CancelaTitulos, DesmarcarUmCanceladoDevolveAOcorrenciaAnterior) {
    auto f = Abre();
    f->RBCancelados->setChecked(true);
    ASSERT_TRUE(f->Pesquisa());
    ASSERT_EQ(Lista(*f), (QList<int>{1002}));
    EXPECT_TRUE(f->Marcado());
    f->AlternaMarca();
    EXPECT_FALSE(f->Marcado());
    ASSERT_TRUE(f->Confirma());
    EXPECT_FALSE(f->PCancelamento->isEnabled());
    EXPECT_EQ(Status(1002), 1);
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = 1002"_s), 1);
}

TEST_F(CancelaTitulos, MarcaComObservacaoEMarcaDesmarcaSemEfeito) {
    auto f = Abre();
    f->EdVctoInicial->SetAsDate(Dia(2026, 4, 1));
    f->SaiDataInicial(f->EdVctoInicial, f->EdVctoFinal);
    EXPECT_TRUE(f->EdVctoFinal->isEnabled());
    // a filled initial date needs the final one
    EXPECT_FALSE(f->Pesquisa());
    f->EdVctoFinal->SetAsDate(Dia(2026, 12, 31));
    ASSERT_TRUE(f->Pesquisa());
    ASSERT_EQ(Lista(*f), (QList<int>{1001, 1005}));
    f->cdsTitulos()->Locate(u"PK"_s, 1001);
    EXPECT_FALSE(f->DBEObservacao->isEnabled());
    f->AlternaMarca();
    EXPECT_TRUE(f->DBEObservacao->isEnabled());
    f->DBEObservacao->setText(u"ACORDO COMERCIAL"_s);
    emit f->DBEObservacao->editingFinished();
    f->cdsTitulos()->Locate(u"PK"_s, 1005);
    f->AlternaMarca();
    f->AlternaMarca();
    ASSERT_TRUE(f->Confirma());
    EXPECT_EQ(Status(1001), 8);
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = 1001\n"
                    "  and FK_STATUSPARCPAGARRECEBER = 8 and OBSERVACAO = 'ACORDO COMERCIAL'\n"
                    "  and DATA = current_date and PK is not null"_s),
              1);
    EXPECT_EQ(Status(1005), 6);
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = 1005"_s), 2);
}

// After "&Pesquisa" the list has the focus: the space bar marks the current instalment and the
// numeric pad's plus and minus mark and unmark them all, as the form's keys do elsewhere.
TEST_F(CancelaTitulos, MarcasPeloTecladoComAListaEmFoco) {
    auto f = Abre();
    ASSERT_TRUE(f->Pesquisa());
    ASSERT_EQ(Lista(*f), (QList<int>{1001, 1005}));
    QApplication::setActiveWindow(f.get());
    f->DBGTitulos->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(f->DBGTitulos->hasFocus());
    const auto marcadas = [&f] {
        QList<int> l;
        TCvClientDataSet& ds = *f->cdsTitulos();
        const int atual = ds.FieldByName(u"PK")->AsInteger();
        for (ds.First(); !ds.Eof(); ds.Next())
            if (f->Marcado()) l << ds.FieldByName(u"PK")->AsInteger();
        ds.Locate(u"PK"_s, atual);
        return l;
    };
    QTest::keyClick(f->DBGTitulos, Qt::Key_Space);
    EXPECT_EQ(marcadas(), (QList<int>{1001}));
    QTest::keyClick(f->DBGTitulos, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(marcadas(), (QList<int>{1001, 1005}));
    QTest::keyClick(f->DBGTitulos, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(marcadas(), QList<int>{});
    ASSERT_TRUE(f->Confirma());
    EXPECT_EQ(Status(1001), 1);
    EXPECT_EQ(Status(1005), 6);
}

// A cancellation nested under a listed instalment but naming another company's instalment is
// refused, and nothing is written.
TEST_F(CancelaTitulos, CancelamentoDeParcelaDeOutraEmpresaRecusado) {
    D().Titulo(1300, 3, "R", QDate(2026, 3, 2), 103);
    D().Parcela(1301, 1300, 1, QDate(2026, 4, 10), u"100"_s);
    auto f = Abre();
    ASSERT_TRUE(f->Pesquisa());
    f->cdsTitulos()->Locate(u"PK"_s, 1001);
    TClientDataSet& h = *f->cdsHistorico();
    h.Append();
    h.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(1301);
    h.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->SetAsInteger(8);
    h.FieldByName(u"DATA")->SetAsDateTime(Dia(2026, 3, 20));
    h.Post();
    EXPECT_FALSE(f->Confirma());
    EXPECT_EQ(Status(1301), 1);
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOPARCPAGARRECEBER where FK_STATUSPARCPAGARRECEBER = 8\n"
                    "  and FK_PARCPAGARRECEBER in (1001, 1301)"_s),
              0);
}

// Another station declares an instalment lost after this one listed it: marking it with the space
// bar and clicking "&Confirma" shows the history's message with the occurrence found, writes no
// cancellation and leaves the list as it was for another try.
TEST_F(CancelaTitulos, ParcelaPerdidaPorOutraEstacaoNaoRecebeCancelamento) {
    auto f = Abre();
    QApplication::setActiveWindow(f.get());
    QTest::mouseClick(f->BtnPesquisa, Qt::LeftButton);
    ASSERT_TRUE(f->PCancelamento->isEnabled());
    ASSERT_EQ(Lista(*f), (QList<int>{1001, 1005}));
    D().Ocorrencia(9101, 1001, 9, QDate(2026, 3, 25));
    f->DBGTitulos->setFocus();
    QApplication::processEvents();
    QTest::keyClick(f->DBGTitulos, Qt::Key_Space);
    ASSERT_TRUE(f->Marcado());
    QTest::mouseClick(f->BtnConfirma, Qt::LeftButton);
    EXPECT_TRUE(Textos.contains(u"Existem ocorrências de:\r9 - Perda"_s));
    EXPECT_TRUE(f->PCancelamento->isEnabled());
    EXPECT_TRUE(f->Marcado());
    EXPECT_EQ(Status(1001), 9);
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = 1001\n"
                    "  and FK_STATUSPARCPAGARRECEBER in (7, 8, 9)"_s),
              1);
}

} // namespace
