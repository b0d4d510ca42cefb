/*
 * Drives the message dialogs as a user would, with keys, clicks and closing, and checks the code
 * each one answers. Because the calls block in a modal loop, each test first queues its action
 * with NoDialogo and then opens the dialog, which runs the action from inside that loop. Other
 * tests install a global responder that answers in place of the dialog and sees the title, buttons
 * and focus it was asked for. The last test builds the form directly and measures its label.
 */
#include "framework/FLibMsg.h"
#include "framework/FLibMsgBox.h"
#include "framework/LibRespostaDialogo.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "tests/support/AplicacaoTeste.h"

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_flib_msg {

using namespace Qt::StringLiterals;

namespace {
QApplication* App() { return GaranteAplicacao(); }

// Acts on the modal dialog as soon as it is shown.
void NoDialogo(std::function<void(QWidget*)> acao) {
    // A zero timer fires once an event loop runs, here the dialog's own. This has to be queued
    // before the blocking call, since nothing after that call runs until the dialog is answered.
    QTimer::singleShot(0, [acao] {
        QWidget* w = QApplication::activeModalWidget();
        // The loop may turn before the dialog is up, so the action queues itself again until there
        // is a modal widget.
        if (!w) {
            NoDialogo(acao);
            return;
        }
        acao(w);
    });
}

QPushButton* Botao(QWidget* dlg, const char* nome) { return dlg->findChild<QPushButton*>(QString::fromLatin1(nome)); }
}  // namespace

class MensagemTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        // A responder left by another test would answer instead of the dialog, and the queued
        // action would find no window to act on.
        DefineRespondedorDialogo(nullptr);
    }
};

TEST_F(MensagemTest, ConfirmationAnswersNaoOnEscAndOnClose) {
    NoDialogo([](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), u"Atenção"_s);
        EXPECT_TRUE(Botao(d, "BtnSim")->isVisible());
        EXPECT_TRUE(Botao(d, "BtnNao")->isVisible());
        EXPECT_FALSE(Botao(d, "BtnOk")->isVisible());
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // Esc and the window's close button both count as No, which is 7; Sim gives 6.
    EXPECT_EQ(Mensagem(u"Confirma?"_s, 3, 2), 7);
    NoDialogo([](QWidget* d) { d->close(); });
    EXPECT_EQ(Mensagem(u"Confirma?"_s, 3, 2), 7);
    NoDialogo([](QWidget* d) { Botao(d, "BtnSim")->click(); });
    EXPECT_EQ(Mensagem(u"Confirma?"_s, 3, 0), 6);
}

TEST_F(MensagemTest, OkDialogIgnoresEscAndAnswersEnter) {
    NoDialogo([](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), u"Erro"_s);
        QTest::keyClick(d, Qt::Key_Escape);  // ignored: the dialog stays
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d, Qt::Key_Return);
    });
    // With OK alone, Enter answers 1 and Esc does nothing, yet closing the window still gets out
    // and answers 2.
    EXPECT_EQ(Mensagem(u"Falhou."_s, 1, 2), 1);
    NoDialogo([](QWidget* d) { d->close(); });
    EXPECT_EQ(Mensagem(u"Aviso."_s, 0, 2), 2);
}

TEST_F(MensagemTest, TitlesByKind) {
    struct Case { int tipo; const char* titulo; } const cases[] = {
        {0, "Alerta"}, {1, "Erro"}, {2, "Atenção"}, {3, "Atenção"}, {5, "Atenção"},
    };
    for (const Case& c : cases) EXPECT_EQ(TituloMensagem(c.tipo), QString::fromUtf8(c.titulo)) << c.tipo;
}

TEST_F(MensagemTest, MensagemBotoesIndexAndEsc) {
    NoDialogo([](QWidget* d) {
        auto botoes = d->findChildren<QPushButton*>();
        ASSERT_EQ(botoes.size(), 1);
        EXPECT_EQ(botoes[0]->text(), u"Fechar"_s);
        botoes[0]->click();
    });
    EXPECT_EQ(MensagemBotoes(u"Texto"_s, 2, {}), 0);
    NoDialogo([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
    // With no button list a single Fechar button appears as index 0. Esc gives 65535, the largest
    // uint16_t, which no real index reaches.
    EXPECT_EQ(MensagemBotoes(u"Texto"_s, 2, {}), 65535);
    NoDialogo([](QWidget* d) {
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == u"&Antecipa"_s) b->click();
    });
    EXPECT_EQ(MensagemBotoes(u"Vencimento"_s, 3,
                             {u"&Prorroga"_s, u"&Mantém"_s, u"&Antecipa"_s}),
              2);
}

// Enter on the focused button answers with it: the first one on show, the next one after a Tab;
// Esc on a focused button answers nothing.
TEST_F(MensagemTest, MensagemBotoesEnterNoBotaoDoFocoEEsc) {
    const QStringList botoes = {u"&Prorroga"_s, u"&Mantém"_s, u"&Antecipa"_s};
    struct Caso {
        int tabs;
        Qt::Key tecla;
        uint16_t resposta;
    } const casos[] = {{0, Qt::Key_Return, 0}, {1, Qt::Key_Return, 1}, {2, Qt::Key_Enter, 2},
                       {1, Qt::Key_Escape, 65535}};
    for (const Caso& c : casos) {
        NoDialogo([c](QWidget* d) {
            (void)QTest::qWaitForWindowActive(d, 1000);
            // The key goes to whichever widget has the focus at that moment, so two Tabs walk from
            // the first button to the third, index 2.
            for (int i = 0; i < c.tabs && d->focusWidget(); ++i) QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
            auto* foco = qobject_cast<QPushButton*>(d->focusWidget());
            EXPECT_NE(foco, nullptr);
            if (foco) QTest::keyClick(foco, c.tecla);
            // Without this an unanswered dialog would keep the modal loop, and the whole run,
            // waiting.
            if (d->isVisible()) d->close(); // not answered: ends the case (and fails it)
        });
        EXPECT_EQ(MensagemBotoes(u"Vencimento em feriado"_s, 3, botoes), c.resposta) << c.tabs << " " << c.tecla;
    }
}

TEST_F(MensagemTest, ScriptedResponderAnswersWithoutShowing) {
    QStringList vistos;
    DefineRespondedorDialogo([&](const TPerguntaDialogo& p) -> std::optional<int> {
        vistos << p.Dialogo + QLatin1Char('|') + p.Titulo + QLatin1Char('|') + p.Botoes.join(QLatin1Char(','));
        // The responder's number becomes the result as it is: 6 for the question, 1 for the list,
        // where it is the index of B.
        return p.Dialogo == u"Mensagem"_s ? 6 : 1;
    });
    EXPECT_EQ(Mensagem(u"x"_s, 3, 2), 6);
    EXPECT_EQ(MensagemBotoes(u"y"_s, 0, {u"A"_s, u"B"_s}), 1);
    EXPECT_EQ(vistos, QStringList({u"Mensagem|Atenção|Sim,Não"_s, u"MensagemBotoes|Alerta|A,B"_s}));
    DefineRespondedorDialogo(nullptr);
}

// Space presses the focused button: a question whose default is Não must not be answered Sim by
// a key pressed on the way; with BotaoPadrao 2 no button is focused explicitly.
TEST_F(MensagemTest, BotaoPadraoFocusesTheButtonThatSpaceAnswers) {
    struct Case {
        uint8_t botaoPadrao;
        uint16_t espaco;
        const char* foco;
    } const cases[] = {{0, mrYes, "Sim"}, {1, mrNo, "Não"}};
    for (const Case& c : cases) {
        // Sent to the focused button because Space presses that one; the dialog itself is the
        // fallback when nothing has the focus.
        NoDialogo([](QWidget* d) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Space); });
        EXPECT_EQ(Mensagem(u"Confirma?"_s, 3, c.botaoPadrao), c.espaco) << int(c.botaoPadrao);
        QString foco = u"-"_s;
        DefineRespondedorDialogo([&](const TPerguntaDialogo& p) -> std::optional<int> {
            foco = p.BotaoFoco;
            return 7;
        });
        // Asked again through the responder, which reports the focused button's caption without a
        // window, so both routes must agree.
        Mensagem(u"Confirma?"_s, 3, c.botaoPadrao);
        DefineRespondedorDialogo(nullptr);
        EXPECT_EQ(foco, QString::fromUtf8(c.foco)) << int(c.botaoPadrao);
    }
    QString foco = u"-"_s;
    DefineRespondedorDialogo([&](const TPerguntaDialogo& p) -> std::optional<int> {
        foco = p.BotaoFoco;
        return 7;
    });
    Mensagem(u"Confirma?"_s, 3, 2);
    EXPECT_TRUE(foco.isEmpty());
    DefineRespondedorDialogo(nullptr);
}

// A message whose lines are broken by a carriage return alone (the CNAB return's summary) shows
// one line per line, not the lines run together.
TEST_F(MensagemTest, RetornoDeCarroQuebraALinha) {
    const QString texto = u"Operação realizada com sucesso.\r\rEntradas Confirmadas: 1\rTítulos Liquidados..: 1"_s;
    TLibMensagem uma(nullptr, u"Informação"_s, u"Entradas Confirmadas: 1"_s, Bit(TBotaoMsg::Ok), 2, 2);
    TLibMensagem quatro(nullptr, u"Informação"_s, texto, Bit(TBotaoMsg::Ok), 2, 2);
    // Shown before measuring, so that the layout has given the labels their real heights.
    uma.show();
    quatro.show();
    auto* rotuloUma = uma.findChild<QLabel*>(u"LblMsg"_s);
    auto* rotuloQuatro = quatro.findChild<QLabel*>(u"LblMsg"_s);
    ASSERT_TRUE(rotuloUma && rotuloQuatro);
    const int linha = rotuloUma->fontMetrics().lineSpacing();
    // The double carriage return makes an empty line that counts too: three lines of text plus one
    // blank are four.
    EXPECT_GE(rotuloQuatro->height(), 4 * linha);
    EXPECT_GT(rotuloQuatro->height(), rotuloUma->height());
}

} // namespace teste_flib_msg
