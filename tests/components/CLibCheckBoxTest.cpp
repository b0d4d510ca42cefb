/*
 * Checks a check box that, while it uses the focus colour, splits into a 14 by 14 box, a separate
 * label and a frame around the box. SetBounds takes the area of the whole control and places the
 * parts inside it, so the tests compare the geometry of each part. Later tests cover clicks on the
 * label, the variant bound to a data field holding S or N, and the opening page of the page
 * control.
 */
#include "components/CLibCheckBox.h"
#include "AplicacaoTeste.h"
#include "DadosMemoria.h"
#include "components/CLibCores.h"
#include "components/CLibPageControl.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

class CheckBoxTest : public TesteComJanela {};

TEST_F(CheckBoxTest, LegendaSeparadaDaCaixa) {
    struct Caso {
        int altura;
        int topoCaixa;
    };
    // The box is centred in the height, rounding down: for 21, (21 - 14) / 2 gives 3 and the top
    // is 103; for 23 it gives 4 and 104; for 14 there is nothing to share out.
    const Caso casos[] = {{21, 103}, {23, 104}, {14, 100}};
    for (const Caso& c : casos) {
        QWidget janela;
        auto* cb = new TCvCheckBox(&janela);
        cb->setText(u" Ativo "_s);
        cb->SetBounds(10, 100, 120, c.altura);
        EXPECT_EQ(cb->geometry(), QRect(10, c.topoCaixa, 14, 14)) << c.altura;
        EXPECT_EQ(cb->Legenda()->parentWidget(), &janela);
        // The label starts 5 pixels after the box, 10 + 14 + 5 = 29, and takes the rest of the
        // width, 120 - 19 = 101, so it still ends at 130.
        EXPECT_EQ(cb->Legenda()->geometry(), QRect(29, 101, 101, c.altura));
        EXPECT_EQ(cb->Legenda()->text(), u"Ativo"_s);
    }
}

TEST_F(CheckBoxTest, MolduraDoFoco) {
    QWidget janela;
    janela.resize(300, 200);
    auto* cb = new TCvCheckBox(&janela);
    cb->setText(u"Ativo"_s);
    cb->SetBounds(10, 100, 120, 21);
    MostraJanela(janela);
    ASSERT_TRUE(cb->Moldura());
    // Two pixels more than the box on each side: the box is at (10, 103) and measures 14.
    EXPECT_EQ(cb->Moldura()->geometry(), QRect(8, 101, 18, 18));
    EXPECT_TRUE(cb->Moldura()->isVisible());
    cb->clearFocus(); // the window gave it the focus on showing
    // Without the focus the frame takes the window's own colour, so it is still visible to Qt but
    // cannot be seen.
    EXPECT_EQ(cb->CorMoldura(), janela.palette().color(janela.backgroundRole()));
    cb->setFocus();
    EXPECT_EQ(cb->CorMoldura(), CorQt(clInfoBk));
    EXPECT_EQ(cb->Legenda()->palette().color(QPalette::WindowText), CorQt(clBlue));
}

TEST_F(CheckBoxTest, MudarOTopoLevaALegenda) {
    QWidget janela;
    auto* cb = new TCvCheckBox(&janela);
    cb->setText(u"Ativo"_s);
    cb->SetBounds(10, 100, 120, 21);
    // The 14 by 14 size is that of the box alone, yet the top comes out as 203: the height of 21
    // given before still counts for the centring.
    cb->SetBounds(10, 200, 14, 14);
    EXPECT_EQ(cb->y(), 203);
    EXPECT_EQ(cb->Legenda()->y(), 201);
}

TEST_F(CheckBoxTest, SemCorDeFocoFicaInteira) {
    QWidget janela;
    auto* cb = new TCvCheckBox(&janela);
    cb->Corvane()->UsaCorFoco = false;
    cb->setText(u"Ativo"_s);
    cb->SetBounds(10, 100, 120, 21);
    EXPECT_EQ(cb->geometry(), QRect(10, 100, 120, 21));
    EXPECT_EQ(cb->text(), u"Ativo"_s);
    EXPECT_EQ(cb->Legenda()->parentWidget(), nullptr);
}

TEST_F(CheckBoxTest, CliqueNaLegenda) {
    QWidget janela;
    janela.resize(300, 200);
    auto* cb = new TCvCheckBox(&janela);
    cb->setText(u"Ativo"_s);
    cb->SetBounds(10, 100, 120, 21);
    MostraJanela(janela);
    // The label is a widget of its own and gets the click itself, so it has to respect the
    // disabled state of the box.
    cb->setEnabled(false);
    QTest::mouseClick(cb->Legenda(), Qt::LeftButton);
    EXPECT_FALSE(cb->isChecked());
    cb->setEnabled(true);
    QTest::mouseClick(cb->Legenda(), Qt::LeftButton);
    EXPECT_TRUE(cb->isChecked());
    EXPECT_TRUE(cb->hasFocus());
    cb->hide();
    EXPECT_FALSE(cb->Legenda()->isVisible());
}

TEST_F(CheckBoxTest, CheckBoxDeDadosGravaSouN) {
    DadosMemoria d({CampoMemoria("ATIVO", ftString, 1)}, {{{"ATIVO", "N"}}});
    QWidget janela;
    auto* cb = new TCvDbCheckBox(&janela);
    cb->SetDataSource(&d.fonte);
    cb->SetDataField(u"ATIVO"_s);
    EXPECT_FALSE(cb->isChecked());
    cb->click();
    EXPECT_EQ(d.ds.FieldByName(u"ATIVO")->AsString(), u"S"_s);
    cb->click();
    EXPECT_EQ(d.ds.FieldByName(u"ATIVO")->AsString(), u"N"_s);
    // Now the other direction: a value put into the field by code must show in the box.
    d.ds.Post();
    d.ds.Edit();
    d.ds.FieldByName(u"ATIVO")->SetAsString(u"S"_s);
    EXPECT_TRUE(cb->isChecked());
}

TEST_F(CheckBoxTest, SomenteLeituraNaoMuda) {
    DadosMemoria d({CampoMemoria("ATIVO", ftString, 1)}, {{{"ATIVO", "N"}}});
    TCvDbCheckBox cb;
    cb.SetDataSource(&d.fonte);
    cb.SetDataField(u"ATIVO"_s);
    cb.SetReadOnly(true);
    cb.click();
    EXPECT_FALSE(cb.isChecked());
    EXPECT_EQ(d.ds.FieldByName(u"ATIVO")->AsString(), u"N"_s);
}

TEST_F(CheckBoxTest, PageControlAbreNaPaginaInicial) {
    TCvPageControl pc;
    for (int i = 0; i < 3; ++i)
        pc.addTab(new QWidget, QString::number(i));
    pc.setCurrentIndex(2);
    // A negative page is raised to 0. Page 2 is current beforehand, so ending on page 1 shows that
    // Loaded made the move.
    pc.SetInitPage(-4);
    EXPECT_EQ(pc.InitPage(), 0);
    pc.SetInitPage(1);
    pc.Loaded();
    EXPECT_EQ(pc.currentIndex(), 1);
}

} // namespace
