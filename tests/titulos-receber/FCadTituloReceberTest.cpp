// The receivable título end to end through the server: ST and IPI in the first instalment, the
// customer's defaults, sellers and their commissions, the guards that read an instalment's past,
// the bounded rebate, the sales order's adjustment inside the save, and totals that add up.
#include "payables/FCadTituloReceber.h"
#include "FixtureTitulosPagar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/LibAberturas.h"
#include "payables/CamposDataSet.h"
#include "payables/LibAberturasPayables.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Tests drive the real form against a seeded database. A título comes from Novo, typed in the
// form, or from TituloNoBanco, written by SQL and then opened with Abre. Values set straight into
// a dataset do not pass through a control's exit, so the tests call the matching SaiCliente,
// SaiCondicao, SaiQuantidade or RecalculaTotal themselves; without that call the instalments,
// sellers and totals would not follow. A save is normally Classifica, then Grava, then
// VerificaCoerencia on what reached the tables.
class TituloReceber : public TitulosPagarTeste {
protected:
    void SetUp() override {
        // The base goes first: the rows below refer to group 10, customer 101, cost centre 402 and
        // condition 801, which are not created here.
        TitulosPagarTeste::SetUp();
        Executa(u"alter sequence G_VENDEDORNOTAFISCAL restart with 899"_s);
        // conditions of two instalments with the invoice's IPI, or its ST and IPI, in the first
        Executa(u"insert into CONDICAOPAGAMENTO (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO, NUMEROPARCELAS, "
                "PARCELAMENTO, UTILIZATITULOSPAGAR, UTILIZATITULOSRECEBER, ICMSST1APARCELA, IPI1APARCELA) "
                "values (802, 10, 2, 'IPI 1A', 2, '30-50,000000;60-50,000000;', 'N', 'S', 'N', 'S')"_s);
        // PARCELAMENTO holds pairs of days and percentage. The last third is 33,333334 so that the
        // three add up to exactly 100. Condition 802 puts only the IPI in the first instalment,
        // this one the ST as well.
        Executa(u"insert into CONDICAOPAGAMENTO (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO, NUMEROPARCELAS, "
                "PARCELAMENTO, UTILIZATITULOSPAGAR, UTILIZATITULOSRECEBER, ICMSST1APARCELA, IPI1APARCELA) "
                "values (803, 10, 3, 'ST E IPI 1A', 3, '30-33,333333;60-33,333333;90-33,333334;', 'N', 'S', "
                "'S', 'S')"_s);
        // Invoice 1 serves two rules: its IPI of 50 goes whole into a first instalment, and its
        // goods of 900 are the base of a seller's commission.
        Executa(
            u"insert into NOTAFISCALSAIDA (PK, TOTALMERCADORIAS, VALORICMSSUBSTTRIB, VALORFCPST, TOTALIPI) "
            "values (1, 900, 0, 0, 50)"_s);
        // Invoice 2 has 80 + 20 + 30 = 130 of taxes for the first instalment.
        Executa(
            u"insert into NOTAFISCALSAIDA (PK, TOTALMERCADORIAS, VALORICMSSUBSTTRIB, VALORFCPST, TOTALIPI) "
            "values (2, 0, 80, 20, 30)"_s);
        Executa(u"insert into TIPOCOMISSAO (PK, CODIGO, DESCRICAO) values (1, 1, 'SOBRE VENDA')"_s);
        Executa(u"insert into VENDEDOR (PK, CODIGO, NOME, FK_GRUPOEMPRESAS, ATIVO, PERCENTUALCOMISSAO, "
                "FK_TIPOCOMISSAO) values (1, 1, 'JOAO', 10, 'S', 5, 1)"_s);
        Executa(u"insert into VENDEDOR (PK, CODIGO, NOME, FK_GRUPOEMPRESAS, ATIVO, PERCENTUALCOMISSAO, "
                "FK_TIPOCOMISSAO) values (2, 2, 'ANA', 10, 'S', 3, 1)"_s);
        // The 9 percent makes a wrong choice visible: on 1,000.00 this inactive seller would earn
        // 90.00 where JOAO earns 50.00.
        Executa(
            u"insert into VENDEDOR (PK, CODIGO, NOME, FK_GRUPOEMPRESAS, ATIVO, PERCENTUALCOMISSAO) values "
            "(3, 3, 'INATIVO', 10, 'N', 9)"_s);
        // customer 101: condition 30/60, seller JOAO (an inactive one linked first) and cost centre 402
        Executa(u"update ENTIDADES set FK_CONDICAOPAGAMENTO = 801 where PK = 101"_s);
        // The inactive seller has the lower link key, so taking the customer's first link without
        // looking at ATIVO would pick him.
        Executa(u"insert into VENDEDORCLIENTE (PK, FK_ENTIDADES, FK_VENDEDORES) values (1, 101, 3)"_s);
        Executa(u"insert into VENDEDORCLIENTE (PK, FK_ENTIDADES, FK_VENDEDORES) values (2, 101, 1)"_s);
        Executa(u"update CENTROCUSTO set FK_ENTIDADES = 101 where PK = 402"_s);
        Liga({"ATRIBUIVENDEDORTITULORECEBER"});
        // a forecast on a non-business day: the answer EscolhaDiaUtil gives ("&Prorroga" unless a
        // case says otherwise)
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            // Each dialog's text is recorded before it is answered, which lets a test compare the
            // whole list and so prove that nothing else was asked or shown.
            Textos << p.Texto;
            Focos << p.BotaoFoco;
            // The answer is the position of the button: 0 "&Prorroga", 1 "&Mantém", 2 "&Antecipa".
            if (p.Dialogo == QLatin1String("MensagemBotoes")) return EscolhaDiaUtil;
            // Questions take their answers from Respostas in order, and 6 once the queue is empty.
            // A test that expects several questions must queue the answers in the order they
            // appear.
            if (p.Tipo == 3 && p.Dialogo == QLatin1String("Mensagem")) {
                if (Respostas.empty()) return 6;
                const int r = Respostas.front();
                Respostas.pop_front();
                return r;
            }
            return 1;
        });
    }
    int EscolhaDiaUtil = 0;
    std::unique_ptr<TCadTituloReceber> Abre(int pk = 0) {
        auto f = std::make_unique<TCadTituloReceber>(nullptr);
        // Set before anything is typed, because Grava expects the toolbar back in state 0 after a
        // save and not in a further new título.
        f->ToolBar->InclusaoEmLote = false;
        // EXPECT and not ASSERT: the fatal form returns without a value, which does not compile in
        // a function that returns the form.
        EXPECT_TRUE(f->Inicializa(pk));
        MostraJanela(*f);
        return f;
    }
    // A saved título of customer 100 worth `valor`, from the invoice `nota` (0: none), without
    // instalments.
    void TituloNoBanco(int pk, const char* valor, int nota = 0, const QString& extra = {}) {
        // The row is created first and then overwritten, so that the amounts and the origin are
        // the ones the test asks for.
        Dados().Titulo(pk, 1, "R", QDate(2026, 12, 1), 100);
        // extra is raw SQL for the set list, such as "FK_PRENOTA = 5", and gets its comma here; an
        // empty one adds nothing. Discount and credit are zeroed so that the original value and
        // the total agree.
        Executa(u"update TITULOPAGARRECEBER set VALORORIGINAL = %1, VALORTOTAL = %1, VALORDESCONTO = 0, "
                "VALORCREDITO = 0, QUANTIDADEPARCELAS = 1, FK_NOTAFISCALSAIDA = %2%3 where PK = %4"_s
                    .arg(QLatin1String(valor))
                    .arg(nota == 0 ? u"null"_s : QString::number(nota))
                    .arg(extra.isEmpty() ? QString() : u", "_s + extra)
                    .arg(pk));
    }
    // A new título of the customer (0: none yet) with the document, the value and N instalments
    // every 30 days.
    void Novo(TCadTituloReceber& f, const QString& documento, const char* valor, int parcelas,
              int cliente = 100) {
        f.ToolBar->BotaoInclue->Click();
        // Estado is 1 while a new título is typed, 2 while a saved one is changed and 0 at rest. A
        // failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(f.ToolBar->Estado, 1);
        TClientDataSet& t = *f.cds();
        t.FieldByName(u"DOCUMENTO"_s)->SetAsString(documento);
        t.FieldByName(u"FK_TIPODOCUMENTO"_s)->SetAsInteger(1);
        // Left unset for customer 0, so that a test can choose the customer later and watch the
        // defaults come in.
        if (cliente != 0) t.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(cliente);
        t.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(EncodeDate(2026, 12, 1));
        t.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"VENDA"_s);
        t.FieldByName(u"VALORORIGINAL"_s)->SetAsCurrency(Rs(valor));
        // Brings VALORTOTAL up to date before the instalments are made from it; the true also
        // rescales instalments that already exist.
        f.RecalculaTotal(true);
        // With 0 the quantity stays open, for the cases where the customer's condition has to
        // supply it.
        if (parcelas > 0) {
            t.FieldByName(u"QUANTIDADEPARCELAS"_s)->SetAsInteger(parcelas);
            // Stands for leaving the quantity field, which creates the instalments: 1,000.00 in
            // three gives 333.33, 333.33 and 333.34.
            f.SaiQuantidade(false);
        }
    }
    void AlteraParcela(TCadTituloReceber& f, int n, const char* campo, const char* valor) {
        TClientDataSet& p = *f.cdsParcTitulosPagarReceber();
        // The toolbar acts on the current row, and reading the instalments with Valores or a loop
        // may have moved it, so the row is found again first.
        ASSERT_TRUE(p.Locate(u"NUMERODAPARCELA"_s, n));
        // Emptied so that a failure below prints just the dialogs of this change.
        Textos.clear();
        f.TBDParcelas->BotaoAltera->Click();
        // A guard may refuse the change and leave the dataset browsing. Without this check the
        // value would be set on a row that is not being edited.
        ASSERT_EQ(int(p.State()), int(dsEdit)) << Textos.join(u" | "_s).toStdString();
        p.FieldByName(QString::fromLatin1(campo))->SetAsCurrency(Rs(valor));
        // Saving through the toolbar, and not with Post, is what runs the instalment's checks and
        // carries the new amount to the título's total.
        f.TBDParcelas->BotaoGrava->Click();
        ASSERT_EQ(int(p.State()), int(dsBrowse)) << Textos.join(u" | "_s).toStdString();
    }
    // A seller row through the sellers' toolbar.
    void Vendedor(TCadTituloReceber& f, int vendedor) {
        Textos.clear();
        f.TBDVendedores->BotaoInclue->Click();
        TClientDataSet& v = *f.cdsVendedores();
        ASSERT_EQ(int(v.State()), int(dsInsert)) << Textos.join(u" | "_s).toStdString();
        v.FieldByName(u"FK_VENDEDOR"_s)->SetAsInteger(vendedor);
        // Stands for leaving the seller field: the seller's percentage, base and commission are
        // filled in here, before the row is saved.
        f.SaiVendedor();
        f.TBDVendedores->BotaoGrava->Click();
        // the toolbar goes on to the next row: it is left empty
        ASSERT_EQ(int(v.State()), int(dsInsert)) << Textos.join(u" | "_s).toStdString();
        EXPECT_TRUE(v.FieldByName(u"FK_VENDEDOR"_s)->IsNull());
        // Closes that empty row; otherwise the list would stay in insertion and the next step
        // would start on it.
        f.TBDVendedores->BotaoCancela->Click();
        ASSERT_EQ(int(v.State()), int(dsBrowse)) << Textos.join(u" | "_s).toStdString();
    }
    // One text per instalment, by default of VALORTOTAL, the amount after the rebate, which is the
    // column that must add up to the título.
    QStringList Parcelas(TCadTituloReceber& f, const char* campo = "VALORTOTAL") {
        return Valores(*f.cdsParcTitulosPagarReceber(), QString::fromLatin1(campo));
    }
    // Gives the título's value to financial class 301. The tests call it after the last change of
    // amount and before Grava, so that the list is made from the final total.
    void Classifica(TCadTituloReceber& f) { f.Apropriacoes->AplicaRateio(f.Apropriacoes->Classes, 301, 0); }
    void Grava(TCadTituloReceber& f) {
        Textos.clear();
        f.ToolBar->BotaoGrava->Click();
        // State 0 is the proof of the save. On failure the dialogs shown and the result of Vazios
        // are printed to tell what held it back.
        ASSERT_EQ(f.ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << Vazios(&f);
    }
    // The saved título agrees with itself: instalments and each list add up to its total.
    void VerificaCoerencia(int pk) {
        const QString p = QString::number(pk);
        const Currency total = Soma(u"select VALORTOTAL from TITULOPAGARRECEBER where PK = "_s + p);
        // Without this a título that was not saved, or was saved as zero, would agree with empty
        // sums and pass.
        EXPECT_FALSE(total.IsZero());
        EXPECT_EQ(Soma(u"select sum(VALORTOTAL) from PARCPAGARRECEBER where FK_TITULOPAGARRECEBER = "_s + p),
                  total);
        for (const char* t : {"APROPRIACAOCLASSFINANCEIRA", "APROPRIACAOCENTROCUSTO", "APROPRIACAOAREAS"}) {
            const Currency s = Soma(
                u"select sum(VALOR) from %1 where FK_TITULOPAGARRECEBER = %2"_s.arg(QLatin1String(t), p));
            // A list without rows adds up to zero and is accepted, as not every título is divided
            // by cost centre or area; one that has values must reach the full total.
            if (!s.IsZero()) {
                EXPECT_EQ(s, total) << t;
            }
        }
    }
    // The document goes into the SQL text as it is, so it must contain no quote and belong to one
    // título of the test's database.
    int Pk(const char* documento) {
        return Conta(
            u"select PK from TITULOPAGARRECEBER where DOCUMENTO = '%1'"_s.arg(QLatin1String(documento)));
    }
};

// Tab from the document through the header reaches every field in the order the page reads, the
// quantity, the condition and the charge type included, then the instalments' toolbar; the whole
// walk at 1366x768.
TEST_F(TituloReceber, TabPercorreOTituloNaOrdemDeLeitura) {
    auto f = Abre();
    f->resize(1366, 768);
    Novo(*f, u"R7"_s, "1000.00", 2);
    // The walk begins at the widget that has the focus, so the document must receive it first.
    f->DbECNumeroTitulo->setFocus(Qt::TabFocusReason);
    const QList<QWidget*> visitados = PercursoTab(f->TSTitulo);
    const QStringList nomes = Nomes(visitados);
    // Reaching the fields and their order are checked apart: a field that Tab skips is not out of
    // order, so the order check alone would not notice it.
    for (QWidget* w : std::initializer_list<QWidget*>{f->DbEDDataEmissao, f->DBENValorOriginal, f->DbLCBCliente,
                                                      f->DbECHistorico, f->DBENQuantidadeParcelas,
                                                      f->DbLCBCondicaoPagamento, f->DBLCBContaCorrenteGeral,
                                                      f->DBLCBTipoCobrancaGeral, f->TBDParcelas->BotaoAltera})
        EXPECT_TRUE(visitados.contains(w)) << w->objectName().toStdString() << " not in "
                                           << nomes.join(u", "_s).toStdString();
    // An empty text means that no visited field came out of reading order.
    EXPECT_EQ(ForaDaOrdemDeLeitura(visitados, f->TSTitulo), std::string()) << nomes.join(u", "_s).toStdString();
    // Cancelling a título with typed data asks for confirmation; this is the answer.
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(TituloReceber, IpiNaPrimeiraParcelaEReescalaSemDobrar) {
    // The título is worth 1,050.00, of which 50.00 is the IPI of invoice 1.
    TituloNoBanco(900, "1050.00", 1);
    auto f = Abre(900);
    EXPECT_EQ(f->DbECOrigem->text(), u"NF-Saída"_s);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    // the invoice's título keeps its document, customer and value
    for (ICvControleCorvane* c :
         std::vector<ICvControleCorvane*>{f->DbECNumeroTitulo, f->DbLCBCliente, f->DBENValorOriginal})
        EXPECT_TRUE(c->SomenteLeitura()) << dynamic_cast<QWidget*>(c)->objectName().toStdString();
    f->cds()->FieldByName(u"FK_CONDICAOPAGAMENTO"_s)->SetAsInteger(802);
    f->SaiCondicao();
    // The IPI is taken out before the division: (1050 - 50) / 2 = 500, and the first instalment
    // gets its 50 back, 550.
    EXPECT_EQ(Parcelas(*f), (QStringList{u"550.00"_s, u"500.00"_s}));
    // the IPI stays once in the first instalment; only the rest is rescaled
    f->cds()->FieldByName(u"VALORORIGINAL"_s)->SetAsCurrency(Rs("1250.00"));
    f->RecalculaTotal(true);
    // (1250 - 50) / 2 = 600, plus 50 in the first. Rescaling 550 and 500 in plain proportion would
    // give 654.76 and 595.24, letting the tax grow with the total.
    EXPECT_EQ(Parcelas(*f), (QStringList{u"650.00"_s, u"600.00"_s}));
    Classifica(*f);
    Grava(*f);
    VerificaCoerencia(900);
    EXPECT_EQ(Texto(Soma(u"select VALORTOTAL from TITULOPAGARRECEBER where PK = 900"_s)), u"1250.00"_s);
}

TEST_F(TituloReceber, StEFcpEIpiNaPrimeiraParcela) {
    // ST 80.00 + FCP ST 20.00 and IPI 30.00 on 1,000.00 in three: 870.00 in thirds after the taxes
    TituloNoBanco(901, "1000.00", 2);
    auto f = Abre(901);
    f->ToolBar->BotaoAltera->Click();
    f->cds()->FieldByName(u"FK_CONDICAOPAGAMENTO"_s)->SetAsInteger(803);
    f->SaiCondicao();
    // 870 / 3 = 290, and the first adds 130 of taxes: 420 + 290 + 290 = 1000. Condition 803 has
    // both flags on, so ST and IPI go in together.
    EXPECT_EQ(Parcelas(*f), (QStringList{u"420.00"_s, u"290.00"_s, u"290.00"_s}));
    Classifica(*f);
    Grava(*f);
    VerificaCoerencia(901);
}

// What makes a receivable título a duplicate here is its document, document type and company. The
// customer does not count, so the check must also work before one is chosen.
TEST_F(TituloReceber, DocumentoRepetidoSemCliente) {
    struct Caso {
        int tipo, cliente;
        bool aceito;
    };
    const Caso casos[] = {
        {1, 101, false}, // another customer of the same company and document type
        {1, 0, false},   // no customer chosen yet
        {2, 101, true},  // another document type
    };
    Dados().Titulo(902, 1, "R", QDate(2026, 11, 1), 100);
    // the same document on the payable side is another título
    Dados().Titulo(903, 1, "P", QDate(2026, 11, 1), 100);
    // The document holds a quote, doubled here for SQL, so a duplicate search that did not quote
    // its text properly would fail.
    Executa(u"update TITULOPAGARRECEBER set DOCUMENTO = 'DUP''1' where PK in (902, 903)"_s);
    // The payable título takes type 2, the same as the accepted case: if the search did not
    // separate the two sides, that case would be refused.
    Executa(u"update TITULOPAGARRECEBER set FK_TIPODOCUMENTO = 2 where PK = 903"_s);
    for (const Caso& c : casos) {
        auto f = Abre();
        f->ToolBar->BotaoInclue->Click();
        TClientDataSet& t = *f->cds();
        t.FieldByName(u"DOCUMENTO"_s)->SetAsString(u"DUP'1"_s);
        if (c.cliente != 0) t.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(c.cliente);
        t.FieldByName(u"FK_TIPODOCUMENTO"_s)->SetAsInteger(c.tipo);
        Textos.clear();
        // Called directly, so that the result does not depend on which control loses the focus.
        EXPECT_EQ(f->VerificaDuplicado(), c.aceito) << c.tipo << " " << c.cliente;
        EXPECT_EQ(Textos.contains(u"Título já lançado."_s), !c.aceito);
        f->ToolBar->BotaoCancela->Click();
    }
}

TEST_F(TituloReceber, ClientePreencheCondicaoVendedorECentro) {
    auto f = Abre();
    // No customer and no instalments yet: what appears after SaiCliente can only have come from
    // the customer.
    Novo(*f, u"R1"_s, "1000.00", 0, 0);
    EXPECT_EQ(Texto(f->Campo(u"VALORTOTAL")), u"1000.00"_s);
    f->cds()->FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(101);
    // The argument is the customer before the change: 0 here as there was none, 100 in the test
    // that changes an existing one.
    f->SaiCliente(0);
    TClientDataSet& t = *f->cds();
    EXPECT_EQ(t.FieldByName(u"FK_CONDICAOPAGAMENTO"_s)->AsInteger(), 801);
    // The quantity comes from condition 801, and the instalments are created in the same step
    // without a call to SaiQuantidade.
    EXPECT_EQ(t.FieldByName(u"QUANTIDADEPARCELAS"_s)->AsInteger(), 2);
    EXPECT_EQ(t.FieldByName(u"NOMECLIENTE"_s)->AsString(), u"BETA SA"_s);
    EXPECT_EQ(Parcelas(*f), (QStringList{u"500.00"_s, u"500.00"_s}));
    // the first active seller of the customer, with its commission on the total
    TClientDataSet& v = *f->cdsVendedores();
    ASSERT_EQ(v.RecordCount(), 1);
    v.First();
    EXPECT_EQ(v.FieldByName(u"FK_VENDEDOR"_s)->AsInteger(), 1);
    EXPECT_EQ(v.FieldByName(u"NOMEVENDEDOR"_s)->AsString(), u"JOAO"_s);
    // 5 percent of 1,000.00.
    EXPECT_EQ(Texto(v.FieldByName(u"VALORCOMISSAO"_s)->AsCurrency()), u"50.00"_s);
    // the customer's cost centre takes the whole value
    TClientDataSet& c = *f->Apropriacoes->Centros.cds;
    ASSERT_EQ(c.RecordCount(), 1);
    c.First();
    EXPECT_EQ(c.FieldByName(u"FK_CENTROCUSTO"_s)->AsInteger(), 402);
    EXPECT_EQ(Texto(c.FieldByName(u"VALOR"_s)->AsCurrency()), u"1000.00"_s);
    // A receivable is appropriated as credit, and the rows written for the financial class further
    // down must carry the same "C".
    EXPECT_EQ(c.FieldByName(u"DEBITOCREDITO"_s)->AsString(), u"C"_s);
    Classifica(*f);
    f->PCTitulo->setCurrentWidget(f->TsVendedores);
    Fotografa(f.get(), u"CadTituloReceber"_s);
    Grava(*f);
    const int pk = Pk("R1");
    VerificaCoerencia(pk);
    // The commission is read back from the table, since the sellers are a list of their own and
    // must be saved along with the título.
    EXPECT_EQ(
        Texto(
            Soma(u"select VALORCOMISSAO from VENDEDORNOTAFISCAL where FK_TITULOPAGARRECEBER = %1"_s.arg(pk))),
        u"50.00"_s);
    EXPECT_EQ(Conta(u"select count(*) from APROPRIACAOCLASSFINANCEIRA where FK_TITULOPAGARRECEBER = %1 and "
                    "DEBITOCREDITO = 'C'"_s.arg(pk)),
              1);
}

// The customer's seller already in the list, on another row than the current one: that row takes
// the seller's commission and the current row keeps its own seller; nobody is paid twice.
TEST_F(TituloReceber, VendedorDoClienteJaNaListaNaoSeRepete) {
    auto f = Abre();
    Novo(*f, u"R12"_s, "1000.00", 1);
    Vendedor(*f, 1);
    Vendedor(*f, 2);
    TClientDataSet& v = *f->cdsVendedores();
    ASSERT_TRUE(v.Locate(u"FK_VENDEDOR"_s, 2));
    // JOAO's commission changed by hand: the customer's rule gives him his own again
    ASSERT_TRUE(v.Locate(u"FK_VENDEDOR"_s, 1));
    // Edited in the dataset, without the toolbar and without SaiVendedor. At 1 percent JOAO would
    // get 10.00, so the 50.00 expected later proves that his own 5 percent was put back.
    v.Edit();
    v.FieldByName(u"PERCENTUALCOMISSAO"_s)->SetAsCurrency(Rs("1.00"));
    v.Post();
    // The current row must be ANA's: filling the current row without searching the list would turn
    // her into a second JOAO.
    ASSERT_TRUE(v.Locate(u"FK_VENDEDOR"_s, 2));
    f->cds()->FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(101);
    f->SaiCliente(100);
    EXPECT_EQ(Valores(v, u"FK_VENDEDOR"_s), (QStringList{u"1.00"_s, u"2.00"_s}));
    ASSERT_TRUE(v.Locate(u"FK_VENDEDOR"_s, 1));
    EXPECT_EQ(Texto(v.FieldByName(u"VALORCOMISSAO"_s)->AsCurrency()), u"50.00"_s);
    ASSERT_TRUE(v.Locate(u"FK_VENDEDOR"_s, 2));
    // ANA keeps her 3 percent: 30.00.
    EXPECT_EQ(Texto(v.FieldByName(u"VALORCOMISSAO"_s)->AsCurrency()), u"30.00"_s);
    Classifica(*f);
    Grava(*f);
    const int pk = Pk("R12");
    EXPECT_EQ(Conta(u"select count(*) from VENDEDORNOTAFISCAL where FK_TITULOPAGARRECEBER = %1"_s.arg(pk)),
              2);
    // 50.00 + 30.00. A repeated JOAO would make it 130.00 or, in ANA's place, 100.00.
    EXPECT_EQ(
        Texto(Soma(
            u"select sum(VALORCOMISSAO) from VENDEDORNOTAFISCAL where FK_TITULOPAGARRECEBER = %1"_s.arg(pk))),
        u"80.00"_s);
}

TEST_F(TituloReceber, VendedoresOcultosSemAConfiguracao) {
    // Turned off before the form is opened, because the sellers' page is already expected hidden
    // right after Abre.
    Liga({"ATRIBUIVENDEDORTITULORECEBER"}, "N");
    auto f = Abre();
    EXPECT_FALSE(f->PCTitulo->isTabVisible(f->PCTitulo->indexOf(f->TsVendedores)));
    Novo(*f, u"R2"_s, "1000.00", 0, 0);
    f->cds()->FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(101);
    f->SaiCliente(0);
    // Customer 101 does have an active seller, so the empty list is due to the setting.
    EXPECT_EQ(f->cdsVendedores()->RecordCount(), 0);
    // The customer's condition still applies: the setting governs the sellers and nothing else in
    // the defaults.
    EXPECT_EQ(Parcelas(*f), (QStringList{u"500.00"_s, u"500.00"_s}));
}

TEST_F(TituloReceber, ComissaoSobreMercadoriasDaNota) {
    TituloNoBanco(904, "1000.00", 1);
    Dados().Parcela(914, 904, 1, QDate(2027, 1, 1), u"1000"_s);
    auto f = Abre(904);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    Vendedor(*f, 2);
    TClientDataSet& v = *f->cdsVendedores();
    // A título from an invoice pays commission on the goods, 900.00, and not on its own total of
    // 1,000.00: 3 percent is 27.00 instead of 30.00.
    EXPECT_EQ(Texto(v.FieldByName(u"BASECOMISSAO"_s)->AsCurrency()), u"900.00"_s);
    EXPECT_EQ(Texto(v.FieldByName(u"VALORCOMISSAO"_s)->AsCurrency()), u"27.00"_s);
    EXPECT_EQ(v.FieldByName(u"FK_NOTAFISCALSAIDA"_s)->AsInteger(), 1);
    // the same seller twice is refused by the sellers' toolbar
    Textos.clear();
    f->TBDVendedores->BotaoInclue->Click();
    v.FieldByName(u"FK_VENDEDOR"_s)->SetAsInteger(2);
    f->TBDVendedores->BotaoGrava->Click();
    // The row stays open after the refusal and has to be cancelled before the título is saved.
    EXPECT_NE(int(v.State()), int(dsBrowse));
    f->TBDVendedores->BotaoCancela->Click();
    Classifica(*f);
    Grava(*f);
    // The sum, and not one row's value, shows that the refused second row did not reach the table.
    EXPECT_EQ(
        Texto(Soma(u"select sum(VALORCOMISSAO) from VENDEDORNOTAFISCAL where FK_TITULOPAGARRECEBER = 904"_s)),
        u"27.00"_s);
}

TEST_F(TituloReceber, ComissaoSegueOTotal) {
    auto f = Abre();
    Novo(*f, u"R3"_s, "1000.00", 1);
    Vendedor(*f, 2);
    TClientDataSet& v = *f->cdsVendedores();
    EXPECT_EQ(Texto(v.FieldByName(u"VALORCOMISSAO"_s)->AsCurrency()), u"30.00"_s);
    // Here no one touches the seller's row: base and commission must follow from RecalculaTotal,
    // 1200 x 3% = 36.00.
    f->cds()->FieldByName(u"VALORORIGINAL"_s)->SetAsCurrency(Rs("1200.00"));
    f->RecalculaTotal(true);
    EXPECT_EQ(Texto(v.FieldByName(u"VALORCOMISSAO"_s)->AsCurrency()), u"36.00"_s);
    EXPECT_EQ(Texto(v.FieldByName(u"BASECOMISSAO"_s)->AsCurrency()), u"1200.00"_s);
    // an instalment changed and saved changes the total, and the commission follows
    AlteraParcela(*f, 1, "VALORPARCELA", "1300.00");
    EXPECT_EQ(Texto(f->Campo(u"VALORTOTAL")), u"1300.00"_s);
    // The total rises from 1,200.00 to 1,300.00 with the instalment, and 3 percent of it is 39.00.
    EXPECT_EQ(Texto(v.FieldByName(u"VALORCOMISSAO"_s)->AsCurrency()), u"39.00"_s);
    // and so does a rebate
    AlteraParcela(*f, 1, "VALORABATIMENTO", "100.00");
    // A rebate lowers the total without changing the instalment's own value: 1300 - 100 = 1200,
    // and the commission returns to 36.00.
    EXPECT_EQ(Texto(f->Campo(u"VALORTOTAL")), u"1200.00"_s);
    EXPECT_EQ(Texto(v.FieldByName(u"VALORCOMISSAO"_s)->AsCurrency()), u"36.00"_s);
    Classifica(*f);
    Grava(*f);
    const int pk = Pk("R3");
    VerificaCoerencia(pk);
    EXPECT_EQ(
        Texto(
            Soma(u"select VALORCOMISSAO from VENDEDORNOTAFISCAL where FK_TITULOPAGARRECEBER = %1"_s.arg(pk))),
        u"36.00"_s);
}

// Takes one título through the ways its amounts can change: quantity, condition, discount and
// rebate. A cent lost in one of them would remain until the final check on the saved rows.
TEST_F(TituloReceber, TotaisFechamEmTodosOsCaminhos) {
    // The discount field depends on this setting, so it is turned on before the form is opened.
    Liga({"USAVALORDESCONTOTITULO"});
    auto f = Abre();
    Novo(*f, u"R4"_s, "1000.00", 3);
    EXPECT_EQ(Parcelas(*f), (QStringList{u"333.33"_s, u"333.33"_s, u"333.34"_s}));
    // condition
    f->cds()->FieldByName(u"FK_CONDICAOPAGAMENTO"_s)->SetAsInteger(801);
    // The condition replaces the three instalments by its own two rather than adding to them.
    f->SaiCondicao();
    EXPECT_EQ(Parcelas(*f), (QStringList{u"500.00"_s, u"500.00"_s}));
    // discount with rescale
    f->cds()->FieldByName(u"VALORDESCONTO"_s)->SetAsCurrency(Rs("0.01"));
    // One cent off leaves 999.99, which two equal instalments cannot hold; the rounding has to
    // fall on one of them for the sum to close.
    f->RecalculaTotal(true);
    EXPECT_EQ(Texto(f->Campo(u"VALORTOTAL")), u"999.99"_s);
    // rebates
    AlteraParcela(*f, 1, "VALORABATIMENTO", "10.00");
    // 999.99 - 10.00. The rebate belongs to one instalment and is taken from the título's total
    // just once.
    EXPECT_EQ(Texto(f->Campo(u"VALORTOTAL")), u"989.99"_s);
    Classifica(*f);
    Grava(*f);
    VerificaCoerencia(Pk("R4"));
}

// The currency is typed by its code, shown on reopening and saved with the título.
TEST_F(TituloReceber, MoedaDigitadaEGravada) {
    auto f = Abre();
    Novo(*f, u"R7"_s, "300.00", 1);
    // The page must be the visible one, or the combo could not take the focus.
    f->PCTitulo->setCurrentWidget(f->TSTitulo);
    f->DBLCMoeda->SetFocus();
    // Typed key by key because the search from code to record is what is tested; setting FK_MOEDAS
    // would bypass it. The Tab leaves the combo, which settles the choice.
    QTest::keyClicks(f->DBLCMoeda->Edit(), u"1"_s);
    QTest::keyClick(f->DBLCMoeda->Edit(), Qt::Key_Tab);
    EXPECT_EQ(f->cds()->FieldByName(u"FK_MOEDAS"_s)->AsInteger(), 1);
    Classifica(*f);
    Grava(*f);
    const int pk = Pk("R7");
    EXPECT_EQ(Conta(u"select FK_MOEDAS from TITULOPAGARRECEBER where PK = %1"_s.arg(pk)), 1);
    // A second form reads the título from the database, so the code shown does not come from what
    // was typed in the first.
    auto g = Abre(pk);
    EXPECT_EQ(g->DBLCMoeda->Text(), u"1"_s);
}

// The título's account typed in its combo goes into the instalments that had the account before it
// (none at first); an instalment given its own account keeps it, and the focus passing through the
// combo changes nothing.
TEST_F(TituloReceber, ContaDoTituloSegueNasParcelasQueATinham) {
    // A third account, besides the two the test already uses, lets the last step tell a followed
    // change from a kept one.
    Executa(
        u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (3, 1, '9012', 'S')"_s);
    auto f = Abre();
    // Focus events reach a widget only in the active window, and the account is passed to the
    // instalments by the combo's focus and exit.
    QApplication::setActiveWindow(f.get());
    Novo(*f, u"R15"_s, "1000.00", 2);
    f->PCTitulo->setCurrentWidget(f->TSTitulo);
    TClientDataSet& p = *f->cdsParcTitulosPagarReceber();
    // Reading the accounts leaves the cursor at the end of the list, so an instalment must be
    // located again before it is changed.
    const auto contas = [&p] {
        QStringList r;
        for (p.First(); !p.Eof(); p.Next())
            r << QString::number(InteiroCampo(p, u"FK_CONTACORRENTE"_s));
        return r;
    };
    // Enters the combo and leaves it with Tab. With an empty number nothing is typed, which is how
    // the passing focus is simulated.
    const auto conta = [&f](const QString& numero) {
        f->DBLCBContaCorrenteGeral->SetFocus();
        QApplication::processEvents();
        if (!numero.isEmpty()) {
            f->DBLCBContaCorrenteGeral->Edit()->selectAll();
            QTest::keyClicks(f->DBLCBContaCorrenteGeral->Edit(), numero);
        }
        QTest::keyClick(f->DBLCBContaCorrenteGeral->Edit(), Qt::Key_Tab);
        QApplication::processEvents();
    };
    conta(u"1234"_s);
    EXPECT_EQ(f->cds()->FieldByName(u"FK_CONTACORRENTE"_s)->AsInteger(), 1);
    // Both instalments had no account, the same as the título, so both follow it.
    EXPECT_EQ(contas(), (QStringList{u"1"_s, u"1"_s}));
    ASSERT_TRUE(p.Locate(u"NUMERODAPARCELA"_s, 2));
    f->TBDParcelas->BotaoAltera->Click();
    ASSERT_EQ(int(p.State()), int(dsEdit));
    p.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(2);
    f->TBDParcelas->BotaoGrava->Click();
    ASSERT_EQ(int(p.State()), int(dsBrowse)) << Textos.join(u" | "_s).toStdString();
    // Account 1 is still the título's and instalment 2 has account 2: leaving the combo unchanged
    // must not write 1 over it.
    conta(QString());
    EXPECT_EQ(contas(), (QStringList{u"1"_s, u"2"_s}));
    conta(u"9012"_s);
    EXPECT_EQ(f->cds()->FieldByName(u"FK_CONTACORRENTE"_s)->AsInteger(), 3);
    // Instalment 1 had the título's former account and moves from 1 to 3; instalment 2 had its own
    // and keeps 2.
    EXPECT_EQ(contas(), (QStringList{u"3"_s, u"2"_s}));
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(TituloReceber, EmissaoMoveVencimentosEPrevisaoEmDiaUtil) {
    auto f = Abre();
    Novo(*f, u"R6"_s, "1000.00", 2);
    TClientDataSet& p = *f->cdsParcTitulosPagarReceber();
    auto vencimentos = [&p] {
        QStringList r;
        for (p.First(); !p.Eof(); p.Next())
            r << ToQDate(p.FieldByName(u"DATAVENCIMENTO"_s)->AsDateTime()).toString(u"yyyy-MM-dd"_s);
        return r;
    };
    // Without a condition the first instalment falls due on the emission date itself and the next
    // one 30 days later.
    EXPECT_EQ(vencimentos(), (QStringList{u"2026-12-01"_s, u"2026-12-31"_s}));
    // a customer without payment days: the due dates follow the emission date
    f->cds()->FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(EncodeDate(2026, 12, 11));
    // Takes the former emission date, as the field already holds the new one. The difference, 10
    // days, is added to each due date: 31 December becomes 10 January.
    f->DeslocaDataEmissao(EncodeDate(2026, 12, 1));
    EXPECT_EQ(vencimentos(), (QStringList{u"2026-12-11"_s, u"2027-01-10"_s}));
    // the forecast is a business day even with the due date empty
    ASSERT_TRUE(p.Locate(u"NUMERODAPARCELA"_s, 2));
    f->TBDParcelas->BotaoAltera->Click();
    ASSERT_EQ(int(p.State()), int(dsEdit));
    p.FieldByName(u"DATAVENCIMENTO"_s)->Clear();
    p.FieldByName(u"DATAPREVISAO"_s)->SetAsDateTime(EncodeDate(2027, 1, 2)); // a Saturday
    f->AjustaPrevisao();
    // Goes to Monday the 4th because the dialog's answer is still 0, "&Prorroga".
    EXPECT_EQ(ToQDate(p.FieldByName(u"DATAPREVISAO"_s)->AsDateTime()), QDate(2027, 1, 4));
    f->TBDParcelas->BotaoCancela->Click();
}

// Discount and credit take what the título is owed less: a minus sign typed in either (a clerk
// copying "-100,00") never makes the customer owe more than the original value.
TEST_F(TituloReceber, DescontoECreditoSemSinal) {
    // Without these two settings the fields are disabled, and the keys typed below would have no
    // effect.
    Liga({"USAVALORDESCONTOTITULO", "USAVALORCREDITOTITULO"});
    auto f = Abre();
    QApplication::setActiveWindow(f.get());
    Novo(*f, u"R13"_s, "1000.00", 1);
    f->PCTitulo->setCurrentWidget(f->TSTitulo);
    for (TCvDbEditNum* e : {f->DBENValorDesconto, f->DBENValorCredito}) {
        ASSERT_TRUE(e->isEnabled()) << e->objectName().toStdString();
        e->setFocus();
        QApplication::processEvents();
        // The present content is selected so that the typing replaces it instead of joining it.
        e->selectAll();
        QTest::keyClicks(e, u"-100,00"_s);
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
    }
    EXPECT_EQ(Texto(f->Campo(u"VALORDESCONTO")), u"100.00"_s);
    EXPECT_EQ(Texto(f->Campo(u"VALORCREDITO")), u"100.00"_s);
    // 1000 - 100 - 100. Had the signs been kept, subtracting them would have raised the total to
    // 1,200.00.
    EXPECT_EQ(Texto(f->Campo(u"VALORTOTAL")), u"800.00"_s);
    EXPECT_EQ(Parcelas(*f), (QStringList{u"800.00"_s}));
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// "&Parcelamento" opens the editor over saved instalments only: while one is being changed the
// button waits for it to be saved or cancelled, so that a rebate larger than the instalment is never
// posted past its check by the editor opening.
TEST_F(TituloReceber, ParcelamentoEsperaAParcelaEmEdicao) {
    auto f = Abre();
    QApplication::setActiveWindow(f.get());
    Novo(*f, u"R14"_s, "1000.00", 2);
    TClientDataSet& p = *f->cdsParcTitulosPagarReceber();
    ASSERT_TRUE(p.Locate(u"NUMERODAPARCELA"_s, 1));
    EXPECT_TRUE(f->BtnParcelamento->isEnabled());
    // A real mouse click, unlike Click(), also goes through the button's enabled state and the
    // window's focus handling.
    QTest::mouseClick(f->TBDParcelas->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(int(p.State()), int(dsEdit)) << Textos.join(u" | "_s).toStdString();
    // 600.00 is more than the instalment's 500.00, so it would be refused on saving. It is left
    // unsaved on purpose.
    p.FieldByName(u"VALORABATIMENTO"_s)->SetAsCurrency(Rs("600.00"));
    EXPECT_FALSE(f->BtnParcelamento->isEnabled());
    // were it pressed anyway, the editor is left at once
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    QTest::mouseClick(f->BtnParcelamento, Qt::LeftButton);
    // Still in edition: the click neither posted nor cancelled the instalment.
    EXPECT_EQ(int(p.State()), int(dsEdit));
    Textos.clear();
    f->TBDParcelas->BotaoCancela->Click();
    ASSERT_EQ(int(p.State()), int(dsBrowse)) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(f->BtnParcelamento->isEnabled());
    // The cancelled rebate left no trace in either instalment.
    EXPECT_EQ(Parcelas(*f, "VALORABATIMENTO"), (QStringList{u"0.00"_s, u"0.00"_s}));
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(TituloReceber, AbatimentoMenorQueAParcela) {
    auto f = Abre();
    Novo(*f, u"R5"_s, "1000.00", 2);
    TClientDataSet& p = *f->cdsParcTitulosPagarReceber();
    ASSERT_TRUE(p.Locate(u"NUMERODAPARCELA"_s, 1));
    f->TBDParcelas->BotaoAltera->Click();
    ASSERT_EQ(int(p.State()), int(dsEdit));
    struct Caso {
        const char* abatimento;
        bool aceito;
    };
    // The limit is strict. Each instalment is worth 500.00: a rebate equal to it is refused as
    // much as a larger one, and 499.99, which leaves one cent, is accepted.
    for (const Caso& c : {Caso{"500.00", false}, Caso{"600.00", false}, Caso{"499.99", true}}) {
        p.FieldByName(u"VALORABATIMENTO"_s)->SetAsCurrency(Rs(c.abatimento));
        Textos.clear();
        // The field's own validation is called, without saving the instalment, so the three values
        // can be tried on the same open edit.
        EXPECT_EQ(f->DbENValorAbatimento->Corvane()->Valida(f->DbENValorAbatimento), c.aceito)
            << c.abatimento;
        EXPECT_EQ(Textos.contains(u"Valor do abatimento deve ser menor que o valor da parcela"_s), !c.aceito);
    }
}

// An instalment whose forecast was kept on a Saturday keeps it when the focus merely passes through
// "Previsão" in the título; a forecast typed on a Saturday asks, and goes to the Monday after it,
// stays or goes to the Friday before it as answered (05/12/2026 and 12/12/2026 are Saturdays).
TEST_F(TituloReceber, PrevisaoNumSabadoSobreviveAoFocoDePassagem) {
    TituloNoBanco(901, "100.00");
    // The last two arguments add a column and its value to the insert, to store a forecast equal
    // to the Saturday due date.
    Dados().Parcela(911, 901, 1, QDate(2026, 12, 5), u"100"_s, {}, u", DATAPREVISAO"_s, u", '2026-12-05'"_s);
    Dados().Ocorrencia(921, 911, 1, QDate(2026, 12, 1));
    auto f = Abre(901);
    QApplication::setActiveWindow(f.get());
    TClientDataSet& p = *f->cdsParcTitulosPagarReceber();
    QTest::mouseClick(f->ToolBar->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(f->ToolBar->Estado, 2) << Textos.join(u" | "_s).toStdString();
    QTest::mouseClick(f->TBDParcelas->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(int(p.State()), int(dsEdit)) << Textos.join(u" | "_s).toStdString();
    struct Caso {
        const char16_t* digitado; // nothing: the focus only passes
        int escolha;              // "&Prorroga", "&Mantém", "&Antecipa"
        QDate previsao;
    };
    // The rows run on the same open instalment, so each starts from the forecast the former one
    // left. The focus passes over a kept Saturday, then over a Monday, and at the end over a
    // Saturday kept by "&Mantém". The fourth row sets "&Antecipa" without typing, so an adjustment
    // made on mere exit would show up as another date.
    const Caso casos[] = {{u"", 0, QDate(2026, 12, 5)},        {u"", 0, QDate(2026, 12, 5)},
                          {u"121226", 0, QDate(2026, 12, 14)}, {u"", 2, QDate(2026, 12, 14)},
                          {u"121226", 2, QDate(2026, 12, 11)}, {u"121226", 1, QDate(2026, 12, 12)},
                          {u"", 0, QDate(2026, 12, 12)}};
    for (const Caso& c : casos) {
        EscolhaDiaUtil = c.escolha;
        Textos.clear();
        QTest::mouseClick(f->DbEDDataPrevisao, Qt::LeftButton);
        ASSERT_TRUE(f->DbEDDataPrevisao->hasFocus());
        // An empty text ends at its first character, so nothing is typed and the focus just
        // passes.
        if (c.digitado[0]) {
            f->DbEDDataPrevisao->selectAll();
            // Clears the date first, so that the six digits are typed into an empty field and not
            // over the old date.
            QTest::keyClick(f->DbEDDataPrevisao, Qt::Key_Delete);
            QTest::keyClicks(f->DbEDDataPrevisao, QString::fromUtf16(c.digitado));
        }
        QTest::keyClick(f->DbEDDataPrevisao, Qt::Key_Tab);
        EXPECT_FALSE(f->DbEDDataPrevisao->hasFocus());
        EXPECT_EQ(ToQDate(p.FieldByName(u"DATAPREVISAO"_s)->AsDateTime()), c.previsao)
            << QString::fromUtf16(c.digitado).toStdString() << " " << Textos.join(u" | "_s).toStdString();
        // asked only about a date typed
        EXPECT_EQ(Textos.filter(u"12/12/2026"_s).size(), c.digitado[0] ? 1 : 0)
            << Textos.join(u" | "_s).toStdString();
    }
    f->TBDParcelas->BotaoCancela->Click();
    f->ToolBar->BotaoCancela->Click();
}

// One instalment with a boleto is enough to block the whole título. It is the second one, so a
// check limited to the first or current row would let the deletion through.
TEST_F(TituloReceber, BoletoImpedeExclusao) {
    TituloNoBanco(905, "100.00");
    Dados().Parcela(915, 905, 1, QDate(2027, 1, 1), u"60"_s);
    Dados().Parcela(916, 905, 2, QDate(2027, 2, 1), u"40"_s);
    Executa(u"insert into BOLETOS (PK, FK_EMPRESAS, FK_ENTIDADES, NOSSONUMERO) values (1, 1, 100, '121')"_s);
    Executa(u"insert into BOLETOPARCPAGARRECEBER (PK, FK_BOLETOS, FK_PARCPAGARRECEBER) values (1, 1, 916)"_s);
    auto f = Abre(905);
    Textos.clear();
    f->ToolBar->BotaoExclue->Click();
    // The list holds this message alone: the guard refuses before any confirmation is asked.
    EXPECT_EQ(Textos, QStringList{u"Título contém parcelas com boletos gerados."_s});
    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where PK = 905"_s), 1);
    // the instalment shows its boleto; changing the título locks its amounts
    TClientDataSet& p = *f->cdsParcTitulosPagarReceber();
    ASSERT_TRUE(p.Locate(u"NUMERODAPARCELA"_s, 2));
    // Trimmed because the column may return the number padded with blanks.
    EXPECT_EQ(p.FieldByName(u"NOSSONUMERO"_s)->AsString().trimmed(), u"121"_s);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    // Value, condition and "&Parcelamento" are locked together, as each of them would rewrite the
    // amount of an instalment whose boleto is already issued.
    EXPECT_TRUE(f->DBENValorOriginal->SomenteLeitura());
    EXPECT_TRUE(f->DbLCBCondicaoPagamento->SomenteLeitura());
    EXPECT_FALSE(f->BtnParcelamento->isEnabled());
}

TEST_F(TituloReceber, DuplicataDescontadaRecusaAltera) {
    TituloNoBanco(906, "100.00");
    Dados().Parcela(917, 906, 1, QDate(2027, 1, 1), u"100"_s);
    Dados().Ocorrencia(927, 917, 1, QDate(2026, 12, 1));
    // It is the occurrence of type 2 in the history that marks the instalment as discounted.
    Dados().Ocorrencia(928, 917, 2, QDate(2026, 12, 5));
    auto f = Abre(906);
    // The título itself can still be changed; the refusal comes when this instalment is.
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    Textos.clear();
    f->TBDParcelas->BotaoAltera->Click();
    EXPECT_EQ(Textos,
              QStringList{u"Esta Operação não pode ser realizada, pois a Duplicata foi Descontada"_s});
    EXPECT_EQ(f->cdsParcTitulosPagarReceber()->State(), dsBrowse);
    // Deletion is tried from the resting state, so the change must be closed first.
    f->ToolBar->BotaoCancela->Click();
    Textos.clear();
    f->ToolBar->BotaoExclue->Click();
    EXPECT_EQ(Textos, QStringList{u"Título contém parcelas com Duplicatas Descontadas."_s});
}

TEST_F(TituloReceber, BaixaNoHistoricoContaMesmoComOutroStatus) {
    TituloNoBanco(907, "100.00");
    Dados().Parcela(918, 907, 1, QDate(2027, 1, 1), u"100"_s);
    Dados().Ocorrencia(929, 918, 1, QDate(2026, 12, 1));
    Dados().Baixa(931, 1, "R", QDate(2026, 12, 10));
    // Pays 40 of the 100, so the instalment is still open in part and yet has a payment to
    // protect.
    Dados().Paga(941, 931, 918, u"100"_s, u"40"_s, false);
    // history 1, 10, 6: the partly paid instalment went to protest afterwards
    Executa(u"alter trigger HISTPARCPAGREC_SEQUENCIA inactive"_s);
    // Occurrence 6 comes after the payment and becomes the latest. A guard that read just the last
    // status would miss the payment, so the whole history has to be searched. The trigger is off
    // for this one insert and is turned on again before the form is used.
    Dados().Ocorrencia(930, 918, 6, QDate(2026, 12, 20));
    Executa(u"alter trigger HISTPARCPAGREC_SEQUENCIA active"_s);
    auto f = Abre(907);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    // The payment also locks the original value in the título, not only the instalment's own
    // change.
    EXPECT_TRUE(f->DBENValorOriginal->SomenteLeitura());
    Textos.clear();
    f->TBDParcelas->BotaoAltera->Click();
    EXPECT_EQ(Textos,
              QStringList{u"Esta Operação não pode ser realizada, pois existem Baixas para esta Parcela."_s});
    f->ToolBar->BotaoCancela->Click();
    Textos.clear();
    f->ToolBar->BotaoExclue->Click();
    EXPECT_EQ(Textos, QStringList{u"Título contém parcelas com baixas realizadas."_s});
    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where PK = 907"_s), 1);
}

TEST_F(TituloReceber, GuardasDeOrigemEmOrdem) {
    struct Caso {
        int nota;
        QString extra, mensagem;
    };
    // Each of the first two rows also carries an origin that comes later in the order, so the
    // message shows which one is checked first: invoice, then pré-nota, then sales order.
    const Caso casos[] = {
        {1, u"FK_PRENOTA = 5"_s, u"Título gerado por Nota Fiscal de Saida não pode ser excluido."_s},
        {0, u"FK_PRENOTA = 5, FK_PEDIDOVENDA = 6"_s, u"Título gerado por Pré-Nota não pode ser excluido."_s},
        {0, u"FK_PEDIDOVENDA = 6"_s, u"Título gerado por Pedido de Venda não pode ser excluido."_s},
    };
    int pk = 950;
    for (const Caso& c : casos) {
        // Keys 951 to 953, one título per case, since the refused ones stay in the table.
        TituloNoBanco(++pk, "100.00", c.nota, c.extra);
        auto f = Abre(pk);
        Textos.clear();
        f->ToolBar->BotaoExclue->Click();
        EXPECT_EQ(Textos, QStringList{c.mensagem});
        EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where PK = %1"_s.arg(pk)), 1);
    }
    // a free título goes
    TituloNoBanco(960, "100.00");
    // With no origin, boleto or payment the deletion goes on to its confirmation, which the dialog
    // handler accepts by default.
    auto f = Abre(960);
    Textos.clear();
    f->ToolBar->BotaoExclue->Click();
    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where PK = 960"_s), 0)
        << Textos.join(u" | "_s).toStdString();
}

TEST_F(TituloReceber, PedidoDeVendaAjustadoNaMesmaTransacao) {
    TituloNoBanco(908, "100.00", 0, u"FK_PEDIDOVENDA = 77"_s);
    Dados().Parcela(919, 908, 1, QDate(2027, 1, 1), u"100"_s);
    auto f = Abre(908);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    f->cds()->FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"ALTERADO"_s);
    Classifica(*f);
    // a database without the sales side cannot adjust the order: nothing is saved
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    // The form stays in edition after the failed save with what was typed, which the second
    // attempt below depends on.
    EXPECT_NE(f->ToolBar->Estado, 0);
    ASSERT_EQ(Textos.size(), 1);
    // The error shown is the one about the procedure, so the save did get as far as the
    // adjustment.
    EXPECT_TRUE(Textos.front().contains(u"P_AJUSTAFINANPEDIDOVENDA"_s)) << Textos.front().toStdString();
    // Neither the título's text nor its financial class was kept: the adjustment's failure undoes
    // writes of the same save.
    EXPECT_EQ(
        Conta(
            u"select count(*) from TITULOPAGARRECEBER where PK = 908 and DESCRICAOHISTORICO = 'ALTERADO'"_s),
        0);
    EXPECT_EQ(Conta(u"select count(*) from APROPRIACAOCLASSFINANCEIRA where FK_TITULOPAGARRECEBER = 908"_s),
              0);
    // with it, the adjustment runs inside the save's transaction, on what was typed
    Executa(
        u"create or alter procedure P_AJUSTAFINANPEDIDOVENDA (IFK_PEDIDOVENDA integer)\n"
        "returns (CRESULT varchar(1)) as\n"
        "begin\n"
        "  update TITULOPAGARRECEBER set OBSERVACAO = 'AJUSTADO' where FK_PEDIDOVENDA = :IFK_PEDIDOVENDA;\n"
        "  CRESULT = 'S';\n"
        "  suspend;\n"
        "end"_s);
    // The same form saves again without retyping, so its pending changes must have survived the
    // first attempt.
    Grava(*f);
    EXPECT_EQ(Valor(u"select DESCRICAOHISTORICO from TITULOPAGARRECEBER where PK = 908"_s).toString(),
              u"ALTERADO"_s);
    EXPECT_EQ(Valor(u"select OBSERVACAO from TITULOPAGARRECEBER where PK = 908"_s).toString(), u"AJUSTADO"_s);
    // One row must hold both changes: the text from the form and the note from the procedure, with
    // neither written over the other.
    EXPECT_EQ(
        Conta(u"select count(*) from TITULOPAGARRECEBER where PK = 908 and DESCRICAOHISTORICO = 'ALTERADO' "
              "and OBSERVACAO = 'AJUSTADO'"_s),
        1);
}

TEST_F(TituloReceber, ErroDoAjusteDesfazTudo) {
    // The procedure first updates the título and then divides by a count that is zero, so the
    // error comes when there is already a write of its own to undo.
    Executa(
        u"create or alter procedure P_AJUSTAFINANPEDIDOVENDA (IFK_PEDIDOVENDA integer)\n"
        "returns (CRESULT varchar(1)) as\n"
        "  declare variable N integer;\n"
        "begin\n"
        "  update TITULOPAGARRECEBER set OBSERVACAO = 'AJUSTADO' where FK_PEDIDOVENDA = :IFK_PEDIDOVENDA;\n"
        "  N = 1 / (select count(*) from RDB$DATABASE where 1 = 0);\n"
        "  CRESULT = 'S';\n"
        "  suspend;\n"
        "end"_s);
    TituloNoBanco(910, "100.00", 0, u"FK_PEDIDOVENDA = 78"_s);
    Dados().Parcela(921, 910, 1, QDate(2027, 1, 1), u"100"_s);
    auto f = Abre(910);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    f->cds()->FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"ALTERADO"_s);
    Classifica(*f);
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    // A state other than 0 means that the save was not taken as done.
    EXPECT_NE(f->ToolBar->Estado, 0);
    EXPECT_FALSE(Textos.isEmpty());
    // The description given when the row was created is back in place of "ALTERADO".
    EXPECT_EQ(Valor(u"select DESCRICAOHISTORICO from TITULOPAGARRECEBER where PK = 910"_s).toString(),
              u"TITULO 910"_s);
    // The procedure's own update is undone too, as it ran in the transaction of the save.
    EXPECT_TRUE(Valor(u"select OBSERVACAO from TITULOPAGARRECEBER where PK = 910"_s).isNull());
    EXPECT_EQ(Conta(u"select count(*) from APROPRIACAOCLASSFINANCEIRA where FK_TITULOPAGARRECEBER = 910"_s),
              0);
}

TEST_F(TituloReceber, BotoesDeBoletoEDuplicataSoComAbertura) {
    TituloNoBanco(909, "100.00");
    Dados().Parcela(920, 909, 1, QDate(2027, 1, 1), u"100"_s);
    // Openers are registered outside the form, so one left by another test would enable the
    // button; it is removed first.
    RemoveAbertura(u"AbreGeraBoletos"_s);
    {
        // The inner block destroys this form before the opener is registered, and the enabled
        // button is then checked on a newly opened one.
        auto f = Abre(909);
        EXPECT_FALSE(f->BtnBoleto->isEnabled());
    }
    QVariantList recebido;
    RegistraAbertura(u"AbreGeraBoletos"_s, [&recebido](QWidget*, const QVariantList& a) {
        recebido = a;
        return QVariant();
    });
    auto f = Abre(909);
    ASSERT_TRUE(f->BtnBoleto->isEnabled());
    f->BtnBoleto->click();
    // The boleto screen receives a single argument, the key of the título on screen.
    EXPECT_EQ(recebido, (QVariantList{909}));
    RemoveAbertura(u"AbreGeraBoletos"_s);
}

} // namespace

namespace {

// The menu's "Títulos a Receber" is enabled by its opener, under the form's name for the rights.
TEST(AberturaTituloReceber, RegistradaComONomeDoForm) {
    // Uses TEST and not the fixture: registering the openers needs neither the database nor a
    // form.
    RegistraAberturasPayables();
    EXPECT_TRUE(AberturaRegistrada(u"AbreCadTituloReceber"_s));
    EXPECT_EQ(FormDaAbertura(u"AbreCadTituloReceber"_s), u"CadTituloReceber"_s);
}

} // namespace
