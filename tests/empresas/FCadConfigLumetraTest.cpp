/*
 * Drives the financial configuration form against a test database. Each test prepares rows with
 * SQL, opens the form through Abre, works its controls, and in most cases saves with
 * GravaConfiguracao and reads the result back with SQL. A company without a row gets a new one,
 * while an existing row is edited. The cheque printer port is the exception: it lives in the
 * client's ini file, so the fixture gives each process a file of its own and puts the old path
 * back afterwards.
 */
#include "FixtureEmpresas.h"
#include "components/CLibCheckBox.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditNum.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibFuncoesSistema.h"
#include "masterdata/FCadConfigLumetra.h"
#include "platform/dataset/Field.h"

#include <QCoreApplication>
#include <QFile>
#include <QDate>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The base fixture is set up first because the statements here need its database, and torn down
// last for the same reason.
class ConfigLumetra : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        // this test's own client configuration file
        iniAnterior_ = Ambiente->ArquivoIni;
        // one per process: the tests of this program run side by side
        Ambiente->ArquivoIni = u"teste_config_lumetra_%1.ini"_s.arg(QCoreApplication::applicationPid());
        // A process number can come round again, so a file left by an earlier run is removed; the
        // tests count on starting without a stored port.
        QFile::remove(CaminhoArquivoIni());
        // The tests below use this history, PK 1, as the target of the payables and receivables
        // references.
        Executa(u"insert into HISTORICO (PK, FK_GRUPOEMPRESAS, CODIGOHISTORICO, DESCRICAO) values (1, 10, 10, 'PAGTO')"_s);
        // Gives the sequence a known position: the first test expects its new row to be saved with
        // PK 41.
        Executa(u"alter sequence G_CONFIGURACAOFINANCEIRO restart with 40"_s);
    }
    void TearDown() override {
        // Done while ArquivoIni still names this test's file; after the next line the path would
        // be that of the earlier configuration.
        QFile::remove(CaminhoArquivoIni());
        Ambiente->ArquivoIni = iniAnterior_;
        EmpresasTeste::TearDown();
    }
    // The data set is reopened before the form is shown, after the test has inserted its rows, so
    // the controls start from what the database holds at that moment. The caller owns the form.
    std::unique_ptr<TCadConfigLumetra> Abre() {
        auto f = std::make_unique<TCadConfigLumetra>(nullptr);
        f->cdsConfiguracaoLumetra()->Reabre();
        f->show();
        return f;
    }
    static QString Flag(TCadConfigLumetra& f, const char* c) {
        return f.cdsConfiguracaoLumetra()->FieldByName(QString::fromLatin1(c))->AsString();
    }
    static bool AbaClasses(TCadConfigLumetra& f) {
        // indexOf finds only the pages the tab widget holds itself. TsClassFinanceira sits two
        // levels further in, hence the two parents; a change in that nesting has to be followed
        // here.
        return f.PageControl->isTabVisible(f.PageControl->indexOf(f.TsClassFinanceira->parentWidget()->parentWidget()));
    }
    QString iniAnterior_;
};

TEST_F(ConfigLumetra, EmpresaSemConfiguracaoGanhaLinhaNova) {
    auto f = Abre();
    EXPECT_EQ(f->cdsConfiguracaoLumetra()->State(), dsInsert);
    for (const char* c : {"UTILIZACLASSFINANCEIRA", "UTILIZARATEIOCENTROCUSTO", "APROVACAOTITULOSPAGAR", "ALTERARATEIOLANCAMENTO"})
        EXPECT_FALSE(f->Caixa(QString::fromLatin1(c))->isChecked()) << c;
    // This box depends on the cost-centre switch, which is off in a new row. The next test opens a
    // row with the switch on and finds the box enabled.
    EXPECT_FALSE(f->Caixa(u"ALTERARATEIOLANCAMENTO"_s)->isEnabled());
    EXPECT_FALSE(AbaClasses(*f));
    // With no ini file yet, the port shows its default of 1.
    EXPECT_EQ(f->EdPortaComImpressoraCheque->AsInteger(), 1);
    Fotografa(f.get(), u"FCadConfigLumetra"_s);
    ASSERT_TRUE(f->GravaConfiguracao()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAOFINANCEIRO where FK_EMPRESA = 1 and PK = 41"_s), 1);
}

TEST_F(ConfigLumetra, ChavesEDependentes) {
    // Starts with the cost-centre switch and its "obrigatória" both on and the class switch off,
    // so one form can show a dependent option being locked and another being released.
    Executa(u"insert into CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA, UTILIZARATEIOCENTROCUSTO, APROPCENTROCUSTOOBRIGATORIO, "
            "UTILIZACLASSFINANCEIRA, FK_CLASSFINANJUROSPAGOS, FK_HISTORICOBAIXAPAGAR, FK_HISTORICOBAIXARECEBER) "
            "values (1, 1, 'S', 'S', 'N', null, 1, 1)"_s);
    auto f = Abre();
    ASSERT_EQ(f->cdsConfiguracaoLumetra()->State(), dsEdit);
    EXPECT_TRUE(f->Caixa(u"ALTERARATEIOLANCAMENTO"_s)->isEnabled());
    EXPECT_FALSE(AbaClasses(*f));
    EXPECT_FALSE(f->Caixa(u"APROPCLASSFINANOBRIGATORIO"_s)->isEnabled());
    EXPECT_TRUE(f->Caixa(u"APROPCENTROCUSTOOBRIGATORIO"_s)->isEnabled());
    // clearing the cost-centre switch clears and locks its "obrigatória"
    f->Caixa(u"UTILIZARATEIOCENTROCUSTO"_s)->click();
    EXPECT_EQ(Flag(*f, "UTILIZARATEIOCENTROCUSTO"), u"N"_s);
    // Locking alone would not do: an "S" left in a greyed box would still be saved. The column
    // itself must turn to "N".
    EXPECT_EQ(Flag(*f, "APROPCENTROCUSTOOBRIGATORIO"), u"N"_s);
    EXPECT_FALSE(f->Caixa(u"APROPCENTROCUSTOOBRIGATORIO"_s)->isEnabled());
    // the class switch shows its tab
    f->Caixa(u"UTILIZACLASSFINANCEIRA"_s)->click();
    EXPECT_TRUE(AbaClasses(*f));
    EXPECT_TRUE(f->Caixa(u"APROPCLASSFINANOBRIGATORIO"_s)->isEnabled());
    // the payables "histórico do título" empties and locks its history; the receivables one stays
    f->Caixa(u"HISTTITULONABAIXAPAGAR"_s)->click();
    EXPECT_TRUE(f->cdsConfiguracaoLumetra()->FieldByName(u"FK_HISTORICOBAIXAPAGAR")->IsNull());
    EXPECT_TRUE(f->Lookup(u"FK_HISTORICOBAIXAPAGAR"_s)->ReadOnly());
    // The second click unlocks the field but does not bring the old history back, which is why the
    // saved row is expected to hold null with the switch at "N".
    f->Caixa(u"HISTTITULONABAIXAPAGAR"_s)->click();
    EXPECT_FALSE(f->Lookup(u"FK_HISTORICOBAIXAPAGAR"_s)->ReadOnly());
    EXPECT_EQ(f->cdsConfiguracaoLumetra()->FieldByName(u"FK_HISTORICOBAIXARECEBER")->AsInteger(), 1);
    EXPECT_FALSE(f->Lookup(u"FK_HISTORICOBAIXARECEBER"_s)->ReadOnly());
    ASSERT_TRUE(f->GravaConfiguracao()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAOFINANCEIRO where PK = 1 and UTILIZARATEIOCENTROCUSTO = 'N' and "
                    "APROPCENTROCUSTOOBRIGATORIO = 'N' and UTILIZACLASSFINANCEIRA = 'S' and "
                    "FK_HISTORICOBAIXAPAGAR is null and HISTTITULONABAIXAPAGAR = 'N' and FK_HISTORICOBAIXARECEBER = 1"_s),
              1);
}

TEST_F(ConfigLumetra, PortaSoDepoisDoCommitEFalhaMostrada) {
    Executa(u"insert into CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA) values (1, 1)"_s);
    auto f = Abre();
    f->EdPortaComImpressoraCheque->SetAsInteger(3);
    // the history chosen goes away before the save: the server refuses the row
    f->cdsConfiguracaoLumetra()->FieldByName(u"FK_HISTORICOBAIXAPAGAR")->SetAsInteger(1);
    // The form still holds a reference to history 1, so saving breaks the foreign key. That makes
    // a failure that only the server can detect.
    Executa(u"delete from HISTORICO where PK = 1"_s);
    EXPECT_FALSE(f->GravaConfiguracao());
    EXPECT_FALSE(Textos.isEmpty());
    // The port typed was 3, yet the file must still give 1: it is written only after the database
    // has accepted the row, so the two never disagree after a failed save.
    EXPECT_EQ(LeIniInteiro(u"Financeiro"_s, u"PortaComImpressoraCheque"_s, 1), 1);
    // The form stays in edit with its values, and the stored row is untouched.
    EXPECT_EQ(f->cdsConfiguracaoLumetra()->State(), dsEdit);
    EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAOFINANCEIRO where PK = 1 and FK_HISTORICOBAIXAPAGAR is null"_s), 1);
    // With the history back, the same form saves on the second try without anything being typed
    // again, and now the port 3 reaches the file.
    Executa(u"insert into HISTORICO (PK, FK_GRUPOEMPRESAS, CODIGOHISTORICO, DESCRICAO) values (1, 10, 10, 'PAGTO')"_s);
    EXPECT_TRUE(f->GravaConfiguracao()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(LeIniInteiro(u"Financeiro"_s, u"PortaComImpressoraCheque"_s, 1), 3);
    EXPECT_EQ(Conta(u"select FK_HISTORICOBAIXAPAGAR from CONFIGURACAOFINANCEIRO where PK = 1"_s), 1);
}

// The payables closing date is a date: shown whole and, changed by typing, stored as typed.
TEST_F(ConfigLumetra, DataEncerramentoContasPagarEData) {
    Executa(u"insert into CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA, DATAENCERRAMENTOCONTASPAGAR) "
            "values (1, 1, '2024-03-10')"_s);
    auto f = Abre();
    f->activateWindow();
    // Typed keys and focus changes need an active window, so the test waits for it before going
    // on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    auto* e = f->findChild<QLineEdit*>(u"DbEDDataEncerramentoContasPagar"_s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), u"10/03/2024"_s);
    // The field can take focus only while its page is the one showing.
    f->PageControl->setCurrentIndex(0);
    e->setFocus();
    e->selectAll();
    // Only digits are typed, the way a user fills in a masked date. The Tab that follows leaves
    // the field, and 11032024 must then read 11/03/2024.
    QTest::keyClicks(e, u"11032024"_s);
    QTest::keyClick(e, Qt::Key_Tab);
    EXPECT_EQ(e->text(), u"11/03/2024"_s);
    ASSERT_TRUE(f->GravaConfiguracao()) << Textos.join(u" | "_s).toStdString();
    // The 11th of March was chosen because day and month can be swapped: read the wrong way round
    // it would be stored as the 3rd of November.
    EXPECT_EQ(Valor(u"select DATAENCERRAMENTOCONTASPAGAR from CONFIGURACAOFINANCEIRO where PK = 1"_s).toDate(),
              QDate(2024, 3, 11));
}

} // namespace

namespace {

// Every box of the general page sits on one row with its own caption: a click on the caption ticks
// that box and no other, and no caption reaches into the field below the boxes.
TEST_F(ConfigLumetra, CaixasAoLadoDasSuasLegendas) {
    auto f = Abre();
    f->resize(900, 700);
    // Lets the pending layout work finish after the resize, as the positions are measured below.
    QTest::qWait(20);
    struct Caso {
        const char* coluna;
        const char16_t* legenda;
    };
    const Caso casos[] = {
        {"UTILIZACLASSFINANCEIRA", u"Trabalhar com Classificação Financeira"},
        {"APROPCLASSFINANOBRIGATORIO", u"Apropriação de Classificação Financeira Obrigatória"},
        {"UTILIZARATEIOCENTROCUSTO", u"Trabalhar com Rateio por Centro de Custos"},
        {"APROPCENTROCUSTOOBRIGATORIO", u"Apropriação de Centro de Custos Obrigatória"},
        {"ATRIBUIVENDEDORTITULORECEBER", u"Atribui Vendedor no Contas a Receber"},
    };
    for (const Caso& c : casos) {
        TCvDbCheckBox* caixa = f->Caixa(QString::fromLatin1(c.coluna));
        ASSERT_NE(caixa, nullptr) << c.coluna;
        EXPECT_EQ(caixa->text(), QString::fromUtf16(c.legenda)) << c.coluna;
        // The caption is part of the box's own widget. A narrow one would hold just the tick mark,
        // and clicks on the words would miss it.
        EXPECT_GT(caixa->width(), 100) << c.coluna;
    }
    // a click on the middle of the caption of "Trabalhar com Rateio por Centro de Custos"
    TCvDbCheckBox* rateio = f->Caixa(u"UTILIZARATEIOCENTROCUSTO"_s);
    TCvDbCheckBox* apropriacao = f->Caixa(u"APROPCENTROCUSTOOBRIGATORIO"_s);
    const bool antes = rateio->isChecked();
    const bool apropAntes = apropriacao->isChecked();
    // The point is 60 pixels in and halfway down, past the tick mark and on the words. The
    // neighbour's state was noted above to prove that it doesn't change.
    QTest::mouseClick(rateio, Qt::LeftButton, {}, QPoint(60, rateio->height() / 2));
    EXPECT_NE(rateio->isChecked(), antes);
    EXPECT_EQ(apropriacao->isChecked(), apropAntes);
    // the boxes follow one another without overlapping, and the last stays above the mask field
    TCvDbCheckBox* ultima = f->Caixa(u"ATRIBUIVENDEDORTITULORECEBER"_s);
    auto* mascara = f->findChild<QWidget*>(u"DbECMascaraClassFinanceira"_s);
    ASSERT_NE(mascara, nullptr);
    // geometry is relative to the parent, so these comparisons hold between widgets on the same
    // page. bottom is the last row inside the widget, so boxes that merely touch still pass.
    EXPECT_LE(ultima->geometry().bottom(), mascara->geometry().top());
    EXPECT_LE(rateio->geometry().bottom(), apropriacao->geometry().top());
    for (QLabel* l : f->findChildren<QLabel*>())
        if (l->isVisible() && l->parentWidget() == mascara->parentWidget()) {
            // Only visible labels with the same parent as the mask field are compared, because
            // rectangles from other parents use other coordinates.
            EXPECT_FALSE(l->geometry().intersects(mascara->geometry())) << l->text().toStdString();
        }
    Fotografa(f.get(), u"FCadConfigLumetraCaixas"_s);
}

} // namespace
