// The received-cheque register offscreen through the server: a new cheque and its entry
// occurrence, the duplicate check per company, the deposit date, and a cheque from a settlement.
#include "banking/FCadControleCheque.h"
#include "FixtureCheques.h"
#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Drives the cheque form as a user would and compares three things: the fields of its dataset, the
// messages gathered in Textos and, after a save, the rows in the database. Stored cheques are
// prepared before Abre creates the form; then the toolbar starts an inclusion or a change, and
// values go in through the dataset or the editors. Checks made on leaving an editor run through
// Sai, which returns false on a refusal. Tests that leave an inclusion or a change open end by
// cancelling it, with the answer put in Respostas before the click.
class CadControleCheque : public ChequesTeste {
protected:
    // A pk of 0 opens the form for tests that then include a cheque; another value opens it on
    // that cheque. A failed Inicializa marks the test as failed but still returns the form. It has
    // no parent, so the unique_ptr alone owns it.
    std::unique_ptr<TCadControleCheque> Abre(int pk) {
        auto f = std::make_unique<TCadControleCheque>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        f->show();
        return f;
    }
    // Needs an inclusion or change already started, since it writes straight to the dataset
    // fields. Bank and value are fixed at 901 and 250; customer, drawer and dates keep what they
    // had.
    void Preenche(TCadControleCheque& f, const QString& agencia, const QString& conta,
                  const QString& numero) {
        TClientDataSet& ds = *f.cds();
        ds.FieldByName(u"FK_BANCOS")->SetAsInteger(901);
        ds.FieldByName(u"AGENCIA")->SetAsString(agencia);
        ds.FieldByName(u"CONTA")->SetAsString(conta);
        ds.FieldByName(u"CHEQUE")->SetAsString(numero);
        ds.FieldByName(u"VALOR")->SetAsCurrency(Currency::FromUnits(250));
    }
};

TEST_F(CadControleCheque, NovoChequeComUmaOcorrenciaDeEntrada) {
    auto f = Abre(0);
    f->ToolBar->BotaoInclue->Click();
    // Estado tells the toolbar's mode: 1 after Inclue, 2 after Altera, 0 once a save has gone
    // through.
    ASSERT_EQ(f->ToolBar->Estado, 1);
    TClientDataSet& ds = *f->cds();
    // Company and both dates must be there before anything is typed.
    EXPECT_EQ(ds.FieldByName(u"FK_EMPRESAS")->AsInteger(), cenario::kMatriz);
    EXPECT_EQ(ToQDate(ds.FieldByName(u"DATAEMISSAO")->AsDateTime()), QDate::currentDate());
    EXPECT_EQ(ToQDate(ds.FieldByName(u"DATAPARADEPOSITO")->AsDateTime()), QDate::currentDate());
    Preenche(*f, u"0001"_s, u"777"_s, u"000123"_s);
    // the customer names the drawer while none is typed
    ds.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    EXPECT_EQ(ds.FieldByName(u"EMITENTE")->AsString(), u"ACME LTDA"_s);
    EXPECT_EQ(ds.FieldByName(u"NOMECLIENTE")->AsString(), u"ACME LTDA"_s);
    ds.FieldByName(u"EMITENTE")->SetAsString(u"OUTRO EMITENTE"_s);
    // Assigning the same customer again repeats the change with a drawer already present; the
    // typed name must survive it.
    ds.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    EXPECT_EQ(ds.FieldByName(u"EMITENTE")->AsString(), u"OUTRO EMITENTE"_s);
    // The entry occurrence already exists in the detail dataset before the save; the counts in the
    // database come later.
    ASSERT_EQ(f->cdsHistoricoCheque()->RecordCount(), 1);
    Fotografa(f.get(), u"FCadControleCheque"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // Read after the save, so that the queries below look for the key the cheque was stored with.
    const int pk = f->cds()->PegaPk();
    EXPECT_EQ(Conta(u"select count(*) from CONTROLECHEQUE"_s), 1);
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOCHEQUE where FK_CONTROLECHEQUE = %1"_s.arg(pk)), 1);
    // Conta returns the integer the query selects, so this reads the status itself; the count
    // above has shown that there is one row.
    EXPECT_EQ(Conta(u"select FK_STATUSCHEQUE from HISTORICOCHEQUE where FK_CONTROLECHEQUE = %1"_s.arg(pk)),
              1);
    EXPECT_EQ(
        Valor(u"select DATAOCORRENCIA from HISTORICOCHEQUE where FK_CONTROLECHEQUE = %1"_s.arg(pk)).toDate(),
        QDate::currentDate());
    // the entry's key came from the occurrence generator
    EXPECT_GT(Conta(u"select PK from HISTORICOCHEQUE where FK_CONTROLECHEQUE = %1"_s.arg(pk)), 0);
    // The test types no entry number, so a positive one was assigned on the way to the database.
    EXPECT_GT(Conta(u"select LANCAMENTO from CONTROLECHEQUE where PK = %1"_s.arg(pk)), 0);
}

TEST_F(CadControleCheque, DuplicadoSoNaMesmaEmpresa) {
    Cheque(1, 1, u"555"_s, u"2026-03-10"_s, 1, u"2026-03-01"_s);
    Cheque(2, 3, u"666"_s, u"2026-03-10"_s, 1, u"2026-03-01"_s);
    auto f = Abre(0);
    f->ToolBar->BotaoInclue->Click();
    struct Caso {
        const char16_t* agencia;
        const char16_t* conta;
        const char16_t* numero;
        bool aceito;
    };
    // Each row is compared with cheque 1, number 555 of company 1. Changing the number, branch or
    // account alone is enough to be accepted, and 666 passes because cheque 2 belongs to company
    // 3.
    const Caso casos[] = {
        {u"0001", u"123", u" 555 ", false}, // the same four values, the number trimmed
        {u"0001", u"123", u"556", true},    // another number
        {u"0002", u"123", u"555", true},    // another branch
        {u"0001", u"124", u"555", true},    // another account
        {u"", u"123", u"555", true},        // no check while the branch is empty
        {u"0001", u"123", u"666", true},    // company 3's cheque
        {u"0001", u"12'3", u"555", true},   // a quote is a character
    };
    // All rows reuse one inclusion that is not saved, so an accepted row cannot become the
    // duplicate of a later one.
    for (const Caso& c : casos) {
        Textos.clear();
        Preenche(*f, QString::fromUtf16(c.agencia), QString::fromUtf16(c.conta),
                 QString::fromUtf16(c.numero));
        // The editors receive the same texts as the fields, so both agree when the check runs.
        f->DbECCheque->setText(QString::fromUtf16(c.numero));
        f->DbECAgencia->setText(QString::fromUtf16(c.agencia));
        f->DbECConta->setText(QString::fromUtf16(c.conta));
        EXPECT_EQ(f->ChequeValido(), c.aceito) << QString::fromUtf16(c.numero).toStdString();
        // The message must come with a refusal and be absent otherwise, which is why Textos is
        // emptied on each turn.
        EXPECT_EQ(Textos.contains(u"Cheque já cadastrado."_s), !c.aceito);
    }
    // another bank with the same four texts
    Preenche(*f, u"0001"_s, u"123"_s, u"555"_s);
    // Has to follow Preenche, which puts the bank back to 901. These texts under 901 are the
    // refused case, so the bank alone makes the difference.
    f->cds()->FieldByName(u"FK_BANCOS")->SetAsInteger(902);
    EXPECT_TRUE(f->ChequeValido());
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(CadControleCheque, DataParaDepositoECodigo) {
    Cheque(1, 1, u"555"_s, u"2026-03-10"_s, 1, u"2026-03-01"_s);
    Cheque(2, 3, u"666"_s, u"2026-03-10"_s, 1, u"2026-03-01"_s);
    auto f = Abre(0);
    f->ToolBar->BotaoInclue->Click();
    f->DbEDDataEmissao->SetAsDate(EncodeDate(2026, 3, 10));
    // One day before the issue date of the 10th is refused; the 10th itself, tried next, is
    // accepted, so the limit is inclusive.
    f->DbEDDataParaDeposito->SetAsDate(EncodeDate(2026, 3, 9));
    EXPECT_FALSE(Sai(f->DbEDDataParaDeposito));
    EXPECT_TRUE(Textos.contains(u"Data para depósito, não pode ser inferior a data de Emissão"_s));
    f->DbEDDataParaDeposito->SetAsDate(EncodeDate(2026, 3, 10));
    EXPECT_TRUE(Sai(f->DbEDDataParaDeposito));
    // entry numbers are unique within the company only
    Textos.clear();
    // Cheque 1 is the one stored for this company, so 1 is taken. Cheque 2 is company 3's and must
    // not block number 2.
    f->DbENLancamento->SetAsFloat(1);
    EXPECT_FALSE(Sai(f->DbENLancamento));
    EXPECT_TRUE(Textos.contains(u"Código já existe"_s));
    f->DbENLancamento->SetAsFloat(2);
    EXPECT_TRUE(Sai(f->DbENLancamento));
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(CadControleCheque, OrigemTravaValorEmissaoECliente) {
    Executa(u"insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, NUMEROBAIXA, DATABAIXA, "
            u"VALORPAGOBAIXA, "
            "SUPRIMEINSERTMVTOBANCO) values (60, 1, 'R', 60, '2026-03-01', 0, 'S')"_s);
    Cheque(1, 1, u"555"_s, u"2026-03-10"_s, 1, u"2026-03-01"_s);
    // Links cheque 1 to settlement 60, which gives it an origin. Cheque 2 stays without the link,
    // for comparison.
    Executa(u"update CONTROLECHEQUE set FK_BAIXAPAGARRECEBER = 60 where PK = 1"_s);
    Cheque(2, 1, u"556"_s, u"2026-03-10"_s, 1, u"2026-03-01"_s);
    auto f = Abre(1);
    EXPECT_EQ(f->ECOrigem->text(), u"Baixa Receber"_s);
    // "Ir" waits for the settlement form
    EXPECT_FALSE(f->BtnIr->isEnabled());
    QVariantList aberta;
    // The registered function records its arguments instead of opening a window, so the test can
    // see that the button passes settlement key 60.
    RegistraAbertura(u"AbreCadBaixaTitulosReceber"_s, [&](QWidget*, const QVariantList& a) {
        aberta = a;
        return QVariant();
    });
    // The button was set when the cheque was first shown, before the function was registered, so
    // the origin has to be shown again.
    f->MostraOrigem();
    ASSERT_TRUE(f->BtnIr->isEnabled());
    f->BtnIr->click();
    EXPECT_EQ(aberta, QVariantList{60});
    // The function holds a reference to the local aberta and must not stay registered after the
    // test ends.
    RemoveAbertura(u"AbreCadBaixaTitulosReceber"_s);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    EXPECT_FALSE(f->DbENValor->isEnabled());
    EXPECT_FALSE(f->DbEDDataEmissao->isEnabled());
    EXPECT_FALSE(f->DbLCBCliente->isEnabled());
    EXPECT_TRUE(f->DbECEmitente->isEnabled());
    EXPECT_TRUE(f->DbECCheque->isEnabled());
    EXPECT_TRUE(f->DbEDDataParaDeposito->isEnabled());
    EXPECT_FALSE(f->BtnIr->isEnabled());
    EXPECT_FALSE(f->BtnManutHistCheque->isEnabled());
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
    // a typed cheque has no origin and nothing locked
    f->ToolBar->Ultimo();
    // Makes sure the move reached cheque 2; otherwise the checks below would be looking at the
    // linked one.
    EXPECT_EQ(f->cds()->PegaPk(), 2);
    EXPECT_EQ(f->ECOrigem->text(), QString());
    f->ToolBar->BotaoAltera->Click();
    EXPECT_TRUE(f->DbENValor->isEnabled());
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(CadControleCheque, DataDaEntradaEntreEmissaoEProximaOcorrencia) {
    Cheque(1, 1, u"555"_s, u"2026-03-10"_s, 1, u"2026-03-01"_s);
    // With issue on 1 March and this deposit on the 5th, the entry's date may lie from the 1st to
    // the 5th, both included.
    Ocorrencia(11, 1, 8, u"2026-03-05"_s);
    auto f = Abre(1);
    TCvClientDataSet& h = *f->cdsHistoricoCheque();
    QPushButton* alteraHistorico = f->TBarHistoricoCheque->BotaoAltera;
    // browsing the cheque: the history is not changed at all
    EXPECT_FALSE(alteraHistorico->isEnabled());
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(h.RecordCount(), 2);
    // "Altera" follows the occurrence clicked in the grid: off on the deposit, on on the entry
    const auto clica = [&f](int linha) {
        TCvDbGrid* g = f->GridHistoricoCheque;
        const QRect r = g->visualRect(g->model()->index(linha, 0));
        ASSERT_TRUE(r.isValid());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    };
    clica(1);
    ASSERT_EQ(h.FieldByName(u"FK_STATUSCHEQUE")->AsInteger(), 8);
    EXPECT_FALSE(alteraHistorico->isEnabled());
    // the deposit cannot be changed here, not even by code
    f->TBarHistoricoCheque->BotaoAltera->Click();
    EXPECT_NE(h.State(), dsEdit);
    clica(0);
    ASSERT_EQ(h.FieldByName(u"FK_STATUSCHEQUE")->AsInteger(), 1);
    EXPECT_TRUE(alteraHistorico->isEnabled());
    // A mouse event has no effect on a disabled button, so this also proves that the user can
    // reach the change.
    QTest::mouseClick(alteraHistorico, Qt::LeftButton);
    ASSERT_EQ(h.State(), dsEdit);
    EXPECT_FALSE(alteraHistorico->isEnabled());
    struct Caso {
        int dia;
        const char16_t* mensagem;
    };
    // A null message means the date is accepted. 28 February is a day before the issue and the 6th
    // a day after the deposit; the 5th and the 1st sit on the limits and pass.
    const Caso casos[] = {{28, u"Data menor que Data de Emissão"}, // 28/02
                          {6, u"Data maior que a próxima ocorrência"},
                          {5, nullptr},
                          {1, nullptr}};
    for (const Caso& c : casos) {
        Textos.clear();
        f->DbEDDataOcorrencia->SetAsDate(c.dia == 28 ? EncodeDate(2026, 2, 28) : EncodeDate(2026, 3, c.dia));
        EXPECT_EQ(Sai(f->DbEDDataOcorrencia), c.mensagem == nullptr) << c.dia;
        if (c.mensagem) {
            EXPECT_TRUE(Textos.contains(QString::fromUtf16(c.mensagem))) << c.dia;
        }
    }
    // Two answers, one for each cancel below: first the occurrence, then the cheque that contains
    // it.
    Respostas = {6, 6};
    f->TBarHistoricoCheque->BotaoCancela->Click();
    // Cancelling the occurrence leaves the cheque in change with the entry still current, so the
    // button comes back; cancelling the cheque turns it off.
    EXPECT_TRUE(alteraHistorico->isEnabled());
    f->ToolBar->BotaoCancela->Click();
    EXPECT_FALSE(alteraHistorico->isEnabled());
}

} // namespace
