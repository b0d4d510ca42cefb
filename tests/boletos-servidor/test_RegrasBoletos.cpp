// The database's rules of boletos as the register meets them through the server: nosso número
// unique within a wallet, one open boleto per instalment, one remittance at a time per boleto
// (with two stations), batches numbered per company, deleted with their history, and the
// account's remittance number raised only where remittances are numbered.
#include "ApoioBoletos.h"

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using namespace apoioboletos;

namespace {

class RegrasBoletos : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        c_ = new TCenarioEmpresas();
        Cadastros(*c_);
    }
    static void TearDownTestSuite() {
        delete c_;
        c_ = nullptr;
    }
    TCenarioEmpresas& C() { return *c_; }
    static TCenarioEmpresas* c_;
};

TCenarioEmpresas* RegrasBoletos::c_ = nullptr;

void AbreVazio(TRemoteDataProvider& prov, TClientDataSet& ds, int empresa = 1) {
    Abre(prov, ds, {{u"TipoSelect", 3}, {u"PK", -1}, {u"FK_EMPRESAS", empresa}});
}

void NovoBoleto(TClientDataSet& ds, int pk, int empresa, int carteira, const QString& numero) {
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(pk);
    ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(empresa);
    ds.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    ds.FieldByName(u"FK_CARTEIRASCONTACORRENTE")->SetAsInteger(carteira);
    ds.FieldByName(u"NOSSONUMERO")->SetAsString(numero);
    ds.FieldByName(u"VALOR")->SetAsCurrency(Currency(100));
    ds.Post();
}

// A batch of company `empresa` with one history row of `status` for `boleto` (none when 0).
void NovoLote(TClientDataSet& lote, TClientDataSet& hist, int pk, int empresa, const char16_t* envioRetorno,
              int conta = 0, std::optional<int> codigoRemessa = {}, int boleto = 0, int status = 2) {
    lote.Append();
    lote.FieldByName(u"PK")->SetAsInteger(pk);
    lote.FieldByName(u"FK_EMPRESAS")->SetAsInteger(empresa);
    lote.FieldByName(u"ENVIORETORNO")->SetAsString(QString::fromUtf16(envioRetorno));
    lote.FieldByName(u"ARQUIVO")->SetAsString(u"CB%1.REM"_s.arg(pk));
    lote.FieldByName(u"DATAPROCESSAMENTO")->SetAsDateTime(FromQDate(QDate(2026, 3, 10)));
    if (conta) lote.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(conta);
    if (codigoRemessa) lote.FieldByName(u"CODIGOREMESSA")->SetAsInteger(*codigoRemessa);
    lote.Post();
    if (!boleto) return;
    hist.Append();
    hist.FieldByName(u"PK")->SetAsInteger(pk);
    hist.FieldByName(u"FK_LOTEBOLETOS")->SetAsInteger(pk);
    hist.FieldByName(u"FK_BOLETOS")->SetAsInteger(boleto);
    hist.FieldByName(u"FK_STATUSBOLETO")->SetAsInteger(status);
    hist.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 10)));
    hist.Post();
}

// Batch codes come from the database, one sequence per company; the client leaves them empty.
TEST_F(RegrasBoletos, BatchesAreNumberedPerCompany) {
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspLoteBoletos"_s);
    struct Case {
        int pk, empresa, codigo;
    };
    const Case cases[] = {{3001, 1, 1}, {3002, 1, 2}, {3003, 2, 1}, {3004, 1, 3}};
    for (const Case& c : cases) {
        TClientDataSet lote(u"cdsLote"_s), hist(u"cdsHistorico"_s);
        AbreVazio(*s->prov, lote, c.empresa);
        hist.SetDataSetField(lote.FieldByName(u"QHistoricoBoletoLote"));
        NovoLote(lote, hist, c.pk, c.empresa, u"R");
        ASSERT_EQ(ErroAplicacao(*s->prov, lote), QString());
        EXPECT_EQ(C().Conta(u"select CODIGO from LOTEBOLETOS where PK = %1"_s.arg(c.pk)), c.codigo) << c.pk;
    }
    // The register's first and last batches follow the codes.
    for (const auto& [tipo, codigo] : {std::pair{1, 1}, std::pair{2, 3}}) {
        TClientDataSet lote(u"cdsLote"_s);
        Abre(*s->prov, lote, {{u"TipoSelect", tipo}, {u"PK", 0}, {u"FK_EMPRESAS", 1}});
        ASSERT_EQ(lote.RecordCount(), 1);
        EXPECT_EQ(lote.FieldByName(u"CODIGO")->AsInteger(), codigo);
    }
}

TEST_F(RegrasBoletos, NossoNumeroIsUniqueWithinAWallet) {
    Boleto(C(), 3100, kCarteira31, u"500"_s);
    Boleto(C(), 3101, kCarteira31, u"0"_s);
    Boleto(C(), 3102, kCarteira31, u""_s);
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    struct Case {
        int pk, empresa, carteira;
        const char16_t* numero;
        const char16_t* erro; // null: accepted
    };
    const Case cases[] = {
        {3110, 1, kCarteira31, u"500", u"O Nosso Número 500 já existe nesta carteira."},
        {3111, 1, kCarteira32, u"500", nullptr},
        {3112, 2, kCarteira33, u"500", nullptr},
        {3113, 1, kCarteira31, u"0", nullptr},
        {3114, 1, kCarteira31, u"", nullptr},
        {3115, 1, kCarteira31, u"12345678901234567890", nullptr},
        {3116, 1, kCarteira31, u"12345678901234567890",
         u"O Nosso Número 12345678901234567890 já existe nesta carteira."},
    };
    for (const Case& c : cases) {
        // a boleto has its instalment: one of 100,00 of the boleto's company
        ParcelaBoleto(C(), c.pk + 400, c.pk + 500, QDate(2026, 4, 10), u"100"_s, 100, c.empresa);
        TClientDataSet ds(u"cdsBoletos"_s), parcelas(u"cdsParcelas"_s);
        AbreVazio(*s->prov, ds, c.empresa);
        parcelas.SetDataSetField(ds.FieldByName(u"QBoletoParcPagarReceber"));
        NovoBoleto(ds, c.pk, c.empresa, c.carteira, QString::fromUtf16(c.numero));
        parcelas.Append();
        parcelas.FieldByName(u"PK")->SetAsInteger(c.pk);
        parcelas.FieldByName(u"FK_BOLETOS")->SetAsInteger(c.pk);
        parcelas.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(c.pk + 500);
        parcelas.Post();
        EXPECT_EQ(ErroAplicacao(*s->prov, ds), c.erro ? QString::fromUtf16(c.erro) : QString()) << c.pk;
    }
    // A changed number meets the same rule.
    TClientDataSet ds(u"cdsBoletos"_s);
    Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"PK", 3111}, {u"FK_EMPRESAS", 1}});
    ds.Edit();
    ds.FieldByName(u"FK_CARTEIRASCONTACORRENTE")->SetAsInteger(kCarteira31);
    ds.Post();
    EXPECT_EQ(ErroAplicacao(*s->prov, ds), u"O Nosso Número 500 já existe nesta carteira."_s);
}

// An instalment gets a second boleto only after its boleto was rejected or cancelled.
TEST_F(RegrasBoletos, AnInstalmentHasOneOpenBoleto) {
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    struct Case {
        int status; // of the instalment's first boleto; 0: it has none
        bool aceita;
    };
    const Case cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {4, true}, {5, true}};
    int n = 0;
    for (const Case& c : cases) {
        const int titulo = 3200 + 10 * n++;
        const int parcela = titulo + 1;
        ParcelaBoleto(C(), titulo, parcela, QDate(2026, 4, 10));
        if (c.status) {
            Boleto(C(), titulo, kCarteira32, QString::number(titulo), parcela);
            if (c.status > 1) Status(C(), titulo, titulo, c.status, 5);
        }
        TClientDataSet ds(u"cdsBoletos"_s), parcelas(u"cdsParcelas"_s);
        AbreVazio(*s->prov, ds);
        parcelas.SetDataSetField(ds.FieldByName(u"QBoletoParcPagarReceber"));
        NovoBoleto(ds, parcela, 1, kCarteira32, QString::number(parcela));
        parcelas.Append();
        parcelas.FieldByName(u"PK")->SetAsInteger(parcela);
        parcelas.FieldByName(u"FK_BOLETOS")->SetAsInteger(parcela);
        parcelas.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(parcela);
        parcelas.Post();
        EXPECT_EQ(ErroAplicacao(*s->prov, ds),
                  c.aceita ? QString() : u"A parcela P%1 já possui boleto."_s.arg(parcela))
            << c.status;
        EXPECT_EQ(C().Conta(u"select count(*) from BOLETOS where PK = %1"_s.arg(parcela)), c.aceita ? 1 : 0);
    }
}

// Two stations issuing a boleto for one instalment at once: the second meets the first one's
// lock on the instalment; after the first commits it is told the instalment has a boleto.
TEST_F(RegrasBoletos, TwoStationsCannotIssueTwoBoletosForOneInstalment) {
    ParcelaBoleto(C(), 3600, 3601, QDate(2026, 4, 10));
    auto a = C().EntraMaria(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    auto b = C().EntraChefe(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    TClientDataSet da(u"cdsBoletos"_s), pa(u"cdsParcelas"_s), db(u"cdsBoletos"_s), pb(u"cdsParcelas"_s);
    const auto prepara = [](TRemoteDataProvider& prov, TClientDataSet& ds, TClientDataSet& parcelas, int pk) {
        AbreVazio(prov, ds);
        parcelas.SetDataSetField(ds.FieldByName(u"QBoletoParcPagarReceber"));
        NovoBoleto(ds, pk, 1, kCarteira32, QString::number(pk));
        parcelas.Append();
        parcelas.FieldByName(u"PK")->SetAsInteger(pk);
        parcelas.FieldByName(u"FK_BOLETOS")->SetAsInteger(pk);
        parcelas.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(3601);
        parcelas.Post();
    };
    prepara(*a->prov, da, pa, 3610);
    prepara(*b->prov, db, pb, 3611);
    a->prov->DataRequest(QVariant(int(drIniciaTransacao)));
    ASSERT_EQ(ErroAplicacao(*a->prov, da), QString());
    EXPECT_FALSE(ErroAplicacao(*b->prov, db).isEmpty()); // the lock of the first
    a->prov->DataRequest(QVariant(int(drCommit)));
    EXPECT_EQ(ErroAplicacao(*b->prov, db), u"A parcela P3601 já possui boleto."_s);
    EXPECT_EQ(C().Conta(u"select count(*) from BOLETOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = 3601"_s),
              1);
}

// One boleto in two remittances at once: the second station meets the first one's lock; after
// the first commits it is told the boleto is in another remittance, after a rollback it goes.
// From a rejected boleto a new remittance is allowed.
TEST_F(RegrasBoletos, ABoletoGoesIntoOneRemittanceAtATime) {
    struct Case {
        int boleto;
        int fim;
        bool segundaAceita;
    };
    const Case cases[] = {{3301, drCommit, false}, {3302, drRollBack, true}};
    int lote = 3310;
    for (const Case& c : cases) {
        Boleto(C(), c.boleto, kCarteira31, QString::number(c.boleto));
        auto a = C().EntraMaria(u"DmCadBoletos"_s, u"dspLoteBoletos"_s);
        auto b = C().EntraChefe(u"DmCadBoletos"_s, u"dspLoteBoletos"_s);
        TClientDataSet la(u"cdsLote"_s), ha(u"cdsHistorico"_s), lb(u"cdsLote"_s), hb(u"cdsHistorico"_s);
        AbreVazio(*a->prov, la);
        ha.SetDataSetField(la.FieldByName(u"QHistoricoBoletoLote"));
        AbreVazio(*b->prov, lb);
        hb.SetDataSetField(lb.FieldByName(u"QHistoricoBoletoLote"));
        NovoLote(la, ha, ++lote, 1, u"E", kConta22, {}, c.boleto);
        NovoLote(lb, hb, ++lote, 1, u"E", kConta22, {}, c.boleto);
        a->prov->DataRequest(QVariant(int(drIniciaTransacao)));
        ASSERT_EQ(ErroAplicacao(*a->prov, la), QString());
        EXPECT_FALSE(ErroAplicacao(*b->prov, lb).isEmpty()); // the lock of the first
        a->prov->DataRequest(QVariant(c.fim));
        EXPECT_EQ(ErroAplicacao(*b->prov, lb),
                  c.segundaAceita ? QString() : u"O boleto %1 já está em outra remessa."_s.arg(c.boleto));
        EXPECT_EQ(
            C().Conta(
                u"select count(*) from HISTORICOBOLETO where FK_BOLETOS = %1 and FK_STATUSBOLETO = 2"_s.arg(
                    c.boleto)),
            1);
    }
    // Rejected by the bank, the boleto goes into a new remittance.
    Status(C(), 3303, 3301, 4, 20);
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspLoteBoletos"_s);
    TClientDataSet l(u"cdsLote"_s), h(u"cdsHistorico"_s);
    AbreVazio(*s->prov, l);
    h.SetDataSetField(l.FieldByName(u"QHistoricoBoletoLote"));
    NovoLote(l, h, ++lote, 1, u"E", kConta22, {}, 3301);
    h.Edit();
    h.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 21)));
    h.Post();
    EXPECT_EQ(ErroAplicacao(*s->prov, l), QString());
}

TEST_F(RegrasBoletos, DeletingABatchDeletesItsHistory) {
    Boleto(C(), 3401, kCarteira31, u"3401"_s);
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspLoteBoletos"_s);
    TClientDataSet lote(u"cdsLote"_s), hist(u"cdsHistorico"_s);
    AbreVazio(*s->prov, lote);
    hist.SetDataSetField(lote.FieldByName(u"QHistoricoBoletoLote"));
    NovoLote(lote, hist, 3410, 1, u"E", kConta22, {}, 3401);
    ASSERT_EQ(ErroAplicacao(*s->prov, lote), QString());
    ASSERT_EQ(C().Conta(u"select count(*) from HISTORICOBOLETO where FK_LOTEBOLETOS = 3410"_s), 1);
    TClientDataSet lido(u"cdsLote"_s);
    Abre(*s->prov, lido, {{u"TipoSelect", 3}, {u"PK", 3410}, {u"FK_EMPRESAS", 1}});
    lido.Delete();
    EXPECT_EQ(ErroAplicacao(*s->prov, lido), QString());
    EXPECT_EQ(C().Conta(u"select count(*) from LOTEBOLETOS where PK = 3410"_s), 0);
    EXPECT_EQ(C().Conta(u"select count(*) from HISTORICOBOLETO where FK_LOTEBOLETOS = 3410"_s), 0);
    // The boleto is back to generated.
    EXPECT_EQ(C().Conta(u"select FK_STATUS from P_STATUSBOLETO(3401)"_s), 1);
}

// A return batch whose history settled a boleto ("Liquidado") is kept whoever sends the delete: its
// history would go with it and the boleto be open again while its payment stays credited. A return
// batch that settled nothing, or a remittance, is deleted with its history; the settled row alone
// is not deleted either.
TEST_F(RegrasBoletos, AReturnBatchThatSettledIsNotDeletedOverTheWire) {
    struct Case {
        int lote;
        int boleto;
        const char16_t* envioRetorno;
        int status;
        bool excluido;
    };
    const Case cases[] = {
        {3460, 3451, u"R", 7, false}, // settled: kept
        {3461, 3452, u"R", 3, true},  // entry confirmed only
        {3462, 3453, u"R", 4, true},  // rejected only
        {3463, 3454, u"E", 2, true},  // a remittance
    };
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspLoteBoletos"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lote);
        Boleto(C(), c.boleto, kCarteira31, QString::number(c.boleto));
        TClientDataSet lote(u"cdsLote"_s), hist(u"cdsHistorico"_s);
        AbreVazio(*s->prov, lote);
        hist.SetDataSetField(lote.FieldByName(u"QHistoricoBoletoLote"));
        NovoLote(lote, hist, c.lote, 1, c.envioRetorno, kConta22, {}, c.boleto, c.status);
        ASSERT_EQ(ErroAplicacao(*s->prov, lote), QString());
        TClientDataSet lido(u"cdsLote"_s);
        Abre(*s->prov, lido, {{u"TipoSelect", 3}, {u"PK", c.lote}, {u"FK_EMPRESAS", 1}});
        lido.Delete();
        const QString erro = ErroAplicacao(*s->prov, lido);
        EXPECT_EQ(erro.isEmpty(), c.excluido) << erro.toStdString();
        // the batch's own refusal, or its settled row's when the client deletes the history first
        if (!c.excluido) {
            EXPECT_TRUE(erro.contains(u"Lote de retorno com baixa de títulos não pode ser excluído."_s) ||
                        erro.contains(u"pelo lote de retorno"_s))
                << erro.toStdString();
        }
        EXPECT_EQ(C().Conta(u"select count(*) from LOTEBOLETOS where PK = %1"_s.arg(c.lote)), c.excluido ? 0 : 1);
        EXPECT_EQ(C().Conta(u"select count(*) from HISTORICOBOLETO where FK_LOTEBOLETOS = %1"_s.arg(c.lote)),
                  c.excluido ? 0 : 1);
    }
    // the settled row of the kept batch is not deleted apart either
    EXPECT_THROW(C().Executa(u"delete from HISTORICOBOLETO where FK_LOTEBOLETOS = 3460"_s), std::exception);
    EXPECT_EQ(C().Conta(u"select count(*) from HISTORICOBOLETO where FK_LOTEBOLETOS = 3460"_s), 1);
}

// A remittance batch is deleted only while none of its boletos moved on at the bank (current status
// 1, 2 or 4), whoever sends the delete: a boleto confirmed or settled since keeps the batch and its
// history row, and the form's message is the server's.
TEST_F(RegrasBoletos, ARemittanceWithABoletoMovedOnIsNotDeletedOverTheWire) {
    struct Case {
        int lote;
        int boleto;
        int depois; // the boleto's status after the remittance (0: none)
        bool excluido;
    };
    const Case cases[] = {
        {3810, 3961, 0, true},  // still in the remittance
        {3811, 3962, 4, true},  // rejected by the bank
        {3812, 3963, 3, false}, // confirmed by the bank
        {3813, 3964, 7, false}, // settled
    };
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspLoteBoletos"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lote);
        Boleto(C(), c.boleto, kCarteira31, QString::number(c.boleto));
        TClientDataSet lote(u"cdsLote"_s), hist(u"cdsHistorico"_s);
        AbreVazio(*s->prov, lote);
        hist.SetDataSetField(lote.FieldByName(u"QHistoricoBoletoLote"));
        NovoLote(lote, hist, c.lote, 1, u"E", kConta21, {}, c.boleto, 2);
        ASSERT_EQ(ErroAplicacao(*s->prov, lote), QString());
        if (c.depois) Status(C(), c.lote + 140, c.boleto, c.depois, 20);
        TClientDataSet lido(u"cdsLote"_s);
        Abre(*s->prov, lido, {{u"TipoSelect", 3}, {u"PK", c.lote}, {u"FK_EMPRESAS", 1}});
        lido.Delete();
        const QString erro = ErroAplicacao(*s->prov, lido);
        EXPECT_EQ(erro, c.excluido ? QString() : u"Existem boletos que não se encontram em aberto."_s);
        EXPECT_EQ(C().Conta(u"select count(*) from LOTEBOLETOS where PK = %1"_s.arg(c.lote)), c.excluido ? 0 : 1);
        EXPECT_EQ(C().Conta(u"select count(*) from HISTORICOBOLETO where FK_LOTEBOLETOS = %1"_s.arg(c.lote)),
                  c.excluido ? 0 : 1);
    }
}

// A remittance raises its account's last remittance number only where remittances are numbered,
// and never lowers it; a return batch leaves it.
TEST_F(RegrasBoletos, RemittancesRaiseTheAccountsNumberOnlyWithNumberingOn) {
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspLoteBoletos"_s);
    struct Case {
        int pk, conta;
        const char16_t* tipo;
        int codigoRemessa;
        int ultimo21, ultimo22;
    };
    const Case cases[] = {
        {3501, kConta21, u"E", 7, 7, 0},  {3502, kConta21, u"E", 5, 7, 0}, {3503, kConta22, u"E", 9, 7, 0},
        {3504, kConta21, u"R", 20, 7, 0}, {3505, kConta21, u"E", 8, 8, 0},
    };
    for (const Case& c : cases) {
        TClientDataSet lote(u"cdsLote"_s), hist(u"cdsHistorico"_s);
        AbreVazio(*s->prov, lote);
        hist.SetDataSetField(lote.FieldByName(u"QHistoricoBoletoLote"));
        NovoLote(lote, hist, c.pk, 1, c.tipo, c.conta, c.codigoRemessa);
        ASSERT_EQ(ErroAplicacao(*s->prov, lote), QString());
        EXPECT_EQ(C().Conta(u"select ULTIMOCODIGOLOTEREMESSA from CONTACORRENTE where PK = 21"_s), c.ultimo21)
            << c.pk;
        EXPECT_EQ(C().Conta(u"select ULTIMOCODIGOLOTEREMESSA from CONTACORRENTE where PK = 22"_s), c.ultimo22)
            << c.pk;
    }
}

// The register keeps by hand only the "Cancelado" and "Alterado" rows of a boleto's history, and a
// settled boleto is frozen; a forged packet meets the same refusals as the form, and leaves the
// boleto as it was. A manual row still comes and goes, and the first row still follows the issue
// date.
TEST_F(RegrasBoletos, TheRegisterKeepsOnlyManualHistoryAndNoSettledBoleto) {
    ParcelaBoleto(C(), 3700, 3701, QDate(2026, 4, 10));
    Boleto(C(), 3702, kCarteira32, u"3702"_s, 3701);
    Status(C(), 3703, 3702, 1, 1);
    Status(C(), 3704, 3702, 2, 2);
    ParcelaBoleto(C(), 3710, 3711, QDate(2026, 4, 10));
    Boleto(C(), 3712, kCarteira32, u"3712"_s, 3711);
    Status(C(), 3713, 3712, 1, 1);
    Status(C(), 3714, 3712, 7, 3);
    const QString kSoManual =
        u"Manutenção manual do Histórico do Boleto aceita apenas Status [5]-Cancelado ou [6]-Alterado"_s;
    const QString kHistoricoNaoAltera = u"Histórico não pode ser alterado."_s;
    const QString kHistoricoNaoExclui = u"Histórico não pode ser excluido."_s;
    const QString kLiquidadoNaoAltera = u"Boleto não pode ser alterado pois seu Status é Liquidado"_s;
    const QString kLiquidadoNaoExclui = u"Boleto não pode ser excluido pois seu Status é Liquidado"_s;
    const auto historico = [this](int boleto) {
        return C()
            .Valor(
                u"select list(PK || ':' || FK_STATUSBOLETO || ':' || DATA, ' ') from (select PK, "
                "FK_STATUSBOLETO, DATA from HISTORICOBOLETO where FK_BOLETOS = %1 order by PK)"_s.arg(boleto))
            .toString();
    };
    const auto novaLinha = [](TClientDataSet& h, int pk, int boleto, int status) {
        h.Append();
        h.FieldByName(u"PK")->SetAsInteger(pk);
        h.FieldByName(u"FK_BOLETOS")->SetAsInteger(boleto);
        h.FieldByName(u"FK_STATUSBOLETO")->SetAsInteger(status);
        h.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 5)));
        h.Post();
    };
    const auto muda = [](TClientDataSet& h, int pk, const char16_t* campo, const QVariant& valor) {
        ASSERT_TRUE(h.Locate(u"PK"_s, pk));
        h.Edit();
        if (valor.typeId() == QMetaType::QDate)
            h.FieldByName(QString::fromUtf16(campo))->SetAsDateTime(FromQDate(valor.toDate()));
        else
            h.FieldByName(QString::fromUtf16(campo))->SetValue(valor);
        h.Post();
    };
    struct Case {
        const char* nome;
        int boleto;
        std::function<void(TClientDataSet& boleto, TClientDataSet& historico)> altera;
        QString mensagem; // empty: accepted
    };
    const Case cases[] = {
        {"a settled row typed by hand", 3702, [&](auto&, auto& h) { novaLinha(h, 3720, 3702, 7); },
         kSoManual},
        {"a file's row typed by hand", 3702, [&](auto&, auto& h) { novaLinha(h, 3721, 3702, 2); }, kSoManual},
        {"a second generated row", 3702, [&](auto&, auto& h) { novaLinha(h, 3722, 3702, 1); }, kSoManual},
        {"the file's row changed", 3702, [&](auto&, auto& h) { muda(h, 3704, u"OBSERVACAO", u"X"_s); },
         kHistoricoNaoAltera},
        {"the file's row deleted", 3702,
         [&](auto&, auto& h) {
             ASSERT_TRUE(h.Locate(u"PK"_s, 3704));
             h.Delete();
         },
         kHistoricoNaoExclui},
        {"the generated row made settled", 3702,
         [&](auto&, auto& h) { muda(h, 3703, u"FK_STATUSBOLETO", 7); }, kHistoricoNaoAltera},
        {"a cancellation by hand", 3702, [&](auto&, auto& h) { novaLinha(h, 3723, 3702, 5); }, {}},
        {"the cancellation made settled", 3702, [&](auto&, auto& h) { muda(h, 3723, u"FK_STATUSBOLETO", 7); },
         kSoManual},
        {"the cancellation deleted",
         3702,
         [&](auto&, auto& h) {
             ASSERT_TRUE(h.Locate(u"PK"_s, 3723));
             h.Delete();
         },
         {}},
        {"the generated row follows the issue date",
         3702,
         [&](auto&, auto& h) { muda(h, 3703, u"DATA", QDate(2026, 2, 27)); },
         {}},
        {"the settled boleto changed", 3712,
         [&](auto& b, auto&) {
             b.Edit();
             b.FieldByName(u"VENCIMENTO")->SetAsDateTime(FromQDate(QDate(2026, 5, 10)));
             b.Post();
         },
         kLiquidadoNaoAltera},
        {"the settled boleto deleted", 3712, [&](auto& b, auto&) { b.Delete(); }, kLiquidadoNaoExclui},
        {"a change by hand on the settled boleto", 3712, [&](auto&, auto& h) { novaLinha(h, 3724, 3712, 6); },
         kLiquidadoNaoAltera},
    };
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        const QString antes = historico(c.boleto);
        const QString boletoAntes =
            C().Valor(u"select VENCIMENTO || '|' || VALOR from BOLETOS where PK = %1"_s.arg(c.boleto))
                .toString();
        TClientDataSet ds(u"cdsBoletos"_s), h(u"cdsHistorico"_s);
        Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"PK", c.boleto}, {u"FK_EMPRESAS", 1}});
        ASSERT_EQ(ds.RecordCount(), 1);
        h.SetDataSetField(ds.FieldByName(u"QHistoricoBoleto"));
        c.altera(ds, h);
        const QString erro = ErroAplicacao(*s->prov, ds);
        EXPECT_EQ(erro, c.mensagem);
        if (c.mensagem.isEmpty()) continue;
        EXPECT_EQ(historico(c.boleto), antes);
        EXPECT_EQ(C().Valor(u"select VENCIMENTO || '|' || VALOR from BOLETOS where PK = %1"_s.arg(c.boleto))
                      .toString(),
                  boletoAntes);
    }
    EXPECT_EQ(historico(3702), u"3703:1:2026-02-27 3704:2:2026-03-02"_s);
}

// The dates of a manual history row follow the register's rules whoever sends it: not before the
// issue date, no cancellation before another event or twice, no change after a cancellation. A
// forged packet meets the register's own messages and leaves the history as it was; a change of a
// manual row's note alone is not checked again.
TEST_F(RegrasBoletos, ManualHistoryDatesFollowTheRegistersRules) {
    ParcelaBoleto(C(), 3820, 3821, QDate(2026, 4, 10));
    Boleto(C(), 3822, kCarteira32, u"3822"_s, 3821);
    Status(C(), 3823, 3822, 1, 1);
    Status(C(), 3824, 3822, 2, 2);
    const auto historico = [this] {
        return C()
            .Valor(u"select list(PK || ':' || FK_STATUSBOLETO || ':' || DATA || ':' ||\n"
                   "  coalesce(OBSERVACAO, ''), ' ')\n"
                   "from (select * from HISTORICOBOLETO where FK_BOLETOS = 3822 order by PK)"_s)
            .toString();
    };
    struct Case {
        const char* nome;
        int pk;     // the row written: new when not yet kept
        int status; // 0: the row's note only
        QDate data;
        QString mensagem; // empty: accepted
    };
    const Case cases[] = {
        {"a cancellation before the issue date", 3830, 5, QDate(2026, 2, 20),
         u"Data do histórico não pode ser menor que a data de emissão."_s},
        {"a cancellation before the file was written", 3830, 5, QDate(2026, 3, 1),
         u"Histórico: [2]-Arquivo Gerado cadastrado em data posterior."_s},
        {"a change after the file", 3830, 6, QDate(2026, 3, 5), {}},
        {"a cancellation after the change", 3831, 5, QDate(2026, 3, 6), {}},
        {"a second cancellation", 3832, 5, QDate(2026, 3, 7), u"Histórico: [5]-Cancelado já cadastrado."_s},
        {"a change after the cancellation", 3832, 6, QDate(2026, 3, 8),
         u"Histórico: [5]-Cancelado cadastrado em data anterior."_s},
        {"the change moved after the cancellation", 3830, 6, QDate(2026, 3, 9),
         u"Histórico: [5]-Cancelado cadastrado em data anterior."_s},
        {"the change's note alone", 3830, 0, QDate(), {}},
    };
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        const QString antes = historico();
        TClientDataSet ds(u"cdsBoletos"_s), h(u"cdsHistorico"_s);
        Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"PK", 3822}, {u"FK_EMPRESAS", 1}});
        ASSERT_EQ(ds.RecordCount(), 1);
        h.SetDataSetField(ds.FieldByName(u"QHistoricoBoleto"));
        if (h.Locate(u"PK"_s, c.pk)) {
            h.Edit();
        } else {
            h.Append();
            h.FieldByName(u"PK")->SetAsInteger(c.pk);
            h.FieldByName(u"FK_BOLETOS")->SetAsInteger(3822);
        }
        if (c.status) {
            h.FieldByName(u"FK_STATUSBOLETO")->SetAsInteger(c.status);
            h.FieldByName(u"DATA")->SetAsDateTime(FromQDate(c.data));
        } else {
            h.FieldByName(u"OBSERVACAO")->SetAsString(u"conferido"_s);
        }
        h.Post();
        const QString erro = ErroAplicacao(*s->prov, ds);
        EXPECT_EQ(erro, c.mensagem);
        if (!c.mensagem.isEmpty()) {
            EXPECT_EQ(historico(), antes);
        }
    }
    EXPECT_EQ(historico(), u"3823:1:2026-03-01: 3824:2:2026-03-02: 3830:6:2026-03-05:conferido "
                           "3831:5:2026-03-06:"_s);
}

// What the bank's return reported (nominal value, dates received and credited, the discount,
// interest and fee) is written by the return alone: the register shows it read-only, and a forged
// packet that changes any of it, or a new boleto that brings it, is refused and leaves the boleto
// as it was; the register's own changes still go through.
TEST_F(RegrasBoletos, ReturnValuesAreWrittenOnlyByTheReturn) {
    ParcelaBoleto(C(), 3800, 3801, QDate(2026, 4, 10));
    Boleto(C(), 3802, kCarteira32, u"3802"_s, 3801);
    Status(C(), 3803, 3802, 1, 1);
    const QString kSoRetorno =
        u"Os valores e datas informados pelo retorno do banco não podem ser alterados no cadastro de boletos."_s;
    const auto guardado = [&] {
        return C()
            .Valor(u"select coalesce(VALORNOMINAL, -1) || '|' || coalesce(DATARECEBIMENTO, '') || '|' ||\n"
                   "  coalesce(DATACREDITO, '') || '|' || coalesce(VALORDESCONTOCONCEDIDO, -1) || '|' ||\n"
                   "  coalesce(VALORJUROSRECEBIDO, -1) || '|' || coalesce(VALORMORARECEBIDO, -1) || '|' ||\n"
                   "  coalesce(VALORDESPESACOBRANCA, -1) || '|' || coalesce(INSTRUCOESADICIONAIS, '')\n"
                   "from BOLETOS where PK = 3802"_s)
            .toString();
    };
    struct Case {
        const char16_t* coluna;
        QVariant valor;
        bool recusado;
    };
    const Case cases[] = {
        {u"VALORNOMINAL", 100.0, true},
        {u"DATARECEBIMENTO", QDate(2026, 4, 9), true},
        {u"DATACREDITO", QDate(2026, 4, 10), true},
        {u"VALORDESCONTOCONCEDIDO", 5.0, true},
        {u"VALORJUROSRECEBIDO", 1.5, true},
        {u"VALORMORARECEBIDO", 0.75, true},
        {u"VALORDESPESACOBRANCA", 2.9, true},
        {u"INSTRUCOESADICIONAIS", u"Não receber após o vencimento"_s, false},
    };
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.coluna).toStdString());
        const QString antes = guardado();
        TClientDataSet ds(u"cdsBoletos"_s);
        Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"PK", 3802}, {u"FK_EMPRESAS", 1}});
        ASSERT_EQ(ds.RecordCount(), 1);
        ds.Edit();
        TField* f = ds.FieldByName(QString::fromUtf16(c.coluna));
        if (c.valor.typeId() == QMetaType::QDate)
            f->SetAsDateTime(FromQDate(c.valor.toDate()));
        else if (c.valor.typeId() == QMetaType::Double)
            f->SetAsCurrency(Currency::FromDouble(c.valor.toDouble()));
        else
            f->SetAsString(c.valor.toString());
        ds.Post();
        const QString erro = ErroAplicacao(*s->prov, ds);
        if (c.recusado) {
            EXPECT_EQ(erro, kSoRetorno);
            EXPECT_EQ(guardado(), antes);
        } else {
            EXPECT_EQ(erro, QString());
            EXPECT_NE(guardado(), antes);
        }
    }
    // a new boleto that brings a value of the return
    TClientDataSet novo(u"cdsBoletos"_s);
    Abre(*s->prov, novo, {{u"TipoSelect", 3}, {u"PK", -1}, {u"FK_EMPRESAS", 1}});
    NovoBoleto(novo, 3810, 1, kCarteira32, u"3810"_s);
    novo.Edit();
    novo.FieldByName(u"DATACREDITO")->SetAsDateTime(FromQDate(QDate(2026, 4, 10)));
    novo.Post();
    EXPECT_EQ(ErroAplicacao(*s->prov, novo), kSoRetorno);
    EXPECT_EQ(C().Conta(u"select count(*) from BOLETOS where PK = 3810"_s), 0);
}

// A remittance number is used once per account that numbers its remittances: two stations offered
// the same next number cannot both record it. Return batches and accounts that do not number
// their remittances are free of it, and so is a number given back by deleting its batch.
TEST_F(RegrasBoletos, ARemittanceNumberIsUsedOncePerNumberingAccount) {
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspLoteBoletos"_s);
    struct Case {
        int pk, conta;
        const char16_t* tipo;
        int codigoRemessa;
        bool recusado;
    };
    const Case cases[] = {
        {3901, kConta21, u"E", 30, false}, {3902, kConta21, u"E", 30, true},
        {3903, kConta21, u"R", 30, false}, {3904, kConta22, u"E", 30, false},
        {3905, kConta22, u"E", 30, false}, {3906, kConta21, u"E", 31, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pk);
        TClientDataSet lote(u"cdsLote"_s), hist(u"cdsHistorico"_s);
        AbreVazio(*s->prov, lote);
        hist.SetDataSetField(lote.FieldByName(u"QHistoricoBoletoLote"));
        NovoLote(lote, hist, c.pk, 1, c.tipo, c.conta, c.codigoRemessa);
        const QString erro = ErroAplicacao(*s->prov, lote);
        if (c.recusado) {
            EXPECT_TRUE(erro.contains(u"O código de remessa 30 já foi usado na remessa do lote "_s))
                << erro.toStdString();
            EXPECT_TRUE(
                erro.contains(u", de 10/03/2026, desta conta corrente. Pesquise novamente para receber o "
                              "próximo código."_s))
                << erro.toStdString();
        } else {
            EXPECT_EQ(erro, QString());
        }
        EXPECT_EQ(C().Conta(u"select count(*) from LOTEBOLETOS where PK = %1"_s.arg(c.pk)),
                  c.recusado ? 0 : 1);
    }
    // another batch moved onto a number already used is refused the same way
    EXPECT_THROW(C().Executa(u"update LOTEBOLETOS set CODIGOREMESSA = 30 where PK = 3906"_s), std::exception);
    // the batch deleted, its number is free again
    C().Executa(u"delete from LOTEBOLETOS where PK = 3901"_s);
    TClientDataSet lote(u"cdsLote"_s), hist(u"cdsHistorico"_s);
    AbreVazio(*s->prov, lote);
    hist.SetDataSetField(lote.FieldByName(u"QHistoricoBoletoLote"));
    NovoLote(lote, hist, 3907, 1, u"E", kConta21, 30);
    EXPECT_EQ(ErroAplicacao(*s->prov, lote), QString());
}

TEST_F(RegrasBoletos, ReturnOccurrenceKindsAreSeeded) {
    EXPECT_EQ(C().Conta(u"select count(*) from TIPOOCORRENCIARETORNOCNAB where PK between 1 and 7"_s), 7);
    EXPECT_EQ(C().Valor(u"select DESCRICAO from TIPOOCORRENCIARETORNOCNAB where PK = 3"_s).toString(),
              u"Liquidação Total"_s);
}

} // namespace
