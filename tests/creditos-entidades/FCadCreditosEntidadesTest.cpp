// The entity credits register end to end: each side's names and payment types, a customer's credit
// received by cheque (deposited into its account, one movement) or by card, the operations that
// belong to another origin, the credit of a bank line, the origin of a credit and the openers.
#include "payables/FCadCreditosEntidades.h"
#include "components/CLibDbGrid.h"
#include "ApoioCreditos.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "payables/LibAberturasPayables.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/AplicacaoTeste.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class CadCreditos : public CreditosTeste {
protected:
    std::unique_ptr<TCadCreditosEntidades> Abre(const QString& lado, int pk = 0,
                                                TLinhaBancoCredito linha = {}) {
        auto f = std::make_unique<TCadCreditosEntidades>(nullptr, lado, std::move(linha));
        if (!f->ModoLinhaBanco()) f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        MostraJanela(*f);
        return f;
    }
    // A new customer credit of 250,00 for ALFA CLIENTE, paid by the given type into account 11.
    void NovoCredito(TCadCreditosEntidades& f, int tipo, int conta = 11) {
        f.ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f.ToolBar->Estado, 1);
        TClientDataSet& c = *f.cds();
        c.FieldByName(u"CODIGO")->SetAsInteger(++codigo_);
        c.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 10)));
        c.FieldByName(u"FK_ENTIDADES")->SetAsInteger(301);
        c.FieldByName(u"VALOR")->SetAsCurrency(Currency::FromString(u"250.00").value());
        c.FieldByName(u"DESCRICAO")->SetAsString(u"ADIANTAMENTO DO PEDIDO 77"_s);
        c.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(tipo);
        if (conta) c.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(conta);
    }
    int Grava(TCadCreditosEntidades& f) {
        f.ToolBar->BotaoGrava->Click();
        EXPECT_EQ(f.ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
        return f.cds()->PegaPk();
    }
    // The keys the lookup offers.
    static QList<int> Oferecidos(TCvDbLookupComboBox* c) {
        c->DropDown();
        QList<int> r;
        TClientDataSet* ds = c->DataSetLookup();
        for (ds->First(); ds && !ds->Eof(); ds->Next())
            if (!ds->FieldByName(u"PK")->IsNull()) r << ds->FieldByName(u"PK")->AsInteger();
        c->FechaLista(false);
        std::sort(r.begin(), r.end());
        return r;
    }
    static QString Texto(TClientDataSet& ds, const char16_t* campo) {
        return ds.FieldByName(QString::fromUtf16(campo))->AsCurrency().ToString(QLatin1Char('.'), 2);
    }
    int codigo_ = 100;
};

// Each side has its caption, rights name, entity label, numbering kind and payment types: a
// supplier's credit is paid in cash or by deposit and never shows a cheque or a card.
TEST_F(CadCreditos, CadaLadoComSeusNomesETipos) {
    struct Caso {
        const char* lado;
        const char* titulo;
        const char* nome;
        const char* rotulo;
        const char* numeracao;
        QList<int> tipos;
    };
    const Caso casos[] = {
        {"C", "Créditos de Clientes", "CadCreditosCliente", "Cliente", "CREDITOS CLIENTES", {1, 2, 3, 4, 5}},
        {"F",
         "Créditos com Fornecedores",
         "CadCreditosFornecedor",
         "Fornecedor",
         "CREDITOS FORNECEDORES",
         {1, 5}},
        // any other value is the suppliers' side
        {"X",
         "Créditos com Fornecedores",
         "CadCreditosFornecedor",
         "Fornecedor",
         "CREDITOS FORNECEDORES",
         {1, 5}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lado);
        auto f = Abre(QString::fromLatin1(c.lado));
        EXPECT_TRUE(f->windowTitle().startsWith(QString::fromUtf8(c.titulo)))
            << f->windowTitle().toStdString();
        EXPECT_EQ(f->objectName(), QString::fromLatin1(c.nome));
        EXPECT_EQ(f->ToolBar->objectName(), u"TBarCreditosEntidades"_s);
        EXPECT_EQ(f->ToolBar->TabelaNumeroAutomatica(), QString::fromLatin1(c.numeracao));
        bool rotulo = false;
        for (QLabel* l : f->findChildren<QLabel*>())
            rotulo = rotulo || l->text() == QString::fromLatin1(c.rotulo);
        EXPECT_TRUE(rotulo);
        f->ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f->ToolBar->Estado, 1);
        TClientDataSet& ds = *f->cds();
        EXPECT_EQ(ds.FieldByName(u"FK_EMPRESAS")->AsInteger(), 1);
        EXPECT_EQ(ds.FieldByName(u"CLIENTEFORNECEDOR")->AsString(),
                  QString::fromLatin1(c.lado).replace(u"X"_s, u"F"_s));
        EXPECT_EQ(ds.FieldByName(u"FK_TIPOOPERCREDITOENTIDADE")->AsInteger(), 1);
        EXPECT_EQ(ds.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->AsInteger(), 5);
        EXPECT_EQ(ToQDate(ds.FieldByName(u"DATA")->AsDateTime()), QDate::currentDate());
        EXPECT_EQ(Oferecidos(f->DbLCBTipoPagamento), c.tipos);
        if (c.lado[0] != 'C') {
            // even a cheque typed in never opens a complement on the suppliers' side
            ds.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(2);
            EXPECT_FALSE(f->GBCheque->isVisible());
            EXPECT_FALSE(f->GBCartao->isVisible());
            EXPECT_EQ(f->GBComplemento->title(), u"Complemento:"_s);
        }
        Respostas = {6};
        f->ToolBar->BotaoCancela->Click();
    }
}

// A customer's advance received by cheque into account 11: the cheque with its "Entrada" row
// follows the credit, and the save deposits it into the account (status 8); the money moves once.
TEST_F(CadCreditos, ChequeDoClienteDepositadoUmaSoVez) {
    auto f = Abre(u"C"_s);
    NovoCredito(*f, 2);
    EXPECT_EQ(f->GBComplemento->title(), u"Complemento: Dados do Cheque"_s);
    EXPECT_TRUE(f->GBCheque->isVisible());
    EXPECT_TRUE(f->GBCheque->isEnabled());
    TClientDataSet& ch = *f->cdsControleCheque();
    ASSERT_TRUE(f->cdsControleCheque()->EmEdicao());
    EXPECT_EQ(ch.FieldByName(u"FK_ENTIDADES")->AsInteger(), 301);
    EXPECT_EQ(Texto(ch, u"VALOR"), u"250.00"_s);
    EXPECT_EQ(ch.FieldByName(u"EMITENTE")->AsString(), u"ALFA CLIENTE LTDA"_s);
    EXPECT_EQ(ToQDate(ch.FieldByName(u"DATAPARADEPOSITO")->AsDateTime()), QDate(2026, 3, 10));
    EXPECT_EQ(f->cdsHistoricoCheque()->FieldByName(u"FK_STATUSCHEQUE")->AsInteger(), 1);
    // the credit's date and value reach the cheque
    f->cds()->FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 11)));
    f->cds()->FieldByName(u"VALOR")->SetAsCurrency(Currency::FromString(u"260.00").value());
    EXPECT_EQ(Texto(ch, u"VALOR"), u"260.00"_s);
    EXPECT_EQ(ToQDate(ch.FieldByName(u"DATAEMISSAO")->AsDateTime()), QDate(2026, 3, 11));
    EXPECT_EQ(ToQDate(ch.FieldByName(u"DATAPARADEPOSITO")->AsDateTime()), QDate(2026, 3, 11));
    EXPECT_EQ(ToQDate(f->cdsHistoricoCheque()->FieldByName(u"DATAOCORRENCIA")->AsDateTime()),
              QDate(2026, 3, 11));
    ch.FieldByName(u"FK_BANCOS")->SetAsInteger(901);
    ch.FieldByName(u"CHEQUE")->SetAsString(u"000123"_s);
    Fotografa(f.get(), u"FCadCreditosEntidades"_s);
    const int credito = Grava(*f);
    ASSERT_NE(credito, 0);
    EXPECT_EQ(Valor(u"select SALDO from CREDITOSENTIDADES where PK = %1"_s.arg(credito)).toDouble(), 260.0);
    const int cheque =
        Conta(u"select PK from CONTROLECHEQUE where FK_CREDITOSENTIDADES = %1 and VALOR = 260 and "
              "coalesce(FK_BAIXAPAGARRECEBER, 0) = 0"_s.arg(credito));
    ASSERT_NE(cheque, 0);
    EXPECT_EQ(
        Conta(u"select count(*) from HISTORICOCHEQUE where FK_CONTROLECHEQUE = %1 and FK_STATUSCHEQUE = 1"_s
                  .arg(cheque)),
        1);
    EXPECT_EQ(
        Conta(
            u"select count(*) from HISTORICOCHEQUE where FK_CONTROLECHEQUE = %1 and FK_STATUSCHEQUE = 8 and "
            "FK_CONTACORRENTEDEPOSITO = 11 and DATAOCORRENCIA = '2026-03-11'"_s.arg(cheque)),
        1);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where VALOR = 260"_s), 1);
    // saved again, the deposit row is kept, not added twice
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"ADIANTAMENTO DO PEDIDO 78"_s);
    Grava(*f);
    EXPECT_EQ(
        Conta(u"select count(*) from HISTORICOCHEQUE where FK_CONTROLECHEQUE = %1 and FK_STATUSCHEQUE = 8"_s
                  .arg(cheque)),
        1);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where VALOR = 260"_s), 1);
}

// Deleting an advance takes what it brought along: the cheque deposited into its account (with its
// history and the deposit's movement), or the card sale with its repasse instalments.
TEST_F(CadCreditos, ExclusaoLevaChequeOuCartao) {
    for (const int tipo : {2, 4}) {
        SCOPED_TRACE(tipo);
        auto f = Abre(u"C"_s);
        NovoCredito(*f, tipo, tipo == 2 ? 11 : 0);
        if (tipo == 2) {
            f->cdsControleCheque()->FieldByName(u"FK_BANCOS")->SetAsInteger(901);
            f->cdsControleCheque()->FieldByName(u"CHEQUE")->SetAsString(u"000321"_s);
        } else {
            f->cdsControleCartao()->FieldByName(u"FK_ADMCARTAOCREDITO")->SetAsInteger(30);
        }
        const int credito = Grava(*f);
        ASSERT_NE(credito, 0);
        ASSERT_EQ(
            Conta(u"select count(*) from CONTROLECHEQUE where FK_CREDITOSENTIDADES = %1"_s.arg(credito)) +
                Conta(u"select count(*) from CONTROLECARTAO where FK_CREDITOSENTIDADES = %1"_s.arg(credito)),
            1);
        Respostas = {6};
        Textos.clear();
        f->ToolBar->BotaoExclue->Click();
        EXPECT_EQ(Conta(u"select count(*) from CREDITOSENTIDADES where PK = %1"_s.arg(credito)), 0)
            << Textos.join(u" | "_s).toStdString();
        for (const char* sql :
             {"select count(*) from CONTROLECHEQUE", "select count(*) from HISTORICOCHEQUE",
              "select count(*) from CONTROLECARTAO", "select count(*) from PARCELASCONTROLECARTAO",
              "select count(*) from MOVTOCONTACORRENTE"})
            EXPECT_EQ(Conta(QString::fromLatin1(sql)), 0) << sql;
    }
}

// What is typed on a customer's cheque after the credit's date, value and entity (another emitter,
// a later "Bom Para", an earlier emission) is what the save keeps; Tab through every control of the
// form changes nothing on the way.
TEST_F(CadCreditos, GravaGuardaODigitadoNoCheque) {
    auto f = Abre(u"C"_s);
    NovoCredito(*f, 2, 11);
    TClientDataSet& ch = *f->cdsControleCheque();
    ch.FieldByName(u"FK_BANCOS")->SetAsInteger(901);
    ch.FieldByName(u"CHEQUE")->SetAsString(u"000321"_s);
    ch.FieldByName(u"EMITENTE")->SetAsString(u"BETA COMERCIO"_s);
    ch.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(QDate(2026, 3, 8)));
    ch.FieldByName(u"DATAPARADEPOSITO")->SetAsDateTime(FromQDate(QDate(2026, 4, 10)));
    const auto foto = [&] {
        QStringList r;
        for (const char16_t* n : {u"DATA", u"VALOR", u"FK_TIPOPAGAMENTORECEBIMENTO", u"FK_CONTACORRENTE",
                                  u"FK_TIPOOPERCREDITOENTIDADE", u"FK_ENTIDADES", u"DESCRICAO"})
            r << f->cds()->FieldByName(QString::fromUtf16(n))->AsString();
        for (const char16_t* n : {u"VALOR", u"EMITENTE", u"DATAEMISSAO", u"DATAPARADEPOSITO", u"FK_BANCOS",
                                  u"CHEQUE", u"FK_ENTIDADES"})
            r << ch.FieldByName(QString::fromUtf16(n))->AsString();
        r << QString::number(ch.RecordCount()) << QString::number(f->cdsHistoricoCheque()->RecordCount())
          << QString::number(f->cdsControleCartao()->RecordCount());
        return r.join(u"|"_s);
    };
    const QString antes = foto();
    f->DbEDData->setFocus(Qt::TabFocusReason);
    QStringList visitados;
    for (int i = 0; i < 40 && QApplication::focusWidget(); ++i) {
        visitados << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(foto().toStdString(), antes.toStdString()) << visitados.join(u","_s).toStdString();
    const int credito = Grava(*f);
    EXPECT_EQ(Valor(u"select EMITENTE || '|' || DATAEMISSAO || '|' || DATAPARADEPOSITO || '|' || VALOR from "
                    "CONTROLECHEQUE where FK_CREDITOSENTIDADES = %1"_s.arg(credito))
                  .toString(),
              u"BETA COMERCIO|2026-03-08|2026-04-10|250.00"_s);
    EXPECT_EQ(Valor(u"select list(VALOR) from MOVTOCONTACORRENTE"_s).toString(), u"250.00"_s);
}

// Changing the payment type from cheque to debit card removes the cheque and its history and
// creates a card sale of one instalment, which the administrator's debit terms fill.
TEST_F(CadCreditos, ChequeTrocadoPorCartaoDeDebito) {
    auto f = Abre(u"C"_s);
    NovoCredito(*f, 2, 0);
    ASSERT_TRUE(f->cdsControleCheque()->EmEdicao());
    f->cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(4);
    EXPECT_TRUE(f->cdsControleCheque()->IsEmpty());
    EXPECT_TRUE(f->cdsHistoricoCheque()->IsEmpty());
    EXPECT_EQ(f->GBComplemento->title(), u"Complemento: Dados do Cartão"_s);
    EXPECT_TRUE(f->GBCartao->isVisible());
    EXPECT_FALSE(f->GBCheque->isVisible());
    // no account for a card: the administrator pays
    EXPECT_FALSE(f->DBLCBContaCorrente->isEnabled());
    TClientDataSet& k = *f->cdsControleCartao();
    ASSERT_EQ(k.State(), dsInsert);
    EXPECT_EQ(k.FieldByName(u"NUMEROPARCELAS")->AsInteger(), 1);
    EXPECT_EQ(k.FieldByName(u"PARCPELAADMINISTRADORA")->AsString(), u"N"_s);
    EXPECT_EQ(ToQDate(k.FieldByName(u"DATALANCAMENTO")->AsDateTime()), QDate(2026, 3, 10));
    EXPECT_FALSE(f->DBCBParcPelaAdministradora->isEnabled());
    k.FieldByName(u"FK_ADMCARTAOCREDITO")->SetAsInteger(30);
    EXPECT_EQ(k.FieldByName(u"CARTAODEBITOCREDITO")->AsString(), u"D"_s);
    EXPECT_EQ(Texto(k, u"TAXAADMINISTRATIVA"), u"1.50"_s);
    EXPECT_EQ(Texto(k, u"VALORVENDA"), u"250.00"_s);
    TClientDataSet& p = *f->cdsParcelasControleCartao();
    ASSERT_EQ(p.RecordCount(), 1);
    p.First();
    // 250,00 less 1,50 %: 246,25 to receive the next day
    EXPECT_EQ(Texto(p, u"VALORRECEBER"), u"246.25"_s);
    EXPECT_EQ(ToQDate(p.FieldByName(u"DATAREPASSE")->AsDateTime()), QDate(2026, 3, 11));
    const int credito = Grava(*f);
    EXPECT_EQ(Conta(u"select count(*) from CONTROLECHEQUE where FK_CREDITOSENTIDADES = %1"_s.arg(credito)),
              0);
    EXPECT_EQ(
        Conta(u"select count(*) from CONTROLECARTAO where FK_CREDITOSENTIDADES = %1 and VALORVENDA = 250 and "
              "CARTAODEBITOCREDITO = 'D' and coalesce(FK_BAIXAPAGARRECEBER, 0) = 0"_s.arg(credito)),
        1);
    EXPECT_EQ(Conta(u"select count(*) from PARCELASCONTROLECARTAO P join CONTROLECARTAO C on C.PK = "
                    "P.FK_CONTROLECARTAO where C.FK_CREDITOSENTIDADES = %1 and P.VALORRECEBER = 246.25"_s.arg(
                        credito)),
              1);
}

// The administrators' list shows the rate that applies to the card: the credit rate for the typed
// number of instalments (the first band that covers it), or the debit rate.
TEST_F(CadCreditos, ListaDeAdministradorasComATaxa) {
    Executa(u"update ADMCARTAOCREDITO set FK_GRUPOEMPRESAS = null where PK in (30, 31)"_s);
    for (const char* faixa : {"(901, 30, 1, 2.00)", "(902, 30, 6, 3.50)", "(903, 31, 12, 4.25)"})
        Executa(u"insert into PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, NUMEROPARCELAS, PERCTAXACREDITO) "
                "values "_s +
                QLatin1String(faixa));
    struct Caso {
        int tipo, parcelas;
        QStringList linhas; // code | rate, as the list shows them
    };
    const Caso casos[] = {
        {3, 3, {u"30|3,50"_s, u"31|4,25"_s}},
        {3, 1, {u"30|2,00"_s, u"31|4,25"_s}},
        {4, 1, {u"30|1,50"_s, u"31|"_s}},
    };
    for (const Caso& c : casos) {
        auto f = Abre(u"C"_s);
        NovoCredito(*f, c.tipo, 0);
        TClientDataSet& k = *f->cdsControleCartao();
        ASSERT_TRUE(k.State() == dsInsert || k.State() == dsEdit);
        k.FieldByName(u"NUMEROPARCELAS")->SetAsInteger(c.parcelas);
        f->DBLCBAdmCartao->SetFocus();
        QTest::keyClick(f->DBLCBAdmCartao->Edit(), Qt::Key_Down, Qt::AltModifier);
        TCvDbGrid* g = f->DBLCBAdmCartao->Grade();
        ASSERT_NE(g, nullptr);
        QAbstractItemModel* m = g->model();
        int coluna = -1;
        for (int i = 0; i < m->columnCount(); ++i)
            if (m->headerData(i, Qt::Horizontal).toString() == u"% Taxa"_s) coluna = i;
        ASSERT_GE(coluna, 0);
        QStringList linhas;
        for (int r = 0; r < m->rowCount(); ++r)
            linhas << m->data(m->index(r, 0)).toString().trimmed() + u"|"_s +
                          m->data(m->index(r, coluna)).toString().trimmed();
        linhas.sort();
        EXPECT_EQ(linhas, c.linhas) << c.tipo << " " << c.parcelas;
        f->DBLCBAdmCartao->FechaLista(false);
        Respostas = {6};
        f->ToolBar->BotaoCancela->Click();
    }
}

// Only advances and their refunds are entered here: choosing another operation is refused, and
// empties the account and the complements while it shows.
TEST_F(CadCreditos, SoAdiantamentoEDevolucao) {
    auto f = Abre(u"C"_s);
    NovoCredito(*f, 2);
    f->cds()->FieldByName(u"FK_TIPOOPERCREDITOENTIDADE")->SetAsInteger(2);
    EXPECT_EQ(f->cds()->FieldByName(u"TIPOOPERCREDITO")->AsString(), u"CREDITO EM BAIXA"_s);
    EXPECT_TRUE(f->cds()->FieldByName(u"FK_CONTACORRENTE")->IsNull());
    EXPECT_EQ(f->cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->AsInteger(), 1);
    EXPECT_FALSE(f->DBLCBContaCorrente->isEnabled());
    EXPECT_FALSE(f->DbLCBTipoPagamento->isEnabled());
    EXPECT_TRUE(f->cdsControleCheque()->IsEmpty());
    Textos.clear();
    EXPECT_FALSE(f->TipoOperacaoValido());
    EXPECT_TRUE(Textos.contains(u"Somente podem ser Inseridas, Alteradas ou Excluídas nesta tela\r"
                                "as Operações 1-Adiantamento ou 3-Devolução de Adiantamento"_s))
        << Textos.join(u" | "_s).toStdString();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_EQ(Conta(u"select count(*) from CREDITOSENTIDADES"_s), 0);
    // a refund is accepted, with its account back
    f->cds()->FieldByName(u"FK_TIPOOPERCREDITOENTIDADE")->SetAsInteger(3);
    EXPECT_EQ(f->cds()->FieldByName(u"TIPOOPERCREDITO")->AsString(), u"Devolução de Adiantamento"_s);
    EXPECT_TRUE(f->DBLCBContaCorrente->isEnabled());
    f->cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(5);
    f->cds()->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(11);
    const int credito = Grava(*f);
    EXPECT_EQ(Valor(u"select SALDO from CREDITOSENTIDADES where PK = %1"_s.arg(credito)).toDouble(), -250.0);
}

// A credit written by a settlement (operation 2) is neither changed nor deleted here; the server
// refuses it too when the operation changed after the form read the row.
TEST_F(CadCreditos, CreditoDeOutraOrigemSoLeitura) {
    Credito(901, "C", 301, 2, "2026-03-01", "40.00");
    Credito(902, "C", 301, 1, "2026-03-02", "10.00");
    Executa(u"update CREDITOSENTIDADES set FK_CONTACORRENTE = 11 where PK = 902"_s);
    auto f = Abre(u"C"_s, 901);
    EXPECT_EQ(f->ECOrigem->text(), u"Avulso"_s);
    Textos.clear();
    f->ToolBar->BotaoAltera->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0);
    EXPECT_TRUE(Textos.contains(u"Somente poderá ser alterado pelo Registro de Origem"_s));
    Textos.clear();
    f->ToolBar->BotaoExclue->Click();
    EXPECT_TRUE(Textos.contains(u"Somente poderá ser alterado pelo Registro de Origem"_s));
    EXPECT_EQ(Conta(u"select count(*) from CREDITOSENTIDADES where PK = 901"_s), 1);

    f->ToolBar->PosicionaRegistro(902, true);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    // meanwhile a settlement took the row over
    Executa(u"update CREDITOSENTIDADES set FK_TIPOOPERCREDITOENTIDADE = 2 where PK = 902"_s);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"MUDADO"_s);
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_NE(f->ToolBar->Estado, 0);
    EXPECT_TRUE(Textos.join(u" | "_s).contains(u"Somente poderá ser alterado pelo Registro de Origem"_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Valor(u"select DESCRICAO from CREDITOSENTIDADES where PK = 902"_s).toString(),
              u"CREDITO 902"_s);
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// A save refused by the server gives the cheque's history back as it was: no deposit row is left
// behind for the next try.
TEST_F(CadCreditos, DepositoDesfeitoQuandoAGravacaoFalha) {
    Credito(903, "C", 301, 1, "2026-03-02", "10.00");
    auto f = Abre(u"C"_s, 903);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    f->cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(2);
    f->cds()->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(11);
    f->cdsControleCheque()->FieldByName(u"FK_BANCOS")->SetAsInteger(901);
    f->cdsControleCheque()->FieldByName(u"CHEQUE")->SetAsString(u"000999"_s);
    Executa(u"update CREDITOSENTIDADES set FK_TIPOOPERCREDITOENTIDADE = 2 where PK = 903"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_NE(f->ToolBar->Estado, 0);
    bool deposito = false;
    TClientDataSet& h = *f->cdsHistoricoCheque();
    for (h.First(); !h.Eof(); h.Next())
        deposito = deposito || h.FieldByName(u"FK_STATUSCHEQUE")->AsInteger() == 8;
    EXPECT_FALSE(deposito);
    EXPECT_EQ(Conta(u"select count(*) from CONTROLECHEQUE"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE"_s), 0);
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// The credit of a bank line: inserted at once with the line's date, value, account and text, which
// stay fixed; the save stores the line's identifier (as long as a movement's, 30 characters), returns
// the new credit and closes the form.
TEST_F(CadCreditos, CreditoDeLinhaDoBanco) {
    TLinhaBancoCredito l;
    l.IDLctoBanco = u"FIT-2026-0077-000000000000000X"_s;
    l.ContaCorrente = 11;
    l.DataCompensacao = FromQDate(QDate(2026, 3, 12));
    l.Valor = Currency::FromString(u"480.00").value();
    l.Historico = u"TED RECEBIDA ALFA"_s;
    auto f = Abre(u"C"_s, 0, l);
    ASSERT_EQ(f->ToolBar->Estado, 1);
    TClientDataSet& ds = *f->cds();
    EXPECT_EQ(ToQDate(ds.FieldByName(u"DATA")->AsDateTime()), QDate(2026, 3, 12));
    EXPECT_EQ(Texto(ds, u"VALOR"), u"480.00"_s);
    EXPECT_EQ(ds.FieldByName(u"FK_CONTACORRENTE")->AsInteger(), 11);
    EXPECT_EQ(ds.FieldByName(u"DESCRICAO")->AsString(), u"TED RECEBIDA ALFA"_s);
    EXPECT_EQ(ds.FieldByName(u"IDLCTOBANCO")->AsString(), u"FIT-2026-0077-000000000000000X"_s);
    EXPECT_EQ(f->ECAgencia->text(), u"0001 - CENTRO"_s);
    EXPECT_EQ(f->ECBanco->text(), u"999 - BANCO TESTE"_s);
    for (QWidget* w : std::initializer_list<QWidget*>{f->DbEDData, f->DbENValor, f->DBLCBContaCorrente,
                                                      f->DbLCBTipoPagamento, f->BtnOrigem})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f->DbLCBEntidade->isEnabled());
    ds.FieldByName(u"CODIGO")->SetAsInteger(501);
    ds.FieldByName(u"FK_ENTIDADES")->SetAsInteger(301);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), int(QDialog::Accepted));
    const int novo =
        Conta(u"select PK from CREDITOSENTIDADES where IDLCTOBANCO = 'FIT-2026-0077-000000000000000X' and VALOR = 480 "
              "and DATA = '2026-03-12' and FK_CONTACORRENTE = 11 and CODIGO = 501"_s);
    ASSERT_NE(novo, 0);
    EXPECT_EQ(f->ToolBar->PkRetorno, novo);
}

// "Origem" and its label: a credit of a título opens the título; a loose credit says so.
TEST_F(CadCreditos, OrigemDoCredito) {
    Executa(u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, FK_ENTIDADES, "
            u"DOCUMENTO, "
            "DESCRICAOHISTORICO, VALORORIGINAL, VALORTOTAL) values (950, 1, 'R', '2026-03-01', 301, 'T950', "
            "'TITULO', "
            "10, 10)"_s);
    Credito(904, "C", 301, 2, "2026-03-01", "10.00");
    Executa(u"update CREDITOSENTIDADES set FK_TITULOPAGARRECEBER = 950 where PK = 904"_s);
    Credito(905, "C", 301, 1, "2026-03-02", "10.00");
    QList<QVariantList> titulos;
    RegistraAbertura(u"AbreCadTituloReceber"_s, [&titulos](QWidget*, const QVariantList& a) {
        titulos << a;
        return QVariant();
    });
    auto f = Abre(u"C"_s, 904);
    EXPECT_EQ(f->ECOrigem->text(), u"Crédito em Titulo a Receber"_s);
    f->IrOrigem();
    ASSERT_EQ(titulos.size(), 1);
    EXPECT_EQ(titulos[0].value(0).toInt(), 950);
    f->ToolBar->PosicionaRegistro(905, true);
    EXPECT_EQ(f->ECOrigem->text(), u"Avulso"_s);
    Textos.clear();
    f->IrOrigem();
    EXPECT_TRUE(Textos.contains(u"Lançamento Avulso"_s));
    // "Imprime" opens the credit-entries report selection of the side
    QList<QVariantList> selecoes;
    RegistraAbertura(u"AbreSelRelLancamentosCreditos"_s, [&selecoes](QWidget*, const QVariantList& a) {
        selecoes << a;
        return QVariant();
    });
    f->ToolBar->BotaoImprime->Click();
    ASSERT_EQ(selecoes.size(), 1);
    EXPECT_EQ(selecoes[0].value(0).toString(), u"C"_s);
}

// The openers: the menu's side and zeros open the register on its last credit; the credits query
// hands the side and a key; a bank line's arguments start a new credit.
TEST_F(CadCreditos, Aberturas) {
    RegistraAberturasPayables();
    ASSERT_TRUE(AberturaRegistrada(u"AbreCadCreditosEntidades"_s));
    ASSERT_TRUE(AberturaRegistrada(u"AbreSelRelSaldoCreditosEntidades"_s));
    Credito(906, "F", 302, 1, "2026-03-01", "10.00");
    Credito(907, "C", 301, 1, "2026-03-01", "10.00");
    QStringList vistos;
    const auto abre = [&](const QVariantList& a) {
        QTimer::singleShot(0, [&] {
            if (auto* f = qobject_cast<TCadCreditosEntidades*>(QApplication::activeModalWidget())) {
                vistos << f->objectName() + u":"_s + QString::number(f->cds()->PegaPk()) + u":"_s +
                              QString::number(f->ToolBar->Estado);
                if (f->ToolBar->Estado != 0) {
                    Respostas = {6};
                    f->ToolBar->BotaoCancela->Click();
                }
                f->reject();
            }
        });
        return ExecutaAbertura(u"AbreCadCreditosEntidades"_s, nullptr, a);
    };
    abre({u"F"_s, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    abre({u"C"_s, 907});
    abre({u"C"_s, 0, u"FIT-9"_s, 11, FromQDate(QDate(2026, 3, 1)), 15.5, u"C"_s, u"PIX"_s});
    ASSERT_EQ(vistos.size(), 3);
    EXPECT_EQ(vistos[0], u"CadCreditosFornecedor:906:0"_s);
    EXPECT_EQ(vistos[1], u"CadCreditosCliente:907:0"_s);
    EXPECT_TRUE(vistos[2].startsWith(u"CadCreditosCliente:"_s) && vistos[2].endsWith(u":1"_s))
        << vistos[2].toStdString();
}

} // namespace

namespace {

// The account, the entity and the payment type are required: the save stops at the first
// missing one and nothing is written.
TEST_F(CadCreditos, ChavesObrigatorias) {
    auto f = Abre(u"C"_s);
    NovoCredito(*f, 5, 0);
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_TRUE(Textos.contains(u"Campo de preenchimento Obrigatório."_s))
        << Textos.join(u" | "_s).toStdString();
    f->cds()->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(11);
    f->cds()->FieldByName(u"FK_ENTIDADES")->Clear();
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_TRUE(Textos.contains(u"Campo de preenchimento Obrigatório."_s));
    EXPECT_EQ(Conta(u"select count(*) from CREDITOSENTIDADES"_s), 0);
    f->cds()->FieldByName(u"FK_ENTIDADES")->SetAsInteger(301);
    Grava(*f);
    EXPECT_EQ(Conta(u"select count(*) from CREDITOSENTIDADES where FK_CONTACORRENTE = 11"_s), 1);
}

} // namespace
