// The accounting export forms end to end through the server in-process: the export form's
// defaults, period checks, batch field and file, the preview's account states and origins, the
// layout editor's formula check, renumbering, one-source rule and export/import, the integration
// accounts and the account analysis.
#include "FixtureEmpresas.h"
#include "analysis/FAnaliseContasContabeis.h"
#include "analysis/FCadConfigLancamentoContabil.h"
#include "analysis/FCadContasIntegracaoContabil.h"
#include "analysis/FConLancamentosContabeis.h"
#include "analysis/FExportacaoContabil.h"
#include "analysis/FSelRelContasContabeis.h"
#include "analysis/LibAberturasAnalise.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCadConfigPadraoForms.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditChar.h"
#include "components/CLibEditNum.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/print/SaidaImpressao.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/CvRenderizador.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_exportacao_contabil_forms {

using namespace Qt::StringLiterals;

namespace {

// Drives the accounting forms against a test database through the in-process server.
// ExportacaoTeste puts in two companies, their bank movements and two layouts, and each test opens
// a form, sets its controls and checks messages, files or rows. An export goes from period and
// layout to entries, then through an optional preview to the file. LayoutTeste adds an open layout
// editor on top of the same data. Dialogs, the preview, openers and the report runner are replaced
// by functions of the test, so no test waits for a user.
QByteArray Le(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The preview opener is a static member of the form and the store of saved defaults is set
// globally, so what a test changes there outlives its form. TearDown puts both back.
class ExportacaoTeste : public EmpresasTeste {
protected:
    // The base class has to come first, because it sets up the database that the statements below
    // need. Rows are then inserted parents first, with fixed keys that the tests use directly.
    void SetUp() override {
        EmpresasTeste::SetUp();
        DefineArmazemConfiguracaoPadrao(&ArmazemConfiguracaoRemoto());
        // the form's row under a key of the test's own
        Executa(u"delete from FORMS where FK_SISTEMAS = 3 and NOMEINTERNO = 'ExportacaoContabil'"_s);
        // the layout a new database brings is left out: these tests bring their own
        Executa(u"delete from CAMPOLANCAMENTOCONTABIL"_s);
        // Areas go after their fields and before their layouts, so no row is left pointing at a
        // parent that is gone.
        Executa(u"delete from AREALANCAMENTOCONTABIL"_s);
        Executa(u"delete from CONFIGLANCAMENTOCONTABIL"_s);
        Executa(u"insert into FORMS (PK, FK_SISTEMAS, NOMEINTERNO) values (9201, 3, 'ExportacaoContabil')"_s);
        // MARIA's rights on it, as on every other form (the server keeps a form's saved defaults
        // to its users)
        Executa(u"insert into FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE, "
                u"IMPRIME) values (next value for G_FORMSUSUARIO, 60, 9201, 'N', 'S', 'S', 'S', 'N')"_s);
        // bank account 71 of company 1 with its account, and one of company 3
        Executa(
            u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (71, 1, '71', 'S')"_s);
        // This account belongs to company 3. Its movement lies inside the period, so only the
        // company can keep it out of the file.
        Executa(
            u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (73, 3, '73', 'S')"_s);
        Executa(u"insert into CONTACONTABILANALITICA (PK, FK_CONTACORRENTE, FK_TIPOCONTACONTABIL, "
                u"FK_EMPRESAS, CONTA)\n"
                "values (1, 71, 4, 1, '1.1.1')"_s);
        Executa(u"insert into CONTACONTABILANALITICA (PK, FK_CONTACORRENTE, FK_TIPOCONTACONTABIL, "
                u"FK_EMPRESAS, CONTA)\n"
                "values (2, 73, 4, 3, '9.9.9')"_s);
        // The later day is inserted first, so file order proves sorting by date and not by key. Of
        // the four movements, a June run for company 1 takes 9001 and 9002: 9003 belongs to
        // another company and 9004 falls on the first day after the period.
        Movimento(9001, 1, 71, u"2026-06-10"_s, u"10"_s, u"TARIFA"_s);
        Movimento(9002, 1, 71, u"2026-06-05"_s, u"1234.5"_s, u"RENDIMENTO AÇÃO"_s);
        Movimento(9003, 3, 73, u"2026-06-10"_s, u"99"_s, u"OUTRA EMPRESA"_s);
        Movimento(9004, 1, 71, u"2026-07-01"_s, u"7"_s, u"FORA DO PERIODO"_s);
        Executa(u"insert into PLANOCONTASCONTABIL (PK, FK_EMPRESAS, CODIGOCONTA, CODIGOREDUZIDO, DESCRICAO, "
                u"SINTETICO)\n"
                "values (1, 1, '1.1.1', '11', 'BANCO', 'N')"_s);
        Executa(
            u"insert into CONTASINTEGRACAOCONTABIL (PK, FK_EMPRESAS, CLIENTESSINTETICO) values (1, 1, '1.2')"_s);
        // layout 40: entries as day, ";", the value by formula, ";", the debit's reduced code
        Executa(u"insert into CONFIGLANCAMENTOCONTABIL (PK, CODIGO, DESCRICAO, NOMEARQUIVO, CAMINHOARQUIVO, "
                "SOLICITALOTE) values (40, 1, 'FOLHA', null, '%1', 'N')"_s.arg(pasta_.path()));
        Executa(u"insert into AREALANCAMENTOCONTABIL (PK, FK_CONFIGLANCAMENTOCONTABIL, "
                u"FK_TIPOAREALANCAMENTOCONTABIL) "
                "values (41, 40, 3)"_s);
        // The fields stand in the order of the line: date, separator, formula, separator, account.
        // The last one reads the credit side, which stays blank for these movements, so the
        // generated lines end right after the second semicolon.
        const char* campos[] = {"(42, 41, 1, 'Data', null, null)", "(43, 41, 2, null, ';', null)",
                                "(44, 41, 3, null, null, 'Valor')", "(45, 41, 4, null, ';', null)",
                                "(46, 41, 5, 'ContaCreditoReduzido', null, null)"};
        for (const char* c : campos)
            Executa(u"insert into CAMPOLANCAMENTOCONTABIL (PK, FK_AREALANCAMENTOCONTABIL, ORDEM, CAMPO, "
                    u"TEXTOFIXO, "
                    "CALCULADO) values "_s +
                    QString::fromLatin1(c));
        // Layout 2 differs from layout 1 in the three things the form reads from it: it has a
        // formula for the file name, no folder, and it asks for a batch number.
        Executa(u"insert into CONFIGLANCAMENTOCONTABIL (PK, CODIGO, DESCRICAO, NOMEARQUIVO, CAMINHOARQUIVO, "
                "SOLICITALOTE) values (50, 2, 'COM LOTE', '\"LOTE\" || Data || \".txt\"', null, 'S')"_s);
        RegistraAberturasAnalise();
    }
    // Tests put lambdas into AbrePrevia that hold references to their local counters. The normal
    // opener has to be back before another test runs, or a preview would call into variables that
    // are gone.
    void TearDown() override {
        TExportacaoContabil::AbrePrevia = [](QWidget* o, const TListaLancamentos& l, int e) {
            return AbreConLancamentosContabeis(o, l, e);
        };
        DefineArmazemConfiguracaoPadrao(nullptr);
        EmpresasTeste::TearDown();
    }
    // Every movement is a credit, not linked, with the same day for issue and clearing, and its
    // key serves as the entry number too. The last three values are put in by one arg call, so a
    // percent sign in the history is not taken for a placeholder. The texts go between quotes in
    // the statement and must hold no quote themselves.
    void Movimento(int pk, int empresa, int conta, const QString& data, const QString& valor,
                   const QString& hist) {
        Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DESCRICAOHISTORICO,\n"
                "  DEBITOCREDITO, DATAEMISSAO, DATACOMPENSACAO, VALOR, VINCULADO, LANCAMENTO)\n"
                "values (%1, %2, %3, '%4', 'C', '%5', '%5', %6, 'N', %1)"_s.arg(pk)
                    .arg(empresa)
                    .arg(conta)
                    .arg(hist, data, valor));
    }
    // The export form on layout `codigo`, June 2026, the file destination.
    void Prepara(TExportacaoContabil& f, const QString& codigo = u"1"_s) {
        // The form is shown before anything is set, so defaults it applies on opening cannot
        // overwrite the values of the test.
        f.show();
        f.EDMesAnoMovimento->setText(u"06/26"_s);
        f.ENDiaInicial->SetAsInteger(1);
        f.ENDiaFinal->SetAsInteger(30);
        f.DBLCBConfigLctoContabil->SetText(codigo);
        // Setting the layout from code is followed by this call by hand. It has to come after the
        // period and the layout, because the file name carries both dates and the folder comes
        // from the layout.
        f.DefineArquivoExportacao();
        f.RGTipoDestino->SetItemIndex(0);
        f.AjustaBotoes();
    }
    QTemporaryDir pasta_;
};

TEST_F(ExportacaoTeste, DefaultsAndTheButtonRule) {
    TExportacaoContabil f(nullptr);
    f.show();
    // The default period is the whole month before today. addMonths keeps the day within the
    // shorter month: from 31 March it gives the last day of February, so daysInMonth still counts
    // the right month.
    const QDate anterior = QDate::currentDate().addMonths(-1);
    EXPECT_EQ(f.EDMesAnoMovimento->text(), anterior.toString(u"MM/yy"_s));
    EXPECT_EQ(f.ENDiaInicial->AsInteger(), 1);
    EXPECT_EQ(f.ENDiaFinal->AsInteger(), anterior.daysInMonth());
    EXPECT_EQ(f.ECDiretorio->text(), QDir::home().filePath(u"Corvane"_s));
    EXPECT_EQ(f.RGTipoDestino->ItemIndex(), 1);
    EXPECT_EQ(f.RGFiltrarLancamentos->ItemIndex(), 2);
    EXPECT_EQ(f.RGCabecalhosGrupos->ItemIndex(), 1);
    for (QCheckBox* c : f.CBTipos)
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
    // Viewing is for the file destination and printing for the checking sheet, so the two buttons
    // are never enabled together. Item 1, the sheet, is the default.
    EXPECT_FALSE(f.BtnVizualizarLctos->isEnabled());
    EXPECT_TRUE(f.BtnImprimirLctos->isEnabled());
    EXPECT_TRUE(f.BtnGerarLctos->isEnabled());
    EXPECT_FALSE(f.ENLote->isEnabled());
    Fotografa(&f, u"ExportacaoContabil"_s);
    f.RGTipoDestino->SetItemIndex(0);
    f.AjustaBotoes();
    EXPECT_TRUE(f.BtnVizualizarLctos->isEnabled());
    EXPECT_FALSE(f.BtnImprimirLctos->isEnabled());
}

// The three choices of the form have the room of their buttons: "Arquivo Exportação" is chosen
// by a click on its caption and again with the arrows from "Planilha Conferência".
TEST_F(ExportacaoTeste, TheDestinationIsChosenAtItsCaptionAndWithTheArrows) {
    TExportacaoContabil f(nullptr);
    f.show();
    // The arrow keys below go to the widget with the focus, and there is one only while this
    // window is active.
    QApplication::setActiveWindow(&f);
    (void)QTest::qWaitForWindowActive(&f, 1000);
    for (TCvRadioGroup* g : {f.RGTipoDestino, f.RGFiltrarLancamentos, f.RGCabecalhosGrupos})
        for (int i = 0; i < g->QuantidadeBotoes(); ++i) {
            const TCvGroupButton* b = g->PegaBotao(i);
            // A button lower than its size hint would cut its caption or leave part of it dead to
            // clicks.
            EXPECT_GE(b->height(), b->sizeHint().height()) << b->objectName().toStdString();
            if (i > 0) {
                // In Qt the bottom of a rectangle is its last row, top plus height minus one, so
                // buttons that touch without a gap pass as well.
                EXPECT_GE(b->y(), g->PegaBotao(i - 1)->geometry().bottom()) << b->objectName().toStdString();
            }
        }
    ASSERT_EQ(f.RGTipoDestino->ItemIndex(), 1);
    // a click in the middle of the caption's text
    TCvGroupButton* arquivo = f.RGTipoDestino->PegaBotao(0);
    QStyleOptionButton opcao;
    // The option gets the button's state, rectangle and text, so the style can tell where it draws
    // the caption. The click then lands on the text and not on the round mark.
    opcao.initFrom(arquivo);
    opcao.text = arquivo->text();
    const QRect legenda = arquivo->style()->subElementRect(QStyle::SE_RadioButtonContents, &opcao, arquivo);
    QTest::mouseClick(arquivo, Qt::LeftButton, {}, legenda.center());
    EXPECT_EQ(f.RGTipoDestino->ItemIndex(), 0);
    EXPECT_TRUE(f.BtnVizualizarLctos->isEnabled());
    EXPECT_FALSE(f.BtnImprimirLctos->isEnabled());
    // back to the sheet with a click, then the arrows: Left to the file, Right to the sheet and
    // Right round to the file again
    QTest::mouseClick(f.RGTipoDestino->PegaBotao(1), Qt::LeftButton);
    ASSERT_EQ(f.RGTipoDestino->ItemIndex(), 1);
    EXPECT_FALSE(f.BtnVizualizarLctos->isEnabled());
    struct Caso {
        Qt::Key tecla;
        int item;
    };
    // The steps build on each other. The choice starts at item 1, Left goes to 0, Right goes back
    // to 1, and Right from the last item wraps round to 0.
    const Caso casos[] = {{Qt::Key_Left, 0}, {Qt::Key_Right, 1}, {Qt::Key_Right, 0}};
    for (const Caso& c : casos) {
        // The focus moves with the choice, so the target of the key is asked for again at every
        // step.
        QTest::keyClick(QApplication::focusWidget(), c.tecla);
        EXPECT_EQ(f.RGTipoDestino->ItemIndex(), c.item) << c.tecla;
        EXPECT_EQ(f.BtnVizualizarLctos->isEnabled(), c.item == 0) << c.tecla;
    }
    Fotografa(&f, u"ExportacaoContabilEscolhas"_s);
}

TEST_F(ExportacaoTeste, PeriodChecks) {
    TExportacaoContabil f(nullptr);
    f.show();
    f.EDMesAnoMovimento->setText(u"06/26"_s);
    // June has 30 days, so day 31 does not exist. It is also above the last day, 30, yet the
    // message is about the date: each date is checked first and their order afterwards.
    f.ENDiaInicial->SetAsInteger(31);
    f.ENDiaFinal->SetAsInteger(30);
    EXPECT_FALSE(f.ValidaPeriodo());
    EXPECT_EQ(Textos.last(), u"Data inválida."_s);
    f.ENDiaInicial->SetAsInteger(20);
    f.ENDiaFinal->SetAsInteger(10);
    EXPECT_FALSE(f.ValidaPeriodo());
    EXPECT_EQ(Textos.last(), u"Dia Inicial maior que o Dia Final."_s);
    // A period of one day, 20 to 20, is valid.
    f.ENDiaFinal->SetAsInteger(20);
    EXPECT_TRUE(f.ValidaPeriodo());
    // a new month sets the last day to that month's last day
    f.EDMesAnoMovimento->setText(u"02/26"_s);
    f.ENDiaFinal->SetAsInteger(15);
    // The focus events are sent by hand around the change, so the edit holds 02/26 on entering and
    // 03/26 on leaving. The last day then goes from 15 to 31.
    QFocusEvent entra(QEvent::FocusIn), sai(QEvent::FocusOut);
    QApplication::sendEvent(f.EDMesAnoMovimento, &entra);
    f.EDMesAnoMovimento->setText(u"03/26"_s);
    QApplication::sendEvent(f.EDMesAnoMovimento, &sai);
    EXPECT_EQ(f.ENDiaFinal->AsInteger(), 31);
}

TEST_F(ExportacaoTeste, LayoutGivesFolderFileNameAndBatchField) {
    TExportacaoContabil f(nullptr);
    Prepara(f);
    EXPECT_EQ(f.ECDiretorio->text(), pasta_.path());
    EXPECT_EQ(f.ECArquivo->text(), u"Lctos Contabeis - 01-06-2026 a 30-06-2026.txt"_s);
    // Layout 1 asks for no batch, so the field is disabled and its number stays 0.
    EXPECT_FALSE(f.ENLote->isEnabled());
    EXPECT_EQ(f.ENLote->AsInteger(), 0);
    f.DBLCBConfigLctoContabil->SetText(u"2"_s);
    f.DefineArquivoExportacao();
    EXPECT_TRUE(f.ENLote->isEnabled());
    // Turning the batch on replaces the 0 with a usable first number.
    EXPECT_EQ(f.ENLote->AsInteger(), 1);
    // the formula's quotes go, and the date's slashes with them
    EXPECT_EQ(f.ECArquivo->text(), u"LOTE.txt"_s);
    // A number the user has already given survives when the layout is read again; only 0 is
    // replaced by 1.
    f.ENLote->SetAsInteger(5);
    f.DefineArquivoExportacao();
    EXPECT_EQ(f.ENLote->AsInteger(), 5);
}

TEST_F(ExportacaoTeste, GeneratesTheFileOfTheCompanyAndPeriodThroughTheServer) {
    TExportacaoContabil f(nullptr);
    Prepara(f);
    // With false the preview is skipped and the file is written at once. On failure the collected
    // messages are printed, since the forms report errors there and not by exceptions.
    ASSERT_TRUE(f.ProcessaExportacaoContabil(false)) << Textos.join(u" | "_s).toStdString();
    // the company's two movements of June in date order; bank 1.1.1 is reduced code 11
    EXPECT_EQ(Le(f.ArquivoGerado()), QByteArray("05/06/2026;      1234.50000;\r\n"
                                                "10/06/2026;        10.00000;\r\n"));
    ASSERT_EQ(f.Lancamentos().Lancamentos.size(), 2u);
    // The bank account stands on the debit side, because the movement is a credit on the bank
    // statement. Its reduced code is looked up in the chart of accounts of the company.
    EXPECT_EQ(f.Lancamentos().Lancamentos[0].ContaDebito, u"1.1.1"_s);
    EXPECT_EQ(f.Lancamentos().Lancamentos[0].ContaDebitoReduzido, u"11"_s);
    EXPECT_EQ(f.Lancamentos().Lancamentos[0].Historico, u"RENDIMENTO AÇÃO"_s);
    EXPECT_EQ(f.Lancamentos().Lancamentos[1].Historico, u"TARIFA"_s);
}

TEST_F(ExportacaoTeste, PreviewDecidesWhetherTheFileIsWritten) {
    TExportacaoContabil f(nullptr);
    Prepara(f);
    int previas = 0;
    // Stands in for the preview window and refuses the export. It also checks that the list is
    // complete, two entries of company 1, by the time the preview opens.
    TExportacaoContabil::AbrePrevia = [&previas](QWidget*, const TListaLancamentos& l, int empresa) {
        ++previas;
        EXPECT_EQ(l.Lancamentos.size(), 2u);
        EXPECT_EQ(empresa, 1);
        return false;
    };
    EXPECT_FALSE(f.ProcessaExportacaoContabil(true));
    EXPECT_EQ(previas, 1);
    // The form can name its target file even though nothing was written, which makes this check
    // possible.
    EXPECT_FALSE(QFile::exists(f.ArquivoGerado()));
    TExportacaoContabil::AbrePrevia = [](QWidget*, const TListaLancamentos&, int) { return true; };
    EXPECT_TRUE(f.ProcessaExportacaoContabil(true));
    EXPECT_TRUE(QFile::exists(f.ArquivoGerado()));
}

// a provider that fails ends the run: the entries read before it are not written as the period
TEST_F(ExportacaoTeste, AnErrorDuringGenerationWritesNoFile) {
    // a column the export reads and no rule of the database does
    Executa(u"alter table DESCONTODUPLICATAS alter column DESCRICAOHISTORICO to DESCRICAOHISTORICOX"_s);
    TExportacaoContabil f(nullptr);
    // The layout and period are the ones that give two good entries in the other tests, so the
    // failing provider is the only reason for the refusal.
    Prepara(f);
    int previas = 0;
    TExportacaoContabil::AbrePrevia = [&previas](QWidget*, const TListaLancamentos&, int) {
        ++previas;
        return true;
    };
    EXPECT_FALSE(f.ProcessaExportacaoContabil(true));
    EXPECT_FALSE(f.ProcessaExportacaoContabil(false));
    // Both runs fail while the entries are being read, so the preview is not opened even in the
    // run that asked for it.
    EXPECT_EQ(previas, 0);
    EXPECT_FALSE(QFile::exists(f.ArquivoGerado()));
    ASSERT_FALSE(Textos.isEmpty());
    EXPECT_TRUE(Textos.last().endsWith(u"A exportação não foi gerada."_s)) << Textos.last().toStdString();
    // The entries read before the error are dropped as well, so a later step cannot take them for
    // the complete period.
    EXPECT_TRUE(f.Lancamentos().Lancamentos.empty());
}

// the checking sheet chosen: "Gerar Lctos" replaces no export with a file of header lines only
TEST_F(ExportacaoTeste, CheckingSheetChosenWritesNoFile) {
    TExportacaoContabil f(nullptr);
    Prepara(f);
    // The target path is known before any run, so an older export can be put there first. It must
    // still have its old bytes after the refused run.
    QFile antigo(f.ArquivoGerado());
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("EXPORTACAO ANTERIOR\r\n");
    antigo.close();
    f.RGTipoDestino->SetItemIndex(1);
    f.AjustaBotoes();
    EXPECT_FALSE(f.ProcessaExportacaoContabil(false));
    EXPECT_EQ(Le(f.ArquivoGerado()), QByteArray("EXPORTACAO ANTERIOR\r\n"));
}

// The checking sheet through the print job to a file: the title block, the group title only
// while the title mode asks for it, and one line per entry.
TEST_F(ExportacaoTeste, CheckingSheetThroughThePrintJob) {
    // The printer is shared by the whole process. Its output layer and renderer are replaced by
    // recording ones, so the job runs without a device.
    TCvPrinter* p = CvPrinter();
    p->DefineCamada(std::make_unique<TCapturaRaw>());
    p->DefineRenderizador(std::make_unique<TRenderizadorGravador>());
    p->EstadoImpressora = 0;
    p->TipoDocumento = 0;
    p->DefineDriver(1);
    // The three dialogs are static members too. They are copied first and put back by the guard,
    // which also runs when an ASSERT leaves the test early.
    const auto dialogo = TCvRelatorio::DialogoConfiguracao;
    const auto salvar = TCvRelatorio::DialogoSalvar;
    const auto mostra = TCvRelatorio::MostraArquivo;
    const auto restaura = qScopeGuard([&] {
        TCvRelatorio::DialogoConfiguracao = dialogo;
        TCvRelatorio::DialogoSalvar = salvar;
        TCvRelatorio::MostraArquivo = mostra;
    });
    QTemporaryDir dir;
    QString arquivo;
    // Answers the setup dialog: one copy, to a file and not to the printer.
    TCvRelatorio::DialogoConfiguracao = [](TConfiguracaoImpressao& c) {
        c.Driver = 1;
        c.Copias = 1;
        c.SaidaImpressora = false;
        c.SaidaArquivo = true;
        return true;
    };
    // The path is captured by reference and read at the moment of the call, so each round of the
    // loop below gets a file of its own.
    TCvRelatorio::DialogoSalvar = [&](const QString&, const QString&, const QString&, int) {
        return arquivo;
    };
    TCvRelatorio::MostraArquivo = [](const QString&) {};
    // The columns of one sheet line: date, batch in three digits, seven blanks for the document,
    // the value, then debit and credit accounts in 18 characters each. The credit side is blank
    // here. The history is cut just before its first accented letter, so the check does not depend
    // on the encoding of the print file.
    const QString linha = u"05/06/26 000 "_s + QString(7, u' ') + u"        1234.50 "_s +
                          u"1.1.1"_s.leftJustified(18) + u" "_s + QString(18, u' ') + u" RENDIMENTO A"_s;
    TExportacaoContabil f(nullptr);
    Prepara(f);
    f.RGTipoDestino->SetItemIndex(1);
    f.RGFiltrarLancamentos->SetItemIndex(1);
    // Only the title mode changes between the rounds. Mode 1 prints the group title and mode 2
    // leaves it out, with the entry line the same in both.
    for (int modo : {1, 2}) {
        f.RGCabecalhosGrupos->SetItemIndex(modo);
        arquivo = dir.filePath(u"planilha%1.txt"_s.arg(modo));
        ASSERT_TRUE(f.ImprimeLancamentos()) << Textos.join(u" | "_s).toStdString();
        const QString texto = QString::fromLatin1(Le(arquivo));
        EXPECT_TRUE(texto.contains(u"PLANILHA DE CONFER"_s));
        EXPECT_TRUE(texto.contains(u"Somente Lan"_s));
        EXPECT_TRUE(texto.contains(linha)) << texto.toStdString();
        EXPECT_EQ(texto.contains(u"  === Movimenta"_s), modo == 1);
        // No transfer was put in, so that group has no title in either mode: a title needs at
        // least one entry under it.
        EXPECT_FALSE(texto.contains(u"  === Transfer"_s));
    }
    // printing adds nothing to the entry list
    EXPECT_TRUE(f.Lancamentos().Lancamentos.empty());
}

TEST_F(ExportacaoTeste, SavedDefaults) {
    {
        // The first form lives in a block of its own, so it is closed before the second one opens.
        // What the second shows can then only come from the saved configuration.
        TExportacaoContabil f(nullptr);
        f.show();
        // One box is cleared and the rest stay checked. The second form has to show both states,
        // which rules out a save that treats all boxes alike.
        f.CBTipos[size_t(TTipoLancamento::ChequesAvulsos)]->setChecked(false);
        f.RGFiltrarLancamentos->SetItemIndex(0);
        f.RGTipoDestino->SetItemIndex(0);
        f.DBLCBConfigLctoContabil->SetText(u"2"_s);
        // The answer has to be waiting before the call, because saving asks whether to replace the
        // earlier configuration.
        Respostas = {6};
        f.SalvaConfiguracao();
        EXPECT_TRUE(Textos.contains(u"Sobrepõe Configuração Anterior"_s));
    }
    TExportacaoContabil f(nullptr);
    f.show();
    EXPECT_FALSE(f.CBTipos[size_t(TTipoLancamento::ChequesAvulsos)]->isChecked());
    EXPECT_TRUE(f.CBTipos[size_t(TTipoLancamento::Pagamentos)]->isChecked());
    EXPECT_EQ(f.RGFiltrarLancamentos->ItemIndex(), 0);
    EXPECT_EQ(f.RGTipoDestino->ItemIndex(), 0);
    EXPECT_TRUE(f.BtnVizualizarLctos->isEnabled());
    // the layout comes back with its batch field
    EXPECT_EQ(f.DBLCBConfigLctoContabil->GetAsTextSemLiterais(), u"2"_s);
    EXPECT_TRUE(f.ENLote->isEnabled());
}

TEST_F(ExportacaoTeste, MenuOpenersAreRegistered) {
    // The openers are looked up by text, so a misspelt name would show up only when the menu item
    // is used. RegistraAberturasAnalise in SetUp has registered them.
    for (const char16_t* n :
         {u"AbreExportacaoContabil", u"AbreCadConfigLancamentoContabil", u"AbreCadContasIntegracaoContabil",
          u"AbreAnaliseContasContabeis", u"AbreSelRelContasContabeis"})
        EXPECT_TRUE(AberturaRegistrada(QString::fromUtf16(n))) << QString::fromUtf16(n).toStdString();
}

// --- preview ---

TLancamentoContabil Entrada(int dia, const QString& debito, const QString& credito, int tipo, int pk) {
    TLancamentoContabil l;
    l.Data = FromQDate(QDate(2026, 6, dia));
    l.Lote = 3;
    l.Documento = u"       "_s;
    l.ContaDebito = debito;
    l.ContaCredito = credito;
    l.Historico = u"H%1"_s.arg(dia);
    // The value and the history both carry the day, so an entry can be recognised after sorting.
    // The batch is 3 for all of them.
    l.Valor = Currency(dia);
    l.TipoOrigem = tipo;
    l.PkOrigem = pk;
    return l;
}

TEST_F(ExportacaoTeste, PreviewAccountStatesStrikeAndOrigins) {
    TListaLancamentos lista;
    lista.Lancamento(Entrada(5, u"1.1.1"_s, u"2.1"_s, 5, 9001)); // valid / synthetic
    lista.Lancamento(Entrada(2, u"1.1.1"_s, u"1.1.1"_s, 3, 77)); // the same account on both sides
    lista.Lancamento(Entrada(9, u""_s, u"8.8"_s, 0, 0));         // missing / not in the chart
    lista.Lancamento(Entrada(7, u"1.1.1"_s, u"1.3"_s, 8, 12));   // both valid
    TConLancamentosContabeis f(nullptr, lista, 1);
    // The chart is set by hand before the form is shown, so the states do not depend on the
    // database. The flag is true for a synthetic account, which can take no entries.
    f.Plano = {
        {u"1.1.1"_s, {u"BANCO"_s, false}}, {u"1.3"_s, {u"ADTO"_s, false}}, {u"2.1"_s, {u"FORN"_s, true}}};
    f.show();
    // the batch and month of the entry added last
    EXPECT_EQ(f.EdLote->text(), u"3"_s);
    EXPECT_EQ(f.EdMesAno->text(), u"06/2026"_s);
    TClientDataSet& ds = *f.cdsLancamentosContabeis();
    // in date order: 2, 5, 7, 9
    EXPECT_TRUE(f.Riscado(0));
    EXPECT_TRUE(f.Riscado(1));
    EXPECT_FALSE(f.Riscado(2));
    EXPECT_TRUE(f.Riscado(3));
    ds.First();
    // Moving in the data set is followed by this call, which fills the edits and labels from the
    // current entry.
    f.MostraLancamento();
    EXPECT_EQ(f.EdDia->text(), u"02"_s);
    EXPECT_EQ(f.LbDescricaoContaDebito->text(), u"BANCO"_s);
    // The origin text comes from TipoOrigem: 3 gives this one and 5 gives the current account
    // movement below.
    EXPECT_EQ(f.EdOrigem->text(), u"Baixa Pagar"_s);
    ds.Next();
    f.MostraLancamento();
    EXPECT_EQ(f.LbDescricaoContaCredito->text(), u"Erro - Conta Sintética"_s);
    EXPECT_EQ(f.LbDescricaoContaCredito->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(f.EdOrigem->text(), u"Movimento de Conta Corrente"_s);
    ds.Last();
    f.MostraLancamento();
    EXPECT_EQ(f.LbDescricaoContaDebito->text(), u"Erro - Conta não informada"_s);
    EXPECT_EQ(f.LbDescricaoContaCredito->text(), u"Atenção - Conta não localizada"_s);
    // 4227327: red 255, green 128, blue 64
    EXPECT_EQ(f.LbDescricaoContaCredito->palette().color(QPalette::WindowText).rgb() & 0xFFFFFF, 0xFF8040u);
    // Kind 0 has no origin, so the text is blank and there is nothing to open.
    EXPECT_EQ(f.EdOrigem->text(), QString());
    EXPECT_FALSE(f.BtnIr->isEnabled());
    Fotografa(&f, u"ConLancamentosContabeis"_s);
    // "Ir" opens the credit form of a client with its key
    QVariantList recebidos;
    // Replaces the registered opener with one that just keeps its arguments, so no real form
    // opens.
    RegistraAbertura(u"AbreCadCreditosEntidades"_s, [&recebidos](QWidget*, const QVariantList& a) {
        recebidos = a;
        return QVariant();
    });
    // Back to the start and two steps on: row 2, day 7, with origin kind 8 and key 12.
    ds.First();
    ds.Next();
    ds.Next();
    f.MostraLancamento();
    ASSERT_TRUE(f.BtnIr->isEnabled());
    f.IrOrigem();
    // The first argument chooses the client side of the credit form and the second is the key of
    // the record. Both have to arrive in this order.
    EXPECT_EQ(recebidos, (QVariantList{u"C"_s, 12}));
    // Esc leaves without the generate flag
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&f, &esc);
    // The caller writes the file only when this flag is set, so leaving with Esc means no export.
    EXPECT_FALSE(f.Gerado());
}

TEST_F(ExportacaoTeste, PreviewGenerateButtonSetsTheFlag) {
    TListaLancamentos lista;
    lista.Lancamento(Entrada(5, u"1.1.1"_s, u"2.1"_s, 5, 9001));
    TConLancamentosContabeis f(nullptr, lista, 1);
    f.show();
    // This button is the other way out of the preview: it closes the review and accepts the
    // entries.
    f.BtnSairGerado->click();
    EXPECT_TRUE(f.Gerado());
}

// --- layout editor ---

class LayoutTeste : public ExportacaoTeste {
protected:
    // The parent inserts layout 40, so it has to run before Inicializa opens that layout.
    // AposAbrir comes after the record is loaded. If the ASSERT fails, the test body is not run.
    void SetUp() override {
        ExportacaoTeste::SetUp();
        f = std::make_unique<TCadConfigLancamentoContabil>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        ASSERT_TRUE(f->Inicializa(40));
        f->AposAbrir();
        f->show();
    }
    // The form goes first, while the database and the server it is connected to are still there.
    void TearDown() override {
        f.reset();
        ExportacaoTeste::TearDown();
    }
    std::unique_ptr<TCadConfigLancamentoContabil> f;
};

TEST_F(LayoutTeste, FieldListAndFormulaCheck) {
    f->ToolBar->BotaoAltera->Click();
    // State 2 is editing; after a successful save the toolbar is back at 0, as the next test
    // checks.
    ASSERT_EQ(f->ToolBar->Estado, 2);
    struct {
        // A formula is valid when it can be worked out with the field names of an entry.
        // ValorTotal is no such name, and it is the one that brings the message. An empty formula
        // passes, since a field may have another source.
        const char16_t* formula;
        bool valida;
    } casos[] = {{u"Valor", true},
                 {u"Valor * 100 + Lote", true},
                 {u"Trim(Historico) + \";\"", true},
                 {u"ValorTotal", false},
                 {u"", true}};
    for (const auto& c : casos)
        EXPECT_EQ(f->ValidaFormula(QString::fromUtf16(c.formula)), c.valida)
            << QString::fromUtf16(c.formula).toStdString();
    EXPECT_TRUE(Textos.contains(u"Expressão Inválida."_s));
    f->ToolBar->BotaoCancela->Click();
    Fotografa(f.get(), u"CadConfigLancamentoContabil"_s);
}

TEST_F(LayoutTeste, FieldSavedAtOrderTwoPushesTheOthers) {
    f->ToolBar->BotaoAltera->Click();
    // With this off, saving the field ends the insertion, and the data set can be expected in
    // browse state afterwards.
    f->TBDCampos->ContinuaInclusao = false;
    f->TBDCampos->BotaoInclue->Click();
    TClientDataSet& ds = *f->cdsCampos();
    ASSERT_EQ(ds.State(), dsInsert);
    // The new record already has its key while it is being inserted. It is kept here to find the
    // record again after the renumbering.
    const int novo = ds.FieldByName(u"PK")->AsInteger();
    ds.FieldByName(u"ORDEM")->SetAsInteger(2);
    ds.FieldByName(u"TEXTOFIXO")->SetAsString(u"|"_s);
    f->TBDCampos->BotaoGrava->Click();
    ASSERT_EQ(ds.State(), dsBrowse) << Textos.join(u" | "_s).toStdString();
    QList<int> ordens;
    // The keys are listed in the order expected on the line. Field 42 stays at 1, the new one
    // takes 2, and 43 to 46 move from 2 to 5 up to 3 to 6, without a gap or a repeated number.
    for (int pk : {42, novo, 43, 44, 45, 46}) {
        ASSERT_TRUE(ds.Locate(u"PK"_s, pk));
        ordens << ds.FieldByName(u"ORDEM")->AsInteger();
    }
    EXPECT_EQ(ordens, (QList<int>{1, 2, 3, 4, 5, 6}));
    // Saving the field changed the detail set of the editor; this save of the whole layout sends
    // it to the server. The query then looks at the last field, whose order changed only through
    // the push.
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from CAMPOLANCAMENTOCONTABIL where PK = 46 and ORDEM = 6"_s), 1);
}

TEST_F(LayoutTeste, OneSourcePerField) {
    f->ToolBar->BotaoAltera->Click();
    TClientDataSet& ds = *f->cdsCampos();
    // a fixed text typed where there was a formula and no text clears the formula
    ASSERT_TRUE(ds.Locate(u"PK"_s, 44));
    f->TBDCampos->BotaoAltera->Click();
    QFocusEvent entra(QEvent::FocusIn);
    // The form remembers on entry whether the edit already had text, so the event has to come
    // before the text is changed. Field 44 starts with a formula and no fixed text.
    QApplication::sendEvent(f->DbECTextoFixo, &entra);
    f->DbECTextoFixo->setText(u"X"_s);
    f->UmaOrigem(f->DbECTextoFixo);
    EXPECT_TRUE(ds.FieldByName(u"CALCULADO")->IsNull());
    f->TBDCampos->BotaoCancela->Click();
    // a fixed text that was already there on entering clears nothing
    ASSERT_TRUE(ds.Locate(u"PK"_s, 43));
    f->TBDCampos->BotaoAltera->Click();
    ds.FieldByName(u"CALCULADO")->SetAsString(u"Valor"_s);
    // The same event on field 43, which already holds a semicolon. Changing an existing text is no
    // change of source, so the formula set just above survives.
    QApplication::sendEvent(f->DbECTextoFixo, &entra);
    f->DbECTextoFixo->setText(u";;"_s);
    f->UmaOrigem(f->DbECTextoFixo);
    EXPECT_EQ(ds.FieldByName(u"CALCULADO")->AsString(), u"Valor"_s);
    // The field is cancelled before the layout: the detail edit has to end before the edit around
    // it.
    f->TBDCampos->BotaoCancela->Click();
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(LayoutTeste, ExportAndImportMakeANewLayoutWithNewKeys) {
    // A second area and a text with an accented letter are added, so the round trip covers more
    // than one area and the encoding of the file.
    Executa(u"insert into AREALANCAMENTOCONTABIL (PK, FK_CONFIGLANCAMENTOCONTABIL, "
            u"FK_TIPOAREALANCAMENTOCONTABIL) "
            "values (47, 40, 1)"_s);
    Executa(u"insert into CAMPOLANCAMENTOCONTABIL (PK, FK_AREALANCAMENTOCONTABIL, ORDEM, TEXTOFIXO) "
            "values (48, 47, 1, 'CABEÇALHO')"_s);
    // The rows above were inserted behind the open form, so it has to read its record again before
    // it can export them.
    f->ToolBar->RecarregaRegistroAtual();
    f->AposAbrir();
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"layout.txt"_s);
    ASSERT_TRUE(f->ExportaArquivo(arquivo));
    f->ImportaArquivo(arquivo);
    // Layouts 40 and 50 and the imported one. The import adds a record and leaves the source
    // layout in place.
    EXPECT_EQ(Conta(u"select count(*) from CONFIGLANCAMENTOCONTABIL"_s), 3);
    // The key of the new layout is not known beforehand, so it is found as the only one besides
    // the two fixed keys.
    const int novo = Valor(u"select PK from CONFIGLANCAMENTOCONTABIL where PK not in (40, 50)"_s).toInt();
    EXPECT_EQ(
        Conta(u"select count(*) from CONFIGLANCAMENTOCONTABIL where PK = %1 and DESCRICAO = 'FOLHA'"_s.arg(
            novo)),
        1);
    EXPECT_EQ(Conta(u"select count(*) from AREALANCAMENTOCONTABIL where FK_CONFIGLANCAMENTOCONTABIL = %1 "
                    "and PK not in (41, 47)"_s.arg(novo)),
              2);
    // Six fields: five from the first area and one from the second. Joining through the new areas
    // proves that the fields hang on the new keys and not on the old ones.
    EXPECT_EQ(Conta(u"select count(*) from CAMPOLANCAMENTOCONTABIL C join AREALANCAMENTOCONTABIL A "
                    "on A.PK = C.FK_AREALANCAMENTOCONTABIL where A.FK_CONFIGLANCAMENTOCONTABIL = %1 "
                    "and C.PK not in (42, 43, 44, 45, 46, 48)"_s.arg(novo)),
              6);
    EXPECT_EQ(Conta(u"select count(*) from CAMPOLANCAMENTOCONTABIL C join AREALANCAMENTOCONTABIL A "
                    "on A.PK = C.FK_AREALANCAMENTOCONTABIL where A.FK_CONFIGLANCAMENTOCONTABIL = %1 "
                    "and C.TEXTOFIXO = 'CABEÇALHO'"_s.arg(novo)),
              1);
}

// --- integration accounts and analysis ---

TEST_F(ExportacaoTeste, IntegrationAccountsNewRecordAndSyntheticRefused) {
    // Without a row for the company the form has nothing to edit and opens a new record, which the
    // dsInsert check below relies on.
    Executa(u"delete from CONTASINTEGRACAOCONTABIL"_s);
    Executa(u"insert into PLANOCONTASCONTABIL (PK, FK_EMPRESAS, CODIGOCONTA, CODIGOREDUZIDO, DESCRICAO, "
            u"SINTETICO)\n"
            "values (2, 1, '1.2', '12', 'CLIENTES', 'S')"_s);
    Executa(u"insert into PLANOCONTASCONTABIL (PK, FK_EMPRESAS, CODIGOCONTA, CODIGOREDUZIDO, DESCRICAO, "
            u"SINTETICO)\n"
            "values (3, 1, '1.2.1', '121', 'CLIENTE A', 'N')"_s);
    TCadContasIntegracaoContabil f(nullptr);
    f.Abre();
    f.show();
    EXPECT_EQ(f.Contas.size(), 19u);
    EXPECT_EQ(f.cds()->State(), dsInsert);
    // Account 1.2 is in the chart but synthetic, so it is refused with a message; 1.2.1 under it
    // is analytic and passes.
    EXPECT_FALSE(f.ValidaConta(u"1.2"_s));
    EXPECT_EQ(Textos.last(), u"Não é permitido lançamentos em Contas Contábeis Sintéticas."_s);
    EXPECT_TRUE(f.ValidaConta(u"1.2.1"_s));
    f.cds()->FieldByName(u"CLIENTESSINTETICO")->SetAsString(u"1.2.1"_s);
    Fotografa(&f, u"CadContasIntegracaoContabil"_s);
    ASSERT_TRUE(f.Confirma()) << Textos.join(u" | "_s).toStdString();
    // Counts the saved row by company as well, since the new record must have been given the
    // company's key by the form.
    EXPECT_EQ(Conta(u"select count(*) from CONTASINTEGRACAOCONTABIL where FK_EMPRESAS = 1 "
                    "and CLIENTESSINTETICO = '1.2.1'"_s),
              1);
}

TEST_F(ExportacaoTeste, AccountAnalysisStrikesMissingAccountsAndGoesByKind) {
    // The account of this client, 2.2.9, is not put into the chart, so the analysis has one
    // missing account beside the valid 1.1.1.
    Executa(u"insert into ENTIDADES (PK, FK_EMPRESAS, CODIGO, NOME) values (300, 1, 300, 'ACME')"_s);
    Executa(
        u"insert into CONTACONTABILANALITICA (PK, FK_ENTIDADES, FK_TIPOCONTACONTABIL, FK_EMPRESAS, CONTA)\n"
        "values (3, 300, 8, 1, '2.2.9')"_s);
    TAnaliseContasContabeis f(nullptr);
    f.Atualiza();
    f.show();
    TClientDataSet& ds = *f.cds();
    ASSERT_TRUE(ds.Locate(u"SCONTACONTABIL"_s, u"2.2.9"_s));
    // RecNo counts from 1 and the rows of the grid from 0.
    const int linha = ds.RecNo() - 1;
    EXPECT_TRUE(f.Riscado(linha));
    ASSERT_TRUE(ds.Locate(u"SCONTACONTABIL"_s, u"1.1.1"_s));
    EXPECT_FALSE(f.Riscado(ds.RecNo() - 1));
    Fotografa(&f, u"AnaliseContasContabeis"_s);
    QVariantList recebidos;
    RegistraAbertura(u"AbreCadClientes"_s, [&recebidos](QWidget*, const QVariantList& a) {
        recebidos = a;
        return QVariant();
    });
    // The check of 1.1.1 moved the cursor, so the client's account has to be found again: IrOrigem
    // works on the current record.
    ASSERT_TRUE(ds.Locate(u"SCONTACONTABIL"_s, u"2.2.9"_s));
    f.IrOrigem();
    // The kind of account decides which form opens, here the one for clients, and the argument is
    // the key of the entity, 300, and not the key of the account row, 3.
    EXPECT_EQ(recebidos, (QVariantList{300}));
}

// the report of accounting accounts runs a layout of its definition with the company's key
TEST_F(ExportacaoTeste, AccountReportRunsALayoutOfItsDefinition) {
    // The layout has to point at definition 130. The check below makes sure that the key stands
    // for this very report.
    Executa(u"insert into LAYOUTSCUSTOMIZADOS (PK, FK_SELECTSRELATORIOS, CODIGO, DESCRICAO, FLAGSISTEMA) "
            u"values (13001, 130, 1, 'Contas', 'N')"_s);
    EXPECT_EQ(Valor(u"select DESCRICAO from SELECTSRELATORIOS where PK = 130"_s).toString(),
              u"Relação de Contas Contábeis"_s);
    TSelRelContasContabeis f(nullptr);
    f.show();
    int pk = 0;
    QString titulo;
    QStringList variaveis;
    // Takes the place of the report run and keeps what it was given: the layout, the title and the
    // variables.
    DefineExecutorSelRelatorio([&](QObject*, int p, const QString& t, const QStringList& v) {
        pk = p;
        titulo = t;
        variaveis = v;
    });
    // The executor holds references to the locals above, so it has to be removed before they go,
    // also when the ASSERT below fails.
    const auto restaura = qScopeGuard([] { DefineExecutorSelRelatorio(nullptr); });
    f.DbLCBLayOutCustomizado->AtribuiChave(13001);
    ASSERT_TRUE(f.Imprime()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(pk, 13001);
    EXPECT_EQ(titulo, u"Relação de Contas Contábeis"_s);
    // The company is the one condition passed, as a name and value pair in one text.
    EXPECT_EQ(variaveis, QStringList{u"iFk_Empresas=1"_s});
}

} // namespace

} // namespace teste_exportacao_contabil_forms
