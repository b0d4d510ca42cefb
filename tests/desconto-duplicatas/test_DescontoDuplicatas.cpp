// Discount of trade bills: a batch's totals to the cent, the bills as status-2 occurrences of their
// instalments (given back their previous status when the batch lets them go), the refusals of the
// register and of the database, the selection that replaces the bill list, and the report
// selection's lines run against its report type.
#include "ApoioTitulos.h"
#include "FixtureEmpresas.h"
#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSelect.h"
#include "payables/FCadDescontoDuplicatas.h"
#include "payables/FSelConDuplicatasDescontadas.h"
#include "payables/FSelTitulosDescontoDuplicatas.h"
#include "payables/LibAberturasPayables.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

Currency Rs(const char* v) {
    return Currency::FromString(QString::fromLatin1(v)).value();
}

TDateTime Dia(int ano, int mes, int dia) {
    return FromQDate(QDate(ano, mes, dia));
}

class DescontoDuplicatas : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        apoiotitulos::TDados d(*cenario_);
        d.Cadastros(); // customers 100 and 101 of MATRIZ, 103 of AVULSA; accounts 1 and 2 of MATRIZ
        Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, FK_GRUPOEMPRESAS, FORNECEDOR) values "
                "(110, 110, 'FOMENTO MERCANTIL SA', 1, 10, 'S')"_s);
        // receivables of MATRIZ: 1000.00 and 500.00 issued on 01/03, 1333.33 issued on 20/03
        d.Titulo(401, 1, "R", QDate(2026, 3, 1));
        d.Parcela(501, 401, 1, QDate(2026, 4, 1), u"1000.00"_s);
        d.Parcela(502, 401, 2, QDate(2026, 5, 1), u"500.00"_s);
        d.Titulo(402, 1, "R", QDate(2026, 3, 20), 101);
        d.Parcela(503, 402, 1, QDate(2026, 4, 20), u"1333.33"_s);
        // neither a payable of MATRIZ nor a receivable of AVULSA can be discounted by MATRIZ
        d.Titulo(403, 1, "P", QDate(2026, 3, 1));
        d.Parcela(504, 403, 1, QDate(2026, 4, 1), u"700.00"_s);
        d.Titulo(404, 3, "R", QDate(2026, 3, 1), 103);
        d.Parcela(505, 404, 1, QDate(2026, 4, 1), u"800.00"_s);
        Executa(u"update TITULOPAGARRECEBER set FK_TIPODOCUMENTO = null"_s);
    }
    void TearDown() override {
        LimpaAberturas();
        EmpresasTeste::TearDown();
    }

    std::unique_ptr<TCadDescontoDuplicatas> Abre(int pk = 0) {
        auto f = std::make_unique<TCadDescontoDuplicatas>(nullptr);
        EXPECT_TRUE(f->Inicializa(pk));
        f->ToolBar->InclusaoEmLote = false; // a saved batch would open the next one
        f->show();
        return f;
    }
    // A new batch of code `codigo` dated `data` into account 1, left in insert.
    void NovoLote(TCadDescontoDuplicatas& f, int codigo, TDateTime data = Dia(2026, 3, 25)) {
        f.ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f.ToolBar->Estado, 1);
        TClientDataSet& ds = *f.cds();
        ds.FieldByName(u"CODIGO")->SetAsInteger(codigo);
        ds.FieldByName(u"DATA")->SetAsDateTime(data);
        ds.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
        ds.FieldByName(u"FK_ENTIDADES")->SetAsInteger(110);
    }
    // The bills of the selection marked by key (the others unmarked), confirmed into the batch.
    static void Seleciona(TCadDescontoDuplicatas& f, const QList<int>& parcelas) {
        TSelTitulosDescontoDuplicatas s(&f, f.cdsParcPagarReceber());
        ASSERT_TRUE(s.Pesquisa());
        TClientDataSet& ds = *s.cdsTitulos();
        s.MarcaTodos(false);
        for (ds.First(); !ds.Eof(); ds.Next())
            if (parcelas.contains(ds.FieldByName(u"PK")->AsInteger())) s.AlternaMarca();
        s.Confirma();
        f.RecalculaTotais();
    }
    static QList<int> Parcelas(TClientDataSet& ds) {
        QList<int> l;
        for (ds.First(); !ds.Eof(); ds.Next())
            l.append(ds.FieldByName(u"FK_PARCPAGARRECEBER")->AsInteger());
        std::sort(l.begin(), l.end());
        return l;
    }
    int Status(int parcela) {
        return Valor(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(%1)"_s.arg(parcela)).toInt();
    }
    static Currency Campo(TClientDataSet& ds, const char16_t* nome) {
        return ds.FieldByName(QString::fromUtf16(nome))->AsCurrency();
    }
    // Every saved batch adds up: bills = discount + expenses + received.
    void ConfereConservacao() {
        EXPECT_EQ(Conta(u"select count(*) from DESCONTODUPLICATAS where VALORDUPLICATAS <> "
                        "VALORDESCONTADO + DESPESASBANCARIAS + VALORRECEBIDO"_s),
                  0);
        EXPECT_EQ(
            Conta(
                u"select count(*) from DESCONTODUPLICATAS D where VALORDUPLICATAS <> (select "
                "coalesce(sum(P.VALORTOTAL), 0) from HISTORICOPARCPAGARRECEBER H join PARCPAGARRECEBER P on "
                "P.PK = H.FK_PARCPAGARRECEBER where H.FK_DESCONTODUPLICATAS = D.PK)"_s),
            0);
    }
};

// 1000.00 + 500.00 at 2,5 % with 10.00 of expenses: 37.50 discounted, 1452.50 received. The bills
// become status-2 occurrences dated the batch, and no bank movement is created.
TEST_F(DescontoDuplicatas, LoteDe1500ComTaxaEDespesas) {
    auto f = Abre();
    NovoLote(*f, 1);
    TClientDataSet& ds = *f->cds();
    EXPECT_EQ(ds.FieldByName(u"FK_EMPRESAS")->AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName(u"DESCRICAOHISTORICO")->AsString(), u"DUPLICATAS DESCONTADAS"_s);
    ds.FieldByName(u"TAXADESCONTO")->SetAsCurrency(Rs("2.5"));
    ds.FieldByName(u"DESPESASBANCARIAS")->SetAsCurrency(Rs("10.00"));
    Seleciona(*f, {501, 502});
    EXPECT_EQ(Parcelas(*f->cdsParcPagarReceber()), (QList<int>{501, 502}));
    EXPECT_EQ(Campo(ds, u"VALORDUPLICATAS"), Rs("1500.00"));
    EXPECT_EQ(Campo(ds, u"VALORDESCONTADO"), Rs("37.50"));
    EXPECT_EQ(Campo(ds, u"VALORRECEBIDO"), Rs("1452.50"));
    Fotografa(f.get(), u"FCadDescontoDuplicatas"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0);
    EXPECT_EQ(Conta(u"select count(*) from DESCONTODUPLICATAS where CODIGO = 1 and FK_EMPRESAS = 1 and "
                    "VALORDUPLICATAS = 1500 and VALORDESCONTADO = 37.5 and VALORRECEBIDO = 1452.5"_s),
              1);
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOPARCPAGARRECEBER where FK_STATUSPARCPAGARRECEBER = 2 and "
                    "DATA = '2026-03-25' and FK_DESCONTODUPLICATAS is not null"_s),
              2);
    EXPECT_EQ(Status(501), 2);
    EXPECT_EQ(Status(502), 2);
    // the bank's credit is entered by hand: the batch moves no money
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE"_s), 0);
    // read back, the bills show their current status
    ASSERT_TRUE(f->cdsParcPagarReceber()->Active());
    f->cdsParcPagarReceber()->First();
    EXPECT_EQ(f->cdsParcPagarReceber()->FieldByName(u"STATUSATUAL")->AsString(), u"Duplicata Descontada"_s);
    ConfereConservacao();
}

// The discount is rounded to the cent before the amount received: 2,5 % of 1333.33 is 33.33 and
// the three parts give back the bills exactly.
TEST_F(DescontoDuplicatas, DescontoArredondadoAntesDoRecebido) {
    struct Caso {
        const char* despesas;
        const char* descontado;
        const char* recebido;
    };
    const Caso casos[] = {{"0", "33.33", "1300.00"}, {"12.40", "33.33", "1287.60"}};
    int codigo = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.despesas);
        Executa(u"delete from HISTORICOPARCPAGARRECEBER where FK_DESCONTODUPLICATAS is not null"_s);
        Executa(u"delete from DESCONTODUPLICATAS"_s);
        auto f = Abre();
        NovoLote(*f, codigo++);
        TClientDataSet& ds = *f->cds();
        ds.FieldByName(u"TAXADESCONTO")->SetAsCurrency(Rs("2.5"));
        ds.FieldByName(u"DESPESASBANCARIAS")->SetAsCurrency(Rs(c.despesas));
        Seleciona(*f, {503});
        EXPECT_EQ(Campo(ds, u"VALORDUPLICATAS"), Rs("1333.33"));
        EXPECT_EQ(Campo(ds, u"VALORDESCONTADO"), Rs(c.descontado));
        EXPECT_EQ(Campo(ds, u"VALORRECEBIDO"), Rs(c.recebido));
        f->ToolBar->BotaoGrava->Click();
        EXPECT_EQ(f->ToolBar->Estado, 0);
        ConfereConservacao();
    }
}

// A discount typed over is kept while the expenses change (only the amount received follows) and
// is computed again when the rate changes.
TEST_F(DescontoDuplicatas, DescontoDigitadoMantidoAteATaxaMudar) {
    auto f = Abre();
    NovoLote(*f, 1);
    TClientDataSet& ds = *f->cds();
    ds.FieldByName(u"TAXADESCONTO")->SetAsCurrency(Rs("2.5"));
    Seleciona(*f, {501, 502});
    ds.FieldByName(u"VALORDESCONTADO")->SetAsCurrency(Rs("40.00"));
    EXPECT_EQ(Campo(ds, u"VALORRECEBIDO"), Rs("1460.00"));
    ds.FieldByName(u"DESPESASBANCARIAS")->SetAsCurrency(Rs("10.00"));
    EXPECT_EQ(Campo(ds, u"VALORDESCONTADO"), Rs("40.00"));
    EXPECT_EQ(Campo(ds, u"VALORRECEBIDO"), Rs("1450.00"));
    ds.FieldByName(u"TAXADESCONTO")->SetAsCurrency(Rs("3"));
    EXPECT_EQ(Campo(ds, u"VALORDESCONTADO"), Rs("45.00"));
    EXPECT_EQ(Campo(ds, u"VALORRECEBIDO"), Rs("1445.00"));
    f->ToolBar->BotaoGrava->Click();
    ConfereConservacao();
}

// A discount typed by hand over a batch whose rate was left empty: the focus passing through the
// rate edit (in and out, twice, nothing typed) keeps it; typing a rate works it out again.
TEST_F(DescontoDuplicatas, FocoQuePassaPelaTaxaMantemODescontoDigitado) {
    auto f = Abre();
    NovoLote(*f, 1);
    Seleciona(*f, {501, 502});
    MostraJanela(*f); // focus events reach the edits
    TClientDataSet& ds = *f->cds();
    ASSERT_TRUE(ds.FieldByName(u"TAXADESCONTO")->IsNull());
    const auto digita = [](QLineEdit* e, const QString& texto) {
        e->setFocus();
        QApplication::processEvents();
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
    };
    digita(f->DbENValorDescontado, u"40"_s);
    EXPECT_EQ(Campo(ds, u"VALORDESCONTADO"), Rs("40.00"));
    EXPECT_EQ(Campo(ds, u"VALORRECEBIDO"), Rs("1460.00"));
    for (int visita = 1; visita <= 2; ++visita) {
        f->DbENTaxaDesconto->setFocus();
        QApplication::processEvents();
        QTest::keyClick(f->DbENTaxaDesconto, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(Campo(ds, u"VALORDESCONTADO"), Rs("40.00")) << visita;
        EXPECT_EQ(Campo(ds, u"VALORRECEBIDO"), Rs("1460.00")) << visita;
    }
    digita(f->DbENTaxaDesconto, u"2,5"_s);
    EXPECT_EQ(Campo(ds, u"VALORDESCONTADO"), Rs("37.50"));
    EXPECT_EQ(Campo(ds, u"VALORRECEBIDO"), Rs("1462.50"));
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    ConfereConservacao();
}

// Choosing again replaces the list: the batch's own bills are no longer open and are not offered,
// the marked instalments take their place and the bills let go are open again.
TEST_F(DescontoDuplicatas, SelecaoSubstituiALista) {
    auto f = Abre();
    NovoLote(*f, 1);
    Seleciona(*f, {501, 502});
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(Status(501), 2);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    {
        TSelTitulosDescontoDuplicatas s(f.get(), f->cdsParcPagarReceber());
        EXPECT_EQ(s.windowTitle(), u"Selecao de Títulos"_s);
        ASSERT_TRUE(s.Pesquisa());
        // only the open receivables of MATRIZ
        QList<int> oferecidas;
        TClientDataSet& ds = *s.cdsTitulos();
        for (ds.First(); !ds.Eof(); ds.Next())
            oferecidas.append(ds.FieldByName(u"PK")->AsInteger());
        EXPECT_EQ(oferecidas, QList<int>{503});
        Fotografa(&s, u"FSelTitulosDescontoDuplicatas"_s);
    }
    Seleciona(*f, {503});
    EXPECT_EQ(Parcelas(*f->cdsParcPagarReceber()), QList<int>{503});
    EXPECT_EQ(Campo(*f->cds(), u"VALORDUPLICATAS"), Rs("1333.33"));
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0);
    EXPECT_EQ(Status(501), 1);
    EXPECT_EQ(Status(502), 1);
    EXPECT_EQ(Status(503), 2);
    ConfereConservacao();
}

// The selection's filters: due dates bound the list, the end of a range waits for its start.
TEST_F(DescontoDuplicatas, FiltrosDaSelecao) {
    auto f = Abre();
    NovoLote(*f, 1);
    TSelTitulosDescontoDuplicatas s(f.get(), f->cdsParcPagarReceber());
    EXPECT_FALSE(s.EdVencimentoFinal->isEnabled());
    s.EdVencimentoInicial->SetAsDate(Dia(2026, 4, 10));
    EXPECT_TRUE(s.EdVencimentoFinal->isEnabled());
    s.EdVencimentoFinal->SetAsDate(Dia(2026, 4, 30));
    ASSERT_TRUE(s.Pesquisa());
    QList<int> l;
    for (s.cdsTitulos()->First(); !s.cdsTitulos()->Eof(); s.cdsTitulos()->Next())
        l.append(s.cdsTitulos()->FieldByName(u"PK")->AsInteger());
    EXPECT_EQ(l, QList<int>{503});
    s.MarcaTodos(true);
    EXPECT_EQ(s.Quantidade(), 1);
    EXPECT_EQ(s.ValorMarcado(), Rs("1333.33"));
    // emptying the start empties and locks the end
    s.EdVencimentoInicial->SetAsDate(TDateTime(0));
    EXPECT_FALSE(s.EdVencimentoFinal->isEnabled());
    EXPECT_EQ(s.EdVencimentoFinal->AsDate(), TDateTime(0));
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// A bill whose instalment moved on past "Duplicata Descontada" can be neither changed nor removed,
// and its batch cannot be deleted; the other bills keep their status 2.
TEST_F(DescontoDuplicatas, TituloAlemDoStatus2BloqueiaExclusao) {
    auto f = Abre();
    NovoLote(*f, 1);
    Seleciona(*f, {501, 502});
    f->ToolBar->BotaoGrava->Click();
    apoiotitulos::TDados(*cenario_).Ocorrencia(9001, 501, 3, QDate(2026, 4, 2)); // returned by the bank
    const int lote = f->cds()->PegaPk();
    Textos.clear();
    f->ToolBar->BotaoExclue->Click();
    EXPECT_TRUE(Textos.contains(
        u"Todos os Títulos devem ter o Status de \"Duplicata Descontada\" para realizar esta operação."_s));
    EXPECT_EQ(Conta(u"select count(*) from DESCONTODUPLICATAS where PK = %1"_s.arg(lote)), 1);
    EXPECT_EQ(Status(502), 2);

    f->ToolBar->BotaoAltera->Click();
    TClientDataSet& d = *f->cdsParcPagarReceber();
    ASSERT_TRUE(d.Locate(u"FK_PARCPAGARRECEBER"_s, 501));
    Textos.clear();
    f->TBarTitulos->BotaoExclue->Click();
    EXPECT_TRUE(Textos.contains(
        u"O Título deve ter o Status de \"Duplicata Descontada\" para realizar esta operação."_s));
    EXPECT_EQ(Parcelas(d), (QList<int>{501, 502}));
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// A bill that moved on after it was discounted (the bank returned it) keeps its batch: the form
// refuses to delete the batch, and the database refuses the bill's row sent alone over the wire by
// a user of the register (a packet the form never sends), with the register's message.
TEST_F(DescontoDuplicatas, DuplicataQueSeguiuNaoSaiDoLote) {
    {
        auto f = Abre();
        NovoLote(*f, 1);
        Seleciona(*f, {501, 502});
        f->ToolBar->BotaoGrava->Click();
        ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    }
    const int lote = Conta(u"select PK from DESCONTODUPLICATAS where CODIGO = 1"_s);
    apoiotitulos::TDados(*cenario_).Ocorrencia(9001, 501, 3, QDate(2026, 4, 2)); // returned by the bank
    {
        auto f = Abre(lote);
        Textos.clear();
        Respostas = {6, 6};
        f->ToolBar->BotaoExclue->Click();
        EXPECT_TRUE(Textos.join(u" | "_s).contains(
            u"Todos os Títulos devem ter o Status de \"Duplicata Descontada\" para realizar esta operação."_s))
            << Textos.join(u" | "_s).toStdString();
    }
    auto s = cenario_->EntraMaria(u"DMCadDescontoDuplicatas"_s, u"dspCadDescontoDuplicatas"_s);
    TClientDataSet ds(u"cdsDescontoDuplicatas"_s), bills(u"cdsParcPagarReceber"_s);
    cenario::TCenarioEmpresas::Abre(*s->prov, ds, {{u"FK_Empresas", 1}, {u"TipoSelect", 3}, {u"PK", lote}});
    ASSERT_EQ(ds.RecordCount(), 1);
    bills.SetDataSetField(ds.FieldByName(u"QParcPagarReceber"));
    ASSERT_TRUE(bills.Locate(u"FK_PARCPAGARRECEBER"_s, 501));
    bills.Delete();
    // the batch's sums as they would be without the bill
    ds.Edit();
    ds.FieldByName(u"VALORDUPLICATAS")->SetAsCurrency(Rs("500.00"));
    ds.FieldByName(u"VALORRECEBIDO")
        ->SetAsCurrency(Rs("500.00") - Campo(ds, u"VALORDESCONTADO") - Campo(ds, u"DESPESASBANCARIAS"));
    ds.Post();
    QString recusa;
    try {
        const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
        if (r.ErrorCount > 0) recusa = r.Errors[0].Message;
    } catch (const std::exception& e) {
        recusa = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(recusa.contains(
        u"O Título deve ter o Status de \"Duplicata Descontada\" para realizar esta operação."_s))
        << recusa.toStdString();
    EXPECT_EQ(Conta(u"select count(*) from DESCONTODUPLICATAS where PK = %1"_s.arg(lote)), 1);
    EXPECT_EQ(
        Conta(u"select count(*) from HISTORICOPARCPAGARRECEBER where FK_DESCONTODUPLICATAS = %1"_s.arg(lote)),
        2);
}

// Deleting a batch takes its bills with it: each instalment is back at its previous status.
TEST_F(DescontoDuplicatas, ExcluirLoteDevolveStatusAnterior) {
    auto f = Abre();
    NovoLote(*f, 1);
    Seleciona(*f, {501, 502});
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(Status(501), 2);
    Respostas = {6};
    f->ToolBar->BotaoExclue->Click();
    EXPECT_EQ(Conta(u"select count(*) from DESCONTODUPLICATAS"_s), 0);
    EXPECT_EQ(
        Conta(u"select count(*) from HISTORICOPARCPAGARRECEBER where FK_DESCONTODUPLICATAS is not null"_s),
        0);
    EXPECT_EQ(Status(501), 1);
    EXPECT_EQ(Status(502), 1);
}

// A título issued after the batch date is refused when its bill is chosen and when the batch is
// saved; a new batch date takes the bills dated the old one along.
TEST_F(DescontoDuplicatas, EmissaoEDataDoLote) {
    auto f = Abre();
    NovoLote(*f, 1, Dia(2026, 3, 25));
    Seleciona(*f, {501, 503});
    TClientDataSet& d = *f->cdsParcPagarReceber();
    for (d.First(); !d.Eof(); d.Next())
        EXPECT_EQ(d.FieldByName(u"DATA")->AsDateTime(), Dia(2026, 3, 25));
    // the batch moved to 15/03: the bills follow, and 503 (issued 20/03) is refused at the save
    f->cds()->FieldByName(u"DATA")->SetAsDateTime(Dia(2026, 3, 15));
    for (d.First(); !d.Eof(); d.Next())
        EXPECT_EQ(d.FieldByName(u"DATA")->AsDateTime(), Dia(2026, 3, 15));
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_TRUE(Textos.contains(u"Data da Emissao do Título maior que do Desconto."_s));
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_EQ(Conta(u"select count(*) from DESCONTODUPLICATAS"_s), 0);

    // by hand: the instalment chosen fills its row and is checked against the batch date
    ASSERT_TRUE(d.Locate(u"FK_PARCPAGARRECEBER"_s, 503));
    EXPECT_EQ(Campo(*f->cds(), u"VALORDUPLICATAS"), Rs("2333.33"));
    f->TBarTitulos->BotaoExclue->Click();
    EXPECT_EQ(Parcelas(d), QList<int>{501});
    EXPECT_EQ(Campo(*f->cds(), u"VALORDUPLICATAS"), Rs("1000.00"));
    f->TBarTitulos->BotaoInclue->Click();
    ASSERT_TRUE(d.State() == dsInsert);
    EXPECT_EQ(d.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->AsInteger(), 2);
    EXPECT_EQ(d.FieldByName(u"DATA")->AsDateTime(), Dia(2026, 3, 15));
    d.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(503);
    EXPECT_EQ(d.FieldByName(u"NOME")->AsString(), u"BETA SA"_s);
    EXPECT_EQ(d.FieldByName(u"VALORTOTAL")->AsCurrency(), Rs("1333.33"));
    EXPECT_EQ(d.FieldByName(u"STATUSATUAL")->AsString(), u"Em Aberto"_s);
    Textos.clear();
    EXPECT_FALSE(f->EmissaoValida());
    EXPECT_TRUE(Textos.contains(u"Data da Emissao do Título maior que do Desconto."_s));
    d.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(502);
    EXPECT_TRUE(f->EmissaoValida());
    f->TBarTitulos->BotaoGrava->Click();
    // the detail toolbar goes on to a new row: left unused
    if (d.State() == dsInsert) f->TBarTitulos->BotaoCancela->Click();
    EXPECT_EQ(Parcelas(d), (QList<int>{501, 502}));
    EXPECT_EQ(Campo(*f->cds(), u"VALORDUPLICATAS"), Rs("1500.00"));
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0);
    EXPECT_EQ(
        Conta(u"select count(*) from HISTORICOPARCPAGARRECEBER where FK_DESCONTODUPLICATAS is not null and "
              "DATA = '2026-03-15'"_s),
        2);
    ConfereConservacao();
}

// The bills offered by the título lookup show their value as money ("1.333,33").
TEST_F(DescontoDuplicatas, ListaDeTitulosComValorFormatado) {
    auto f = Abre();
    MostraJanela(*f);
    NovoLote(*f, 1, Dia(2026, 3, 25));
    f->TBarTitulos->BotaoInclue->Click();
    f->DBLCBTitulo->SetFocus();
    QTest::keyClick(f->DBLCBTitulo->Edit(), Qt::Key_Down, Qt::AltModifier);
    QAbstractItemModel* m = f->DBLCBTitulo->Grade()->model();
    const int coluna = 3; // document, number, due date, value, customer
    ASSERT_GT(m->columnCount(), coluna);
    QStringList valores;
    for (int r = 0; r < m->rowCount(); ++r)
        valores << m->data(m->index(r, coluna)).toString().trimmed();
    valores.sort();
    EXPECT_EQ(valores, (QStringList{u"1.000,00"_s, u"1.333,33"_s, u"500,00"_s}));
    f->DBLCBTitulo->FechaLista(false);
    Respostas = {6, 6};
    f->TBarTitulos->BotaoCancela->Click();
    f->ToolBar->BotaoCancela->Click();
}

// A code or a bank batch number of another batch of the company is refused by the form and by the
// database.
TEST_F(DescontoDuplicatas, CodigoELoteUnicosNaEmpresa) {
    Executa(
        u"insert into DESCONTODUPLICATAS (PK, FK_EMPRESAS, CODIGO, DATA, NUMEROLOTEBANCO, VALORDUPLICATAS, "
        "VALORDESCONTADO, DESPESASBANCARIAS, VALORRECEBIDO) values (801, 1, 7, '2026-03-01', 'L-77', 0, 0, 0, 0)"_s);
    auto f = Abre();
    NovoLote(*f, 8);
    f->DbENCodigo->setText(u"7"_s);
    Textos.clear();
    EXPECT_FALSE(f->CodigoValido());
    EXPECT_TRUE(Textos.contains(u"Código já existe"_s));
    f->DbENCodigo->setText(u"8"_s);
    EXPECT_TRUE(f->CodigoValido());
    f->DbECNumeroLoteBanco->setText(u"L-77"_s);
    Textos.clear();
    EXPECT_FALSE(f->LoteValido());
    EXPECT_TRUE(Textos.contains(u"Lote já existe"_s));
    f->DbECNumeroLoteBanco->setText(u"L-78"_s);
    EXPECT_TRUE(f->LoteValido());
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
    // the batch's own code and number are no repetition
    f->ToolBar->PosicionaRegistro(801, true);
    f->ToolBar->BotaoAltera->Click();
    EXPECT_TRUE(f->CodigoValido());
    EXPECT_TRUE(f->LoteValido());
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();

    EXPECT_ANY_THROW(
        Executa(u"insert into DESCONTODUPLICATAS (PK, FK_EMPRESAS, CODIGO) values (802, 1, 7)"_s));
    EXPECT_ANY_THROW(Executa(
        u"insert into DESCONTODUPLICATAS (PK, FK_EMPRESAS, CODIGO, NUMEROLOTEBANCO) values (803, 1, 9, 'L-77')"_s));
    // another company has codes and numbers of its own; an empty number repeats freely
    Executa(
        u"insert into DESCONTODUPLICATAS (PK, FK_EMPRESAS, CODIGO, NUMEROLOTEBANCO) values (804, 3, 7, 'L-77')"_s);
    Executa(
        u"insert into DESCONTODUPLICATAS (PK, FK_EMPRESAS, CODIGO, NUMEROLOTEBANCO) values (805, 1, 10, '')"_s);
    Executa(
        u"insert into DESCONTODUPLICATAS (PK, FK_EMPRESAS, CODIGO, NUMEROLOTEBANCO) values (806, 1, 11, '')"_s);
}

// The database takes a bill only for an open receivable instalment of the batch's company: a bill
// of another batch, a payable, another company's receivable, or a status other than 2 is refused.
TEST_F(DescontoDuplicatas, BancoAceitaSoDuplicataEmAbertoDaEmpresa) {
    Executa(
        u"insert into DESCONTODUPLICATAS (PK, FK_EMPRESAS, CODIGO, DATA) values (801, 1, 1, '2026-03-25')"_s);
    Executa(
        u"insert into DESCONTODUPLICATAS (PK, FK_EMPRESAS, CODIGO, DATA) values (802, 1, 2, '2026-03-26')"_s);
    const auto linha = [&](int pk, int parcela, int lote, int status = 2) {
        Executa(u"insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, "
                u"DATA, "
                "FK_DESCONTODUPLICATAS) values (%1, %2, %3, '2026-03-25', %4)"_s.arg(pk)
                    .arg(parcela)
                    .arg(status)
                    .arg(lote));
    };
    linha(9001, 501, 801);
    EXPECT_ANY_THROW(linha(9002, 501, 802)); // already discounted in the first batch
    EXPECT_ANY_THROW(linha(9003, 504, 801)); // a payable
    EXPECT_ANY_THROW(linha(9004, 505, 801)); // AVULSA's receivable
    EXPECT_ANY_THROW(linha(9005, 502, 801, 4));
    // within its own batch a bill may be written again (the list replaced in one save)
    linha(9006, 501, 801);
    Executa(u"delete from HISTORICOPARCPAGARRECEBER where PK in (9001, 9006)"_s);
    linha(9007, 501, 802);
    EXPECT_EQ(Status(501), 2);
}

// The menu's opener and the history's drill-down open the batch on its key.
TEST_F(DescontoDuplicatas, AberturaPelaChave) {
    RegistraAberturasPayables();
    ASSERT_TRUE(AberturaRegistrada(u"AbreCadDescontoDuplicatas"_s));
    ASSERT_TRUE(AberturaRegistrada(u"AbreSelConDuplicatasDescontadas"_s));
    EXPECT_EQ(FormDaAbertura(u"AbreCadDescontoDuplicatas"_s), u"CadDescontoDuplicatas"_s);
    Executa(
        u"insert into DESCONTODUPLICATAS (PK, FK_EMPRESAS, CODIGO, DATA) values (801, 1, 1, '2026-03-25')"_s);
    Executa(
        u"insert into DESCONTODUPLICATAS (PK, FK_EMPRESAS, CODIGO, DATA) values (802, 1, 2, '2026-03-26')"_s);
    QList<int> vistos;
    const auto abre = [&](const QVariantList& a) {
        QTimer::singleShot(0, [&] {
            if (auto* f = qobject_cast<TCadDescontoDuplicatas*>(QApplication::activeModalWidget())) {
                vistos << f->cds()->PegaPk();
                f->reject();
            }
        });
        ExecutaAbertura(u"AbreCadDescontoDuplicatas"_s, nullptr, a);
    };
    abre({801});
    abre({0});
    EXPECT_EQ(vistos, (QList<int>{801, 802}));
}

// The report selection hands its lines in order, keys from chosen rows only, the title as the
// system composes it; the report type takes the lines and picks the discounted bills.
TEST_F(DescontoDuplicatas, SelecaoDoRelatorio) {
    {
        auto f = Abre();
        NovoLote(*f, 1, Dia(2026, 3, 25));
        Seleciona(*f, {501, 502});
        f->ToolBar->BotaoGrava->Click();
    }
    // 502 settled: nothing left open
    Executa(u"update PARCPAGARRECEBER set VALOREMABERTOPARCELA = 0 where PK = 502"_s);
    Executa(
        u"insert into LAYOUTSCUSTOMIZADOS (PK, FK_SELECTSRELATORIOS, CODIGO, DESCRICAO, FLAGSISTEMA) values "
        "(7701, 111, 1, 'DESCONTADAS', 'N')"_s);
    TSelConDuplicatasDescontadas s(nullptr);
    s.show();
    EXPECT_EQ(s.windowTitle(), u"Relatório de Duplicatas Descontadas"_s);
    EXPECT_TRUE(s.CBConsolidado->isVisible()); // MATRIZ belongs to a group
    EXPECT_EQ(s.Variaveis(),
              (QStringList{u"iFK_Empresas=1"_s, u"iFK_GrupoEmpresas=10"_s, u"sConsolidado='N'"_s,
                           u"dVctoInicial='30.12.1899'"_s, u"dVctoFinal='30.12.1899'"_s,
                           u"dEmissaoInicial='30.12.1899'"_s, u"dEmissaoFinal='30.12.1899'"_s,
                           u"dDescontoInicial='30.12.1899'"_s, u"dDescontoFinal='30.12.1899'"_s,
                           u"iFK_Lote=0"_s, u"iFK_Factory=0"_s, u"iFK_Cliente=0"_s, u"iFk_TipoPagamento=0"_s,
                           u"iFK_ContaCorrente=0"_s, u"sStatusTitulo='T'"_s}));
    EXPECT_EQ(s.Titulo(), u"Duplicatas Descontadas"_s);
    EXPECT_EQ(s.EdAgencia->text(), u"Todas as Agencias"_s);
    EXPECT_EQ(s.EdBanco->text(), u"Todos os Bancos"_s);
    // typed text that is no chosen row never becomes a key
    s.DbLCBLote->AtribuiTexto(u"1 or 1=1"_s);
    EXPECT_EQ(s.Variaveis()[9], u"iFK_Lote=0"_s);
    s.EdDescontoInicial->SetAsDate(Dia(2026, 3, 1));
    s.EdDescontoFinal->SetAsDate(Dia(2026, 3, 31));
    s.EdVencimentoInicial->SetAsDate(Dia(2026, 4, 1));
    EXPECT_EQ(s.Variaveis()[7], u"dDescontoInicial='01.03.2026'"_s);
    s.RBEmAberto->setChecked(true);
    EXPECT_EQ(s.Titulo(), u"Duplicatas Descontadas Em Aberto Desc.: 01/03/26 a 31/03/26"_s);
    s.EdVencimentoFinal->SetAsDate(Dia(2026, 4, 30));
    s.RBLiquidados->setChecked(true);
    EXPECT_EQ(s.Titulo(),
              u"Duplicatas DescontadasLiquidados Desc.: 01/03/26 a 31/03/26 Vcto: 01/04/26 a 30/04/26"_s);

    const auto documentos = [&] {
        QString sql = Valor(u"select TEXTOSQL from SELECTSRELATORIOS where PK = 111"_s).toString();
        bool vazio = false;
        EXPECT_TRUE(SubstituiParametros(sql, s.Variaveis(), vazio));
        auto ds = CriaConsultaGenerica(u"select DOCUMENTOPARCELA from ("_s + sql + u") order by 1"_s);
        ds->Open();
        QStringList r;
        for (ds->First(); !ds->Eof(); ds->Next())
            r << ds->FieldByName(u"DOCUMENTOPARCELA")->AsString().trimmed();
        return r.join(u';');
    };
    EXPECT_EQ(documentos(), u""_s); // 502 is due in May
    s.EdVencimentoInicial->SetAsDate(TDateTime(0));
    s.EdVencimentoFinal->SetAsDate(TDateTime(0));
    EXPECT_EQ(documentos(), u"P502"_s);
    s.RBEmAberto->setChecked(true);
    EXPECT_EQ(documentos(), u"P501"_s);
    s.RBTodos->setChecked(true);
    EXPECT_EQ(documentos(), u"P501;P502"_s);
    s.EdDescontoInicial->SetAsDate(Dia(2026, 3, 26));
    EXPECT_EQ(documentos(), u""_s);

    // "&Imprime" runs the chosen layout with those lines
    QStringList linhas;
    int layout = 0;
    DefineExecutorSelRelatorio([&](QObject*, int l, const QString&, const QStringList& v) {
        layout = l;
        linhas = v;
    });
    EXPECT_TRUE(s.Imprime());
    DefineExecutorSelRelatorio(nullptr);
    EXPECT_EQ(layout, 7701);
    EXPECT_EQ(linhas, s.Variaveis());
    Fotografa(&s, u"FSelConDuplicatasDescontadas"_s);
}

} // namespace
