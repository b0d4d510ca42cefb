// A settlement row of receivables typed into as a clerk does: a discount rate of 250 % is refused
// when the field is left (it would discount more than the row settles), and a charge copied with a
// minus sign (a rebate) keeps no sign.
#include "ApoioBaixas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "payables/FCadBaixaTitulosReceber.h"
#include "tests/support/AplicacaoTeste.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class BaixaReceberSinais : public BaixasTeste {
protected:
    std::unique_ptr<TCadBaixaTitulosReceber> Abre() {
        auto f = std::make_unique<TCadBaixaTitulosReceber>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        f->TBarDParcelasPagas->ContinuaInclusao = false;
        EXPECT_TRUE(f->Inicializa(0));
        MostraJanela(*f);
        return f;
    }
    static void Digita(QWidget* campo, const QString& texto) {
        QTest::mouseClick(campo, Qt::LeftButton, {}, QPoint(8, campo->height() / 2));
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Tab);
        QApplication::processEvents();
    }
};

TEST_F(BaixaReceberSinais, DescontoAte100EEncargoSemSinal) {
    // 750,00 due 25/03 with a discount until then, settled on 20/03
    Parcela(11, "R", u"750"_s, QDate(2026, 3, 25), {}, QDate(2026, 3, 25));
    auto f = Abre();
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    TClientDataSet& h = *f->cds();
    h.FieldByName(u"DATABAIXA")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
    h.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
    h.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(1);
    f->TBarDParcelasPagas->BotaoInclue->Click();
    TClientDataSet& l = *f->cdsParcelasPagasBaixa();
    l.FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(11);
    ASSERT_TRUE(f->DbENPercentualDesconto->isEnabled());

    Textos.clear();
    Digita(f->DbENPercentualDesconto, u"250"_s);
    EXPECT_TRUE(Textos.contains(u"Desconto não pode ser maior que 100%"_s)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Texto(l, u"VALORDESCONTO"), u"0.00"_s);

    Textos.clear();
    Digita(f->DbENPercentualDesconto, u"10"_s);
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Texto(l, u"VALORDESCONTO"), u"75.00"_s);

    Digita(f->DbENAbatimentos, u"-10,00"_s);
    EXPECT_EQ(Texto(l, u"VALORABATIMENTOS"), u"10.00"_s);
    Respostas = {6, 6};
    f->ToolBar->BotaoCancela->Click();
}

} // namespace
