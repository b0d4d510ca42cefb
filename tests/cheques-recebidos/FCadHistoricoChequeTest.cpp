// The history of a received cheque offscreen through the server: occurrences added under the
// rules (the refusals on the status and again on saving), the deposit account a return takes,
// the deletion rule, and the read-only mode.
#include "banking/FCadHistoricoCheque.h"
#include "FixtureCheques.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

class CadHistoricoCheque : public ChequesTeste {
protected:
    std::unique_ptr<TCadHistoricoCheque> Abre(int cheque, bool somenteConsulta = false) {
        auto f = std::make_unique<TCadHistoricoCheque>(nullptr, cheque, cenario::kMatriz, somenteConsulta);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(0));
        f->show();
        return f;
    }
    // Includes an occurrence of `status` on `data` and leaves the status lookup.
    bool Inclui(TCadHistoricoCheque& f, int status, const QDate& data) {
        f.ToolBar->BotaoInclue->Click();
        EXPECT_EQ(f.ToolBar->Estado, 1);
        f.cds()->FieldByName(u"DATAOCORRENCIA")->SetAsDateTime(FromQDate(data));
        f.cds()->FieldByName(u"FK_STATUSCHEQUE")->SetAsInteger(status);
        return Sai(f.DbLCBStatusCheque);
    }
    int Ocorrencias(int cheque) {
        return Conta(u"select count(*) from HISTORICOCHEQUE where FK_CONTROLECHEQUE = %1"_s.arg(cheque));
    }
};

TEST_F(CadHistoricoCheque, IncluiSobAsRegras) {
    Cheque(1, 1, u"555"_s, u"2026-03-10"_s, 1, u"2026-03-01"_s);
    auto f = Abre(1);
    EXPECT_EQ(f->ECCheque->text(), u"555"_s);
    EXPECT_EQ(f->ECNomeBanco->text(), u"BANCO TESTE"_s);
    EXPECT_EQ(f->cds()->RecordCount(), 1);
    EXPECT_FALSE(f->ToolBar->BotaoAltera->isVisible());
    // a return without its deposit
    EXPECT_FALSE(Inclui(*f, 9, QDate(2026, 3, 5)));
    EXPECT_TRUE(Textos.contains(u"Falta alguma das ocorrencias:\r8 - Depositado"_s))
        << Textos.join(u"|"_s).toStdString();
    // the account lookup opens for a deposit, which then needs the account
    Textos.clear();
    f->cds()->FieldByName(u"FK_STATUSCHEQUE")->SetAsInteger(8);
    EXPECT_TRUE(Sai(f->DbLCBStatusCheque));
    EXPECT_TRUE(f->DbLCBContaCorrenteDeposito->isEnabled());
    EXPECT_TRUE(f->DbLCBContaCorrenteDeposito->Corvane()->Obrigatorio);
    f->cds()->FieldByName(u"FK_CONTACORRENTEDEPOSITO")->SetAsInteger(12);
    Fotografa(f.get(), u"FCadHistoricoCheque"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u"|"_s).toStdString();
    EXPECT_EQ(Ocorrencias(1), 2);
    // the first return takes the deposit's account and locks it
    EXPECT_TRUE(Inclui(*f, 9, QDate(2026, 3, 7)));
    EXPECT_EQ(f->cds()->FieldByName(u"FK_CONTACORRENTEDEPOSITO")->AsInteger(), 12);
    EXPECT_FALSE(f->DbLCBContaCorrenteDeposito->isEnabled());
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u"|"_s).toStdString();
    EXPECT_EQ(Conta(u"select FK_CONTACORRENTEDEPOSITO from HISTORICOCHEQUE where FK_CONTROLECHEQUE = 1 and "
                    "FK_STATUSCHEQUE = 9"_s),
              12);
    // a status outside the deposits clears the account
    EXPECT_TRUE(Inclui(*f, 12, QDate(2026, 3, 8)));
    EXPECT_TRUE(f->cds()->FieldByName(u"FK_CONTACORRENTEDEPOSITO")->IsNull());
    EXPECT_FALSE(f->DbLCBContaCorrenteDeposito->isEnabled());
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// The status accepted on the lookup is checked again on "Grava": a date moved after the choice
// may break a rule.
TEST_F(CadHistoricoCheque, GravaValidaDeNovo) {
    Cheque(1, 1, u"555"_s, u"2026-03-10"_s, 1, u"2026-03-01"_s);
    Ocorrencia(11, 1, 8, u"2026-03-05"_s);
    auto f = Abre(1);
    EXPECT_TRUE(Inclui(*f, 16, QDate(2026, 3, 9)));
    // moved before the deposit
    f->cds()->FieldByName(u"DATAOCORRENCIA")->SetAsDateTime(FromQDate(QDate(2026, 3, 4)));
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_NE(f->ToolBar->Estado, 0);
    EXPECT_TRUE(Textos.contains(u"Existem ocorrências posteriores de:\r8 - Depositado"_s))
        << Textos.join(u"|"_s).toStdString();
    EXPECT_EQ(Ocorrencias(1), 2);
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(CadHistoricoCheque, DataNaoAntesDaEmissao) {
    Cheque(1, 1, u"555"_s, u"2026-03-10"_s, 1, u"2026-03-01"_s);
    auto f = Abre(1);
    f->ToolBar->BotaoInclue->Click();
    EXPECT_EQ(ToQDate(f->cds()->FieldByName(u"DATAOCORRENCIA")->AsDateTime()), QDate::currentDate());
    EXPECT_EQ(f->cds()->FieldByName(u"FK_CONTROLECHEQUE")->AsInteger(), 1);
    f->DbEDDataOcorrencia->SetAsDate(EncodeDate(2026, 2, 28));
    EXPECT_FALSE(Sai(f->DbEDDataOcorrencia));
    EXPECT_TRUE(Textos.contains(u"Data menor que Data de Emissão"_s));
    f->DbEDDataOcorrencia->SetAsDate(EncodeDate(2026, 3, 1));
    EXPECT_TRUE(Sai(f->DbEDDataOcorrencia));
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(CadHistoricoCheque, ExclusaoSobARegra) {
    Cheque(1, 1, u"555"_s, u"2026-03-10"_s, 1, u"2026-03-01"_s);
    Ocorrencia(11, 1, 8, u"2026-03-05"_s);
    Ocorrencia(12, 1, 9, u"2026-03-07"_s);
    auto f = Abre(1);
    ASSERT_EQ(f->cds()->RecordCount(), 3);
    struct Caso {
        int pk;
        const char16_t* mensagem;
    };
    const Caso casos[] = {{10, u"Ocorrência não pode ser eliminada."},
                          {11, u"Existem ocorrências posteriores de:\r9 - Primeira Devolução"}};
    for (const Caso& c : casos) {
        ASSERT_TRUE(f->cds()->Locate(u"PK"_s, c.pk));
        Textos.clear();
        f->ToolBar->BotaoExclue->Click();
        EXPECT_TRUE(Textos.contains(QString::fromUtf16(c.mensagem)))
            << c.pk << Textos.join(u"|"_s).toStdString();
        EXPECT_EQ(Ocorrencias(1), 3);
    }
    // the return goes, then the deposit may go
    ASSERT_TRUE(f->cds()->Locate(u"PK"_s, 12));
    Respostas = {6};
    f->ToolBar->BotaoExclue->Click();
    EXPECT_EQ(Ocorrencias(1), 2);
    ASSERT_TRUE(f->cds()->Locate(u"PK"_s, 11));
    Respostas = {6};
    f->ToolBar->BotaoExclue->Click();
    EXPECT_EQ(Ocorrencias(1), 1);
}

// Two stations with the history of the same deposited cheque open: what the other saved counts in
// the rules when an occurrence is included, when it is saved and when one is deleted, although the
// rows this form shows are older.
TEST_F(CadHistoricoCheque, OutraEstacaoContaNasRegras) {
    Cheque(1, 1, u"555"_s, u"2026-03-10"_s, 1, u"2026-03-01"_s);
    Ocorrencia(11, 1, 8, u"2026-03-05"_s);
    auto a = Abre(1);
    auto b = Abre(1);
    const QString compensado = u"Existem ocorrências anteriores de:\r16 - Compensado"_s;
    // cleared at the first station: the second cannot return the cheque any more
    EXPECT_TRUE(Inclui(*a, 16, QDate(2026, 3, 9)));
    a->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(a->ToolBar->Estado, 0) << Textos.join(u"|"_s).toStdString();
    Textos.clear();
    EXPECT_FALSE(Inclui(*b, 9, QDate(2026, 3, 12)));
    EXPECT_TRUE(Textos.contains(compensado)) << Textos.join(u"|"_s).toStdString();
    Respostas = {6};
    b->ToolBar->BotaoCancela->Click();
    ASSERT_EQ(b->ToolBar->Estado, 0);
    // cleared elsewhere while the return is being typed: refused on saving
    Executa(u"delete from HISTORICOCHEQUE where FK_CONTROLECHEQUE = 1 and FK_STATUSCHEQUE = 16"_s);
    Textos.clear();
    EXPECT_TRUE(Inclui(*b, 9, QDate(2026, 3, 12))) << Textos.join(u"|"_s).toStdString();
    Ocorrencia(13, 1, 16, u"2026-03-09"_s);
    b->ToolBar->BotaoGrava->Click();
    EXPECT_NE(b->ToolBar->Estado, 0);
    EXPECT_TRUE(Textos.contains(compensado)) << Textos.join(u"|"_s).toStdString();
    EXPECT_EQ(
        Conta(u"select count(*) from HISTORICOCHEQUE where FK_CONTROLECHEQUE = 1 and FK_STATUSCHEQUE = 9"_s),
        0);
    Respostas = {6};
    b->ToolBar->BotaoCancela->Click();
    ASSERT_EQ(b->ToolBar->Estado, 0);
    // returned elsewhere: the deposit the return follows is not deleted
    Executa(u"delete from HISTORICOCHEQUE where PK = 13"_s);
    Ocorrencia(14, 1, 9, u"2026-03-07"_s);
    ASSERT_TRUE(b->cds()->Locate(u"PK"_s, 11));
    Textos.clear();
    Respostas = {6};
    b->ToolBar->BotaoExclue->Click();
    EXPECT_TRUE(Textos.contains(u"Existem ocorrências posteriores de:\r9 - Primeira Devolução"_s))
        << Textos.join(u"|"_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOCHEQUE where PK = 11"_s), 1);
}

TEST_F(CadHistoricoCheque, SomenteConsultaEscondeEdicao) {
    Cheque(1, 1, u"555"_s, u"2026-03-10"_s, 1, u"2026-03-01"_s);
    auto f = Abre(1, true);
    for (TCustomButton* b :
         {f->ToolBar->BotaoInclue, f->ToolBar->BotaoExclue, f->ToolBar->BotaoGrava, f->ToolBar->BotaoCancela})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    EXPECT_TRUE(f->ToolBar->BotaoPrimeiro->isVisible());
    // another company's cheque is not shown
    Cheque(2, 3, u"666"_s, u"2026-03-10"_s, 1, u"2026-03-01"_s);
    TCadHistoricoCheque outro(nullptr, 2, cenario::kAvulsa, true);
    EXPECT_FALSE(outro.Inicializa(0));
}

} // namespace
