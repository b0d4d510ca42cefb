// The modules of cheques through the host in-process: which received cheques each operation
// offers, the occurrences an operation adds, the received-cheque register, the cheque issue's
// providers and the list of copies.
#include "ApoioBancario.h"

#include "platform/dataset/ClientDataSet.h"

#include <functional>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_ur_dm_cheques {

using namespace Qt::StringLiterals;
using namespace apoiobancario;
using cenario::TCenarioEmpresas;

namespace {

const QString kZero = u"30.12.1899"_s;

class ModulosCheques : public ::testing::Test {
protected:
    void SetUp() override {
        c_ = std::make_unique<TCenarioEmpresas>();
        Cadastros(*c_);
    }
    void TearDown() override { c_.reset(); }
    TCenarioEmpresas& C() { return *c_; }
    // A received cheque of company `empresa`, to deposit on `paraDeposito`, whose history ends in
    // `status` on `data`.
    void Cheque(int pk, int empresa, const char* paraDeposito, int status, const char* data) {
        C().Executa(u"insert into CONTROLECHEQUE (PK, FK_EMPRESAS, FK_BANCOS, LANCAMENTO, CHEQUE, VALOR, "
                    "DATAPARADEPOSITO) values (%1, %2, 901, %1, 'CH%1', 100, '%3')"_s.arg(
                        QString::number(pk), QString::number(empresa), QString::fromLatin1(paraDeposito)));
        C().Executa(u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA, "
                    "FK_CONTACORRENTEDEPOSITO) values (%1, %1, %2, '%3', %4)"_s.arg(
                        QString::number(pk), QString::number(status), QString::fromLatin1(data),
                        status == 8 || status == 10 ? u"11"_s : u"null"_s));
    }
    std::unique_ptr<TCenarioEmpresas> c_;
};

QList<int> Chaves(TClientDataSet& ds, const QString& campo = u"PK"_s) {
    QList<int> l;
    for (ds.First(); !ds.Eof(); ds.Next())
        l.append(ds.FieldByName(campo)->AsInteger());
    return l;
}

// Candidates of each operation by current status, the current occurrence on or before the
// operation's date, and the period on the date for deposit (on the occurrence's date for clearing).
TEST_F(ModulosCheques, CandidatosDasOperacoes) {
    // key, date for deposit, current status, its date
    Cheque(1, 1, "2026-03-10", 1, "2026-03-01");
    Cheque(3, 1, "2026-03-10", 3, "2026-03-01");
    Cheque(5, 1, "2026-03-10", 5, "2026-03-01");
    Cheque(7, 1, "2026-03-10", 7, "2026-03-01");
    Cheque(8, 1, "2026-03-10", 8, "2026-03-20"); // deposited on 20/03
    Cheque(9, 1, "2026-03-10", 9, "2026-03-01");
    Cheque(10, 1, "2026-04-10", 10, "2026-03-05"); // presented again on 05/03
    Cheque(11, 1, "2026-03-10", 11, "2026-03-01");
    Cheque(14, 1, "2026-03-10", 14, "2026-03-01");
    Cheque(16, 1, "2026-03-10", 16, "2026-03-01");
    Cheque(21, 1, "2026-03-10", 1, "2026-04-02"); // entered after the operation's date
    Cheque(22, 1, "2026-05-10", 1, "2026-03-01"); // to deposit after the period
    Cheque(23, 3, "2026-03-10", 1, "2026-03-01"); // company 3
    struct Caso {
        const char16_t* provedor;
        QString inicial, final_;
        QList<int> esperado;
    };
    const QString ini = u"01.03.2026"_s, fim = u"31.03.2026"_s;
    const Caso casos[] = {
        {u"dspDepositos", ini, fim, {1, 3}},
        {u"dspDepositos", kZero, kZero, {1, 3, 22}},
        {u"dspPagtoTerceiros", ini, fim, {1, 3}},
        {u"dspCobrancaProtesto", ini, fim, {5, 7, 11, 14}},
        {u"dspReapresentacao", ini, fim, {5, 7, 9}},
        {u"dsp1aDevolucao", ini, fim, {8}},
        // the re-presented cheque is to deposit in April
        {u"dsp2aDevolucao", ini, fim, {}},
        {u"dsp2aDevolucao", kZero, kZero, {10}},
        // clearing bounds the occurrence's date: the deposit of 20/03 and the re-presentation of 05/03
        {u"dspCompensacao", ini, fim, {8, 10}},
        {u"dspCompensacao", u"06.03.2026"_s, fim, {8}},
    };
    auto s = C().EntraMaria(u"DmOperacoesCheques"_s, u"dspDepositos"_s);
    for (const Caso& c : casos) {
        auto p = s->Provedor(QString::fromUtf16(c.provedor));
        TClientDataSet ds(u"cdsOperacao"_s);
        TCenarioEmpresas::Abre(*p, ds,
                               {{u"FK_EMPRESAS", 1},
                                {u"PeriodoInicial", c.inicial},
                                {u"PeriodoFinal", c.final_},
                                {u"DataOcorrencia", u"31.03.2026"_s}});
        QList<int> l = Chaves(ds);
        std::sort(l.begin(), l.end());
        EXPECT_EQ(l, c.esperado) << QString::fromUtf16(c.provedor).toStdString() << " " << c.inicial.toStdString();
    }
    // The row shows the current status and its date.
    auto p = s->Provedor(u"dsp1aDevolucao"_s);
    TClientDataSet ds(u"cdsOperacao"_s);
    TCenarioEmpresas::Abre(*p, ds,
                           {{u"FK_EMPRESAS", 1}, {u"PeriodoInicial", kZero}, {u"PeriodoFinal", kZero},
                            {u"DataOcorrencia", u"31.03.2026"_s}});
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(u"STATUSCHEQUE"_s)->AsString(), u"Depositado"_s);
    EXPECT_EQ(ToQDate(ds.FieldByName(u"DATAOCORRENCIA"_s)->AsDateTime()), QDate(2026, 3, 20));
    EXPECT_EQ(ds.FieldByName(u"NOMEBANCO"_s)->AsString(), u"BANCO TESTE"_s);
    // A current occurrence dated after the operation's date is offered by no operation.
    TCenarioEmpresas::Abre(*p, ds,
                           {{u"FK_EMPRESAS", 1}, {u"PeriodoInicial", kZero}, {u"PeriodoFinal", kZero},
                            {u"DataOcorrencia", u"19.03.2026"_s}});
    EXPECT_EQ(ds.RecordCount(), 0);
}

// An operation adds occurrences through the always empty set; the database writes the deposit's
// movement. A deposit account of another company is refused.
TEST_F(ModulosCheques, OperacaoAcrescentaOcorrencias) {
    Cheque(30, 1, "2026-03-10", 1, "2026-03-01");
    auto s = C().EntraMaria(u"DmOperacoesCheques"_s, u"dspHistorico"_s);
    TClientDataSet ds(u"cdsHistorico"_s);
    TCenarioEmpresas::Abre(*s->prov, ds, {});
    EXPECT_EQ(ds.RecordCount(), 0);
    const auto deposita = [&](int conta) {
        ds.Append();
        ds.FieldByName(u"PK"_s)->SetAsInteger(31);
        ds.FieldByName(u"FK_CONTROLECHEQUE"_s)->SetAsInteger(30);
        ds.FieldByName(u"FK_STATUSCHEQUE"_s)->SetAsInteger(8);
        ds.FieldByName(u"DATAOCORRENCIA"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 10)));
        ds.FieldByName(u"FK_CONTACORRENTEDEPOSITO"_s)->SetAsInteger(conta);
        ds.Post();
    };
    deposita(kContaAvulsa);
    EXPECT_NE(ds.ApplyUpdates(0), 0);
    ds.CancelUpdates();
    EXPECT_EQ(C().Conta(u"select count(*) from HISTORICOCHEQUE where FK_CONTROLECHEQUE = 30"_s), 1);
    deposita(kConta1);
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE M join HISTORICOCHEQUE H on H.PK = "
                        "M.FK_HISTORICOCHEQUE where H.FK_CONTROLECHEQUE = 30 and H.PK = 31 and "
                        "M.FK_CONTACORRENTE = 11 and M.VALOR = 100"_s),
              1);
}

// The occurrences an operation sends past the history form: a re-presentation right after a deposit
// (the cheque's money credited twice) is refused, as is deleting the return between them, and
// a re-presentation after the return is taken; the cheque itself still goes with all of them.
TEST_F(ModulosCheques, DepositoEReapresentacaoSemDevolucaoRecusados) {
    Cheque(60, 1, "2026-03-10", 1, "2026-03-01");
    C().Executa(u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA, "
                "FK_CONTACORRENTEDEPOSITO) values (61, 60, 8, '2026-03-10', 11)"_s);
    auto s = C().EntraMaria(u"DmOperacoesCheques"_s, u"dspHistorico"_s);
    TClientDataSet ds(u"cdsHistorico"_s);
    TCenarioEmpresas::Abre(*s->prov, ds, {});
    const auto acrescenta = [&](int pk, int status, int dia) {
        ds.Append();
        ds.FieldByName(u"PK"_s)->SetAsInteger(pk);
        ds.FieldByName(u"FK_CONTROLECHEQUE"_s)->SetAsInteger(60);
        ds.FieldByName(u"FK_STATUSCHEQUE"_s)->SetAsInteger(status);
        ds.FieldByName(u"DATAOCORRENCIA"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, dia)));
        if (status == 10) ds.FieldByName(u"FK_CONTACORRENTEDEPOSITO"_s)->SetAsInteger(kConta1);
        ds.Post();
        const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
        ds.CancelUpdates();
        return r.Errors.empty() ? QString() : r.Errors[0].Message;
    };
    const QString duasVezes =
        u"depósito e reapresentação sem devolução entre eles creditariam o cheque duas vezes"_s;
    const auto saldo = [this] {
        return C()
            .Valor(
                u"select coalesce(sum(iif(DEBITOCREDITO = 'C', VALOR, -VALOR)), 0) from MOVTOCONTACORRENTE "
                "where FK_CONTACORRENTE = 11"_s)
            .toString();
    };
    // the operations refuse it already by the cheque's status; a request to the register's own
    // provider meets the occurrences' prerequisites (a re-presentation needs a return before it)
    EXPECT_TRUE(acrescenta(62, 10, 12).contains(u"está agora na situação Depositado"_s));
    auto h = C().EntraMaria(u"DmCadControleCheque"_s, u"dspManutencaoHistoricoCheques"_s);
    TClientDataSet oc(u"cdsOcorrencias"_s);
    TCenarioEmpresas::Abre(*h->prov, oc, {{u"iPkControleCheque", 60}});
    oc.Append();
    oc.FieldByName(u"PK"_s)->SetAsInteger(62);
    oc.FieldByName(u"FK_CONTROLECHEQUE"_s)->SetAsInteger(60);
    oc.FieldByName(u"FK_STATUSCHEQUE"_s)->SetAsInteger(10);
    oc.FieldByName(u"DATAOCORRENCIA"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 12)));
    oc.FieldByName(u"FK_CONTACORRENTEDEPOSITO"_s)->SetAsInteger(kConta1);
    oc.Post();
    {
        const TApplyResult r = h->prov->ApplyUpdates(oc.Delta(), 0);
        ASSERT_EQ(r.ErrorCount, 1);
        EXPECT_TRUE(r.Errors[0].Message.startsWith(u"Falta alguma das ocorrencias:"_s))
            << r.Errors[0].Message.toStdString();
        oc.CancelUpdates();
    }
    EXPECT_EQ(saldo(), u"100"_s);
    EXPECT_EQ(acrescenta(63, 9, 12), QString());
    EXPECT_EQ(acrescenta(64, 10, 14), QString());
    EXPECT_EQ(saldo(), u"100"_s);
    // the return between them deleted by a request
    TCenarioEmpresas::Abre(*h->prov, oc, {{u"iPkControleCheque", 60}});
    ASSERT_TRUE(oc.Locate(u"PK"_s, 63));
    oc.Delete();
    const TApplyResult r = h->prov->ApplyUpdates(oc.Delta(), 0);
    ASSERT_EQ(r.ErrorCount, 1);
    EXPECT_TRUE(r.Errors[0].Message.contains(duasVezes)) << r.Errors[0].Message.toStdString();
    EXPECT_EQ(saldo(), u"100"_s);
    // the cheque goes with its occurrences and their movements
    C().Executa(u"delete from CONTROLECHEQUE where PK = 60"_s);
    EXPECT_EQ(C().Conta(u"select count(*) from HISTORICOCHEQUE where FK_CONTROLECHEQUE = 60"_s), 0);
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 11"_s), 0);
}

// Two stations on one cheque: station A lists the cheques of an operation, station B moves the
// cheque on (through the operations, or another occurrence), then A confirms from its list. A is
// refused with the cheque named whenever the cheque's status (or its date) no longer allows the
// operation, and nothing of A's reaches the history or the account; an occurrence that leaves the
// status as it was (a contact) lets A's operation go.
TEST_F(ModulosCheques, OperacaoDeListaAntigaConfereSituacaoAtual) {
    struct Caso {
        const char* nome;
        int status;            // the cheque's status when A lists it (since 01/03)
        const char16_t* lista; // A's operation
        int operacao;          // the status A writes on 10/03
        int movidoPara;        // what B writes on 05/03 (or `diaB`)
        bool pelasOperacoes;   // B writes through the operations (else straight into the history)
        int diaB;
        bool recusado;
        const char* situacao; // the status A's refusal names
    };
    const Caso casos[] = {
        {"depósito de cheque pago a terceiro", 1, u"dspDepositos", 8, 6, true, 5, true,
         "Pagamento de Terceiro"},
        {"pagamento de cheque depositado", 1, u"dspPagtoTerceiros", 6, 8, true, 5, true, "Depositado"},
        {"1a devolução de cheque compensado", 8, u"dsp1aDevolucao", 9, 16, true, 5, true, "Compensado"},
        {"compensação de cheque devolvido", 8, u"dspCompensacao", 16, 9, true, 5, true, "Primeira Devolução"},
        {"reapresentação de cheque em cobrança", 5, u"dspReapresentacao", 10, 13, true, 5, true,
         "Em Cobrança"},
        {"2a devolução de cheque compensado", 10, u"dsp2aDevolucao", 11, 16, true, 5, true, "Compensado"},
        {"cobrança de cheque protestado", 11, u"dspCobrancaProtesto", 13, 15, true, 5, true, "Protestado"},
        {"protesto de cheque em cobrança", 14, u"dspCobrancaProtesto", 15, 13, false, 5, true, "Em Cobrança"},
        {"depósito após sangria posterior", 1, u"dspDepositos", 8, 3, false, 12, true, "Sangria Caixa"},
        {"depósito após contato", 1, u"dspDepositos", 8, 12, false, 5, false, ""},
        {"depósito após sangria anterior", 1, u"dspDepositos", 8, 3, false, 5, false, ""},
    };
    int pk = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        pk += 10;
        Cheque(pk, 1, "2026-03-10", c.status, "2026-03-01");
        const auto saldo = [&] {
            return C()
                .Valor(u"select coalesce(sum(iif(M.DEBITOCREDITO = 'C', M.VALOR, -M.VALOR)), 0) from "
                       "MOVTOCONTACORRENTE M join HISTORICOCHEQUE H on H.PK = M.FK_HISTORICOCHEQUE "
                       "where H.FK_CONTROLECHEQUE = %1"_s.arg(pk))
                .toString();
        };
        // A lists the cheque
        auto a = C().EntraMaria(u"DmOperacoesCheques"_s, QString::fromUtf16(c.lista));
        TClientDataSet lista(u"cdsOperacao"_s);
        TCenarioEmpresas::Abre(*a->prov, lista,
                               {{u"FK_EMPRESAS", 1},
                                {u"PeriodoInicial", kZero},
                                {u"PeriodoFinal", kZero},
                                {u"DataOcorrencia", u"10.03.2026"_s}});
        ASSERT_TRUE(lista.Locate(u"PK"_s, pk));
        // B moves it on
        const auto ocorrencia = [&](TClientDataSet& ds, int chave, int status, int dia) {
            ds.Append();
            ds.FieldByName(u"PK"_s)->SetAsInteger(chave);
            ds.FieldByName(u"FK_CONTROLECHEQUE"_s)->SetAsInteger(pk);
            ds.FieldByName(u"FK_STATUSCHEQUE"_s)->SetAsInteger(status);
            ds.FieldByName(u"DATAOCORRENCIA"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, dia)));
            if (status == 8 || status == 10)
                ds.FieldByName(u"FK_CONTACORRENTEDEPOSITO"_s)->SetAsInteger(kConta1);
            ds.Post();
        };
        if (c.pelasOperacoes) {
            auto b = C().EntraMaria(u"DmOperacoesCheques"_s, u"dspHistorico"_s);
            TClientDataSet hb(u"cdsHistorico"_s);
            TCenarioEmpresas::Abre(*b->prov, hb, {});
            ocorrencia(hb, pk + 1, c.movidoPara, c.diaB);
            ASSERT_EQ(hb.ApplyUpdates(0), 0);
        } else {
            C().Executa(
                u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA) "
                "values (%1, %2, %3, '2026-03-%4')"_s.arg(pk + 1)
                    .arg(pk)
                    .arg(c.movidoPara)
                    .arg(c.diaB, 2, 10, QLatin1Char('0')));
        }
        const QString saldoB = saldo();
        // A confirms from its list
        auto h = a->Provedor(u"dspHistorico"_s);
        TClientDataSet ha(u"cdsHistorico"_s);
        TCenarioEmpresas::Abre(*h, ha, {});
        ocorrencia(ha, pk + 2, c.operacao, 10);
        const TApplyResult r = h->ApplyUpdates(ha.Delta(), 0);
        const int gravadas = C().Conta(u"select count(*) from HISTORICOCHEQUE where PK = %1"_s.arg(pk + 2));
        if (c.recusado) {
            const QString mensagem = r.Errors.empty() ? QString() : r.Errors[0].Message;
            const QString esperado = u"O cheque %1 (nº CH%1) está agora na situação %2"_s.arg(pk).arg(
                QString::fromUtf8(c.situacao));
            EXPECT_EQ(r.ErrorCount, 1);
            EXPECT_TRUE(mensagem.contains(esperado)) << mensagem.toStdString();
            EXPECT_TRUE(mensagem.contains(u"Pesquise os cheques novamente."_s));
            EXPECT_EQ(gravadas, 0);
            EXPECT_EQ(saldo(), saldoB);
        } else {
            EXPECT_EQ(r.ErrorCount, 0) << (r.Errors.empty() ? "" : r.Errors[0].Message.toStdString());
            EXPECT_EQ(gravadas, 1);
        }
    }
}

// An operation writes only the statuses of the operations: another occurrence sent to its
// provider is refused with the cheque named.
TEST_F(ModulosCheques, OperacaoSoEscreveOcorrenciasDeOperacao) {
    Cheque(90, 1, "2026-03-10", 1, "2026-03-01");
    auto s = C().EntraMaria(u"DmOperacoesCheques"_s, u"dspHistorico"_s);
    TClientDataSet ds(u"cdsHistorico"_s);
    TCenarioEmpresas::Abre(*s->prov, ds, {});
    ds.Append();
    ds.FieldByName(u"PK"_s)->SetAsInteger(91);
    ds.FieldByName(u"FK_CONTROLECHEQUE"_s)->SetAsInteger(90);
    ds.FieldByName(u"FK_STATUSCHEQUE"_s)->SetAsInteger(17);
    ds.FieldByName(u"DATAOCORRENCIA"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 10)));
    ds.Post();
    const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
    ASSERT_EQ(r.ErrorCount, 1);
    EXPECT_TRUE(r.Errors[0].Message.contains(
        u"O cheque 90 (nº CH90): a ocorrência Vendido não é uma operação com cheques."_s))
        << r.Errors[0].Message.toStdString();
    EXPECT_EQ(C().Conta(u"select count(*) from HISTORICOCHEQUE where FK_CONTROLECHEQUE = 90"_s), 1);
}

// The register of received cheques with their history; navigation by the entry number.
TEST_F(ModulosCheques, CadastroDeChequesRecebidos) {
    Cheque(40, 1, "2026-03-10", 8, "2026-03-02");
    Cheque(41, 1, "2026-03-10", 1, "2026-03-01");
    Cheque(42, 3, "2026-03-10", 1, "2026-03-01");
    auto s = C().EntraMaria(u"DmCadControleCheque"_s, u"dspCadControleCheques"_s);
    TClientDataSet ds(u"cdsCheques"_s);
    struct Caso {
        int tipo, pk;
        QList<int> esperado;
    };
    const Caso casos[] = {{1, 0, {40}}, {2, 0, {41}}, {3, 41, {41}}, {4, 0, {40, 41}}};
    for (const Caso& c : casos) {
        TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", c.tipo}, {u"FK_EMPRESAS", 1}, {u"PK", c.pk}});
        EXPECT_EQ(Chaves(ds), c.esperado) << c.tipo;
    }
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"FK_EMPRESAS", 1}, {u"PK", 40}});
    TClientDataSet h(u"cdsHistorico"_s);
    h.SetDataSetField(ds.FieldByName(u"QHistoricoCheques"_s));
    ASSERT_EQ(h.RecordCount(), 1);
    EXPECT_EQ(h.FieldByName(u"DESCRICAOSTATUSCHEQUE"_s)->AsString(), u"Depositado"_s);
    EXPECT_EQ(h.FieldByName(u"CONTACORRENTEDEPOSITO"_s)->AsString(), u"11111"_s);
    // Deleting the deposit from the register takes its movement.
    h.Delete();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 11"_s), 0);
}

// A cheque received by an entity credit, changed through the register's provider as a request sent
// past the form would: its value, issue date, customer and origin are refused, its drawer and number
// taken; a cheque typed in the register gains no origin. What the credit's own writers do directly is
// not the register's and passes.
TEST_F(ModulosCheques, CadastroNaoMudaOQueAOrigemDeu) {
    C().Executa(
        u"insert into CREDITOSENTIDADES (PK, FK_EMPRESAS, CLIENTEFORNECEDOR, VALOR) values (77, 1, 'C', 100)"_s);
    Cheque(50, 1, "2026-03-10", 1, "2026-03-01");
    C().Executa(
        u"update CONTROLECHEQUE set FK_CREDITOSENTIDADES = 77, DATAEMISSAO = '2026-03-01' where PK = 50"_s);
    Cheque(51, 1, "2026-03-10", 1, "2026-03-01");
    auto s = C().EntraMaria(u"DmCadControleCheque"_s, u"dspCadControleCheques"_s);
    const QString origem = u"A origem do cheque é a baixa ou o crédito que o recebeu"_s;
    const QString pelaOrigem =
        u"recebido por crédito de entidade: valor, emissão e cliente são alterados pela sua origem."_s;
    struct Caso {
        const char* descricao;
        int pk;
        std::function<void(TClientDataSet&)> altera;
        QString mensagem; // empty: taken
    };
    const Caso casos[] = {
        {"valor do cheque do crédito", 50,
         [](TClientDataSet& d) { d.FieldByName(u"VALOR"_s)->SetAsCurrency(Currency(5000)); }, pelaOrigem},
        {"emissão do cheque do crédito", 50,
         [](TClientDataSet& d) { d.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(EncodeDate(2026, 2, 1)); },
         pelaOrigem},
        {"cliente do cheque do crédito", 50,
         [](TClientDataSet& d) { d.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(1); }, pelaOrigem},
        {"origem retirada", 50, [](TClientDataSet& d) { d.FieldByName(u"FK_CREDITOSENTIDADES"_s)->Clear(); },
         origem},
        {"origem dada a um cheque digitado", 51,
         [](TClientDataSet& d) { d.FieldByName(u"FK_CREDITOSENTIDADES"_s)->SetAsInteger(77); }, origem},
        {"emitente e número do cheque do crédito",
         50,
         [](TClientDataSet& d) {
             d.FieldByName(u"EMITENTE"_s)->SetAsString(u"OUTRO EMITENTE"_s);
             d.FieldByName(u"CHEQUE"_s)->SetAsString(u"000777"_s);
         },
         {}},
        {"valor do cheque digitado",
         51,
         [](TClientDataSet& d) { d.FieldByName(u"VALOR"_s)->SetAsCurrency(Currency(150)); },
         {}},
    };
    TClientDataSet ds(u"cdsCheques"_s);
    for (const Caso& c : casos) {
        TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"FK_EMPRESAS", 1}, {u"PK", c.pk}});
        ds.Edit();
        c.altera(ds);
        ds.Post();
        const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(r.ErrorCount, 0)
                << c.descricao << ": "
                << (r.Errors.empty() ? std::string() : r.Errors[0].Message.toStdString());
        } else {
            ASSERT_EQ(r.ErrorCount, 1) << c.descricao;
            EXPECT_TRUE(r.Errors[0].Message.contains(c.mensagem))
                << c.descricao << ": " << r.Errors[0].Message.toStdString();
        }
    }
    EXPECT_EQ(
        C().Valor(
               u"select VALOR || ' ' || DATAEMISSAO || ' ' || FK_CREDITOSENTIDADES || ' ' || EMITENTE from "
               "CONTROLECHEQUE where PK = 50"_s)
            .toString(),
        u"100.00 2026-03-01 77 OUTRO EMITENTE"_s);
    EXPECT_EQ(
        C().Conta(
            u"select count(*) from CONTROLECHEQUE where PK = 51 and FK_CREDITOSENTIDADES is null and VALOR = 150"_s),
        1);
    // the credit's own writers are not the register
    C().Executa(u"update CONTROLECHEQUE set VALOR = 90 where PK = 50"_s);
    EXPECT_EQ(C().Conta(u"select count(*) from CONTROLECHEQUE where PK = 50 and VALOR = 90"_s), 1);
}

// The cheque issue: the settlement set opens empty; the account's last number is changed by an
// inserted row of its key, never created; a movement sent for a cheque the database already moved
// is not written twice; payables offered by approval.
TEST_F(ModulosCheques, EmissaoDeCheques) {
    C().Executa(u"insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, NUMEROBAIXA, DATABAIXA, "
                "VALORPAGOBAIXA, SUPRIMEINSERTMVTOBANCO) values (60, 1, 'P', 60, '2026-03-01', 0, 'S')"_s);
    auto s = C().EntraMaria(u"DmEmissaoCheques"_s, u"dspEmissaoChequesBaixa"_s);
    TClientDataSet baixa(u"cdsBaixa"_s);
    for (int pk : {0, 60, 61}) {
        TCenarioEmpresas::Abre(*s->prov, baixa, {{u"PK", pk}});
        EXPECT_EQ(baixa.RecordCount(), 0) << pk;
    }

    auto conta = s->Provedor(u"dspContaCorrente"_s);
    TClientDataSet cc(u"cdsConta"_s);
    TCenarioEmpresas::Abre(*conta, cc, {{u"pk", kConta1}});
    ASSERT_EQ(cc.RecordCount(), 1);
    cc.EmptyDataSet();
    cc.Append();
    cc.FieldByName(u"PK"_s)->SetAsInteger(kConta1);
    cc.FieldByName(u"NUMEROULTIMOCHEQUE"_s)->SetAsInteger(321);
    cc.Post();
    ASSERT_EQ(cc.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(u"select NUMEROULTIMOCHEQUE from CONTACORRENTE where PK = 11"_s), 321);
    EXPECT_EQ(C().Conta(u"select count(*) from CONTACORRENTE"_s), 3);
    // another company's account is not touched
    TCenarioEmpresas::Abre(*conta, cc, {{u"pk", 0}});
    cc.Append();
    cc.FieldByName(u"PK"_s)->SetAsInteger(kContaAvulsa);
    cc.FieldByName(u"NUMEROULTIMOCHEQUE"_s)->SetAsInteger(5);
    cc.Post();
    EXPECT_NE(cc.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Valor(u"select NUMEROULTIMOCHEQUE from CONTACORRENTE where PK = 13"_s).isNull(), true);

    // The copy through its provider: the database writes the debit and advances the number.
    auto copia = s->Provedor(u"dspEmissaoChequesCopia"_s);
    TClientDataSet cp(u"cdsCopia"_s);
    TCenarioEmpresas::Abre(*copia, cp, {{u"PK", 0}});
    cp.Append();
    cp.FieldByName(u"PK"_s)->SetAsInteger(70);
    cp.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(1);
    cp.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(kConta1);
    cp.FieldByName(u"NUMEROCHEQUE"_s)->SetAsInteger(322);
    cp.FieldByName(u"VALOR"_s)->SetAsCurrency(Currency(50));
    cp.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 5)));
    cp.Post();
    ASSERT_EQ(cp.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(u"select NUMEROULTIMOCHEQUE from CONTACORRENTE where PK = 11"_s), 322);
    // No form writes the cheque's movement (the database does): a clerk of every form is refused,
    // and what a supervisor sends for a cheque already moved is not written twice.
    const auto movimento = [&](TRemoteDataProvider& mov) {
        TClientDataSet m(u"cdsMovto"_s);
        TCenarioEmpresas::Abre(mov, m, {});
        m.Append();
        m.FieldByName(u"PK"_s)->SetAsInteger(71);
        m.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(1);
        m.FieldByName(u"FK_COPIACHEQUE"_s)->SetAsInteger(70);
        m.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(kConta1);
        m.FieldByName(u"DEBITOCREDITO"_s)->SetAsString(u"D"_s);
        m.FieldByName(u"VALOR"_s)->SetAsCurrency(Currency(50));
        m.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 5)));
        m.Post();
        return m.ApplyUpdates(0);
    };
    EXPECT_THROW(movimento(*s->Provedor(u"dspMovtoContaCorrente"_s)), ERemoteError);
    auto chefe = C().EntraChefe(u"DmEmissaoCheques"_s, u"dspMovtoContaCorrente"_s);
    ASSERT_EQ(movimento(*chefe->prov), 0);
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_COPIACHEQUE = 70"_s), 1);

    // Payables to pay by cheque: the unapproved one only while the company requires no approval.
    C().Executa(u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, FK_ENTIDADES, DATAEMISSAO, VALORTOTAL) "
                "values (80, 1, 'P', 100, '2026-03-01', 0)"_s);
    C().Executa(u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DATAVENCIMENTO, "
                "VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (81, 80, 1, '2026-03-10', 10, 10, 10, 'S')"_s);
    C().Executa(u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DATAVENCIMENTO, "
                "VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (82, 80, 2, '2026-03-10', 10, 10, 10, 'N')"_s);
    C().Executa(u"insert into CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA, APROVACAOTITULOSPAGAR) values (1, 1, 'S')"_s);
    auto titulos = s->Provedor(u"dspEmissaoChequesTitulos"_s);
    TClientDataSet t(u"cdsTitulos"_s);
    const auto abre = [&] {
        TCenarioEmpresas::Abre(*titulos, t,
                               {{u"FK_EMPRESAS", 1}, {u"FK_BANCOS", 0}, {u"FK_CONTACORRENTE", 0},
                                {u"FK_TIPOPAGAMENTORECEBIMENTO", 0}, {u"FK_ENTIDADES", 0},
                                {u"TodosVencimentos", u"S"_s}, {u"VENCINICIAL", kZero}, {u"VENCFINAL", kZero}});
        return Chaves(t);
    };
    EXPECT_EQ(abre(), (QList<int>{81}));
    C().Executa(u"update CONFIGURACAOFINANCEIRO set APROVACAOTITULOSPAGAR = 'N' where PK = 1"_s);
    EXPECT_EQ(abre(), (QList<int>{81, 82}));
}

// The copies of an account in a range of numbers and dates, with the instalments they paid.
TEST_F(ModulosCheques, CopiasDeCheques) {
    for (int n : {101, 102, 103})
        C().Executa(u"insert into COPIACHEQUE (PK, FK_EMPRESAS, FK_CONTACORRENTE, NUMEROCHEQUE, VALOR, DATAEMISSAO) "
                    "values (%1, 1, 11, %1, 10, '2026-03-%2')"_s.arg(n).arg(n - 90));
    auto s = C().EntraMaria(u"DMEmissaoCopiaCheque"_s, u"dspEmissaoChequesCopia"_s);
    TClientDataSet ds(u"cdsCopias"_s);
    struct Caso {
        QString inicial, final_;
        int de, ate;
        QList<int> esperado;
    };
    const Caso casos[] = {{kZero, kZero, 0, 999, {101, 102, 103}},
                          {u"12.03.2026"_s, kZero, 0, 999, {102, 103}},
                          {kZero, kZero, 102, 102, {102}}};
    for (const Caso& c : casos) {
        TCenarioEmpresas::Abre(*s->prov, ds,
                               {{u"FK_EMPRESAS", 1}, {u"FK_CONTACORRENTE", kConta1}, {u"DataInicial", c.inicial},
                                {u"DataFinal", c.final_}, {u"NumeroInicial", c.de}, {u"NumeroFinal", c.ate}});
        EXPECT_EQ(Chaves(ds), c.esperado) << c.inicial.toStdString() << " " << c.de;
    }
    // Deleting a copy takes its movement.
    ds.First();
    ds.Delete();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_COPIACHEQUE = 102"_s), 0);
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_COPIACHEQUE is not null"_s), 2);
}

} // namespace

} // namespace teste_ur_dm_cheques
