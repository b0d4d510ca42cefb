// The operations on received cheques offscreen through the server: the candidates of each
// operation by current status and dates, marking, what "Confirma" writes, and the money the
// deposit, the return and the re-presentation move on the account.
#include "banking/FOperacoesCheques.h"
#include "ApoioBancario.h"
#include "FixtureCheques.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class OperacoesCheques : public ChequesTeste {
protected:
    std::unique_ptr<TOperacoesCheques> Abre() {
        auto f = std::make_unique<TOperacoesCheques>(nullptr);
        f->show();
        return f;
    }
    // The candidates' keys of an operation for the period and the occurrence date.
    QList<int> Candidatos(TOperacoesCheques& f, TOperacaoCheque op, TDateTime ini, TDateTime fim,
                          TDateTime data) {
        f.Cancela();
        f.SetOperacao(op);
        f.EDPeriodoInicial->SetAsDate(ini);
        f.EDPeriodoFinal->SetAsDate(fim);
        f.EDDataOcorrencia->SetAsDate(data);
        QList<int> l;
        if (!f.Pesquisa()) return l;
        TClientDataSet& ds = *f.Candidatos();
        for (ds.First(); !ds.Eof(); ds.Next())
            l << ds.FieldByName(u"PK")->AsInteger();
        std::sort(l.begin(), l.end());
        return l;
    }
    apoiobancario::TSaldo Saldo(int conta, const QDate& dia) {
        apoiobancario::TBanco b(cenario_->Servidor().CaminhoBanco());
        const auto guardado = apoiobancario::SaldoGuardado(b, conta, dia);
        EXPECT_EQ(guardado, apoiobancario::SomaDasLinhas(b, conta, dia));
        return guardado;
    }
};

TEST_F(OperacoesCheques, CandidatosPorStatusAtual) {
    // A: returned once (9); B: returned twice (11); C: entered after the operation's date;
    // D: deposited on 05/03 but to deposit in April
    Cheque(1, 1, u"A1"_s, u"2026-03-02"_s, 1, u"2026-03-01"_s);
    Ocorrencia(11, 1, 8, u"2026-03-02"_s);
    Ocorrencia(12, 1, 9, u"2026-03-03"_s);
    Cheque(2, 1, u"B2"_s, u"2026-03-02"_s, 1, u"2026-03-01"_s);
    Ocorrencia(21, 2, 8, u"2026-03-02"_s);
    Ocorrencia(22, 2, 9, u"2026-03-03"_s);
    Ocorrencia(23, 2, 10, u"2026-03-04"_s);
    Ocorrencia(24, 2, 11, u"2026-03-05"_s);
    Cheque(3, 1, u"C3"_s, u"2026-03-02"_s, 1, u"2026-03-20"_s);
    Cheque(4, 1, u"D4"_s, u"2026-04-10"_s, 1, u"2026-03-01"_s);
    Ocorrencia(41, 4, 8, u"2026-03-05"_s);
    Cheque(5, 3, u"E5"_s, u"2026-03-02"_s, 1, u"2026-03-01"_s); // company 3
    auto f = Abre();
    const TDateTime ini = EncodeDate(2026, 3, 1), fim = EncodeDate(2026, 3, 31);
    const TDateTime dia15 = EncodeDate(2026, 3, 15), dia31 = EncodeDate(2026, 3, 31);
    struct Caso {
        TOperacaoCheque op;
        TDateTime fim, data;
        QList<int> esperado;
    };
    const Caso casos[] = {
        {TOperacaoCheque::Reapresentacao, fim, dia31, {1}},
        {TOperacaoCheque::Cobranca, fim, dia31, {2}},
        {TOperacaoCheque::Protesto, fim, dia31, {2}},
        {TOperacaoCheque::Deposito, fim, dia31, {3}},
        {TOperacaoCheque::Deposito, DataVazia, dia15, {}}, // C entered on the 20th
        {TOperacaoCheque::PagtoTerceiros, fim, dia31, {3}},
        {TOperacaoCheque::PrimeiraDevolucao, fim, dia31, {}}, // D is to deposit in April
        {TOperacaoCheque::Compensacao, fim, dia31, {4}},      // on the deposit's date
        {TOperacaoCheque::SegundaDevolucao, fim, dia31, {}},
    };
    for (const Caso& c : casos) {
        Textos.clear();
        EXPECT_EQ(Candidatos(*f, c.op, ini, c.fim, c.data), c.esperado) << int(c.op);
        if (c.esperado.isEmpty()) {
            EXPECT_TRUE(Textos.contains(u"Não existem cheques nestas condições."_s)) << int(c.op);
            EXPECT_TRUE(f->PanelDados->isEnabled());
            EXPECT_FALSE(f->PanelSelecao->isEnabled());
        }
    }
    // with an open period the first return finds D
    EXPECT_EQ(Candidatos(*f, TOperacaoCheque::PrimeiraDevolucao, DataVazia, DataVazia, dia31), QList<int>{4});
    // the empty ninth item lists nothing
    f->Cancela();
    f->SetOperacao(TOperacaoCheque::Nenhuma);
    EXPECT_EQ(f->Candidatos(), nullptr);
    EXPECT_FALSE(f->Pesquisa());
}

TEST_F(OperacoesCheques, PeriodoEDataDaOcorrencia) {
    Cheque(1, 1, u"A1"_s, u"2026-03-02"_s, 1, u"2026-03-01"_s);
    auto f = Abre();
    struct Caso {
        TDateTime ini, fim, data;
        const char16_t* mensagem;
    };
    const Caso casos[] = {
        {EncodeDate(2026, 3, 10), EncodeDate(2026, 3, 9), EncodeDate(2026, 3, 31),
         u"Período Inicial maior que Período Final"},
        {EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 20), EncodeDate(2026, 3, 19),
         u"Ocorrencia não pode ser inferior a Período Final"},
    };
    for (const Caso& c : casos) {
        Textos.clear();
        f->EDPeriodoInicial->SetAsDate(c.ini);
        f->EDPeriodoFinal->SetAsDate(c.fim);
        f->EDDataOcorrencia->SetAsDate(c.data);
        EXPECT_FALSE(f->Pesquisa());
        EXPECT_TRUE(Textos.contains(QString::fromUtf16(c.mensagem))) << Textos.join(u"|"_s).toStdString();
    }
}

TEST_F(OperacoesCheques, MarcacaoEConfirmacao) {
    Cheque(1, 1, u"A1"_s, u"2026-03-02"_s, 1, u"2026-03-01"_s, u"100"_s);
    Cheque(2, 1, u"B2"_s, u"2026-03-03"_s, 1, u"2026-03-01"_s, u"250.50"_s);
    Cheque(3, 1, u"C3"_s, u"2026-03-04"_s, 1, u"2026-03-01"_s, u"49.50"_s);
    auto f = Abre();
    EXPECT_EQ(ToQDate(f->EDDataOcorrencia->AsDate()), QDate::currentDate());
    f->SetOperacao(TOperacaoCheque::PagtoTerceiros);
    f->EDDataOcorrencia->SetAsDate(EncodeDate(2026, 3, 10));
    ASSERT_TRUE(f->Pesquisa());
    // everything marked after the search
    EXPECT_EQ(f->LblSelecionados->text(), u"3"_s);
    EXPECT_EQ(f->LblValorTotal->text(), u"400,00"_s);
    EXPECT_FALSE(f->PanelDados->isEnabled());
    f->Candidatos()->Locate(u"PK"_s, 2);
    f->MarcaAtual();
    EXPECT_EQ(f->LblSelecionados->text(), u"2"_s);
    EXPECT_EQ(f->LblValorTotal->text(), u"149,50"_s);
    f->MarcaTodos(false);
    EXPECT_EQ(f->LblSelecionados->text(), u"0"_s);
    // nothing marked: nothing written, the form starts again
    EXPECT_TRUE(f->Confirma());
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOCHEQUE"_s), 3);
    EXPECT_TRUE(f->PanelDados->isEnabled());
    EXPECT_EQ(f->LblSelecionados->text(), u"0"_s);
    // two marked: one occurrence each, no account, the note
    ASSERT_TRUE(f->Pesquisa());
    f->Candidatos()->Locate(u"PK"_s, 3);
    f->MarcaAtual();
    f->MObservacoes->setPlainText(u"REPASSADO"_s);
    Fotografa(f.get(), u"FOperacoesCheques"_s);
    const int antes = Conta(u"select gen_id(G_HISTORICOCHEQUE, 0) from RDB$DATABASE"_s);
    ASSERT_TRUE(f->Confirma()) << Textos.join(u"|"_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOCHEQUE where FK_STATUSCHEQUE = 6"_s), 2);
    EXPECT_EQ(
        Conta(u"select count(*) from HISTORICOCHEQUE where FK_STATUSCHEQUE = 6 and FK_CONTROLECHEQUE = 3"_s),
        0);
    EXPECT_EQ(
        Conta(
            u"select count(*) from HISTORICOCHEQUE where FK_STATUSCHEQUE = 6 and "
            "FK_CONTACORRENTEDEPOSITO is null and OBSERVACAO = 'REPASSADO' and DATAOCORRENCIA = '2026-03-10'"_s),
        2);
    // the keys came from the occurrence generator
    EXPECT_EQ(
        Conta(u"select count(*) from HISTORICOCHEQUE where FK_STATUSCHEQUE = 6 and PK > %1"_s.arg(antes)), 2);
    EXPECT_TRUE(f->PanelDados->isEnabled());
}

// After the search the focus is in the grid: Space there toggles the current row, the keypad's
// - and + unmark and mark all, as the buttons do.
TEST_F(OperacoesCheques, EspacoNaGradeMarcaALinha) {
    Cheque(1, 1, u"A1"_s, u"2026-03-02"_s, 1, u"2026-03-01"_s, u"100"_s);
    Cheque(2, 1, u"B2"_s, u"2026-03-03"_s, 1, u"2026-03-01"_s, u"250.50"_s);
    auto f = Abre();
    f->activateWindow();
    (void)QTest::qWaitForWindowActive(f.get(), 1000);
    f->SetOperacao(TOperacaoCheque::PagtoTerceiros);
    f->EDDataOcorrencia->SetAsDate(EncodeDate(2026, 3, 10));
    QTest::mouseClick(f->BtnPesquisa, Qt::LeftButton);
    ASSERT_TRUE(f->PanelSelecao->isEnabled()) << Textos.join(u"|"_s).toStdString();
    QWidget* grade = QApplication::focusWidget();
    ASSERT_TRUE(grade == f->GridOutros || grade == f->GridDepositos);
    EXPECT_EQ(f->LblSelecionados->text(), u"2"_s);
    QTest::keyClick(grade, Qt::Key_Space);
    EXPECT_EQ(f->LblSelecionados->text(), u"1"_s);
    QTest::keyClick(grade, Qt::Key_Space);
    EXPECT_EQ(f->LblSelecionados->text(), u"2"_s);
    QTest::keyClick(grade, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(f->LblSelecionados->text(), u"0"_s);
    QTest::keyClick(grade, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(f->LblSelecionados->text(), u"2"_s);
    EXPECT_EQ(f->LblValorTotal->text(), u"350,50"_s);
}

// The occurrences go in one transaction: one refused row writes none, and the selection stays for
// another try.
TEST_F(OperacoesCheques, TransacaoUnica) {
    Cheque(1, 1, u"A1"_s, u"2026-03-02"_s, 1, u"2026-03-01"_s);
    Cheque(2, 1, u"B2"_s, u"2026-03-03"_s, 1, u"2026-03-01"_s);
    auto f = Abre();
    f->SetOperacao(TOperacaoCheque::PagtoTerceiros);
    f->EDDataOcorrencia->SetAsDate(EncodeDate(2026, 3, 10));
    ASSERT_TRUE(f->Pesquisa());
    // another station deletes one of the cheques meanwhile
    Executa(u"delete from HISTORICOCHEQUE where FK_CONTROLECHEQUE = 2"_s);
    Executa(u"delete from CONTROLECHEQUE where PK = 2"_s);
    EXPECT_FALSE(f->Confirma());
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOCHEQUE where FK_STATUSCHEQUE = 6"_s), 0);
    EXPECT_TRUE(f->PanelSelecao->isEnabled());
    EXPECT_EQ(f->Historico()->ChangeCount(), 0);
    EXPECT_EQ(f->LblSelecionados->text(), u"2"_s);
    // the user leaves the gone cheque out and confirms again
    ASSERT_TRUE(f->Candidatos()->Locate(u"PK"_s, 2));
    f->MarcaAtual();
    ASSERT_TRUE(f->Confirma()) << Textos.join(u"|"_s).toStdString();
    EXPECT_EQ(
        Conta(u"select count(*) from HISTORICOCHEQUE where FK_STATUSCHEQUE = 6 and FK_CONTROLECHEQUE = 1"_s),
        1);
}

// A deposit of 500,00 raises the account by 500,00, the first return takes it back, the
// re-presentation raises it again; each stored balance is the sum of the movements.
TEST_F(OperacoesCheques, DinheiroNaConta) {
    Cheque(1, 1, u"900"_s, u"2026-03-02"_s, 1, u"2026-03-01"_s, u"500"_s);
    auto f = Abre();
    const QDate fim(2026, 3, 31);
    const qint64 inicial = Saldo(11, fim).saldo;
    struct Passo {
        TOperacaoCheque op;
        int dia;
        int status;
        qint64 variacao; // cents, since the start
        bool conta;
    };
    const Passo passos[] = {
        {TOperacaoCheque::Deposito, 5, 8, 50000, true},
        {TOperacaoCheque::PrimeiraDevolucao, 8, 9, 0, false},
        {TOperacaoCheque::Reapresentacao, 12, 10, 50000, true},
    };
    for (const Passo& p : passos) {
        f->Cancela();
        f->SetOperacao(p.op);
        f->EDDataOcorrencia->SetAsDate(EncodeDate(2026, 3, p.dia));
        ASSERT_TRUE(f->Pesquisa()) << int(p.op);
        // the account typed into its lookup
        if (p.conta) f->DbLCBContaCorrente->AtribuiTexto(u"11111"_s);
        ASSERT_TRUE(f->Confirma()) << Textos.join(u"|"_s).toStdString();
        EXPECT_EQ(Saldo(11, fim).saldo - inicial, p.variacao) << int(p.op);
        EXPECT_EQ(Conta(u"select count(*) from HISTORICOCHEQUE where FK_STATUSCHEQUE = %1 and "
                        "FK_CONTACORRENTEDEPOSITO %2"_s.arg(p.status)
                            .arg(p.conta ? u"= 11"_s : u"is null"_s)),
                  1);
    }
    EXPECT_EQ(Saldo(12, fim).saldo, 0);
}

// Two stations list the same cheque for deposit and both confirm: the second is refused with the
// occurrence already written, and the account receives the cheque's 500,00 once.
TEST_F(OperacoesCheques, DepositoPorDuasEstacoes) {
    Cheque(1, 1, u"900"_s, u"2026-03-02"_s, 1, u"2026-03-01"_s, u"500"_s);
    auto a = Abre();
    auto b = Abre();
    const QDate fim(2026, 3, 31);
    const qint64 inicial = Saldo(11, fim).saldo;
    for (auto* f : {a.get(), b.get()}) {
        f->SetOperacao(TOperacaoCheque::Deposito);
        f->EDDataOcorrencia->SetAsDate(EncodeDate(2026, 3, 5));
        ASSERT_TRUE(f->Pesquisa());
        f->DbLCBContaCorrente->AtribuiTexto(u"11111"_s);
    }
    ASSERT_TRUE(a->Confirma()) << Textos.join(u"|"_s).toStdString();
    Textos.clear();
    EXPECT_FALSE(b->Confirma());
    EXPECT_TRUE(Textos.join(u"|"_s).contains(u"Existem ocorrências de:\r8 - Depositado"_s))
        << Textos.join(u"|"_s).toStdString();
    EXPECT_TRUE(b->PanelSelecao->isEnabled());
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOCHEQUE where FK_STATUSCHEQUE = 8"_s), 1);
    EXPECT_EQ(Saldo(11, fim).saldo - inicial, 50000);
}

} // namespace
