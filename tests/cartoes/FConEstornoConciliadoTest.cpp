// A received card batch whose movement is matched to a statement line, in an account whose
// reconciliation is concluded: "&Exclue" + "Sim" deletes nothing and reopens no instalment until the
// reconciliation is undone.
#include "banking/FConEstornoBaixaControleCartao.h"
#include "ApoioCartoes.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class EstornoConciliado : public CartoesTeste {
protected:
    void SetUp() override {
        CartoesTeste::SetUp();
        // sale 1 of 100,00 (97,50 to receive) received by movement 50 of 97,50 on 07/04, which
        // carries statement line FIT-REDE; the account's reconciliation concluded to 30/04
        Executa(
            u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, FK_ADMCARTAOCREDITO, CODIGO, CARTAODEBITOCREDITO, "
            "VALORVENDA, TAXAADMINISTRATIVA, NUMEROPARCELAS, DATALANCAMENTO) values (1, 1, 30, 1, 'C', 100, "
            "2.50, 1, '2026-03-05')"_s);
        Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORPARCELA, "
                "VALORRECEBER, DATAREPASSE) values (11, 1, 1, 100, 97.50, '2026-04-06')"_s);
        Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DESCRICAOHISTORICO, "
                "DEBITOCREDITO, VALOR, DATAEMISSAO, DATACOMPENSACAO, VINCULADO, IDLCTOBANCO) values (50, 1, 11, "
                "'Recebimento REDE', 'C', 97.50, '2026-04-07', '2026-04-07', 'N', 'FIT-REDE')"_s);
        Executa(u"insert into RECEBIMENTOPARCCONTROLECARTAO (PK, FK_MOVTOCONTACORRENTE, FK_PARCELASCONTROLECARTAO, "
                "VALORRECEBIDO) values (61, 50, 11, 97.50)"_s);
        Executa(u"update CONTACORRENTE set CONCILIACAOCONCLUIDA = '2026-04-30' where PK = 11"_s);
    }
    QString Aberto() {
        return Valor(u"select cast(VALOREMABERTO as varchar(20)) from PARCELASCONTROLECARTAO where PK = 11"_s)
            .toString();
    }
    // Lists the batch of movement 50 and presses "&Exclue", answering "Sim".
    void Exclui(TConEstornoBaixaControleCartao& f) {
        Respostas = {6};
        Textos.clear();
        QTest::mouseClick(f.BtnExclue, Qt::LeftButton);
        QApplication::processEvents();
    }
};

TEST_F(EstornoConciliado, LoteConciliadoNaoEEstornado) {
    ASSERT_EQ(Aberto(), u"0.00"_s);
    TConEstornoBaixaControleCartao f(nullptr, false, 50);
    f.show();
    ASSERT_TRUE(f.cdsMovtoCCBaixaControleCartao()->Active()) << Textos.join(u" | "_s).toStdString();
    ASSERT_EQ(f.cdsMovtoCCBaixaControleCartao()->RecordCount(), 1);

    // matched to the statement (the concluded date alone would refuse it too)
    Exclui(f);
    EXPECT_TRUE(Textos.contains(u"Confirma Exclusão do Lote?"_s));
    EXPECT_TRUE(Textos.join(u" | "_s).contains(u"está conciliado com o extrato bancário"_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 50"_s), 1);
    EXPECT_EQ(Conta(u"select count(*) from RECEBIMENTOPARCCONTROLECARTAO where PK = 61"_s), 1);
    EXPECT_EQ(Aberto(), u"0.00"_s);
    ConfereSaldo(11, QDate(2026, 4, 30));

    // the association cancelled, the batch is still inside the concluded reconciliation
    Executa(u"update MOVTOCONTACORRENTE set IDLCTOBANCO = null where PK = 50"_s);
    f.Cancela();
    ASSERT_TRUE(f.Pesquisa());
    Exclui(f);
    EXPECT_TRUE(Textos.join(u" | "_s).contains(
        u"está no período de conciliação concluída da Conta Corrente (até 30/04/2026)"_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 50"_s), 1);
    EXPECT_EQ(Aberto(), u"0.00"_s);

    // the reconciliation taken back before the batch: reversed, the instalment open again
    Executa(u"update CONTACORRENTE set CONCILIACAOCONCLUIDA = '2026-03-31' where PK = 11"_s);
    f.Cancela();
    ASSERT_TRUE(f.Pesquisa());
    Exclui(f);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 50"_s), 0)
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Aberto(), u"97.50"_s);
    ConfereSaldo(11, QDate(2026, 4, 30));
}

} // namespace
