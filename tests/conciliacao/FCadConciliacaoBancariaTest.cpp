// The clearing of linked movements through ServerLumetra served in-process: three movements cleared
// with the date typed once, a clearing date that a movement already had kept, the two date checks,
// an empty list, and closing without "&Confirma" writing nothing.
#include "FixtureConciliacao.h"
#include "banking/FCadConciliacaoBancaria.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "framework/CLibClientDataSet.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class ConciliacaoVinculados : public ConciliacaoTeste {
protected:
    void SetUp() override {
        ConciliacaoTeste::SetUp();
        MovimentoConta(960, "D", "10.00", "2026-03-02", nullptr, "S");
        MovimentoConta(961, "C", "20.00", "2026-03-03", nullptr, "S");
        MovimentoConta(962, "D", "30.00", "2026-03-04", nullptr, "S");
        // issued before the period: not listed, whatever its clearing would be
        MovimentoConta(963, "D", "40.00", "2026-02-27", nullptr, "S");
        // cleared already
        MovimentoConta(964, "D", "50.00", "2026-03-05", "2026-03-05", "N");
    }
    std::unique_ptr<TCadConciliacaoBancaria> Abre(const QString& conta = u"12345-6"_s) {
        auto f = std::make_unique<TCadConciliacaoBancaria>(nullptr);
        f->DefineDataLembrada(FromQDate(QDate(2026, 3, 31)));
        f->show();
        f->DbLCBContaCorrente->AtribuiTexto(conta);
        f->EDPeriodoInicial->SetAsDate(FromQDate(QDate(2026, 3, 1)));
        f->EDPeriodoFinal->SetAsDate(FromQDate(QDate(2026, 3, 31)));
        return f;
    }
    static QList<int> Lista(TCadConciliacaoBancaria& f) {
        QList<int> r;
        for (f.cds()->First(); !f.cds()->Eof(); f.cds()->Next()) r << f.cds()->FieldByName(u"PK")->AsInteger();
        return r;
    }
    static void Vai(TCadConciliacaoBancaria& f, int pk) { ASSERT_TRUE(f.cds()->Locate(u"PK"_s, pk)); }
    QString Estado2(int pk) {
        return Valor(u"select coalesce(cast(DATACOMPENSACAO as varchar(10)), '-') || ' ' || VINCULADO from "
                     "MOVTOCONTACORRENTE where PK = %1"_s.arg(pk))
            .toString();
    }
};

// The date typed for the first movement is offered to the next two by Enter.
TEST_F(ConciliacaoVinculados, TresCompensacoesComADataDigitadaUmaVez) {
    auto f = Abre();
    ASSERT_TRUE(f->Pesquisa());
    EXPECT_TRUE(f->ModoLista());
    EXPECT_FALSE(f->PSelecao->isEnabled());
    EXPECT_EQ(Lista(*f), (QList<int>{960, 961, 962}));
    Fotografa(f.get(), u"FCadConciliacaoBancaria"_s);
    Vai(*f, 960);
    f->Compensacao();
    EXPECT_TRUE(f->EDCompensacao->isEnabled());
    f->EDCompensacao->SetAsDate(FromQDate(QDate(2026, 3, 10)));
    ASSERT_TRUE(f->SaiCompensacao());
    EXPECT_FALSE(f->EDCompensacao->isEnabled());
    for (int pk : {961, 962}) {
        Vai(*f, pk);
        f->Compensacao();
        EXPECT_EQ(ToQDate(f->EDCompensacao->AsDate()), QDate(2026, 3, 10));
        ASSERT_TRUE(f->SaiCompensacao());
    }
    // nothing is written before "&Confirma"
    EXPECT_EQ(Estado2(960), u"- S"_s);
    ASSERT_TRUE(f->Confirma());
    EXPECT_FALSE(f->ModoLista());
    for (int pk : {960, 961, 962}) EXPECT_EQ(Estado2(pk), u"2026-03-10 N"_s) << pk;
    EXPECT_EQ(Estado2(963), u"- S"_s);
    ConfereSaldo();
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
}

// The same path by keys and mouse on the window: "&Pesquisa" clicked, Enter on the grid opens the
// first movement's clearing date, the date typed (dd/mm/yy) and left by Tab; Down and Enter offer it to the
// next two, Tab leaves each; "&Confirma" clicked writes the three.
TEST_F(ConciliacaoVinculados, CaminhoPrincipalPorTeclasEMouse) {
    auto f = Abre();
    MostraJanela(*f);
    QTest::mouseClick(f->BtnPesquisa, Qt::LeftButton);
    ASSERT_TRUE(f->ModoLista());
    ASSERT_EQ(f->cds()->FieldByName(u"PK")->AsInteger(), 960);
    f->DBGLancamentos->setFocus();
    QApplication::processEvents();
    QTest::keyClick(f->DBGLancamentos, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(f->EDCompensacao->isEnabled());
    f->EDCompensacao->selectAll();
    QTest::keyClicks(f->EDCompensacao, u"100326"_s);
    QTest::keyClick(f->EDCompensacao, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(f->EDCompensacao->isEnabled());
    for (int pk : {961, 962}) {
        SCOPED_TRACE(pk);
        f->DBGLancamentos->setFocus();
        QApplication::processEvents();
        QTest::keyClick(f->DBGLancamentos, Qt::Key_Down);
        ASSERT_EQ(f->cds()->FieldByName(u"PK")->AsInteger(), pk);
        QTest::keyClick(f->DBGLancamentos, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_TRUE(f->EDCompensacao->isEnabled());
        EXPECT_EQ(ToQDate(f->EDCompensacao->AsDate()), QDate(2026, 3, 10));
        QTest::keyClick(f->EDCompensacao, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_FALSE(f->EDCompensacao->isEnabled());
    }
    EXPECT_EQ(Estado2(960), u"- S"_s);
    QTest::mouseClick(f->BtnConfirma, Qt::LeftButton);
    EXPECT_FALSE(f->ModoLista());
    for (int pk : {960, 961, 962}) EXPECT_EQ(Estado2(pk), u"2026-03-10 N"_s) << pk;
    EXPECT_EQ(Estado2(963), u"- S"_s);
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
}

// A clearing begun and not left (the date typed, then another row clicked in the grid) changes
// nothing: the first movement stays linked and without a date, and the date given next goes to
// the row clicked, which alone is cleared.
TEST_F(ConciliacaoVinculados, OutraLinhaClicadaAntesDeSairDaData) {
    auto f = Abre();
    MostraJanela(*f);
    QTest::mouseClick(f->BtnPesquisa, Qt::LeftButton);
    ASSERT_TRUE(f->ModoLista());
    ASSERT_EQ(f->cds()->FieldByName(u"PK")->AsInteger(), 960);
    f->DBGLancamentos->setFocus();
    QApplication::processEvents();
    QTest::keyClick(f->DBGLancamentos, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(f->EDCompensacao->isEnabled());
    f->EDCompensacao->selectAll();
    QTest::keyClicks(f->EDCompensacao, u"100326"_s);
    // the second row of the grid, by the mouse
    const QRect linha = f->DBGLancamentos->visualRect(f->DBGLancamentos->model()->index(1, 1));
    QTest::mouseClick(f->DBGLancamentos->viewport(), Qt::LeftButton, {}, linha.center());
    QApplication::processEvents();
    ASSERT_EQ(f->cds()->FieldByName(u"PK")->AsInteger(), 961);
    f->DBGLancamentos->setFocus();
    QApplication::processEvents();
    QTest::keyClick(f->DBGLancamentos, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(f->EDCompensacao->isEnabled());
    f->EDCompensacao->selectAll();
    QTest::keyClicks(f->EDCompensacao, u"120326"_s);
    QTest::keyClick(f->EDCompensacao, Qt::Key_Tab);
    QApplication::processEvents();
    QTest::mouseClick(f->BtnConfirma, Qt::LeftButton);
    EXPECT_FALSE(f->ModoLista());
    EXPECT_EQ(Estado2(960), u"- S"_s);
    EXPECT_EQ(Estado2(961), u"2026-03-12 N"_s);
    EXPECT_EQ(Estado2(962), u"- S"_s);
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
}

// A movement that already has a clearing date keeps it; an empty date links it again.
TEST_F(ConciliacaoVinculados, CompensacaoExistenteMantida) {
    Executa(u"update MOVTOCONTACORRENTE set DATACOMPENSACAO = '2026-03-07' where PK = 961"_s);
    auto f = Abre();
    ASSERT_TRUE(f->Pesquisa());
    Vai(*f, 961);
    f->Compensacao();
    EXPECT_EQ(ToQDate(f->EDCompensacao->AsDate()), QDate(2026, 3, 7));
    ASSERT_TRUE(f->SaiCompensacao());
    Vai(*f, 962);
    f->Compensacao();
    f->EDCompensacao->SetAsDate(DataVazia);
    ASSERT_TRUE(f->SaiCompensacao());
    ASSERT_TRUE(f->Confirma());
    EXPECT_EQ(Estado2(961), u"2026-03-07 N"_s);
    EXPECT_EQ(Estado2(962), u"- S"_s);
}

TEST_F(ConciliacaoVinculados, DatasRecusadas) {
    Executa(u"update CONTACORRENTE set CONCILIACAOCONCLUIDA = '2026-03-15' where PK = 11"_s);
    auto f = Abre();
    ASSERT_TRUE(f->Pesquisa());
    struct Caso {
        QDate data;
        QString mensagem;
    };
    const Caso casos[] = {
        {QDate(2026, 3, 1), u"A data de compensação não pode ser inferior que a data de emissão"_s},
        {QDate(2026, 3, 15), u"Data inferior a conclusão da conciliação da Conta Corrente."_s},
        {QDate(), u"Data inferior a conclusão da conciliação da Conta Corrente."_s},
        {QDate(2026, 3, 16), QString()},
    };
    for (const Caso& c : casos) {
        Vai(*f, 960);
        f->Compensacao();
        f->EDCompensacao->SetAsDate(c.data.isValid() ? FromQDate(c.data) : DataVazia);
        Textos.clear();
        EXPECT_EQ(f->SaiCompensacao(), c.mensagem.isEmpty()) << c.data.toString().toStdString();
        EXPECT_EQ(Textos, c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
    }
}

// "C&ancela" and closing the form drop every clearing of the list.
TEST_F(ConciliacaoVinculados, SemConfirmaNadaGravado) {
    {
        auto f = Abre();
        ASSERT_TRUE(f->Pesquisa());
        Vai(*f, 960);
        f->Compensacao();
        ASSERT_TRUE(f->SaiCompensacao());
        f->BtnCancela->click();
        EXPECT_FALSE(f->ModoLista());
        EXPECT_FALSE(f->cds()->Active());
        ASSERT_TRUE(f->Pesquisa());
        Vai(*f, 961);
        f->Compensacao();
        ASSERT_TRUE(f->SaiCompensacao());
    }
    for (int pk : {960, 961, 962}) EXPECT_EQ(Estado2(pk), u"- S"_s) << pk;
}

TEST_F(ConciliacaoVinculados, NadaAConciliar) {
    auto f = Abre(u"11111"_s);
    EXPECT_FALSE(f->Pesquisa());
    EXPECT_EQ(Textos, QStringList{u"Não existem lançamentos a conciliar para esta Conta Corrente neste período."_s});
    EXPECT_FALSE(f->ModoLista());
    EXPECT_TRUE(f->PSelecao->isEnabled());
}

} // namespace
