/*
 * Exercises TFDefinicaoParcelamento, which edits a payment plan kept as text in the form
 * "days-percent;" with a decimal comma. The first tests build the editor from a text, change its
 * edits and call Confirma directly; the last ones go through AbreDefinicaoParcelamento, which runs
 * it modally and rewrites the caller's text when confirmed. Messages are answered by a scripted
 * handler that collects their texts, so no dialog waits for a user.
 */
#include <QLabel>
#include <QWidget>
#include "components/CLibEditNum.h"
#include "framework/LibRespostaDialogo.h"
#include "payables/FDefinicaoParcelamento.h"
#include "tests/support/AplicacaoTeste.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The plan editor alone: the messages answered by script and kept.
class DefinicaoParcelamento : public ::testing::Test {
protected:
    void SetUp() override {
        GaranteAplicacao();
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            Textos << p.Texto;
            return 1;
        });
    }
    // The handler captures this fixture, so it is removed before the fixture is destroyed.
    void TearDown() override { DefineRespondedorDialogo(nullptr); }
    QStringList Percentuais(const TFDefinicaoParcelamento& f) {
        QStringList r;
        for (TCvEditNum* e : f.EdPercentual) r << e->Text().trimmed();
        return r;
    }
    // Types into an edit of the shown editor and leaves it for `depois`.
    static void DigitaESai(TCvEditNum* e, const QString& texto, QWidget* depois) {
        // The spreading happens when focus leaves a changed edit, so the window must already be
        // shown. Selecting the old text first makes the typed keys replace it.
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        depois->setFocus();
    }
    QStringList Textos;
};

TEST_F(DefinicaoParcelamento, PercentualAlteradoRepartidoEntreAsSeguintes) {
    TFDefinicaoParcelamento f(4, u"0-25,000000;30-25,000000;60-25,000000;90-25,000000;"_s);
    MostraJanela(f);
    EXPECT_EQ(f.windowTitle(), u"Parcelamento dias Fixos"_s);
    // 25 + 40 leaves 35 for the two shares that follow, 17.5 each; the first share, before the
    // changed one, is not touched.
    DigitaESai(f.EdPercentual[1], u"40"_s, f.EdDias[2]);
    EXPECT_EQ(Percentuais(f), (QStringList{u"25,000000"_s, u"40,000000"_s, u"17,500000"_s, u"17,500000"_s}));
    // the last one changes nothing else
    DigitaESai(f.EdPercentual[3], u"10"_s, f.EdDias[0]);
    EXPECT_EQ(Percentuais(f), (QStringList{u"25,000000"_s, u"40,000000"_s, u"17,500000"_s, u"10,000000"_s}));
    // leaving a share unchanged spreads nothing
    f.EdPercentual[2]->setFocus();
    // A spread from the third share would have put 100 - 82.5 = 17.5 in the last one, so its 10
    // shows that nothing ran.
    f.EdDias[0]->setFocus();
    EXPECT_EQ(Percentuais(f).last(), u"10,000000"_s);
}

TEST_F(DefinicaoParcelamento, ConfirmacaoDoTotal) {
    // The total is rounded to a whole number before it is compared: 25 + 25 + 25 + 25.4 = 100.4
    // passes, while 100.5 is refused. In the fifth plan 50.4 + 49.9 already makes 100.3 before the
    // last share. Days must grow strictly, so 30 after 30 is refused.
    struct Caso {
        const char* plano;
        const char* mensagem; // nullptr: accepted
    } casos[] = {
        {"0-25;30-25;60-25;90-24,6;", nullptr}, // 99,6 rounds to 100
        {"0-25;30-25;60-25;90-23;", "Total dos percentuais difere de 100%."},
        {"0-25;30-25;60-25;90-25,4;", nullptr},
        {"0-25;30-25;60-25;90-25,5;", "Total dos percentuais difere de 100%."},
        // the earlier instalments already pass 100 %: the total rounds to 100, still refused
        {"0-50,4;30-49,9;60-0,1;", "Total dos percentuais difere de 100%."},
        {"0-50;30-50;30-0,1;", "a Quantidade de dias para parcela deve ser maior que a anterior."},
        {"10-50;10-50;", "a Quantidade de dias para parcela deve ser maior que a anterior."},
        {"0-50;0-50;", "Campo de preenchimento Obrigatório."}, // days from the second on are required
        {"-50;15-50;", nullptr}, // the first instalment's days may be empty
    };
    for (const Caso& c : casos) {
        const QString plano = QString::fromLatin1(c.plano);
        // The number of instalments is taken from the semicolons, so a plan added to the table
        // must end with one.
        const int n = int(plano.count(u';'));
        TFDefinicaoParcelamento f(n, plano);
        MostraJanela(f);
        Textos.clear();
        const bool ok = f.Confirma();
        EXPECT_EQ(ok, c.mensagem == nullptr) << c.plano;
        if (c.mensagem)
            EXPECT_TRUE(Textos.contains(QString::fromUtf8(c.mensagem))) << c.plano << " " << Textos.join(u"|"_s).toStdString();
        else
            EXPECT_EQ(f.result(), int(QDialog::Accepted)) << c.plano;
    }
}

TEST_F(DefinicaoParcelamento, PlanoConfirmadoReescritoComSeisDecimais) {
    // Three instalments are asked for, but the text describes two and lacks the closing semicolon.
    TFDefinicaoParcelamento f(3, u"10-30;20-30"_s);
    MostraJanela(f);
    // the missing third entry reads as 0 days and 0 %
    EXPECT_EQ(f.EdDias[2]->AsInteger(), 0);
    EXPECT_EQ(f.EdPercentual[2]->AsFloat(), 0);
    f.EdDias[2]->SetText(u"30"_s);
    // 30 + 30 + 40 completes 100, which lets Confirma accept the plan.
    f.EdPercentual[2]->SetText(u"40"_s);
    ASSERT_TRUE(f.Confirma());
    EXPECT_EQ(f.Parcelamento(), u"10-30,000000;20-30,000000;30-40,000000;"_s);
}

TEST_F(DefinicaoParcelamento, PlanoMaiorQueAColunaRecusado) {
    // 34 instalments every 10 days: 433 characters
    QString plano;
    // Nine entries with two-digit days take 12 characters and 25 with three-digit days take 13:
    // 108 + 325 = 433. The shares add up to 33 x 2.941176 + 2.941192 = 100 exactly, so the length
    // is the one rule broken.
    for (int i = 1; i <= 34; ++i) plano += u"%1-%2;"_s.arg(10 * i).arg(i < 34 ? u"2,941176"_s : u"2,941192"_s);
    TFDefinicaoParcelamento f(34, plano);
    MostraJanela(f);
    EXPECT_FALSE(f.Confirma());
    EXPECT_TRUE(Textos.contains(u"Parcelamento excede 400 caracteres."_s));
}

TEST_F(DefinicaoParcelamento, SemNumeroDeParcelasNadaAbre) {
    QString plano = u"0-100;"_s;
    EXPECT_FALSE(AbreDefinicaoParcelamento(0, plano));
    EXPECT_EQ(Textos, QStringList{u"Não existe número parcelas definida"_s});
    // The refusal comes back as false and the caller's text is kept.
    EXPECT_EQ(plano, u"0-100;"_s);
}

TEST_F(DefinicaoParcelamento, CancelarDeixaOTextoComoEstava) {
    QString plano = u"0-50,000000;30-50,000000;"_s;
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<TFDefinicaoParcelamento*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        f->EdPercentual[0]->SetText(u"70"_s);
        // SetText does not pass through the focus change that spreads a typed value, so the
        // spreading is called by hand. The argument counts from 1: share 1 is EdPercentual[0].
        f->RedistribuiPercentuais(1);
        f->BtnCancela->click();
    });
    EXPECT_FALSE(AbreDefinicaoParcelamento(2, plano));
    EXPECT_EQ(plano, u"0-50,000000;30-50,000000;"_s);

    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<TFDefinicaoParcelamento*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        f->EdPercentual[0]->SetText(u"70"_s);
        f->RedistribuiPercentuais(1);
        f->BtnConfirme->click();
    });
    // The same edits, now confirmed: 70 leaves 30 for the second instalment, and the text is
    // rewritten.
    EXPECT_TRUE(AbreDefinicaoParcelamento(2, plano));
    EXPECT_EQ(plano, u"0-70,000000;30-30,000000;"_s);
}

} // namespace
