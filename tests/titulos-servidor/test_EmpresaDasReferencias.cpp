// Money that a user of two companies could move from one to the other with a forged packet: MARIA
// holds companies 1 (MATRIZ) and 2 (FILIAL), so the company scope lets her name rows of either;
// each form offers only the current company's. A settlement, a movement, an issued cheque, a
// cheque's deposit and a card payout name only rows of their own company; a reimbursement
// calculation takes only its customer's reimbursements; the sales order adjustment runs only on an
// order of her companies. Each breach is refused with its message and leaves the database as it was;
// the honest packet of the same shape goes through.
#include "ApoioTitulos.h"
#include "platform/core/Exceptions.h"
#include "platform/remote/CodigoDataRequest.h"
#include "tests/server/casos/ServerTestSupport.h"
#include <functional>
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_empresa_das_referencias {

using namespace Qt::StringLiterals;
using namespace apoiotitulos;
using cenario::TCenarioEmpresas;

namespace {

// Account 3 ("3333") is FILIAL's; TDados gives MATRIZ accounts 1 and 2.
constexpr int kContaFilial = 3;
const QDate kDia(2026, 6, 10);

class ReferenciasDaEmpresa : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        c_ = new TCenarioEmpresas();
        TDados(*c_).Cadastros();
        c_->Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO)\n"
                    "values (3, 2, '3333', 'S')"_s);
        c_->Executa(u"insert into ADMCARTAOCREDITO (PK, FK_EMPRESAS, CODADMCARTAO, NOME, CARTAOCREDITO, "
                    u"CARTAODEBITO)\n"
                    "values (30, 1, 30, 'REDE CARTOES', 'S', 'S')"_s);
    }
    static void TearDownTestSuite() {
        delete c_;
        c_ = nullptr;
    }
    TCenarioEmpresas& C() { return *c_; }
    TDados D() { return TDados(*c_); }
    static TCenarioEmpresas* c_;
};

TCenarioEmpresas* ReferenciasDaEmpresa::c_ = nullptr;

Currency Valor(const QString& texto) {
    return Currency::FromString(texto).value();
}

// The refusal a packet met (its first row error, or the error of the call), empty when it went
// through; in the client's transaction when `transacao`, committed when nothing refused it.
QString Aplica(TRemoteDataProvider& prov, TClientDataSet& ds, bool transacao = false) {
    if (transacao) prov.DataRequest(QVariant(int(drIniciaTransacao)));
    QString erro;
    try {
        const TApplyResult r = prov.ApplyUpdates(ds.Delta(), 0);
        if (r.ErrorCount > 0) erro = r.Errors[0].Message;
        if (transacao && erro.isEmpty()) prov.DataRequest(QVariant(int(drCommit)));
    } catch (const ERemoteError& e) {
        erro = e.Message();
    }
    if (transacao && !erro.isEmpty()) prov.DataRequest(QVariant(int(drRollBack)));
    return erro;
}

void EsperaRecusa(const QString& erro, const QString& mensagem) {
    EXPECT_TRUE(erro.contains(mensagem))
        << "refused with: " << erro.toStdString() << "\n  expected: " << mensagem.toStdString();
}

// A settlement of `empresa` on account `conta` paying instalment `parcela` whole (100.00), header
// and paid row as the settlement form sends them.
void MontaBaixa(TClientDataSet& b, int baixa, int empresa, int conta, int parcela) {
    TClientDataSet pagas(u"cdsParcelasPagas"_s);
    pagas.SetDataSetField(b.FieldByName(u"QParcelasPagas"));
    b.Append();
    b.FieldByName(u"PK")->SetAsInteger(baixa);
    b.FieldByName(u"FK_EMPRESAS")->SetAsInteger(empresa);
    b.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(conta);
    b.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(1);
    b.FieldByName(u"NUMEROBAIXA")->SetAsInteger(baixa);
    b.FieldByName(u"DATABAIXA")->SetAsDateTime(FromQDate(kDia));
    b.FieldByName(u"PAGARRECEBER")->SetAsString(u"P"_s);
    b.FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(Valor(u"100"_s));
    b.FieldByName(u"SUPRIMEINSERTMVTOBANCO")->SetAsString(u"N"_s);
    b.Post();
    pagas.Append();
    pagas.FieldByName(u"PK")->SetAsInteger(baixa + 1);
    pagas.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(baixa);
    pagas.FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(parcela);
    pagas.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    for (const char16_t* zero : {u"VALORJUROS", u"VALORDESCONTO", u"VALORMORA", u"VALORABATIMENTOS"})
        pagas.FieldByName(QString::fromUtf16(zero))->SetAsCurrency(Currency(0));
    pagas.FieldByName(u"VALORBAIXA")->SetAsCurrency(Valor(u"100"_s));
    pagas.FieldByName(u"VALORPARCELAPAGO")->SetAsCurrency(Valor(u"100"_s));
    pagas.FieldByName(u"VALORPARCELA")->SetAsCurrency(Valor(u"100"_s));
    pagas.FieldByName(u"BAIXATOTAL")->SetAsString(u"S"_s);
    pagas.Post();
}

// A movement of `empresa` into `conta`, as the movement form and the card payout form fill it.
void MontaMovimento(TClientDataSet& m, int pk, int empresa, int conta, const QString& valor) {
    m.Append();
    m.FieldByName(u"PK")->SetAsInteger(pk);
    m.FieldByName(u"FK_EMPRESAS")->SetAsInteger(empresa);
    m.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(conta);
    m.FieldByName(u"DEBITOCREDITO")->SetAsString(u"C"_s);
    m.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"DEPOSITO"_s);
    m.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(kDia));
    m.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(FromQDate(kDia));
    m.FieldByName(u"VINCULADO")->SetAsString(u"N"_s);
    m.FieldByName(u"VALOR")->SetAsCurrency(Valor(valor));
    m.Post();
}

// A settlement of one company pays only its own títulos, from its own accounts: FILIAL's título
// paid by MATRIZ's settlement, or MATRIZ's settlement debiting FILIAL's account, would move the
// money of one company in the books of the other.
TEST_F(ReferenciasDaEmpresa, ASettlementPaysAndMovesOnlyItsOwnCompany) {
    struct Case {
        const char* nome;
        int empresaBaixa, conta, empresaTitulo;
        QString mensagem; // %1: the instalment's document, %2: the settlement; empty: accepted
    };
    const Case cases[] = {
        {"MATRIZ paying FILIAL's título", 1, 1, 2,
         u"A parcela %1 é de um título de outra empresa e não entra na baixa %2."_s},
        {"MATRIZ paying from FILIAL's account", 1, kContaFilial, 1,
         u"A conta corrente 3333 é de outra empresa e não entra na baixa %2."_s},
        {"FILIAL paying its título from its account", 2, kContaFilial, 2, {}},
    };
    auto s = C().EntraMaria(u"DMCadBaixaTitulosPagar"_s, u"dspCadBaixaTitulosPagar"_s);
    int pk = 7000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        pk += 10;
        D().Titulo(pk, c.empresaTitulo, "P", kDia);
        D().Parcela(pk + 1, pk, 1, kDia, u"100"_s);
        const int baixa = pk + 5;
        TClientDataSet b(u"cdsBaixa"_s);
        Abre(*s->prov, b, {{u"PK", -1}, {u"FK_EMPRESAS", c.empresaBaixa}});
        MontaBaixa(b, baixa, c.empresaBaixa, c.conta, pk + 1);
        const QString erro = Aplica(*s->prov, b);
        const QString status = u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(%1)"_s.arg(pk + 1);
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(erro.toStdString(), "");
            EXPECT_EQ(C().Conta(status), 11);
            EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = %1\n"
                                "  and FK_CONTACORRENTE = %2 and FK_EMPRESAS = %3"_s.arg(baixa)
                                    .arg(c.conta)
                                    .arg(c.empresaBaixa)),
                      1);
            continue;
        }
        EsperaRecusa(erro, QString(c.mensagem)
                               .replace(u"%1"_s, u"P%1"_s.arg(pk + 1))
                               .replace(u"%2"_s, QString::number(baixa)));
        EXPECT_EQ(C().Conta(u"select count(*) from BAIXAPAGARRECEBER where PK = %1"_s.arg(baixa)), 0);
        EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = %1"_s.arg(
                      baixa)),
                  0);
        EXPECT_EQ(C().Conta(status), 1);
    }
    // a stored settlement of MATRIZ given to FILIAL, its MATRIZ título and account kept
    D().Titulo(7100, 1, "P", kDia);
    D().Parcela(7101, 7100, 1, kDia, u"100"_s);
    {
        TClientDataSet b(u"cdsBaixa"_s);
        Abre(*s->prov, b, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
        MontaBaixa(b, 7105, 1, 1, 7101);
        ASSERT_EQ(Aplica(*s->prov, b).toStdString(), "");
    }
    TClientDataSet b(u"cdsBaixa"_s);
    Abre(*s->prov, b, {{u"PK", 7105}, {u"FK_EMPRESAS", 1}});
    ASSERT_EQ(b.RecordCount(), 1);
    b.Edit();
    b.FieldByName(u"FK_EMPRESAS")->SetAsInteger(2);
    b.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(kContaFilial);
    b.Post();
    EsperaRecusa(Aplica(*s->prov, b),
                 u"A parcela P7101 é de um título de outra empresa e não entra na baixa 7105."_s);
    EXPECT_EQ(
        C().Valor(u"select FK_EMPRESAS || '|' || FK_CONTACORRENTE from BAIXAPAGARRECEBER where PK = 7105"_s)
            .toString(),
        u"1|1"_s);
}

// A movement, an issued cheque, a received cheque's deposit and a card payout go only into an
// account of their own company, and a payout receives only its company's card sales.
TEST_F(ReferenciasDaEmpresa, MoneyGoesOnlyIntoItsOwnCompanysAccounts) {
    // a stored movement of MATRIZ, a received cheque of MATRIZ, a card sale of FILIAL of 40.00
    C().Executa(
        u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, DATAEMISSAO,\n"
        "  DATACOMPENSACAO, VALOR, VINCULADO) values (7200, 1, 1, 'C', '%1', '%1', 50, 'N')"_s.arg(
            Data(kDia)));
    C().Executa(u"insert into CONTROLECHEQUE (PK, FK_EMPRESAS, LANCAMENTO, CHEQUE, VALOR, DATAEMISSAO,\n"
                "  DATAPARADEPOSITO) values (7210, 1, 7210, '000123', 80, '%1', '%1')"_s.arg(Data(kDia)));
    C().Executa(u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA)\n"
                "values (7211, 7210, 1, '%1')"_s.arg(Data(kDia)));
    C().Executa(
        u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, FK_ADMCARTAOCREDITO, CODIGO, VALORVENDA,\n"
        "  TAXAADMINISTRATIVA, CARTAODEBITOCREDITO, DATALANCAMENTO, NUMEROPARCELAS, PARCPELAADMINISTRADORA)\n"
        "values (7220, 2, 30, 7220, 40, 0, 'C', '%1', 1, 'N')"_s.arg(Data(kDia)));
    C().Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, DATAREPASSE,\n"
                "  VALORPARCELA, VALORRECEBER) values (7221, 7220, 1, '%1', 40, 40)"_s.arg(Data(kDia)));

    struct Case {
        const char* nome;
        const char16_t* modulo;
        const char16_t* provedor;
        std::function<void(TRemoteDataProvider&, TClientDataSet&)> abre;
        std::function<void(TClientDataSet&)> monta;
        bool transacao;
        QString mensagem; // empty: accepted
        QString gravadas; // counts the rows the packet would write
        int aceitas;      // what it counts once the packet is accepted
    };
    const QString naoRecebe = u"A conta corrente 3333 é de outra empresa e não recebe este lançamento."_s;
    const Case cases[] = {
        {"MATRIZ's movement into FILIAL's account", u"DmCadMovtoContaCorrente", u"dspCadMovtoContaCorrente",
         [](TRemoteDataProvider& p, TClientDataSet& m) {
             Abre(p, m, {{u"TipoSelect", 3}, {u"PK", -1}, {u"FK_EMPRESAS", 1}});
         },
         [](TClientDataSet& m) { MontaMovimento(m, 7230, 1, kContaFilial, u"5"_s); }, false, naoRecebe,
         u"select count(*) from MOVTOCONTACORRENTE where PK = 7230"_s, 1},
        {"FILIAL's movement into its account",
         u"DmCadMovtoContaCorrente",
         u"dspCadMovtoContaCorrente",
         [](TRemoteDataProvider& p, TClientDataSet& m) {
             Abre(p, m, {{u"TipoSelect", 3}, {u"PK", -1}, {u"FK_EMPRESAS", 2}});
         },
         [](TClientDataSet& m) { MontaMovimento(m, 7231, 2, kContaFilial, u"5"_s); },
         false,
         {},
         u"select count(*) from MOVTOCONTACORRENTE where PK = 7231"_s,
         1},
        {"MATRIZ's stored movement moved into FILIAL's account", u"DmCadMovtoContaCorrente",
         u"dspCadMovtoContaCorrente",
         [](TRemoteDataProvider& p, TClientDataSet& m) {
             Abre(p, m, {{u"TipoSelect", 3}, {u"PK", 7200}, {u"FK_EMPRESAS", 1}});
         },
         [](TClientDataSet& m) {
             m.Edit();
             m.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(kContaFilial);
             m.Post();
         },
         false, naoRecebe,
         u"select count(*) from MOVTOCONTACORRENTE where PK = 7200 and FK_CONTACORRENTE = 3"_s, 1},
        {"MATRIZ's cheque issued on FILIAL's account", u"DmEmissaoCheques", u"dspEmissaoChequesCopia",
         [](TRemoteDataProvider& p, TClientDataSet& d) {
             Abre(p, d, {{u"PK", -1}});
         },
         [](TClientDataSet& c) {
             c.Append();
             c.FieldByName(u"PK")->SetAsInteger(7240);
             c.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
             c.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(kContaFilial);
             c.FieldByName(u"NUMEROCHEQUE")->SetAsInteger(901);
             c.FieldByName(u"VALOR")->SetAsCurrency(Valor(u"70"_s));
             c.FieldByName(u"FAVORECIDO")->SetAsString(u"ACME"_s);
             c.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(kDia));
             c.Post();
         },
         true, u"A conta corrente 3333 é de outra empresa e não emite o cheque 901."_s,
         u"select count(*) from COPIACHEQUE where PK = 7240"_s, 1},
        {"MATRIZ's cheque deposited into FILIAL's account", u"DmOperacoesCheques", u"dspHistorico",
         [](TRemoteDataProvider& p, TClientDataSet& h) { Abre(p, h, {}); },
         [](TClientDataSet& h) {
             h.Append();
             h.FieldByName(u"PK")->SetAsInteger(7250);
             h.FieldByName(u"FK_CONTROLECHEQUE")->SetAsInteger(7210);
             h.FieldByName(u"FK_STATUSCHEQUE")->SetAsInteger(8);
             h.FieldByName(u"DATAOCORRENCIA")->SetAsDateTime(FromQDate(kDia.addDays(1)));
             h.FieldByName(u"FK_CONTACORRENTEDEPOSITO")->SetAsInteger(kContaFilial);
             h.Post();
         },
         false, u"A conta corrente 3333 é de outra empresa e não recebe o cheque 000123."_s,
         u"select count(*) from HISTORICOCHEQUE where FK_CONTROLECHEQUE = 7210"_s, 2},
        {"MATRIZ's payout receiving FILIAL's card sale", u"DmBaixaControleCartao",
         u"dspCadMovtoContaCorrente",
         [](TRemoteDataProvider& p, TClientDataSet& d) {
             Abre(p, d, {{u"PK", -1}});
         },
         [](TClientDataSet& m) {
             TClientDataSet r(u"cdsRecebimentos"_s);
             r.SetDataSetField(m.FieldByName(u"QRecebimentoParcControleCartao"));
             MontaMovimento(m, 7260, 1, 1, u"40"_s);
             r.Append();
             r.FieldByName(u"PK")->SetAsInteger(7261);
             r.FieldByName(u"FK_MOVTOCONTACORRENTE")->SetAsInteger(7260);
             r.FieldByName(u"FK_PARCELASCONTROLECARTAO")->SetAsInteger(7221);
             r.FieldByName(u"VALORRECEBIDO")->SetAsCurrency(Valor(u"40"_s));
             r.Post();
         },
         true, u"A parcela 1 da venda em cartão 7220 é de outra empresa e não entra neste recebimento."_s,
         u"select count(*) from MOVTOCONTACORRENTE where PK = 7260"_s, 1},
        {"FILIAL's payout receiving its card sale",
         u"DmBaixaControleCartao",
         u"dspCadMovtoContaCorrente",
         [](TRemoteDataProvider& p, TClientDataSet& d) {
             Abre(p, d, {{u"PK", -1}});
         },
         [](TClientDataSet& m) {
             TClientDataSet r(u"cdsRecebimentos"_s);
             r.SetDataSetField(m.FieldByName(u"QRecebimentoParcControleCartao"));
             MontaMovimento(m, 7270, 2, kContaFilial, u"40"_s);
             r.Append();
             r.FieldByName(u"PK")->SetAsInteger(7271);
             r.FieldByName(u"FK_MOVTOCONTACORRENTE")->SetAsInteger(7270);
             r.FieldByName(u"FK_PARCELASCONTROLECARTAO")->SetAsInteger(7221);
             r.FieldByName(u"VALORRECEBIDO")->SetAsCurrency(Valor(u"40"_s));
             r.Post();
         },
         true,
         {},
         u"select count(*) from PARCELASCONTROLECARTAO where PK = 7221 and VALOREMABERTO = 0"_s,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        auto s = C().EntraMaria(QString::fromUtf16(c.modulo), QString::fromUtf16(c.provedor));
        TClientDataSet ds(u"cdsForjado"_s);
        c.abre(*s->prov, ds);
        c.monta(ds);
        const int antes = C().Conta(c.gravadas);
        const QString erro = Aplica(*s->prov, ds, c.transacao);
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(erro.toStdString(), "");
            EXPECT_EQ(C().Conta(c.gravadas), c.aceitas);
            continue;
        }
        EsperaRecusa(erro, c.mensagem);
        EXPECT_EQ(C().Conta(c.gravadas), antes);
    }
}

// A calculation charges its customer only that customer's reimbursements of its own company: the
// selection offers no other, and a forged packet that attaches one is refused.
TEST_F(ReferenciasDaEmpresa, ACalculationTakesOnlyItsCustomersReimbursements) {
    C().Executa(u"insert into APURACAOREEMBOLSOS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DATA, VALOR)\n"
                "values (7300, 1, 100, 7300, '%1', 0)"_s.arg(Data(kDia)));
    struct Case {
        const char* nome;
        int pk, empresa, entidade;
        QString mensagem; // empty: accepted
    };
    const Case cases[] = {
        {"another customer's", 7301, 1, 101,
         u"O reembolso 7301 é de outro cliente e não entra na apuração 7300."_s},
        {"the customer's in FILIAL", 7302, 2, 100,
         u"O reembolso 7302 é de outra empresa e não entra na apuração 7300."_s},
        {"the customer's own", 7303, 1, 100, {}},
    };
    auto s = C().EntraMaria(u"DMCadApuracaoReembolsos"_s, u"dspApuracao"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        C().Executa(
            u"insert into REEMBOLSOS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DATA, VALOR, DEBITOCREDITO)\n"
            "values (%1, %2, %3, %1, '%4', 25, 'C')"_s.arg(c.pk)
                .arg(c.empresa)
                .arg(c.entidade)
                .arg(Data(kDia)));
        TClientDataSet a(u"cdsApuracao"_s), r(u"cdsReembolsos"_s);
        Abre(*s->prov, a, {{u"TipoSelect", 3}, {u"PK", 7300}, {u"FK_Empresas", 1}});
        ASSERT_EQ(a.RecordCount(), 1);
        r.SetDataSetField(a.FieldByName(u"QReembolsos"));
        r.Append();
        r.FieldByName(u"PK")->SetAsInteger(c.pk);
        r.FieldByName(u"FK_APURACAOREEMBOLSOS")->SetAsInteger(7300);
        r.FieldByName(u"FK_EMPRESAS")->SetAsInteger(c.empresa);
        r.FieldByName(u"FK_ENTIDADES")->SetAsInteger(c.entidade);
        r.Post();
        const QString erro = Aplica(*s->prov, a);
        const QString ligado =
            u"select count(*) from REEMBOLSOS where PK = %1 and FK_APURACAOREEMBOLSOS = 7300"_s.arg(c.pk);
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(erro.toStdString(), "");
            EXPECT_EQ(C().Conta(ligado), 1);
            EXPECT_EQ(C().Conta(u"select VALOR from APURACAOREEMBOLSOS where PK = 7300"_s), 25);
            continue;
        }
        EsperaRecusa(erro, c.mensagem);
        EXPECT_EQ(C().Conta(ligado), 0);
        EXPECT_EQ(C().Conta(u"select VALOR from APURACAOREEMBOLSOS where PK = 7300"_s), 0);
    }
    // The calculation given to another customer: with the reimbursement kept, and as the form
    // writes it, the old customer's reimbursement released in the same packet.
    for (const bool libera : {false, true}) {
        SCOPED_TRACE(libera ? "releasing the old customer's reimbursement" : "keeping it");
        TClientDataSet a(u"cdsApuracao"_s), r(u"cdsReembolsos"_s);
        Abre(*s->prov, a, {{u"TipoSelect", 3}, {u"PK", 7300}, {u"FK_Empresas", 1}});
        ASSERT_EQ(a.RecordCount(), 1);
        r.SetDataSetField(a.FieldByName(u"QReembolsos"));
        a.Edit();
        a.FieldByName(u"FK_ENTIDADES")->SetAsInteger(101);
        a.Post();
        if (libera) {
            ASSERT_TRUE(r.Locate(u"PK"_s, 7303));
            r.Delete();
        }
        const QString erro = Aplica(*s->prov, a);
        const QString estado =
            C().Valor(u"select A.FK_ENTIDADES || '|' || A.VALOR || '|' || count(R.PK)\n"
                      "from APURACAOREEMBOLSOS A left join REEMBOLSOS R on R.FK_APURACAOREEMBOLSOS = A.PK\n"
                      "where A.PK = 7300 group by A.FK_ENTIDADES, A.VALOR"_s)
                .toString();
        if (libera) {
            EXPECT_EQ(erro.toStdString(), "");
            EXPECT_EQ(estado, u"101|0.00|0"_s);
            continue;
        }
        EsperaRecusa(erro, u"O reembolso 7303 é de outro cliente e não entra na apuração 7300."_s);
        EXPECT_EQ(estado, u"100|25.00|1"_s);
    }
}

// The sales order adjustment rewrites the order's títulos: it runs only on an order of the user's
// companies.
TEST_F(ReferenciasDaEmpresa, TheSalesOrderAdjustmentRunsOnlyOnTheUsersCompanies) {
    // The sales order's procedure belongs to the order system: a stand-in that marks its títulos.
    C().Executa(
        u"create or alter procedure P_AJUSTAFINANPEDIDOVENDA (IFK_PEDIDOVENDA integer)\n"
        "returns (CRESULT varchar(1)) as\n"
        "begin\n"
        "  update TITULOPAGARRECEBER set OBSERVACAO = 'AJUSTADO' where FK_PEDIDOVENDA = :IFK_PEDIDOVENDA;\n"
        "  CRESULT = 'S';\n"
        "  suspend;\n"
        "end"_s);
    struct Case {
        const char* nome;
        int pedido, empresa, entidade;
        bool aceito;
    };
    const Case cases[] = {{"AVULSA's order", 7400, 3, 103, false}, {"MATRIZ's order", 7410, 1, 100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        C().Executa(
            u"insert into PEDIDOVENDA (PK, FK_EMPRESAS, FK_ENTIDADES, NUMEROPEDIDOVENDA, DATAEMISSAO)\n"
            "values (%1, %2, %3, %1, '%4')"_s.arg(c.pedido)
                .arg(c.empresa)
                .arg(c.entidade)
                .arg(Data(kDia)));
        D().Titulo(c.pedido + 1, c.empresa, "R", kDia, c.entidade, u", FK_PEDIDOVENDA"_s,
                   u", %1"_s.arg(c.pedido));
        auto s = C().EntraMaria(u"DmCadTitulosReceber"_s, u"dspCadTitulosReceber"_s);
        s->prov->DataRequest(QVariant(int(drIniciaTransacao)));
        auto ajusta = s->Provedor(u"dspAjustaFinanPedidoVenda"_s);
        TClientDataSet a(u"cdsAjustaFinanPedidoVenda"_s);
        QString erro;
        try {
            Abre(*ajusta, a, {{u"IFK_PedidoVenda", c.pedido}});
            a.Close();
        } catch (const ERemoteError& e) {
            erro = e.Message();
        }
        s->prov->DataRequest(QVariant(int(drCommit)));
        const int ajustado = C().Conta(
            u"select count(*) from TITULOPAGARRECEBER where PK = %1 and OBSERVACAO = 'AJUSTADO'"_s.arg(
                c.pedido + 1));
        if (c.aceito) {
            EXPECT_EQ(erro.toStdString(), "");
            EXPECT_EQ(ajustado, 1);
        } else {
            EXPECT_EQ(erro, QString::fromUtf16(cenario::kMariaSemDireito));
            EXPECT_EQ(ajustado, 0);
        }
    }
}

} // namespace

} // namespace teste_empresa_das_referencias
