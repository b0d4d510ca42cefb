// The simplified settlement of one payable instalment: the amounts of the Part's cases, the
// rights of the register, reopening, cancelling, and two stations settling the same instalment.
#include "ApoioBaixas.h"
#include "components/CLibCheckBox.h"
#include <QLabel>
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibEditNum.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibDMClient.h"
#include "payables/FBaixaTitPagarSimpl.h"
#include "payables/LibAberturasPayables.h"

#include <QApplication>
#include <QTest>

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The tests start from one payable instalment, 11, of 300.00. Abre builds the dialog and runs
// Inicia, keeping the answer in inicio_ instead of failing, so refused openings can be tested too.
// inicio_ belongs to the latest Abre, so a test with two dialogs has to read it after each one.
class BaixaPagarSimpl : public BaixasTeste {
protected:
    void SetUp() override {
        BaixasTeste::SetUp();
        // 300.00 due today, so that the dialog's own date (today) is on time
        Parcela(11, "P", u"300"_s, QDate::currentDate());
        // Parcela has no argument for the account, so it is set here; the dialog is expected to
        // bring it into the header of a new settlement.
        Executa(u"update PARCPAGARRECEBER set FK_CONTACORRENTE = 1 where PK = 11"_s);
    }
    // A pkBaixa of 0 starts a new settlement; another value reopens that settlement for the given
    // instalment.
    std::unique_ptr<TBaixaTitulosPagarSimpl> Abre(int pkBaixa = 0, int pkParcela = 11) {
        auto f = std::make_unique<TBaixaTitulosPagarSimpl>(nullptr, pkBaixa, pkParcela);
        inicio_ = f->Inicia();
        return f;
    }
    TClientDataSet& L(TBaixaTitulosPagarSimpl& f) { return *f.cdsParcelasPagas(); }
    bool inicio_ = false;
};

// Nothing is typed: the dialog must open already filled as a total settlement of 300.00 and be
// ready to confirm.
TEST_F(BaixaPagarSimpl, NoVencimentoBaixaTotal) {
    auto f = Abre();
    ASSERT_TRUE(inicio_);
    EXPECT_EQ(L(*f).FieldByName(u"BAIXATOTAL")->AsString(), u"S"_s);
    EXPECT_EQ(Texto(L(*f), u"VALORBAIXA"), u"300.00"_s);
    EXPECT_EQ(f->ENTotalPagar->AsCurrency(), Currency(300));
    EXPECT_EQ(Texto(*f->cdsBaixa(), u"VALORPAGOBAIXA"), u"300.00"_s);
    EXPECT_EQ(f->cdsBaixa()->FieldByName(u"FK_CONTACORRENTE")->AsInteger(), 1);
    // Parcela derives the título from the instalment's key: 11 / 10 = 1.
    EXPECT_EQ(f->cdsBaixa()->FieldByName(u"DESCRICAOHISTORICO")->AsString(), u"TITULO 1"_s);
    MostraJanela(*f);
    Fotografa(f.get(), u"BaixaTitulosPagarSimpl"_s);
    ASSERT_TRUE(f->Confirma()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(f->Resultado(), Currency(300));
    const int baixa = f->cdsBaixa()->FieldByName(u"PK")->AsInteger();
    EXPECT_EQ(Conservacao(baixa), QString());
    // The two 11s are unrelated: the argument is the instalment's key, the result is the status
    // that Conservacao expects when the open value is zero.
    EXPECT_EQ(Status(11), 11);
    // numbered as the register numbers
    EXPECT_GT(Conta(u"select NUMEROBAIXA from BAIXAPAGARRECEBER where PK = %1"_s.arg(baixa)), 0);
}

TEST_F(BaixaPagarSimpl, ParcialEDiferencaNaBaixaTotal) {
    // The flag `total` decides where a shortfall goes. Without it, paying 100 of 300 settles 100
    // and leaves 200 open. With it, paying 290 settles the whole 300 and the missing 10 becomes
    // VALORABATIMENTOS, since 300 - 10 = 290.
    struct Case {
        const char* nome;
        bool total;
        int pago;
        const char* parcelaPago;
        const char* saldo;
        const char* abatimentos;
    };
    const Case cases[] = {
        {"parcial de 100", false, 100, "100.00", "200.00", "0.00"},
        {"290 com baixa total", true, 290, "300.00", "0.00", "10.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        auto f = Abre();
        ASSERT_TRUE(inicio_);
        // The flag is set before the amount, because the same amount is split differently under
        // each. A new dialog opens with the flag at "S", so the total case leaves it alone.
        if (!c.total) L(*f).FieldByName(u"BAIXATOTAL")->SetAsString(u"N"_s);
        L(*f).FieldByName(u"VALORBAIXA")->SetAsCurrency(Currency(c.pago));
        EXPECT_EQ(Texto(L(*f), u"VALORPARCELAPAGO"), QString::fromLatin1(c.parcelaPago));
        EXPECT_EQ(f->ENSaldoResidual->AsCurrency().ToString(QLatin1Char('.'), 2), QString::fromLatin1(c.saldo));
        EXPECT_EQ(Texto(L(*f), u"VALORABATIMENTOS"), QString::fromLatin1(c.abatimentos));
        EXPECT_EQ(Texto(L(*f), u"VALORJUROS"), u"0.00"_s);
        EXPECT_EQ(f->ENTotalPagar->AsCurrency(), Currency(c.pago));
        // the cancelled first case leaves the instalment as it was
        f->cdsBaixa()->Cancel();
    }
    // The loop saved nothing, so this dialog again starts from 300.00 open. Confirming 100 as
    // partial leaves 200 open and therefore status 10, not 11.
    auto f = Abre();
    L(*f).FieldByName(u"BAIXATOTAL")->SetAsString(u"N"_s);
    L(*f).FieldByName(u"VALORBAIXA")->SetAsCurrency(Currency(100));
    ASSERT_TRUE(f->Confirma());
    EXPECT_EQ(f->Resultado(), Currency(100));
    EXPECT_EQ(Conservacao(f->cdsBaixa()->FieldByName(u"PK")->AsInteger()), QString());
    EXPECT_EQ(Status(11), 10);
}

TEST_F(BaixaPagarSimpl, CancelarPerguntaENaoGrava) {
    auto f = Abre();
    // The window has to be on screen, as the test tells a declined close from an accepted one by
    // isVisible().
    MostraJanela(*f);
    Respostas = {7};
    f->close();
    EXPECT_TRUE(Textos.contains(u"Deseja Cancelar Operação ?"_s));
    EXPECT_TRUE(f->isVisible());
    Respostas = {6};
    f->close();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->Resultado(), Currency());
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
}

TEST_F(BaixaPagarSimpl, DataAntesDaEmissaoRecusada) {
    auto f = Abre();
    // Parcela issues its títulos on 01/03/2026, so this date is a month before the issue.
    f->cdsBaixa()->FieldByName(u"DATABAIXA")->SetAsDateTime(Dia(2026, 2, 1));
    EXPECT_FALSE(f->Confirma());
    EXPECT_TRUE(Textos.contains(u"A Data de Baixa não pode ser menor que a Data de Emissão."_s));
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
}

// The account's reconciliation concluded up to the settlement's own date (today): the settlement
// and its movement are refused together, the date named, the instalment still open; concluded up
// to yesterday, the same settlement goes.
TEST_F(BaixaPagarSimpl, PeriodoConcluidoRecusaBaixaESeuMovimento) {
    // Taken once, so that the account's closing date and the date sought in the message are the
    // same day.
    const QDate hoje = QDate::currentDate();
    Executa(u"update CONTACORRENTE set CONCILIACAOCONCLUIDA = '%1' where PK = 1"_s.arg(hoje.toString(Qt::ISODate)));
    auto f = Abre();
    ASSERT_TRUE(inicio_);
    // paid in cash from account 1: the settlement moves money
    f->cdsBaixa()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(1);
    Textos.clear();
    EXPECT_FALSE(f->Confirma());
    EXPECT_TRUE(Textos.join(u" | "_s).contains(u"Data inferior a conclusão da conciliação da Conta Corrente. A conta "_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(Textos.join(u" | "_s).contains(u"e o lançamento tem data de emissão %1"_s.arg(hoje.toString(u"dd/MM/yyyy"_s))))
        << Textos.join(u" | "_s).toStdString();
    // The refusal must be complete: no settlement, no bank movement, and the instalment still with
    // its 300 open.
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from PARCPAGARRECEBER where PK = 11 and VALOREMABERTOPARCELA = 300"_s), 1);

    // This fixes the edge of the rule: a closing date equal to the settlement's date refuses it,
    // and one a day earlier lets it through.
    Executa(u"update CONTACORRENTE set CONCILIACAOCONCLUIDA = '%1' where PK = 1"_s.arg(
        hoje.addDays(-1).toString(Qt::ISODate)));
    auto g = Abre();
    g->cdsBaixa()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(1);
    ASSERT_TRUE(g->Confirma()) << Textos.join(u" | "_s).toStdString();
    // A payable takes money out of the account, so its movement is a debit, 'D', of the full 300.
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where VALOR = 300 and DEBITOCREDITO = 'D'"_s), 1);
    EXPECT_EQ(Status(11), 11);
}

// 1000.00 due in ten days, 5% of discount up to the due date, 2% of interest: opened today the
// total settlement is 950.00; the focus passing through the payment date keeps it, and the payment
// dated four days after the due date pays 1000.00 + 20.00 without the discount (by hand).
TEST_F(BaixaPagarSimpl, PagamentoDepoisDoVencimentoPerdeODesconto) {
    const QDate vencimento = QDate::currentDate().addDays(10);
    // By position, the empty date is the late-fee grace, left null; the second `vencimento` is the
    // last day of the discount; then come interest 2, late fee 0 and discount 5.
    Parcela(12, "P", u"1000"_s, vencimento, {}, vencimento, u"2"_s, u"0"_s, u"5"_s);
    Executa(u"update PARCPAGARRECEBER set FK_CONTACORRENTE = 1 where PK = 12"_s);
    auto f = Abre(0, 12);
    ASSERT_TRUE(inicio_);
    MostraJanela(*f);
    // A widget reports hasFocus() only in the active window, and the loop below asserts it after
    // each click.
    QApplication::setActiveWindow(f.get());
    struct Caso {
        QString digitado; // empty: the focus only passes
        const char* desconto;
        const char* juros;
        const char* pago;
    };
    // Both cases run on the same dialog, in this order. First 1000 - 5 % = 950.00 must survive an
    // untouched visit to the field; then the late date drops the 50.00 and adds 2 % once, not per
    // day, giving 1020.00.
    const Caso casos[] = {{QString(), "50.00", "0.00", "950.00"},
                          {vencimento.addDays(4).toString(u"ddMMyy"_s), "0.00", "20.00", "1020.00"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        QTest::mouseClick(f->DbEDDataPagamento, Qt::LeftButton);
        ASSERT_TRUE(f->DbEDDataPagamento->hasFocus());
        if (!c.digitado.isEmpty()) {
            // The old date is selected and deleted first, so that the six typed digits (day,
            // month, two-digit year) do not mix with it.
            f->DbEDDataPagamento->selectAll();
            QTest::keyClick(f->DbEDDataPagamento, Qt::Key_Delete);
            QTest::keyClicks(f->DbEDDataPagamento, c.digitado);
        }
        // Tab takes the focus out of the field, and the amounts are checked after that, not while
        // the date is being typed.
        QTest::keyClick(f->DbEDDataPagamento, Qt::Key_Tab);
        EXPECT_EQ(Texto(L(*f), u"VALORDESCONTO"), QString::fromLatin1(c.desconto));
        EXPECT_EQ(Texto(L(*f), u"VALORJUROS"), QString::fromLatin1(c.juros));
        EXPECT_EQ(Texto(L(*f), u"VALORBAIXA"), QString::fromLatin1(c.pago));
        EXPECT_EQ(f->ENTotalPagar->AsCurrency().ToString(QLatin1Char('.'), 2), QString::fromLatin1(c.pago));
    }
    QTest::mouseClick(f->BtnConfirma, Qt::LeftButton);
    // A simulated click returns nothing, so the outcome of the confirmation is read from the
    // dialog's flag.
    ASSERT_TRUE(f->Confirmado) << Textos.join(u" | "_s).toStdString();
    // Resultado is the part of the instalment settled, 1000, not the 1020 paid: the 20 of interest
    // is left out.
    EXPECT_EQ(f->Resultado(), Currency(1000));
    const int baixa = f->cdsBaixa()->FieldByName(u"PK")->AsInteger();
    EXPECT_EQ(Conservacao(baixa), QString());
    // Repeats on the stored row what was checked on screen, so a save that wrote other amounts
    // would be caught.
    EXPECT_EQ(Conta(u"select count(*) from PARCELASPAGASBAIXA where FK_BAIXAPAGARRECEBER = %1 and "
                    "VALORBAIXA = 1020 and VALORDESCONTO = 0 and VALORJUROS = 20"_s.arg(baixa)),
              1);
}

TEST_F(BaixaPagarSimpl, SemDireitoDeBaixaNaoAbre) {
    QString formLido;
    // Replaces the reader of form rights: it notes which form was asked about and grants
    // everything but the second right. Returning true reports the rights as read.
    DefineLeDireitosForm([&](const QString& nome, int, TDireitosToolBar& d) {
        formLido = nome;
        d = TDireitosToolBar{true, false, true, true, true};
        return true;
    });
    auto f = Abre();
    EXPECT_FALSE(inicio_);
    // The rights are looked up under the settlement register's name, so this dialog follows the
    // register's permissions.
    EXPECT_EQ(formLido, u"CadBaixaTitulosPagar"_s);
    // the opener of the título's "Baixa parcela" answers nothing settled
    EXPECT_EQ(AbreBaixaTitPagarSimpl(nullptr, 0, 11), Currency());
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
}

// Settlement 900 pays instalments 11 and 12, so this dialog refuses it; 910 pays 11 alone and can
// be edited. The inner block destroys the refused dialog before its settlement is deleted.
TEST_F(BaixaPagarSimpl, ReabreSoBaixaDeUmaParcela) {
    Parcela(12, "P", u"100"_s, QDate::currentDate());
    Dados().Baixa(900, 1, "P", QDate::currentDate());
    Dados().Paga(901, 900, 11, u"300"_s, u"100"_s, false);
    Dados().Paga(902, 900, 12, u"100"_s, u"100"_s, true);
    {
        auto f = Abre(900, 11);
        EXPECT_FALSE(inicio_);
        EXPECT_TRUE(Textos.contains(u"Baixa com mais de uma parcela: altere-a na tela de Baixas."_s));
    }
    Executa(u"delete from BAIXAPAGARRECEBER where PK = 900"_s);
    Dados().Baixa(910, 1, "P", QDate::currentDate());
    Dados().Paga(911, 910, 11, u"300"_s, u"100"_s, false);
    // The row was written directly, so the header is brought to the same 100 here, with a payment
    // kind and a description.
    Executa(u"update BAIXAPAGARRECEBER set VALORPAGOBAIXA = 100, FK_TIPOPAGAMENTORECEBIMENTO = 1, "
            "DESCRICAOHISTORICO = 'PAGAMENTO PARCIAL' where PK = 910"_s);
    auto f = Abre(910, 11);
    ASSERT_TRUE(inicio_);
    EXPECT_EQ(Texto(L(*f), u"VALORBAIXA"), u"100.00"_s);
    // The new amount replaces the old 100 and is not added to it: the instalment ends with 300 -
    // 150 = 150 open, not 50.
    L(*f).FieldByName(u"VALORBAIXA")->SetAsCurrency(Currency(150));
    ASSERT_TRUE(f->Confirma()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(f->Resultado(), Currency(150));
    EXPECT_EQ(Conservacao(910), QString());
    EXPECT_EQ(Conta(u"select count(*) from PARCPAGARRECEBER where PK = 11 and VALOREMABERTOPARCELA = 150"_s), 1);
}

// Both dialogs open while the instalment still has its 300 open. The first to confirm wins; the
// second must notice that the instalment changed since it was read, and leave no second paid row.
TEST_F(BaixaPagarSimpl, DuasEstacoesNaMesmaParcela) {
    auto a = Abre();
    ASSERT_TRUE(inicio_);
    // the second station on its own connection
    auto outra = cenario_->Servidor().Conexao();
    outra->Login(QString::fromUtf16(cenario::kChefe), QString::fromUtf16(cenario::kSenhaChefe));
    TCvSocketConnection* minha = DMClient->SCGeralFinan;
    // The shared connection pointer is switched just while the second dialog opens, and put back
    // before the first one confirms. It borrows the object held by `outra`, so it must not be left
    // pointing there.
    DMClient->SCGeralFinan = outra.get();
    auto b = Abre();
    DMClient->SCGeralFinan = minha;
    ASSERT_TRUE(inicio_);
    ASSERT_TRUE(a->Confirma());
    Textos.clear();
    EXPECT_FALSE(b->Confirma());
    EXPECT_TRUE(Textos.join(u"|"_s).contains(u"foi alterada por outra baixa"_s)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from PARCELASPAGASBAIXA where FK_PARCELAPAGARRECEBER = 11"_s), 1);
    EXPECT_EQ(Conservacao(a->cdsBaixa()->FieldByName(u"PK")->AsInteger()), QString());
    // The dialog goes before the connection it was opened on is closed.
    b.reset();
    outra->Close();
}

TEST_F(BaixaPagarSimpl, BaixaParcelaPeloNomeDaAbertura) {
    RegistraAberturasPayables();
    for (const char16_t* nome : {u"AbreCadBaixaTitulosPagar", u"AbreCadBaixaTitulosReceber", u"AbreBaixaTitPagarSimpl",
                                 u"AbreBaixaTitReceberSimpl", u"AbreJurosDescontoCheque"})
        EXPECT_TRUE(AberturaRegistrada(QString::fromUtf16(nome)));
    // Queued before the opener is called, because that call does not return until its modal dialog
    // ends. The timer fires inside the dialog's own event loop, finds it as the active modal
    // window and confirms it; the cast skips a window of another type.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<TBaixaTitulosPagarSimpl*>(QApplication::activeModalWidget())) d->Confirma();
    });
    // The arguments are the settlement, 0 for a new one, and the instalment; the amount settled
    // comes back wrapped in the QVariant.
    const QVariant r = ExecutaAbertura(u"AbreBaixaTitPagarSimpl"_s, nullptr, {0, 11});
    EXPECT_EQ(r.value<Currency>(), Currency(300));
    EXPECT_EQ(Status(11), 11);
    // Empties the registry filled at the start of this test, so that later tests do not find these
    // openers.
    LimpaAberturas();
}

} // namespace
