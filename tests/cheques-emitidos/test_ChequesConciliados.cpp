// The issued-cheque register typed into as a clerk does: a value copied with a minus sign keeps no
// sign, a cheque whose movement is matched to a statement line (the account's reconciliation
// concluded to 31/03) can be neither changed nor deleted, and a new cheque is offered only the
// company's active accounts.
#include "FixtureEmpresas.h"
#include "banking/FCadCheques.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/AplicacaoTeste.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class ChequesConciliados : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        Executa(u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO, NOMEREDUZIDO) values (901, 999, 'BANCO TESTE', 'T')"_s);
        Executa(u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (901, 901, '0001', 'CENTRO')"_s);
        Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO, NUMEROULTIMOCHEQUE) "
                "values (11, 1, 901, '11111', 'S', 100)"_s);
        Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO, NUMEROULTIMOCHEQUE) "
                "values (12, 1, 901, '22222', 'N', 500)"_s);
        Executa(u"update EMPRESAS set MUNICIPIO = 'CURITIBA' where PK = 1"_s);
    }
    std::unique_ptr<TCadCheques> Abre(int pk) {
        auto f = std::make_unique<TCadCheques>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        MostraJanela(*f);
        return f;
    }
    // Types `texto` into the value as keys, after selecting what it holds, and leaves it with Tab.
    static void DigitaValor(TCadCheques& f, const QString& texto) {
        f.DbENValor->setFocus();
        QApplication::processEvents();
        f.DbENValor->selectAll();
        QTest::keyClicks(f.DbENValor, texto);
        QTest::keyClick(f.DbENValor, Qt::Key_Tab);
        QApplication::processEvents();
    }
    QString Saldo31Marco() {
        return Valor(u"select cast(NSALDO as varchar(20)) from P_SALDOCONTACORRENTE(11, '2026-03-31')"_s).toString();
    }
};

// A cheque of 75,00 whose movement carries statement line FIT-75: changing it to 750,00 or deleting
// it is refused with the reason, and the balance at 31/03 stays -75,00.
TEST_F(ChequesConciliados, ChequeConciliadoNaoMudaNemSaiDoCadastro) {
    Executa(u"insert into COPIACHEQUE (PK, FK_EMPRESAS, FK_CONTACORRENTE, NUMEROCHEQUE, VALOR, DATAEMISSAO, "
            "FAVORECIDO, LOCALIDADE, OBSERVACAO) values (700, 1, 11, 101, 75, '2026-03-20', 'ACME', 'CURITIBA', "
            "'FRETE')"_s);
    Executa(u"update MOVTOCONTACORRENTE set IDLCTOBANCO = 'FIT-75' where FK_COPIACHEQUE = 700"_s);
    Executa(u"update CONTACORRENTE set CONCILIACAOCONCLUIDA = '2026-03-31' where PK = 11"_s);
    ASSERT_EQ(Saldo31Marco(), u"-75.00"_s);
    auto f = Abre(700);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2) << Textos.join(u" | "_s).toStdString();
    DigitaValor(*f, u"750"_s);
    EXPECT_EQ(f->cds()->FieldByName(u"VALOR")->AsCurrency(), Currency(750));
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_NE(f->ToolBar->Estado, 0);
    EXPECT_TRUE(Textos.join(u" | "_s).contains(u"está conciliado com o extrato bancário"_s))
        << Textos.join(u" | "_s).toStdString();
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
    EXPECT_EQ(Valor(u"select cast(VALOR as varchar(20)) from COPIACHEQUE where PK = 700"_s).toString(), u"75.00"_s);

    Textos.clear();
    Respostas = {6};
    f->ToolBar->BotaoExclue->Click();
    EXPECT_TRUE(Textos.join(u" | "_s).contains(u"está conciliado com o extrato bancário"_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from COPIACHEQUE where PK = 700"_s), 1);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_COPIACHEQUE = 700"_s), 1);
    EXPECT_EQ(Saldo31Marco(), u"-75.00"_s);
}

// A new cheque: the account list holds the active account only; "-30000" typed as a statement
// shows it keeps no sign, and the cheque is saved as a debit of 30.000,00.
TEST_F(ChequesConciliados, NovoChequeSemSinalEContaAtiva) {
    auto f = Abre(0);
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->DbLCBContaCorrente->AtribuiChave(11);
    f->ContaEscolhida();
    DigitaValor(*f, u"-30000"_s);
    EXPECT_EQ(f->cds()->FieldByName(u"VALOR")->AsCurrency(), Currency(30000)) << f->DbENValor->text().toStdString();
    f->cds()->FieldByName(u"OBSERVACAO")->SetAsString(u"ALUGUEL"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Valor(u"select cast(VALOR as varchar(20)) || DEBITOCREDITO from MOVTOCONTACORRENTE "
                    "where FK_COPIACHEQUE is not null"_s)
                  .toString(),
              u"30000.00D"_s);

    // the next one: only the active account is offered
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->DbLCBContaCorrente->SetFocus();
    QTest::keyClick(f->DbLCBContaCorrente->Edit(), Qt::Key_Down, Qt::AltModifier);
    QAbstractItemModel* m = f->DbLCBContaCorrente->Grade()->model();
    QStringList contas;
    for (int r = 0; r < m->rowCount(); ++r)
        contas << m->data(m->index(r, 0)).toString().trimmed();
    EXPECT_EQ(contas, QStringList{u"11111"_s});
    f->DbLCBContaCorrente->FechaLista(false);
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

} // namespace
