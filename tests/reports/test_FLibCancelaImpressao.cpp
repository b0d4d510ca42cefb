/*
 * Drives the progress box of a print or export job and checks its captions, counters and cancel
 * question. A scripted responder stands in for the user, so each question gets its reply in code
 * and its text is kept for comparison. Agreeing to cancel is reported through the shared
 * Ambiente->ImpressaoCancelada flag and hides the box; declining leaves both as they were. The
 * last test runs a whole job through TCvRelatorio and looks at the modal window from inside the
 * print routine.
 */
#include "framework/LibAmbiente.h"
#include "framework/LibRespostaDialogo.h"
#include "reports/CvPrinter.h"
#include "reports/FLibCancelaImpressao.h"
#include "tests/support/AplicacaoTeste.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TEST(LibCancelaImpressao, ImpressaoMostraCopiaPaginaELinhaECancelaComSim) {
    GaranteAplicacao();
    QStringList perguntas;
    // 7 is the reply No and 6 is Yes. The responder reads this variable by reference, so changing
    // it below changes the reply to the next question.
    int resposta = 7;
    DefineRespondedorDialogo([&](const TPerguntaDialogo& d) -> std::optional<int> {
        perguntas << d.Texto;
        return resposta;
    });
    Ambiente->ImpressaoCancelada = false;
    TLibCancelaImpressao caixa(nullptr, u"Relatório de Títulos"_s, false);
    caixa.show();
    EXPECT_EQ(caixa.windowTitle(), u"Impressão de Relatório"_s);
    EXPECT_EQ(caixa.LblTitulo->text(), u"Imprimindo Relatório:"_s);
    EXPECT_EQ(caixa.LblNome->text(), u"Relatório de Títulos"_s);
    caixa.Copia(1, 2);
    caixa.Pagina(3);
    caixa.Linha(40);
    EXPECT_EQ(caixa.LblCopia->text(), u"Copia: 1/2"_s);
    EXPECT_EQ(caixa.LblPagina->text(), u"Página: 3"_s);
    EXPECT_EQ(caixa.LblLinha->text(), u"Linha: 40"_s);
    EXPECT_TRUE(caixa.isModal());
    caixa.grab().save(QString::fromUtf8(LUMETRA_BINARY_DIR "/LibCancelaImpressao.png"));
    caixa.BtnCancela->click(); // "Não"
    EXPECT_FALSE(Ambiente->ImpressaoCancelada);
    EXPECT_TRUE(caixa.isVisible());
    resposta = 6;
    QTest::keyClick(&caixa, Qt::Key_Escape);
    EXPECT_TRUE(Ambiente->ImpressaoCancelada);
    EXPECT_FALSE(caixa.isVisible());
    EXPECT_EQ(perguntas, (QStringList{u"Confirma cancelamento da impressão ?"_s,
                                      u"Confirma cancelamento da impressão ?"_s}));
    // Flag and responder outlive the test: the flag would look like a cancelled job to later code,
    // and the lambda refers to locals that end here.
    Ambiente->ImpressaoCancelada = false;
    DefineRespondedorDialogo({});
}

TEST(LibCancelaImpressao, ExportacaoEscondeCopiaEPagina) {
    GaranteAplicacao();
    QStringList perguntas;
    DefineRespondedorDialogo([&](const TPerguntaDialogo& d) -> std::optional<int> {
        perguntas << d.Texto;
        return 7;
    });
    TLibCancelaImpressao caixa(nullptr, u"Exportação"_s, true);
    caixa.show();
    EXPECT_EQ(caixa.windowTitle(), u"Exportação de Dados"_s);
    EXPECT_EQ(caixa.LblTitulo->text(), u"Exportando:"_s);
    EXPECT_FALSE(caixa.LblCopia->isVisible());
    EXPECT_FALSE(caixa.LblPagina->isVisible());
    EXPECT_TRUE(caixa.LblLinha->isVisible());
    caixa.BtnCancela->click();
    EXPECT_EQ(perguntas, QStringList{u"Confirma cancelamento da exportacão ?"_s});
    DefineRespondedorDialogo({});
}

// While a job runs the progress box is the one window that takes input.
TEST(LibCancelaImpressao, DuranteOTrabalhoSoACaixaRecebeEntrada) {
    GaranteAplicacao();
    auto c = std::make_unique<TCapturaRaw>();
    CvPrinter()->DefineCamada(std::move(c));
    // The configuration dialog is a static hook shared by the program, so the original is kept and
    // put back at the end.
    const auto dialogoOriginal = TCvRelatorio::DialogoConfiguracao;
    TCvRelatorio::DialogoConfiguracao = [](TConfiguracaoImpressao& cfg) {
        cfg.Driver = 1;
        cfg.Copias = 1;
        return true;
    };
    QWidget janela;
    janela.show();
    TCvRelatorio r;
    r.NomeFilaImpressao = u"Caixa"_s;
    QString modal;
    // The modal window must be noted while the routine runs, since the box is already closed when
    // Executa returns.
    r.RotinaImpressao = [&] {
        if (QWidget* w = QApplication::activeModalWidget()) modal = w->objectName();
        CvPrinter()->Imprime(5, 0, false, u"x"_s);
    };
    ASSERT_TRUE(r.Executa());
    EXPECT_EQ(modal, u"LibCancelaImpressao"_s);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // closed at the end
    TCvRelatorio::DialogoConfiguracao = dialogoOriginal;
}
