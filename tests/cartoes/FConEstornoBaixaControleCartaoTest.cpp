// The received card batches end to end: the query and the reversal of a batch, opened from the
// menu or on the movement a batch created.
#include "banking/FConEstornoBaixaControleCartao.h"
#include "ApoioCartoes.h"
#include "banking/LibAberturasBanking.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAberturas.h"
#include "framework/LibAmbiente.h"
#include "platform/dataset/Field.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class EstornoCartaoTeste : public CartoesTeste {
protected:
    void SetUp() override {
        CartoesTeste::SetUp();
        // One batch (movement 50, 130,00 on 07/04) received 97,50 (credit) and 32,50 (debit) of
        // administrator 30; movement 51 has no card receipt.
        Executa(
            u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, FK_ADMCARTAOCREDITO, CODIGO, CARTAODEBITOCREDITO, "
            "VALORVENDA, TAXAADMINISTRATIVA, NUMEROPARCELAS, DATALANCAMENTO) values (1, 1, 30, 1, 'C', 100, "
            "2.50, 1, '2026-03-05')"_s);
        Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORPARCELA, "
                "VALORRECEBER, DATAREPASSE) values (11, 1, 1, 100, 97.50, '2026-04-06')"_s);
        Executa(
            u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, FK_ADMCARTAOCREDITO, CODIGO, CARTAODEBITOCREDITO, "
            "VALORVENDA, TAXAADMINISTRATIVA, NUMEROPARCELAS, DATALANCAMENTO) values (2, 1, 30, 2, 'D', 33, "
            "1.50, 1, '2026-03-05')"_s);
        Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORPARCELA, "
                "VALORRECEBER, DATAREPASSE) values (21, 2, 1, 33, 32.50, '2026-03-06')"_s);
        // (the batch is written whole: its movement is the sum of its receipts)
        Executa(
            u"execute block as begin\n"
            "insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DESCRICAOHISTORICO, "
            "DEBITOCREDITO, VALOR, DATAEMISSAO, DATACOMPENSACAO, VINCULADO) values (50, 1, 11, 'Recebimento "
            "REDE', 'C', 130, '2026-04-07', '2026-04-07', 'N');\n"
            "insert into RECEBIMENTOPARCCONTROLECARTAO (PK, FK_MOVTOCONTACORRENTE, FK_PARCELASCONTROLECARTAO, "
            "VALORRECEBIDO) values (61, 50, 11, 97.50);\n"
            "insert into RECEBIMENTOPARCCONTROLECARTAO (PK, FK_MOVTOCONTACORRENTE, FK_PARCELASCONTROLECARTAO, "
            "VALORRECEBIDO) values (62, 50, 21, 32.50);\n"
            "end"_s);
        Executa(
            u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
            "DATAEMISSAO, DATACOMPENSACAO, VINCULADO) values (51, 1, 11, 'C', 5, '2026-04-07', '2026-04-07', "
            "'N')"_s);
    }
    QString Abertos() {
        return Linhas(
                   u"select cast(VALOREMABERTO as varchar(20)) from PARCELASCONTROLECARTAO where PK in (11, 21) order by PK"_s)
            .join(u' ');
    }
};

// Opened on movement 50 (as the bank movement form does): the batch is listed at once, with its
// instalments; "&Exclue" deletes the movement and the database gives 97,50 and 32,50 back.
TEST_F(EstornoCartaoTeste, EstornoPeloMovimento) {
    ASSERT_EQ(Abertos(), u"0.00 0.00"_s);
    TConEstornoBaixaControleCartao f(nullptr, false, 50);
    EXPECT_EQ(f.windowTitle(), u"Exclusão Lotes Recebidos (Controle Cartões)"_s);
    EXPECT_FALSE(f.PanelLista->isEnabled());
    f.show();
    ASSERT_TRUE(f.cdsMovtoCCBaixaControleCartao()->Active()) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(f.PanelLista->isEnabled());
    EXPECT_FALSE(f.PanelFiltros->isEnabled());
    TClientDataSet& l = *f.cdsMovtoCCBaixaControleCartao();
    ASSERT_EQ(l.RecordCount(), 1);
    EXPECT_EQ(l.FieldByName(u"ADMINISTRADORACARTAO"_s)->AsString(), u"REDE CARTOES"_s);
    EXPECT_EQ(f.cdsParcContrCartaoMovCC()->RecordCount(), 2);
    f.cdsParcContrCartaoMovCC()->First();
    EXPECT_EQ(f.cdsParcContrCartaoMovCC()->FieldByName(u"CalcParcela"_s)->AsString(), u"1/1"_s);
    EXPECT_EQ(f.EdAgencia->text(), u"Todas as Contas"_s);
    EXPECT_TRUE(f.BtnExclue->isVisible());
    Fotografa(&f, u"FConEstornoBaixaControleCartao"_s);

    Respostas = {7};
    EXPECT_FALSE(f.Exclue());
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 50"_s), 1);
    Respostas = {6};
    ASSERT_TRUE(f.Exclue()) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(Textos.contains(u"Confirma Exclusão do Lote?"_s));
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 50"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from RECEBIMENTOPARCCONTROLECARTAO"_s), 0);
    EXPECT_EQ(Abertos(), u"97.50 32.50"_s);
    ConfereDinheiro();
}

// In query mode "&Exclue" is not shown and does nothing; the list of the company's batches leaves
// the movement without card receipts out unless it is the one asked for.
TEST_F(EstornoCartaoTeste, ConsultaSemExclusao) {
    TConEstornoBaixaControleCartao f(nullptr, true, 0);
    EXPECT_EQ(f.windowTitle(), u"Consulta Lotes Recebidos (Controle Cartões)"_s);
    f.show();
    EXPECT_FALSE(f.BtnExclue->isVisible());
    EXPECT_FALSE(f.cdsMovtoCCBaixaControleCartao()->Active());
    ASSERT_TRUE(f.Pesquisa());
    EXPECT_EQ(f.cdsMovtoCCBaixaControleCartao()->RecordCount(), 1);
    Respostas = {6};
    EXPECT_FALSE(f.Exclue());
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 50"_s), 1);
    f.Cancela();
    EXPECT_FALSE(f.cdsMovtoCCBaixaControleCartao()->Active());
    EXPECT_TRUE(f.PanelFiltros->isEnabled());
    // by account: the branch and the bank of the account shown, its batches listed
    for (const auto& [conta, lotes] : {std::pair{11, 1}, std::pair{12, 0}}) {
        f.DbLCBContaCorrente->AtribuiChave(conta);
        ASSERT_TRUE(f.Pesquisa());
        EXPECT_EQ(f.EdAgencia->text(), u"0001-CENTRO"_s);
        EXPECT_EQ(f.EdBanco->text(), u"999-TESTE"_s);
        EXPECT_EQ(f.cdsMovtoCCBaixaControleCartao()->RecordCount(), lotes) << conta;
        f.Cancela();
    }

    TConEstornoBaixaControleCartao g(nullptr, true, 51);
    g.show();
    ASSERT_TRUE(g.cdsMovtoCCBaixaControleCartao()->Active());
    EXPECT_EQ(g.cdsMovtoCCBaixaControleCartao()->RecordCount(), 2);
}

// With company 1 selected, a batch of company 2 (on which the user also holds the right) is never
// listed, not even asked for by its key as the bank movement form does, so it cannot be reversed
// from here: the clerk searches and reverses with the mouse, and only company 1's batch goes.
TEST_F(EstornoCartaoTeste, SoLotesDaEmpresaSelecionada) {
    Executa(
        u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO) values (14, 2, 901, "
        "'44444', 'S')"_s);
    Executa(
        u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, FK_ADMCARTAOCREDITO, CODIGO, CARTAODEBITOCREDITO, "
        "VALORVENDA, TAXAADMINISTRATIVA, NUMEROPARCELAS, DATALANCAMENTO) values (3, 2, 30, 3, 'D', 40, 0, 1, "
        "'2026-03-05')"_s);
    Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORPARCELA, "
            "VALORRECEBER, DATAREPASSE) values (31, 3, 1, 40, 40, '2026-03-06')"_s);
    Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DESCRICAOHISTORICO, "
            "DEBITOCREDITO, VALOR, DATAEMISSAO, DATACOMPENSACAO, VINCULADO) values (70, 2, 14, 'Recebimento "
            "FILIAL', 'C', 40, '2026-04-07', '2026-04-07', 'N')"_s);
    Executa(
        u"insert into RECEBIMENTOPARCCONTROLECARTAO (PK, FK_MOVTOCONTACORRENTE, FK_PARCELASCONTROLECARTAO, "
        "VALORRECEBIDO) values (63, 70, 31, 40)"_s);
    const auto lotes = [](TConEstornoBaixaControleCartao& f) {
        QList<int> pks;
        TClientDataSet& l = *f.cdsMovtoCCBaixaControleCartao();
        if (!l.Active()) return pks;
        for (l.First(); !l.Eof(); l.Next())
            pks << l.FieldByName(u"PK"_s)->AsInteger();
        return pks;
    };

    // opened on the other company's movement: nothing of it shows, nothing to reverse
    {
        TConEstornoBaixaControleCartao f(nullptr, false, 70);
        f.show();
        EXPECT_EQ(lotes(f), QList<int>{50}) << Textos.join(u" | "_s).toStdString();
    }
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 70"_s), 1);

    TConEstornoBaixaControleCartao f(nullptr, false, 0);
    f.show();
    QTest::mouseClick(f.BtnPesquisa, Qt::LeftButton);
    ASSERT_EQ(lotes(f), QList<int>{50}) << Textos.join(u" | "_s).toStdString();
    // a listed row that is not of the selected company (the company changed under the list) is
    // not reversed, and nothing is asked
    {
        const int selecionada = Ambiente->PkEmpresa;
        const auto volta = qScopeGuard([selecionada] { Ambiente->PkEmpresa = selecionada; });
        Ambiente->PkEmpresa = 2;
        Textos.clear();
        Respostas = {6};
        QTest::mouseClick(f.BtnExclue, Qt::LeftButton);
        EXPECT_EQ(
            Textos,
            QStringList{u"Lote de outra empresa: não pode ser excluído com esta empresa selecionada."_s});
        EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 50"_s), 1);
    }
    Respostas = {6};
    QTest::mouseClick(f.BtnExclue, Qt::LeftButton);
    EXPECT_TRUE(Textos.contains(u"Confirma Exclusão do Lote?"_s)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 50"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 70"_s), 1);
    EXPECT_EQ(Conta(u"select count(*) from RECEBIMENTOPARCCONTROLECARTAO where PK = 63"_s), 1);
    EXPECT_EQ(
        Linhas(u"select cast(VALOREMABERTO as varchar(20)) from PARCELASCONTROLECARTAO where PK = 31"_s),
        QStringList{u"0.00"_s});
}

// A start date with an empty end date, or after it, stops the search.
TEST_F(EstornoCartaoTeste, DataInicialMaiorQueFinal) {
    TConEstornoBaixaControleCartao f(nullptr, false, 0);
    f.show();
    struct Caso {
        QDate inicial, final_;
        bool pesquisa;
    };
    const Caso casos[] = {{QDate(2026, 4, 1), {}, false},
                          {QDate(2026, 4, 8), QDate(2026, 4, 7), false},
                          {QDate(2026, 4, 7), QDate(2026, 4, 7), true},
                          {{}, {}, true}};
    for (const Caso& c : casos) {
        Textos.clear();
        f.EdDataInicial->SetAsDate(c.inicial.isValid() ? FromQDate(c.inicial) : DataVazia);
        f.EdDataFinal->SetAsDate(c.final_.isValid() ? FromQDate(c.final_) : DataVazia);
        EXPECT_EQ(f.Pesquisa(), c.pesquisa) << c.inicial.toString().toStdString();
        if (!c.pesquisa) {
            EXPECT_TRUE(Textos.contains(u"Data Inicial maior que Data Final"_s));
        }
        f.Cancela();
    }
}

// The opener checks the right on the form also when a bank movement calls it: without it nothing
// is shown and nothing deleted.
TEST_F(EstornoCartaoTeste, OrigemDoMovimentoVerificaDireito) {
    RegistraAberturasBanking();
    EXPECT_EQ(FormDaAbertura(u"AbreConEstornoBaixaControleCartao"_s), u"ConEstornoBaixaControleCartao"_s);
    Direitos = TDireitosToolBar{false, false, false, false, false};
    bool mostrou = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TConEstornoBaixaControleCartao*>(w); f && f->isVisible()) {
                mostrou = true;
                f->reject();
            }
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    ExecutaAbertura(u"AbreConEstornoBaixaControleCartao"_s, nullptr, {0, 50});
    EXPECT_FALSE(mostrou);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 50"_s), 1);
    LimpaAberturas();
}

} // namespace
