// The modules of bank movements through the host in-process: the movement register (derived
// columns, navigation, the delete guard), the clearing lists and transfers.
#include "ApoioBancario.h"

#include "platform/dataset/ClientDataSet.h"

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_ur_dm_movimentos_bancarios {

using namespace Qt::StringLiterals;
using namespace apoiobancario;
using cenario::TCenarioEmpresas;

namespace {

const QDate kZero(1899, 12, 30);

class ModulosMovimentos : public ::testing::Test {
protected:
    void SetUp() override {
        c_ = std::make_unique<TCenarioEmpresas>();
        Cadastros(*c_);
    }
    void TearDown() override { c_.reset(); }
    TCenarioEmpresas& C() { return *c_; }
    // A movement of account `conta` (company by the account), cleared on `compensacao` unless
    // linked.
    void Movimento(int pk, int empresa, int conta, const char* lado, const char* valor, const char* emissao,
                   const char* compensacao, const char* vinculado, const QString& extra = {},
                   const QString& valorExtra = {}) {
        C().Executa(InsereMovimento(pk, empresa, conta, lado, valor, emissao, compensacao, vinculado, extra, valorExtra));
    }
    static QString InsereMovimento(int pk, int empresa, int conta, const char* lado, const char* valor,
                                   const char* emissao, const char* compensacao, const char* vinculado,
                                   const QString& extra = {}, const QString& valorExtra = {}) {
        return u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
               "DATAEMISSAO, DATACOMPENSACAO, VINCULADO, LANCAMENTO, DESCRICAOHISTORICO%1) values (%2, %3, %4, "
               "'%5', %6, '%7', %8, '%9', %2, 'MOV %2'%10)"_s.arg(
                   extra, QString::number(pk), QString::number(empresa), QString::number(conta),
                   QString::fromLatin1(lado), QString::fromLatin1(valor), QString::fromLatin1(emissao),
                   compensacao ? u"'%1'"_s.arg(QString::fromLatin1(compensacao)) : u"null"_s,
                   QString::fromLatin1(vinculado), valorExtra);
    }
    std::unique_ptr<TCenarioEmpresas> c_;
};

QList<int> Chaves(TClientDataSet& ds, const QString& campo = u"PK"_s) {
    QList<int> l;
    for (ds.First(); !ds.Eof(); ds.Next())
        l.append(ds.FieldByName(campo)->AsInteger());
    return l;
}

// A movement that received instalments of three card sales, and an origin pointed to by two
// destinations, are one row each; their derived columns name the first.
TEST_F(ModulosMovimentos, ColunasDerivadasSaoUmValorPorMovimento) {
    Movimento(100, 1, kConta1, "C", "300.00", "2026-03-10", "2026-03-10", "N");
    QString recebimentos;
    for (int v : {1, 2, 3}) {
        C().Executa(u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, FK_ADMCARTAOCREDITO, CODIGO, CARTAODEBITOCREDITO, "
                    "VALORVENDA) values (%1, 1, 30, %1, 'C', 100)"_s.arg(110 + v));
        C().Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORRECEBER) "
                    "values (%1, %1, 1, 100)"_s.arg(110 + v));
        recebimentos += u"insert into RECEBIMENTOPARCCONTROLECARTAO (PK, FK_MOVTOCONTACORRENTE, "
                        "FK_PARCELASCONTROLECARTAO, VALORRECEBIDO) values (%1, 100, %1, 100);\n"_s.arg(110 + v);
    }
    // the payout's receipts together: its movement is their sum
    C().Executa(u"execute block as begin\n"_s + recebimentos + u"end"_s);
    // a transfer is written whole: its destinations credit what its origin debits
    C().Executa(u"execute block as begin\n"_s +
                InsereMovimento(120, 1, kConta1, "D", "50.00", "2026-03-11", "2026-03-11", "N") + u";\n"_s +
                InsereMovimento(121, 1, kConta2, "C", "25.00", "2026-03-11", "2026-03-11", "N",
                                u", FK_MOVTOCONTACORRENTE"_s, u", 120"_s) +
                u";\n"_s +
                InsereMovimento(122, 1, kConta2, "C", "25.00", "2026-03-11", "2026-03-11", "N",
                                u", FK_MOVTOCONTACORRENTE"_s, u", 120"_s) +
                u";\nend"_s);
    Movimento(130, 3, kContaAvulsa, "C", "1.00", "2026-03-11", "2026-03-11", "N");

    auto s = C().EntraMaria(u"DmCadMovtoContaCorrente"_s, u"dspCadMovtoContaCorrente"_s);
    TClientDataSet ds(u"cdsMovto"_s);
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 4}, {u"FK_EMPRESAS", 1}, {u"PK", 0}});
    EXPECT_EQ(Chaves(ds), (QList<int>{100, 120, 121, 122}));
    ds.First();
    EXPECT_EQ(ds.FieldByName(u"FK_CONTROLECARTAO"_s)->AsInteger(), 111);
    EXPECT_EQ(ds.FieldByName(u"CONTACORRENTE"_s)->AsString(), u"11111"_s);
    ds.Next();
    EXPECT_EQ(ds.FieldByName(u"PK_MOVORIGEM"_s)->AsInteger(), 121);

    // Navigation by the movement number within the company.
    struct Caso {
        int tipo, pk;
        QList<int> esperado;
    };
    const Caso casos[] = {{1, 0, {100}}, {2, 0, {122}}, {3, 121, {121}}, {5, 0, {}}};
    for (const Caso& c : casos) {
        TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", c.tipo}, {u"FK_EMPRESAS", 1}, {u"PK", c.pk}});
        EXPECT_EQ(Chaves(ds), c.esperado) << c.tipo;
    }
}

// The movement form deletes only movements entered by hand (with their apportionments); one with
// an origin stays, whatever the client sends.
TEST_F(ModulosMovimentos, SoExcluiMovimentoSemOrigem) {
    // (a settlement that pays nothing: its movement is a charge of the other side, as a return's fee)
    C().Executa(u"insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, NUMEROBAIXA, DATABAIXA, VALORPAGOBAIXA, "
                "SUPRIMEINSERTMVTOBANCO) values (200, 1, 'P', 200, '2026-03-01', 0, 'S')"_s);
    Movimento(201, 1, kConta1, "C", "10.00", "2026-03-01", "2026-03-01", "N", u", FK_BAIXAPAGARRECEBER"_s,
              u", 200"_s);
    Movimento(202, 1, kConta1, "D", "20.00", "2026-03-01", "2026-03-01", "N");
    Movimento(203, 1, kConta2, "C", "20.00", "2026-03-01", "2026-03-01", "N", u", FK_MOVTOCONTACORRENTE"_s,
              u", 202"_s);
    Movimento(204, 1, kConta1, "C", "5.00", "2026-03-01", "2026-03-01", "N");
    C().Executa(u"insert into CLASSFINANCEIRA (PK, FK_EMPRESAS, CODIGOCLASSIFICACAO, DESCRICAO) "
                "values (206, 1, '2.06', 'TARIFAS')"_s);
    C().Executa(u"insert into APROPRIACAOCLASSFINANCEIRA (PK, FK_MOVTOCONTACORRENTE, FK_EMPRESAS, FK_CLASSFINANCEIRA, "
                "VALOR, PERCENTUAL) values (205, 204, 1, 206, 5, 100)"_s);
    auto s = C().EntraMaria(u"DmCadMovtoContaCorrente"_s, u"dspCadMovtoContaCorrente"_s);
    struct Caso {
        int pk;
        bool exclui;
    };
    // a settlement's, a transfer's origin, one entered by hand
    const Caso casos[] = {{201, false}, {202, false}, {204, true}};
    for (const Caso& c : casos) {
        TClientDataSet ds(u"cdsMovto"_s);
        TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"FK_EMPRESAS", 1}, {u"PK", c.pk}});
        ASSERT_EQ(ds.RecordCount(), 1) << c.pk;
        ds.Delete();
        const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
        EXPECT_EQ(r.ErrorCount, c.exclui ? 0 : 1) << c.pk;
        if (!c.exclui && r.ErrorCount == 1) {
            EXPECT_TRUE(r.Errors[0].Message.contains(u"Lançamento não pode ser excluído."_s))
                << r.Errors[0].Message.toStdString();
        }
        EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = %1"_s.arg(c.pk)), c.exclui ? 0 : 1);
    }
    EXPECT_EQ(C().Conta(u"select count(*) from APROPRIACAOCLASSFINANCEIRA where PK = 205"_s), 0);
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 203"_s), 1);

    // A change from the form does not take away the origin that keeps the movement.
    TClientDataSet ds(u"cdsMovto"_s);
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"FK_EMPRESAS", 1}, {u"PK", 201}});
    ds.Edit();
    ds.FieldByName(u"FK_BAIXAPAGARRECEBER"_s)->Clear();
    ds.FieldByName(u"DOCUMENTO"_s)->SetAsString(u"NF 9"_s);
    ds.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(u"select FK_BAIXAPAGARRECEBER from MOVTOCONTACORRENTE where PK = 201"_s), 200);
    EXPECT_EQ(C().Valor(u"select DOCUMENTO from MOVTOCONTACORRENTE where PK = 201"_s).toString(), u"NF 9"_s);
}

// Statement clearing: the linked movements whatever their date, the cleared ones of the period;
// only the clearing, the link and the statement line are written, nothing is deleted.
TEST_F(ModulosMovimentos, ConciliacaoDoExtrato) {
    Movimento(300, 1, kConta2, "C", "10.00", "2026-01-05", nullptr, "S");
    Movimento(301, 1, kConta2, "C", "11.00", "2026-03-05", "2026-03-06", "N");
    Movimento(302, 1, kConta2, "C", "12.00", "2026-03-05", "2026-04-06", "N");
    Movimento(303, 1, kConta1, "C", "13.00", "2026-03-05", nullptr, "S");
    auto s = C().EntraMaria(u"DmCadMovtoContaCorrente"_s, u"dspMovtoCCConciliacao"_s);
    TClientDataSet ds(u"cdsConciliacao"_s);
    TCenarioEmpresas::Abre(*s->prov, ds,
                           {{u"FK_EMPRESAS", 1},
                            {u"iFK_ContaCorrente", kConta2},
                            {u"dInicial", QString(u"2026-03-01"_s)},
                            {u"dFinal", QString(u"2026-03-31"_s)}});
    EXPECT_EQ(Chaves(ds), (QList<int>{300, 301}));
    ds.First();
    ds.Edit();
    ds.FieldByName(u"DATACOMPENSACAO"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
    ds.FieldByName(u"VINCULADO"_s)->SetAsString(u"N"_s);
    ds.FieldByName(u"IDLCTOBANCO"_s)->SetAsString(u"OFX-1"_s);
    ds.FieldByName(u"VALOR"_s)->SetAsCurrency(Currency(999));
    ds.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    ds.Last();
    ds.Delete();
    const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
    ASSERT_EQ(r.ErrorCount, 1);
    EXPECT_TRUE(r.Errors[0].Message.contains(u"Lançamento não pode ser excluído."_s)) << r.Errors[0].Message.toStdString();
    EXPECT_EQ(C().Valor(u"select cast(VALOR as varchar(20)) || VINCULADO || IDLCTOBANCO || "
                        "cast(DATACOMPENSACAO as varchar(10)) from MOVTOCONTACORRENTE where PK = 300"_s)
                  .toString(),
              u"10.00NOFX-12026-03-20"_s);
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = 301"_s), 1);
}

// Clearing of linked movements: never a cheque occurrence's movement; the issue period with open
// bounds; only the clearing and the link are written.
TEST_F(ModulosMovimentos, ConciliacaoBancaria) {
    C().Executa(u"insert into CONTROLECHEQUE (PK, FK_EMPRESAS, CHEQUE, VALOR) values (400, 1, 'X', 40)"_s);
    C().Executa(u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA, "
                "FK_CONTACORRENTEDEPOSITO) values (401, 400, 8, '2026-03-02', 12)"_s);
    C().Executa(u"update MOVTOCONTACORRENTE set VINCULADO = 'S' where FK_HISTORICOCHEQUE = 401"_s);
    Movimento(402, 1, kConta2, "D", "41.00", "2026-02-10", nullptr, "S");
    Movimento(403, 1, kConta2, "D", "42.00", "2026-03-10", nullptr, "S");
    Movimento(404, 1, kConta2, "D", "43.00", "2026-03-10", "2026-03-10", "N");
    auto s = C().EntraMaria(u"DmConciliacaoBancaria"_s, u"dspConciliacaoBancaria"_s);
    struct Caso {
        QDate inicial, final_;
        QList<int> esperado;
    };
    const Caso casos[] = {{kZero, kZero, {402, 403}},
                          {QDate(2026, 3, 1), kZero, {403}},
                          {kZero, QDate(2026, 2, 28), {402}}};
    TClientDataSet ds(u"cdsConciliacao"_s);
    for (const Caso& c : casos) {
        TCenarioEmpresas::Abre(*s->prov, ds,
                               {{u"Fk_Empresas", 1},
                                {u"Fk_ContaCorrente", kConta2},
                                {u"PeriodoInicial", c.inicial.toString(u"dd.MM.yyyy"_s)},
                                {u"PeriodoFinal", c.final_.toString(u"dd.MM.yyyy"_s)}});
        EXPECT_EQ(Chaves(ds), c.esperado) << c.inicial.toString().toStdString();
    }
    ds.First();
    ds.Edit();
    ds.FieldByName(u"VINCULADO"_s)->SetAsString(u"N"_s);
    ds.FieldByName(u"DATACOMPENSACAO"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 3)));
    ds.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"OUTRO"_s);
    ds.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Valor(u"select VINCULADO || cast(DATACOMPENSACAO as varchar(10)) || DESCRICAOHISTORICO "
                        "from MOVTOCONTACORRENTE where PK = 402"_s)
                  .toString(),
              u"N2026-03-03MOV 402"_s);
}

// Transfers: only origins that a destination points to; a new transfer is the origin and its
// destination in one call (the destination gets its number from the database); deleting
// the origin deletes the destination.
TEST_F(ModulosMovimentos, Transferencias) {
    Movimento(500, 1, kConta1, "D", "70.00", "2026-03-01", "2026-03-01", "N");
    Movimento(501, 1, kConta2, "C", "70.00", "2026-03-01", "2026-03-01", "N", u", FK_MOVTOCONTACORRENTE"_s,
              u", 500"_s);
    Movimento(502, 1, kConta1, "D", "1.00", "2026-03-01", "2026-03-01", "N");
    auto s = C().EntraMaria(u"DMCadTransfContaCorrente"_s, u"dspCadTransfContaOrigem"_s);
    TClientDataSet ds(u"cdsOrigem"_s);
    for (int pk : {0, 502}) {
        TCenarioEmpresas::Abre(*s->prov, ds, {{u"FK_EMPRESAS", 1}, {u"PK", pk}});
        EXPECT_EQ(Chaves(ds), pk ? QList<int>{} : QList<int>{500}) << pk;
    }
    TClientDataSet destino(u"cdsDestino"_s);
    destino.SetDataSetField(ds.FieldByName(u"QTransfContaDestino"_s));
    ds.Append();
    const auto preenche = [](TClientDataSet& d, int conta, const char16_t* lado) {
        d.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(1);
        d.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(conta);
        d.FieldByName(u"DEBITOCREDITO"_s)->SetAsString(QString::fromUtf16(lado));
        d.FieldByName(u"VALOR"_s)->SetAsCurrency(Currency::FromString(u"15.50").value());
        d.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 9)));
        d.FieldByName(u"DATACOMPENSACAO"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 9)));
        d.FieldByName(u"VINCULADO"_s)->SetAsString(u"N"_s);
    };
    ds.FieldByName(u"PK"_s)->SetAsInteger(510);
    ds.FieldByName(u"LANCAMENTO"_s)->SetAsInteger(510);
    preenche(ds, kConta1, u"D");
    ds.Post();
    destino.Append();
    preenche(destino, kConta2, u"C");
    destino.FieldByName(u"PK"_s)->SetAsInteger(511);
    destino.FieldByName(u"FK_MOVTOCONTACORRENTE"_s)->SetAsInteger(510);
    destino.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_MOVTOCONTACORRENTE = 510 "
                        "and PK = 511 and LANCAMENTO is not null and FK_CONTACORRENTE = 12"_s),
              1);
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"FK_EMPRESAS", 1}, {u"PK", 0}});
    EXPECT_EQ(Chaves(ds), (QList<int>{500, 510}));
    ds.First();
    ds.Delete();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where PK in (500, 501)"_s), 0);
}

} // namespace

namespace {

// Every provider of the movement, cheque and card modules answers with null parameters (and
// nothing to show for them).
TEST_F(ModulosMovimentos, TodosOsProvedoresRespondem) {
    struct Caso {
        const char16_t* modulo;
        QStringList provedores;
    };
    const Caso casos[] = {
        {u"DmCadMovtoContaCorrente", {u"dspCadMovtoContaCorrente"_s, u"dspMovtoCCConciliacao"_s}},
        {u"DMCadTransfContaCorrente", {u"dspCadTransfContaOrigem"_s}},
        {u"DmConciliacaoBancaria", {u"dspConciliacaoBancaria"_s}},
        {u"DmCadCheques", {u"dspCadCheques"_s, u"dspPagamentos"_s}},
        {u"DmCadControleCheque", {u"dspCadControleCheques"_s, u"dspManutencaoHistoricoCheques"_s}},
        {u"DmOperacoesCheques",
         {u"dspDepositos"_s, u"dspCobrancaProtesto"_s, u"dspReapresentacao"_s, u"dsp1aDevolucao"_s,
          u"dsp2aDevolucao"_s, u"dspCompensacao"_s, u"dspPagtoTerceiros"_s, u"dspHistorico"_s}},
        {u"DmEmissaoCheques",
         {u"dspEmissaoChequesTitulos"_s, u"dspEmissaoChequesBaixa"_s, u"dspEmissaoChequesCopia"_s,
          u"dspContaCorrente"_s, u"dspMovtoContaCorrente"_s}},
        {u"DMEmissaoCopiaCheque", {u"dspEmissaoChequesCopia"_s}},
        {u"DmCadControleCartao", {u"dspCadControleCartao"_s}},
        {u"DmBaixaControleCartao",
         {u"dspBaixaControleCartao"_s, u"dspCadMovtoContaCorrente"_s, u"dspMovtoCCBaixaControleCartao"_s}},
    };
    for (const Caso& c : casos) {
        auto s = C().EntraMaria(QString::fromUtf16(c.modulo), c.provedores.first());
        for (const QString& nome : c.provedores) {
            auto p = s->Provedor(nome);
            TClientDataSet ds(u"cds"_s);
            try {
                TCenarioEmpresas::Abre(*p, ds, {});
                EXPECT_EQ(ds.RecordCount(), 0) << nome.toStdString();
            } catch (const std::exception& e) {
                ADD_FAILURE() << nome.toStdString() << ": " << e.what();
            }
        }
    }
}

} // namespace

} // namespace teste_ur_dm_movimentos_bancarios
