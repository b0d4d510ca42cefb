/*
 * Tests payment orders from entry to printing, against the test database. In the order form,
 * choosing a título in cds() loads it into cdsTituloPagar(); the payment data is edited there, the
 * bank data in the order, and one click on BotaoGrava saves both. Other tests go below the form,
 * with two sessions applying updates or with the lookup's SQL run directly. The printing tests
 * replace the executor and the reader of selected orders with functions that record jobs and query
 * the table, so nothing is printed. The last test covers the list of títulos with and without an
 * order.
 */
#include "FixtureOrdensDespesas.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibDbLookupComboBox.h"
#include "payables/FCadOrdemPagamento.h"
#include "payables/FGerarOrdemPagto.h"
#include "payables/FSelEmiteOrdemPagamento.h"
#include "framework/LibFuncoesClient.h"
#include "platform/core/Exceptions.h"
#include "platform/remote/RemoteDataProvider.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibDbGrid.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class OrdemPagamento : public OrdensDespesasTeste {
protected:
    // With the default 0 the caller starts an insert itself; a real key, such as 700, opens the
    // form on that order. EXPECT is used because a fatal assertion cannot sit in a function that
    // returns a value.
    std::unique_ptr<TCadOrdemPagamento> Abre(int pk = 0) {
        auto f = std::make_unique<TCadOrdemPagamento>(nullptr);
        EXPECT_TRUE(f->Inicializa(pk));
        // one record per insert: the saved row stays on screen
        f->ToolBar->InclusaoEmLote = false;
        f->show();
        return f;
    }
    // A new order of título 600 with the given payment type and the order's bank data.
    void NovaOrdem(TCadOrdemPagamento& f, int tipo) {
        // Leaves the order filled but unsaved. A fatal assertion in here ends just this helper,
        // and the calling test carries on.
        f.ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f.ToolBar->Estado, 1);
        // Supplier and document type go in before the título because the título lookup is filtered
        // by both.
        f.cds()->FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
        f.cds()->FieldByName(u"FK_TIPODOCUMENTO")->SetAsInteger(1);
        f.cds()->FieldByName(u"FK_TITULOPAGARRECEBER")->SetAsInteger(600);
        // The título's dataset opens as a reaction to the key set above, so it has to be active
        // before its fields are touched below.
        ASSERT_TRUE(f.cdsTituloPagar()->Active());
        ASSERT_EQ(f.cdsTituloPagar()->PegaPk(), 600);
        TClientDataSet& t = *f.cdsTituloPagar();
        // Payment type, charge type and account belong to the título, so they are set on its
        // dataset and not on the order's.
        t.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(tipo);
        t.FieldByName(u"FK_TIPOCOBRANCA")->SetAsInteger(7);
        t.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(2);
        // Type 5 is the deposit, the case in which the order carries the supplier's bank, agency,
        // account and payee.
        if (tipo == 5) {
            f.cds()->FieldByName(u"FK_BANCOS")->SetAsInteger(9);
            f.cds()->FieldByName(u"AGENCIA")->SetAsString(u"0123"_s);
            f.cds()->FieldByName(u"NUMEROCONTA")->SetAsString(u"45678-9"_s);
            f.cds()->FieldByName(u"FAVORECIDO")->SetAsString(u"ACME LTDA"_s);
        }
    }
};

// A deposit keeps the supplier's account; the título and its unpaid instalment take the payment
// type, charge type and account in the order's transaction; the settled instalment keeps what it
// was paid with. Changing the type away from a deposit clears the bank data.
TEST_F(OrdemPagamento, DepositoGravaContaDoFornecedorEAsParcelasSemBaixa) {
    // Supplies título 600 with two instalments: 601 still unpaid and 602 already settled.
    TituloComBaixa();
    auto f = Abre();
    NovaOrdem(*f, 5);
    EXPECT_TRUE(f->DbECAgencia->isEnabled());
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // The order's key was not chosen by the test, so it is looked up through the título. A result
    // of 0 or less stops the test before the later queries use it.
    const int pk = Conta(u"select PK from ORDEMPAGAMENTO where FK_TITULOPAGARRECEBER = 600"_s);
    ASSERT_GT(pk, 0);
    // User and company were not set by the test; the form fills them from the session. A null in
    // one of the columns would turn the whole joined text into null and fail the comparison.
    EXPECT_EQ(Texto(u"select FK_BANCOS || '|' || AGENCIA || '|' || NUMEROCONTA || '|' || FAVORECIDO || '|' || "
                    "FK_USUARIOS || '|' || FK_EMPRESAS from ORDEMPAGAMENTO where PK = %1"_s.arg(pk)),
              u"9|0123|45678-9|ACME LTDA|%1|1"_s.arg(cenario::kPkMaria));
    EXPECT_EQ(Texto(u"select FK_TIPOPAGAMENTORECEBIMENTO || '|' || FK_TIPOCOBRANCA || '|' || FK_CONTACORRENTE "
                    "from TITULOPAGARRECEBER where PK = 600"_s),
              u"5|7|2"_s);
    EXPECT_EQ(Texto(u"select FK_TIPOPAGAMENTORECEBIMENTO || '|' || FK_TIPOCOBRANCA || '|' || FK_CONTACORRENTE "
                    "from PARCPAGARRECEBER where PK = 601"_s),
              u"5|7|2"_s);
    // the settled instalment as it was paid: payment type 1, nothing else
    EXPECT_EQ(Texto(u"select FK_TIPOPAGAMENTORECEBIMENTO || '|' || coalesce(FK_TIPOCOBRANCA, 0) || '|' || "
                    "coalesce(FK_CONTACORRENTE, 0) from PARCPAGARRECEBER where PK = 602"_s),
              u"1|0|0"_s);
    Fotografa(f.get(), u"OrdemPagamento"_s);

    // away from a deposit: the bank data goes
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    // The type changes in the título's dataset, yet the effect is expected in the order's: the
    // agency field is disabled and its value becomes null before the save.
    f->cdsTituloPagar()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(1);
    EXPECT_FALSE(f->DbECAgencia->isEnabled());
    EXPECT_TRUE(f->cds()->FieldByName(u"AGENCIA")->IsNull());
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // The columns should now be null, and null would swallow the joined text, so coalesce turns
    // them into 0 or a dash that can be compared.
    EXPECT_EQ(Texto(u"select coalesce(FK_BANCOS, 0) || '|' || coalesce(AGENCIA, '-') || '|' || "
                    "coalesce(NUMEROCONTA, '-') || '|' || coalesce(FAVORECIDO, '-') from ORDEMPAGAMENTO where PK = %1"_s
                        .arg(pk)),
              u"0|-|-|-"_s);
    EXPECT_EQ(Conta(u"select FK_TIPOPAGAMENTORECEBIMENTO from PARCPAGARRECEBER where PK = 601"_s), 1);
    EXPECT_EQ(Conta(u"select FK_TIPOPAGAMENTORECEBIMENTO from PARCPAGARRECEBER where PK = 602"_s), 1);
}

// Opened from a título without orders: a new order comes pre-filled with its supplier, document
// type and título, whose data is loaded.
TEST_F(OrdemPagamento, NovaOrdemPreenchidaPeloTitulo) {
    TituloComBaixa();
    // Built by hand and not through Abre because supplier, document type and título must be in
    // place before Inicializa, which uses them to start the order.
    auto f = std::make_unique<TCadOrdemPagamento>(nullptr);
    f->PkFornecedor = 100;
    f->PkTipoDocumento = 1;
    f->PkTitulo = 600;
    ASSERT_TRUE(f->Inicializa(0));
    f->show();
    // The form is already inserting although BotaoInclue was not clicked.
    ASSERT_EQ(f->ToolBar->Estado, 1);
    EXPECT_EQ(f->cds()->FieldByName(u"FK_ENTIDADES")->AsInteger(), 100);
    EXPECT_EQ(f->cds()->FieldByName(u"FK_TITULOPAGARRECEBER")->AsInteger(), 600);
    ASSERT_TRUE(f->cdsTituloPagar()->Active());
    EXPECT_EQ(f->cdsTituloPagar()->FieldByName(u"QUANTIDADEPARCELAS")->AsInteger(), 2);
    EXPECT_EQ(f->cds()->FieldByName(u"FK_USUARIOS")->AsInteger(), cenario::kPkMaria);
}

// The título's launch date is shown; the account list offers the active accounts with their
// agency, while the closed account the título already has still shows.
TEST_F(OrdemPagamento, LancamentoEContasAtivasComAgencia) {
    TituloComBaixa();
    Executa(u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO) values (9031, 998, 'BANCO TRES')"_s);
    Executa(u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (9041, 9031, '0123', "
            "'CENTRO')"_s);
    // There is no where clause on purpose: both the account that is offered and the closed one get
    // the agency, so the difference in the list comes from ATIVO alone.
    Executa(u"update CONTACORRENTE set FK_AGENCIAS = 9041"_s);
    Executa(u"update CONTACORRENTE set ATIVO = 'N' where PK = 2"_s);
    // The título points at account 2, the one just closed.
    Executa(u"update TITULOPAGARRECEBER set DATALANCAMENTO = '2026-03-04', FK_CONTACORRENTE = 2 where PK = 600"_s);
    auto f = Abre();
    MostraJanela(*f);
    f->ToolBar->BotaoInclue->Click();
    f->cds()->FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    f->cds()->FieldByName(u"FK_TIPODOCUMENTO")->SetAsInteger(1);
    f->cds()->FieldByName(u"FK_TITULOPAGARRECEBER")->SetAsInteger(600);
    ASSERT_TRUE(f->cdsTituloPagar()->Active());
    EXPECT_EQ(ToQDate(f->DbEDDataLancamento->AsDate()), QDate(2026, 3, 4));
    EXPECT_TRUE(f->DbEDDataLancamento->SomenteLeitura());
    // The closed account 5678 still appears as the current value, while the list opened below must
    // not offer it.
    EXPECT_EQ(f->DbLCBContaCorrente->Text(), u"5678"_s);
    f->DbLCBContaCorrente->SetFocus();
    // Alt+Down opens the list from the keyboard. The key goes to the inner edit, which is the
    // widget that takes the typing.
    QTest::keyClick(f->DbLCBContaCorrente->Edit(), Qt::Key_Down, Qt::AltModifier);
    QAbstractItemModel* m = f->DbLCBContaCorrente->Grade()->model();
    // Headers and rows are read from the list's model as plain text. Cells are trimmed so that
    // padding does not matter, then joined, giving 1234|0123|CENTRO for the one active account.
    QStringList titulos, linhas;
    for (int c = 0; c < m->columnCount(); ++c)
        titulos << m->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList l;
        for (int c = 0; c < m->columnCount(); ++c)
            l << m->data(m->index(r, c)).toString().trimmed();
        linhas << l.join(u"|"_s);
    }
    EXPECT_EQ(titulos, (QStringList{u"Nº Conta"_s, u"Código"_s, u"Agência"_s}));
    EXPECT_EQ(linhas, QStringList{u"1234|0123|CENTRO"_s});
    f->DbLCBContaCorrente->FechaLista(false);
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// Entering edit mode moves the order's date, time and user to the present editor.
TEST_F(OrdemPagamento, EdicaoLevaUsuarioEDataAtuais) {
    TituloComBaixa();
    // The order starts with another user and a date in 2020, so both values must change for the
    // checks to pass.
    Executa(u"insert into ORDEMPAGAMENTO (PK, FK_TITULOPAGARRECEBER, FK_EMPRESAS, FK_USUARIOS, CODIGO, DATA) "
            "values (700, 600, 1, %1, 3, '2020-01-01')"_s.arg(cenario::kPkChefe));
    auto f = Abre(700);
    ASSERT_EQ(f->cds()->PegaPk(), 700);
    f->ToolBar->BotaoAltera->Click();
    EXPECT_EQ(f->cds()->FieldByName(u"FK_USUARIOS")->AsInteger(), cenario::kPkMaria);
    EXPECT_EQ(ToQDate(f->cds()->FieldByName(u"DATA")->AsDateTime()), QDate::currentDate());
}

// Two stations order the same título at once: both saw it free, the key refuses the second with
// the user's message.
TEST_F(OrdemPagamento, DuasEstacoesOrdenamOMesmoTitulo) {
    TituloComBaixa();
    // Two users with a session and a provider apiece stand for the two stations.
    auto a = cenario_->EntraMaria(u"DMCadOrdemPagamento"_s, u"dspOrdemPagamento"_s);
    auto b = cenario_->EntraChefe(u"DMCadOrdemPagamento"_s, u"dspOrdemPagamento"_s);
    TClientDataSet da(u"cdsA"_s), db(u"cdsB"_s);
    int pk = 800;
    const std::pair<TClientDataSet*, cenario::TSessao*> pares[] = {{&da, a.get()}, {&db, b.get()}};
    // Both inserts are prepared before either is sent, which reproduces the race: neither station
    // can see the other's order. The orders get keys and codes 801 and 802, so the título is the
    // one value that collides.
    for (const auto& par : pares) {
        TClientDataSet& ds = *par.first;
        // No order has the key -1, so the dataset opens with its fields and no rows, ready for the
        // append.
        apoiotitulos::Abre(*par.second->prov, ds, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(++pk);
        ds.FieldByName(u"FK_TITULOPAGARRECEBER")->SetAsInteger(600);
        ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        ds.FieldByName(u"CODIGO")->SetAsInteger(pk);
        ds.Post();
    }
    // Post kept the row in the client dataset; it reaches the database here, through the delta.
    // The first station wins.
    const TApplyResult ra = a->prov->ApplyUpdates(da.Delta(), 0);
    EXPECT_EQ(ra.ErrorCount, 0);
    const TApplyResult rb = b->prov->ApplyUpdates(db.Delta(), 0);
    // Fatal because the next line reads the first error, which must exist.
    ASSERT_EQ(rb.Errors.size(), 1u);
    EXPECT_EQ(rb.Errors[0].Message, u"Já existe uma ordem de pagamento para este título."_s);
    EXPECT_EQ(Conta(u"select count(*) from ORDEMPAGAMENTO where FK_TITULOPAGARRECEBER = 600"_s), 1);
}

// The título lookup offers the títulos of the supplier and document type (none: those without
// one) that no other order pays; the order's own título stays.
TEST_F(OrdemPagamento, TituloJaOrdenadoNaoEOferecido) {
    // Three títulos for three situations: 630 is free, 631 gets an order below and 632 loses its
    // document type.
    Dados().Titulo(630, 1, "P", QDate(2026, 3, 2));
    Dados().Titulo(631, 1, "P", QDate(2026, 3, 2));
    Dados().Titulo(632, 1, "P", QDate(2026, 3, 2));
    Executa(u"update TITULOPAGARRECEBER set FK_TIPODOCUMENTO = null where PK = 632"_s);
    Executa(u"insert into ORDEMPAGAMENTO (PK, FK_TITULOPAGARRECEBER, FK_EMPRESAS, CODIGO) values (701, 631, 1, 4)"_s);
    // the lookup's own condition, its markers replaced by the values the form binds
    auto lista = [](TCadOrdemPagamento& f, int tipoDocumento, int tituloAtual) {
        QString sql = f.DBLCBTitulo->GetSQL();
        sql.replace(u"ClausulaLookup"_s, u"1 = 1"_s);
        sql.replace(u":Fk_Empresas"_s, u"1"_s);
        sql.replace(u":iFK_Entidades"_s, u"100"_s);
        sql.replace(u":iFk_TipoDocumento"_s, QString::number(tipoDocumento));
        sql.replace(u":iPkTitulo"_s, QString::number(tituloAtual));
        auto ds = CriaConsultaGenerica(sql + u" order by T.PK"_s);
        ds->Open();
        QList<int> r;
        for (ds->First(); !ds->Eof(); ds->Next()) r << ds->FieldByName(u"PK")->AsInteger();
        return r;
    };
    auto f = Abre();
    // With no current título, 631 is left out because order 701 pays it, and 632 because it has no
    // document type.
    EXPECT_EQ(lista(*f, 1, 0), (QList<int>{630}));
    // Here 631 is the título of the order being edited, so it returns to the list.
    EXPECT_EQ(lista(*f, 1, 631), (QList<int>{630, 631}));
    // Document type 0 stands for none, so the list turns to the títulos without a type and 630
    // drops out.
    EXPECT_EQ(lista(*f, 0, 0), (QList<int>{632}));
}

// Shares three orders and a recorded list of print jobs among the tests of the emission dialog.
class EmissaoOrdens : public OrdensDespesasTeste {
protected:
    void SetUp() override {
        OrdensDespesasTeste::SetUp();
        DefineExecutorEmissaoOrdens([this](QObject*, const TEmissaoOrdens& e) { jobs.push_back(e); });
        // Stands in for the reader that turns a range of codes into keys. Sorting by code is what
        // gives the jobs their order.
        DefineLeitorOrdensSelecionadas([this](int empresa, int inicial, int final_) {
            QList<int> r;
            auto ds = CriaConsultaGenerica(
                u"select O.PK from ORDEMPAGAMENTO O where O.FK_EMPRESAS = :E and O.CODIGO between :I and :F "
                "order by O.CODIGO"_s,
                {{u"E"_s, empresa}, {u"I"_s, inicial}, {u"F"_s, final_}});
            ds->Open();
            for (ds->First(); !ds->Eof(); ds->Next()) r << ds->FieldByName(u"PK")->AsInteger();
            return r;
        });
        // Gives orders 710, 711 and 712 the codes 7, 8 and 9 and the títulos 640, 641 and 642.
        // Since key and code differ, mixing them up shows in the results.
        for (int i = 0; i < 3; ++i) {
            Dados().Titulo(640 + i, 1, "P", QDate(2026, 3, 2));
            Executa(u"insert into ORDEMPAGAMENTO (PK, FK_TITULOPAGARRECEBER, FK_EMPRESAS, CODIGO) values (%1, %2, 1, "
                    "%3)"_s.arg(710 + i).arg(640 + i).arg(7 + i));
        }
    }
    // Both functions hold a pointer to this fixture, so they are removed before it is destroyed,
    // and before the base class takes down its own state.
    void TearDown() override {
        DefineExecutorEmissaoOrdens(nullptr);
        DefineLeitorOrdensSelecionadas(nullptr);
        OrdensDespesasTeste::TearDown();
    }
    std::vector<TEmissaoOrdens> jobs;
};

TEST_F(EmissaoOrdens, UmaOrdemTituloSoComSeuCodigo) {
    // Order 711 has code 8: the title shows the code, while the job carries the key.
    TSelEmissaoOrdemPagamento f(nullptr, 711, QString(), false);
    f.show();
    ASSERT_TRUE(f.Emite(false));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Titulo, u"Ordem de Pagamento 8"_s);
    EXPECT_EQ(jobs[0].Chaves, QStringList{u"711"_s});
    EXPECT_TRUE(jobs[0].EmiteSequencia);
    EXPECT_FALSE(jobs[0].Email);
    EXPECT_EQ(jobs[0].PkConfiguracao, 0);
}

TEST_F(EmissaoOrdens, FaixaDeCodigosNaOrdemDosCodigosPorEmail) {
    TSelEmissaoOrdemPagamento f(nullptr, 0, QString(), true);
    f.show();
    // The range is chosen by key, 710 to 712, but the title gives the codes, 7 a 9.
    f.DbLCBOrdemPagtoInicial->AtribuiChave(710);
    f.DbLCBOrdemPagtoFinal->AtribuiChave(712);
    ASSERT_TRUE(f.Emite(true));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Titulo, u"Ordem de Pagamento 7 a 9"_s);
    EXPECT_EQ(jobs[0].Chaves, (QStringList{u"710"_s, u"711"_s, u"712"_s}));
    EXPECT_TRUE(jobs[0].Email);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

// A given list disables the range and is printed as given; an item that is not a key stops it.
TEST_F(EmissaoOrdens, ListaDadaSoDeChavesInteiras) {
    {
        // The list runs against the order of the codes, so the result proves that it is not
        // sorted. The closing semicolon adds no empty key. The list also prevails over the single
        // order 710 passed beside it.
        TSelEmissaoOrdemPagamento f(nullptr, 710, u"712;710;"_s, false);
        f.show();
        EXPECT_FALSE(f.DbLCBOrdemPagtoInicial->isEnabled());
        ASSERT_TRUE(f.Emite(false));
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].Chaves, (QStringList{u"712"_s, u"710"_s}));
    }
    // The first item is a good key, yet the whole list is refused: 710 is not printed by itself.
    TSelEmissaoOrdemPagamento f(nullptr, 710, u"710;0 or 1=1"_s, false);
    f.show();
    EXPECT_FALSE(f.Emite(false));
    // The one job is still that of the first dialog, since jobs lasts for the whole test.
    EXPECT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(Textos.join(u" "_s).contains(u"Ordem de pagamento inválida na lista"_s));
}

TEST_F(OrdemPagamento, ListaDeTitulosDestacaOsQueTemOrdem) {
    TituloComBaixa();
    Dados().Titulo(650, 1, "P", QDate(2026, 3, 5));
    Executa(u"insert into ORDEMPAGAMENTO (PK, FK_TITULOPAGARRECEBER, FK_EMPRESAS, CODIGO) values (720, 650, 1, 12)"_s);
    {
        // With N the list holds títulos without an order. Título 650 already has order 720, which
        // leaves 600, even with no supplier and empty dates.
        TGerarOrdemPagto f(nullptr, 0, u"N"_s, DataVazia, DataVazia);
        ASSERT_TRUE(f.Verifica());
        EXPECT_EQ(apoiotitulos::Coluna(*f.cdsSelecaoTitulos()), (QList<int>{600}));
        // The form is not shown in this test, so isVisible would be false for the button in either
        // case. isVisibleTo tells whether it would appear along with the form.
        EXPECT_FALSE(f.BtnGera->isVisibleTo(&f));
    }
    // With S the títulos that have an order come too. The due date of 650, 5 March, falls within
    // the period, and its row brings the order's code, 12, for the list to highlight.
    TGerarOrdemPagto f(nullptr, 100, u"S"_s, FromQDate(QDate(2026, 3, 1)), FromQDate(QDate(2026, 3, 31)));
    ASSERT_TRUE(f.Verifica());
    EXPECT_EQ(apoiotitulos::Coluna(*f.cdsSelecaoTitulos(), u"CODIGOORDEMPAGTO"_s).contains(12), true);
}

} // namespace
