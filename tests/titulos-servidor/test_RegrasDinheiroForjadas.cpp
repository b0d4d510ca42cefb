// Money rules the forms keep, forged from outside: MARIA, a clerk who holds the rights of every
// form (not a supervisor), sends through the host the packets no form sends, to the providers the
// forms use. Each breach is refused with the rule's message and leaves the database as it was;
// the honest packet of the same shape goes through.
#include "ApoioTitulos.h"
#include "platform/core/Exceptions.h"
#include "platform/remote/CodigoDataRequest.h"
#include "platform/remote/Protocol.h"
#include "tests/server/casos/ServerTestSupport.h"
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_regras_dinheiro_forjadas {

using namespace Qt::StringLiterals;
using namespace apoiotitulos;
using cenario::TCenarioEmpresas;

namespace {

// Accounts of MATRIZ: 1 and 2 in reais, 4 in dollars (TDados gives 1 and 2).
constexpr int kContaDolar = 4;
// The day on which nearly all the rows here are issued, settled and cleared. Due dates are counted
// from it, and the one case that moves a date goes backwards from it.
const QDate kDia(2026, 5, 10);

// Fixture with one scenario for all the tests below, built once. Rows stay from one test to the
// next, so each test works in its own range of keys, and the shared registers (accounts 1, 2 and
// 4, administrator 30, portfolio 60, entity 100) must not be changed by a test.
class RegrasDinheiroForjadas : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        c_ = new TCenarioEmpresas();
        TDados(*c_).Cadastros();
        c_->Executa(
            u"insert into MOEDAS (PK, CODIGO, DESCRICAO, SIMBOLO) values (90, 90, 'DOLAR TESTE', 'US$')"_s);
        // Accounts 1 and 2 are given the same currency explicitly, since the rule that both halves
        // of a transfer move one amount depends on comparing the currencies of the two accounts.
        // Account 4, inserted next, is in currency 90 and so differs from both.
        c_->Executa(
            u"update CONTACORRENTE set FK_MOEDAS = (select min(PK) from MOEDAS) where PK in (1, 2)"_s);
        c_->Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO, FK_MOEDAS)\n"
                    "values (4, 1, '4444', 'S', 90)"_s);
        // Administrator 30 takes credit and debit, so that the card tests about amounts and
        // instalments do not meet the rule about the kind of card.
        c_->Executa(u"insert into ADMCARTAOCREDITO (PK, FK_EMPRESAS, CODADMCARTAO, NOME, CARTAOCREDITO, "
                    u"CARTAODEBITO)\n"
                    "values (30, 1, 30, 'REDE CARTOES', 'S', 'S')"_s);
        // Portfolio 60 belongs to account 1 and is what the boletos issued in the boleto test
        // refer to.
        c_->Executa(u"insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, ATIVO) "
                    u"values (60, 1, 109, 'S')"_s);
    }
    static void TearDownTestSuite() {
        delete c_;
        c_ = nullptr;
    }
    TCenarioEmpresas& C() { return *c_; }
    TDados D() { return TDados(*c_); }
    // Shared through a static because each test runs on a new fixture object; it is set in
    // SetUpTestSuite and is null outside the suite's run.
    static TCenarioEmpresas* c_;
};

TCenarioEmpresas* RegrasDinheiroForjadas::c_ = nullptr;

// Same unwrapping as a plain parse followed by value(): the text has to be a number Currency
// reads, with a point for the decimals, and there is no fallback for one that is not.
Currency Valor(const QString& texto) {
    return Currency::FromString(texto).value();
}

// The refusal a packet met (its first row error, or the error of the call: a rule the database
// holds at commit), empty when it went through.
QString Aplica(TRemoteDataProvider& prov, TClientDataSet& ds) {
    // A refusal can arrive in two shapes, as a row error in the result or as an ERemoteError
    // thrown by the call. Both become the message, so a test can compare text without knowing
    // whether the rule answered on the row or when the server committed.
    try {
        const TApplyResult r = prov.ApplyUpdates(ds.Delta(), 0);
        return r.ErrorCount > 0 ? r.Errors[0].Message : QString();
    } catch (const ERemoteError& e) {
        return e.Message();
    }
}

// The same in the client's transaction, which a forged client commits whatever it was told: the
// packets in order (through providers of the module that opens the transaction), each only while
// the ones before went through; a refused packet or commit is rolled back.
QString AplicaNaTransacao(TRemoteDataProvider& modulo,
                          std::initializer_list<std::pair<TRemoteDataProvider*, TClientDataSet*>> pacotes) {
    // The transaction is opened through one provider and serves the packets of the others, so they
    // must come from the same session. Opening a second session for one of them would put its rows
    // outside what the commit and the rollback below act on.
    modulo.DataRequest(QVariant(int(drIniciaTransacao)));
    QString erro;
    // The first refusal stops the sending: once there is a message the remaining packets are
    // skipped, and that message, not a later consequence of it, is what the caller gets.
    for (const auto& [prov, ds] : pacotes)
        if (erro.isEmpty()) erro = Aplica(*prov, *ds);
    // The commit is tried only when each packet was taken. It is still a place where a rule can
    // answer, hence the catch: its message then takes the same way out as that of a refused
    // packet.
    if (erro.isEmpty()) {
        try {
            modulo.DataRequest(QVariant(int(drCommit)));
            return {};
        } catch (const ERemoteError& e) {
            erro = e.Message();
        }
    }
    // Reached after a refused packet and after a refused commit alike. Without it the transaction
    // would stay open, and the caller's checks of what was left in the database would say nothing.
    modulo.DataRequest(QVariant(int(drRollBack)));
    return erro;
}

// For a single packet, sent through the provider that also opens and ends the transaction.
QString AplicaNaTransacao(TRemoteDataProvider& prov, TClientDataSet& ds) {
    return AplicaNaTransacao(prov, {{&prov, &ds}});
}

// The empty message is ruled out first because contains() is true for an empty text: a case with
// its message forgotten would otherwise pass with any error, or with none.
void EsperaRecusa(const QString& erro, const QString& mensagem) {
    EXPECT_TRUE(!mensagem.isEmpty() && erro.contains(mensagem))
        << "refused with: " << erro.toStdString() << "\n  expected: " << mensagem.toStdString();
}

// What a movement moves: value, side, account and date.
QString Movimento(TCenarioEmpresas& c, int pk) {
    // The four values are joined by bars into one text, such as 100.00|D|1| and then the date, so
    // one comparison covers all that a refused change could have touched. Tests that need only the
    // beginning cut it with left().
    return c
        .Valor(u"select VALOR || '|' || DEBITOCREDITO || '|' || FK_CONTACORRENTE || '|' || DATAEMISSAO\n"
               "from MOVTOCONTACORRENTE where PK = %1"_s.arg(pk))
        .toString();
}

// The refusals name a movement by this number and not by its key. It is read back from the stored
// row because none of the inserts here gives one.
int Lancamento(TCenarioEmpresas& c, int pk) {
    return c.Conta(u"select LANCAMENTO from MOVTOCONTACORRENTE where PK = %1"_s.arg(pk));
}

// A settlement of `pago` out of instalment `parcela`'s 100.00 open, header and paid row written
// together, as the settlement form writes them. With `suprime` the settlement writes its own
// credit into `conta` (a statement line, the boleto return); otherwise the database writes it.
void Baixa(TCenarioEmpresas& c, int pk, int parcela, const char* lado, int conta, bool suprime = false) {
    // One block writes the header, the paid row at pk + 1 and, with `suprime`, the movement at pk
    // + 2, so the header is not left alone between statements. The movement's text is formatted
    // first with placeholders of its own, where %2 is the account and %3 the date. That movement
    // is a credit, which fits a receivable settlement only.
    c.Executa(
        u"execute block as begin\n"
        "insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_TIPOPAGAMENTORECEBIMENTO,\n"
        "  PAGARRECEBER, NUMEROBAIXA, DATABAIXA, VALORPAGOBAIXA, SUPRIMEINSERTMVTOBANCO)\n"
        "values (%1, 1, %3, 1, '%4', %1, '%5', 100, '%6');\n"
        "insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, FK_ENTIDADES,\n"
        "  VALORJUROS, VALORDESCONTO, VALORABATIMENTOS, VALORMORA, VALORBAIXA, BAIXATOTAL, VALORPARCELA,\n"
        "  VALORPARCELAPAGO)\n"
        "values (%1 + 1, %1, %2, 100, 0, 0, 0, 0, 100, 'S', 100, 100);\n"
        "%7\n"
        "end"_s.arg(QString::number(pk), QString::number(parcela), QString::number(conta),
                    QString::fromLatin1(lado), Data(kDia), suprime ? u"S"_s : u"N"_s,
                    suprime ? u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE,\n"
                              "  FK_BAIXAPAGARRECEBER, DEBITOCREDITO, DATAEMISSAO, DATACOMPENSACAO, VALOR,\n"
                              "  VINCULADO) values (%1 + 2, 1, %2, %1, 'C', '%3', '%3', 100, 'N');"_s.arg(
                                  QString::number(pk), QString::number(conta), Data(kDia))
                            : QString()));
}

// A transfer of `valor` from `origem` to `destino`, written by the transfer form's provider.
void Transferencia(TClientDataSet& o, int pk, int origem, const QString& valorOrigem, const char* ladoOrigem,
                   int destino, const QString& valorDestino, const char* ladoDestino) {
    // Both halves are rows of the same kind of movement. The destination is nested in the origin,
    // so one packet carries the two, and each half takes its own amount and side to let a case
    // make them disagree.
    TClientDataSet d(u"cdsTransfContaDestino"_s);
    d.SetDataSetField(o.FieldByName(u"QTransfContaDestino"));
    o.Append();
    o.FieldByName(u"PK")->SetAsInteger(pk);
    o.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    o.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(origem);
    o.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"TRANSFERENCIA"_s);
    o.FieldByName(u"DEBITOCREDITO")->SetAsString(QString::fromLatin1(ladoOrigem));
    o.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(kDia));
    o.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(FromQDate(kDia));
    o.FieldByName(u"VINCULADO")->SetAsString(u"N"_s);
    o.FieldByName(u"VALOR")->SetAsCurrency(Valor(valorOrigem));
    o.Post();
    d.Append();
    d.FieldByName(u"PK")->SetAsInteger(pk + 1);
    d.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    // This key makes the row the destination half: it points to the origin, whose key is pk, while
    // the destination itself is pk + 1.
    d.FieldByName(u"FK_MOVTOCONTACORRENTE")->SetAsInteger(pk);
    d.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(destino);
    d.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"TRANSFERENCIA"_s);
    d.FieldByName(u"DEBITOCREDITO")->SetAsString(QString::fromLatin1(ladoDestino));
    d.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(kDia));
    d.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(FromQDate(kDia));
    d.FieldByName(u"VINCULADO")->SetAsString(u"N"_s);
    d.FieldByName(u"VALOR")->SetAsCurrency(Valor(valorDestino));
    d.Post();
}

// A card sale of company 1 with one instalment of `receber` to receive on `kDia`.
void VendaCartao(TCenarioEmpresas& c, int pk, const QString& receber) {
    c.Executa(
        u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, FK_ADMCARTAOCREDITO, CODIGO, VALORVENDA,\n"
        "  TAXAADMINISTRATIVA, CARTAODEBITOCREDITO, DATALANCAMENTO, NUMEROPARCELAS, PARCPELAADMINISTRADORA)\n"
        "values (%1, 1, 30, %1, %2, 0, 'C', '%3', 1, 'N')"_s.arg(QString::number(pk), receber, Data(kDia)));
    // The fee is 0, so the instalment's value and what it has to receive are the same amount and
    // the sale agrees with the division rule. The instalment's key is pk + 1: sale 8400 has
    // instalment 8401.
    c.Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, DATAREPASSE, "
              u"VALORPARCELA,\n"
              "  VALORRECEBER) values (%1 + 1, %1, 1, '%3', %2, %2)"_s.arg(QString::number(pk), receber,
                                                                           Data(kDia)));
}

// A payout into account 1 as the card payout form writes it: one movement, its receipts.
void Repasse(TClientDataSet& m, int pk, const QString& valor, const char* lado,
             const std::vector<std::pair<int, QString>>& recebimentos) {
    // The amount of the movement and those of its receipts come in separately, so that a case can
    // send a movement that is not the sum of its receipts. The dataset must be open, and sending
    // the packet is left to the caller.
    TClientDataSet r(u"cdsRecebimentos"_s);
    r.SetDataSetField(m.FieldByName(u"QRecebimentoParcControleCartao"));
    m.Append();
    m.FieldByName(u"PK")->SetAsInteger(pk);
    m.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    m.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
    m.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"Recebimento REDE"_s);
    m.FieldByName(u"DEBITOCREDITO")->SetAsString(QString::fromLatin1(lado));
    m.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(kDia));
    m.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(FromQDate(kDia));
    m.FieldByName(u"VINCULADO")->SetAsString(u"N"_s);
    m.FieldByName(u"VALOR")->SetAsCurrency(Valor(valor));
    m.Post();
    int n = 0;
    for (const auto& [parcela, recebido] : recebimentos) {
        r.Append();
        // Receipts are numbered after the movement: for movement 8550 the first is 8551 and the
        // second 8552. The callers step their keys by ten, which leaves room for up to nine
        // receipts.
        r.FieldByName(u"PK")->SetAsInteger(pk + 1 + n++);
        r.FieldByName(u"FK_MOVTOCONTACORRENTE")->SetAsInteger(pk);
        r.FieldByName(u"FK_PARCELASCONTROLECARTAO")->SetAsInteger(parcela);
        r.FieldByName(u"VALORRECEBIDO")->SetAsCurrency(Valor(recebido));
        r.Post();
    }
}

// A settlement of company 1 on account 1 paying instalment `parcela` whole (100.00), header and
// paid row as the settlement forms send them.
void MontaBaixa(TClientDataSet& b, int baixa, int parcela, const char* lado, bool suprime) {
    // Fills the client's copy of a settlement that is right in itself, with 100.00 in the header
    // and in its one row, so that what a test adds to it (movements or a cheque) is the only thing
    // that can be refused.
    TClientDataSet pagas(u"cdsParcelasPagas"_s);
    pagas.SetDataSetField(b.FieldByName(u"QParcelasPagas"));
    b.Append();
    b.FieldByName(u"PK")->SetAsInteger(baixa);
    b.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    b.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
    b.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(1);
    b.FieldByName(u"NUMEROBAIXA")->SetAsInteger(baixa);
    b.FieldByName(u"DATABAIXA")->SetAsDateTime(FromQDate(kDia));
    b.FieldByName(u"PAGARRECEBER")->SetAsString(QString::fromLatin1(lado));
    b.FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(Valor(u"100"_s));
    // S says that the settlement brings its own bank movements, and the caller then has to add
    // them; with N the database writes the movement.
    b.FieldByName(u"SUPRIMEINSERTMVTOBANCO")->SetAsString(suprime ? u"S"_s : u"N"_s);
    b.Post();
    pagas.Append();
    // The row's key is far from the header's (8660 gives 9660), while the movements and cheques
    // that go with the settlement use the keys right after the header's.
    pagas.FieldByName(u"PK")->SetAsInteger(baixa + 1000);
    pagas.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(baixa);
    pagas.FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(parcela);
    pagas.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    for (const char16_t* zero : {u"VALORJUROS", u"VALORDESCONTO", u"VALORMORA", u"VALORABATIMENTOS"})
        pagas.FieldByName(QString::fromUtf16(zero))->SetAsCurrency(Currency(0));
    // Settled, paid and open value are the same 100.00 with charges and rebate at zero, which is
    // what lets the row call itself a total settlement.
    for (const char16_t* cem : {u"VALORBAIXA", u"VALORPARCELAPAGO", u"VALORPARCELA"})
        pagas.FieldByName(QString::fromUtf16(cem))->SetAsCurrency(Valor(u"100"_s));
    pagas.FieldByName(u"BAIXATOTAL")->SetAsString(u"S"_s);
    pagas.Post();
}

// A movement of account 1 on `kDia` belonging to settlement `baixa`.
void MovimentoDaBaixa(TClientDataSet& m, int pk, int baixa, const char* lado, const QString& valor) {
    // Appends one movement per call, so a settlement can get several: the boleto return calls it
    // once for the credit and again for the fee.
    m.Append();
    m.FieldByName(u"PK")->SetAsInteger(pk);
    m.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    m.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
    m.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(baixa);
    m.FieldByName(u"DEBITOCREDITO")->SetAsString(QString::fromLatin1(lado));
    m.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(kDia));
    m.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(FromQDate(kDia));
    m.FieldByName(u"VINCULADO")->SetAsString(u"N"_s);
    m.FieldByName(u"VALOR")->SetAsCurrency(Valor(valor));
    m.Post();
}

// ---------------------------------------------------------------------------------------------

// A movement that belongs to a settlement, a cheque, a transfer, a card payout, a boleto return,
// an entity credit or a batch of discounted bills, rewritten through the movement form's
// provider: its value, side, account and date are its owner's; a movement entered by hand takes
// every change.
TEST_F(RegrasDinheiroForjadas, AMovementChangesOnlyThroughWhatOwnsIt) {
    // a payable settlement of 100.00 whose debit the database wrote on account 1
    D().Titulo(8000, 1, "P", kDia);
    D().Parcela(8001, 8000, 1, kDia, u"100"_s);
    Baixa(C(), 8010, 8001, "P", 1);
    // The database chose this movement's key, so it has to be looked up. The other keys chosen
    // that way are found the same way, and the assertions further down check that the lookups
    // found something.
    const int daBaixa = C().Conta(u"select PK from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = 8010"_s);
    // a receivable settled by a boleto return, which wrote its own credit
    D().Titulo(8020, 1, "R", kDia);
    D().Parcela(8021, 8020, 1, kDia, u"100"_s);
    Baixa(C(), 8030, 8021, "R", 1, true);
    // Known beforehand, unlike the previous one: this settlement was stored with its own credit,
    // which Baixa writes at the settlement's key plus 2.
    const int doRetorno = 8032;
    // an issued cheque, a received cheque deposited into account 1
    C().Executa(
        u"insert into COPIACHEQUE (PK, FK_EMPRESAS, FK_CONTACORRENTE, NUMEROCHEQUE, VALOR, DATAEMISSAO)\n"
        "values (8040, 1, 1, 501, 70, '%1')"_s.arg(Data(kDia)));
    const int doCheque = C().Conta(u"select PK from MOVTOCONTACORRENTE where FK_COPIACHEQUE = 8040"_s);
    C().Executa(
        u"insert into CONTROLECHEQUE (PK, FK_EMPRESAS, CHEQUE, VALOR, DATAEMISSAO) values (8050, 1, '77', 40, '%1')"_s
            .arg(Data(kDia)));
    // The deposit is an occurrence in the history of the received cheque, and it is the
    // occurrence, not the cheque, that the movement refers to. The refusal accordingly speaks of
    // an occurrence and names no cheque number.
    C().Executa(
        u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, FK_CONTACORRENTEDEPOSITO,\n"
        "  DATAOCORRENCIA) values (8051, 8050, 8, 1, '%1')"_s.arg(Data(kDia)));
    const int doDeposito = C().Conta(u"select PK from MOVTOCONTACORRENTE where FK_HISTORICOCHEQUE = 8051"_s);
    // a transfer of 50.00 from account 1 to account 2, and a card payout of 30.00
    C().Executa(
        u"execute block as begin\n"
        "insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, DATAEMISSAO,\n"
        "  DATACOMPENSACAO, VALOR, VINCULADO) values (8060, 1, 1, 'D', '%1', '%1', 50, 'N');\n"
        "insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_MOVTOCONTACORRENTE, "
        "DEBITOCREDITO,\n"
        "  DATAEMISSAO, DATACOMPENSACAO, VALOR, VINCULADO) values (8061, 1, 2, 8060, 'C', '%1', '%1', 50, "
        "'N');\n"
        "end"_s.arg(Data(kDia)));
    // The sale has to exist before the payout below, whose receipt settles its instalment 8071 for
    // the full 30.00.
    VendaCartao(C(), 8070, u"30"_s);
    C().Executa(
        u"execute block as begin\n"
        "insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, DATAEMISSAO,\n"
        "  DATACOMPENSACAO, VALOR, VINCULADO) values (8080, 1, 1, 'C', '%1', '%1', 30, 'N');\n"
        "insert into RECEBIMENTOPARCCONTROLECARTAO (PK, FK_MOVTOCONTACORRENTE, FK_PARCELASCONTROLECARTAO,\n"
        "  VALORRECEBIDO) values (8081, 8080, 8071, 30);\n"
        "end"_s.arg(Data(kDia)));
    // and one entered by hand
    C().Executa(
        u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, DATAEMISSAO,\n"
        "  DATACOMPENSACAO, VALOR, VINCULADO, DESCRICAOHISTORICO) values (8090, 1, 1, 'C', '%1', '%1', 25, "
        "'N', "
        "'DEPOSITO')"_s.arg(Data(kDia)));
    // the credit of an entity's advance and the proceeds of a batch of discounted bills
    C().Executa(
        u"insert into CREDITOSENTIDADES (PK, FK_EMPRESAS, FK_ENTIDADES, FK_TIPOOPERCREDITOENTIDADE,\n"
        "  FK_CONTACORRENTE, CODIGO, CLIENTEFORNECEDOR, DATA, VALOR) values (8091, 1, 100, 1, 1, 8091, 'C',\n"
        "  '%1', 60)"_s.arg(Data(kDia)));
    C().Executa(
        u"insert into DESCONTODUPLICATAS (PK, FK_EMPRESAS, FK_CONTACORRENTE, CODIGO, DATA, VALORDUPLICATAS,\n"
        "  VALORDESCONTADO, VALORRECEBIDO) values (8092, 1, 1, 8092, '%1', 100, 5, 95)"_s.arg(Data(kDia)));
    // The movements agree with what they come from: 60.00 is the value of the credit, and 95.00 is
    // the 100.00 of bills less the 5.00 of discount. The changes tried later are thus the first
    // disagreement these rows meet.
    C().Executa(u"execute block as begin\n"
                "insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_CREDITOSENTIDADES, "
                "DEBITOCREDITO,\n"
                "  DATAEMISSAO, DATACOMPENSACAO, VALOR, VINCULADO) values (8093, 1, 1, 8091, 'C', '%1', "
                "'%1', 60, 'N');\n"
                "insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_DESCONTODUPLICATAS, "
                "DEBITOCREDITO,\n"
                "  DATAEMISSAO, DATACOMPENSACAO, VALOR, VINCULADO) values (8094, 1, 1, 8092, 'C', '%1', "
                "'%1', 95, 'N');\n"
                "end"_s.arg(Data(kDia)));
    // Conta gives 0 when the lookup finds no row here, and a movement with key 0 would make the
    // loop below test nothing useful, so the three looked-up keys are checked first.
    ASSERT_NE(daBaixa, 0);
    ASSERT_NE(doCheque, 0);
    ASSERT_NE(doDeposito, 0);

    // Reads the movement's number from the database while the table is being built, so it can only
    // be called for movements that are already stored. The two texts fill in who owns the movement
    // and through what it may change.
    const auto dono = [&](int pk, const QString& de, const QString& pelo) {
        return u"O lançamento %1 é %2: valor, débito/crédito, conta e data só mudam %3."_s.arg(
            QString::number(Lancamento(C(), pk)), de, pelo);
    };
    // A change is a function applied to the record under edit, so that the same four can be tried
    // on each movement whatever its present values are.
    struct Mudanca {
        const char* nome;
        std::function<void(TClientDataSet&)> muda;
    };
    const Mudanca mudancas[] = {
        {"value to 1.00", [](TClientDataSet& m) { m.FieldByName(u"VALOR")->SetAsCurrency(Valor(u"1"_s)); }},
        {"side turned",
         [](TClientDataSet& m) {
             // Turns the side around instead of setting a fixed one: the table has debits and
             // credits, and writing D on a debit would change nothing and so send nothing to
             // refuse.
             m.FieldByName(u"DEBITOCREDITO")
                 ->SetAsString(m.FieldByName(u"DEBITOCREDITO")->AsString() == u"D"_s ? u"C"_s : u"D"_s);
         }},
        {"another account",
         [](TClientDataSet& m) {
             // For the same reason the account goes to 2 when it is 1 and to 1 otherwise; the
             // destination of the transfer is on account 2 and would not notice a change to 2.
             m.FieldByName(u"FK_CONTACORRENTE")
                 ->SetAsInteger(m.FieldByName(u"FK_CONTACORRENTE")->AsInteger() == 1 ? 2 : 1);
         }},
        {"another date",
         // earlier: a later issue date would fall after the clearing date, refused on its own
         [](TClientDataSet& m) {
             m.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(kDia.addDays(-3)));
         }},
    };
    struct Movto {
        const char* nome;
        int pk;
        QString mensagem;      // of every change but the value's; empty: accepted
        QString mensagemValor; // of the value's, when it is another
    };
    // The settlement's debit is the one row with a separate message for the value: lowering it to
    // 1.00 meets the comparison with the 100.00 paid before the general rule. An empty value
    // message means that the general one applies to all four changes.
    const Movto movimentos[] = {
        {"settlement's debit", daBaixa, dono(daBaixa, u"da baixa 8010"_s, u"pela baixa"_s),
         u"O lançamento bancário da baixa 8010 (1.00) difere do valor pago (100.00)."_s},
        {"boleto return's credit", doRetorno, dono(doRetorno, u"da baixa 8030"_s, u"pela baixa"_s), {}},
        {"issued cheque's debit", doCheque, dono(doCheque, u"do cheque emitido 501"_s, u"pelo cheque"_s), {}},
        {"cheque deposit's credit",
         doDeposito,
         dono(doDeposito, u"de uma ocorrência de cheque"_s, u"pelo cheque"_s),
         {}},
        {"transfer's origin", 8060, dono(8060, u"de uma transferência"_s, u"pela transferência"_s), {}},
        {"transfer's destination", 8061, dono(8061, u"de uma transferência"_s, u"pela transferência"_s), {}},
        {"card payout", 8080, dono(8080, u"de um recebimento de cartões"_s, u"pelo recebimento"_s), {}},
        {"entity credit's credit", 8093, dono(8093, u"do crédito de entidade 8091"_s, u"pelo crédito"_s), {}},
        {"discounted bills' proceeds",
         8094,
         dono(8094, u"do desconto de duplicatas 8092"_s, u"pelo desconto"_s),
         {}},
        {"entered by hand", 8090, {}, {}},
    };
    auto s = C().EntraMaria(u"DmCadMovtoContaCorrente"_s, u"dspCadMovtoContaCorrente"_s);
    // Ten movements by four changes. The changes of the hand-entered movement 8090 are accepted
    // and so add up: it ends at 1.00, as a debit, on account 2 and three days earlier, and each
    // step is compared with the state just before it.
    for (const Movto& mv : movimentos)
        for (const Mudanca& mu : mudancas) {
            SCOPED_TRACE(std::string(mv.nome) + ", " + mu.nome);
            const QString antes = Movimento(C(), mv.pk);
            TClientDataSet m(u"cdsMovimento"_s);
            // Opened again for each pair, so that a refused edit is not still in the change log
            // when the next one is sent.
            Abre(*s->prov, m, {{u"TipoSelect", 3}, {u"PK", mv.pk}, {u"FK_EMPRESAS", 1}});
            ASSERT_EQ(m.RecordCount(), 1);
            m.Edit();
            mu.muda(m);
            m.Post();
            const QString erro = Aplica(*s->prov, m);
            if (mv.mensagem.isEmpty()) {
                EXPECT_EQ(erro.toStdString(), "");
                EXPECT_NE(Movimento(C(), mv.pk), antes);
                continue;
            }
            // The change of the value is recognised by its name in the table above, which must
            // therefore go on beginning with "value", and no other change may begin so.
            const bool valor = QByteArray(mu.nome).startsWith("value");
            EsperaRecusa(erro, valor && !mv.mensagemValor.isEmpty() ? mv.mensagemValor : mv.mensagem);
            EXPECT_EQ(Movimento(C(), mv.pk), antes);
        }
    // the settlement still pays what its movement moves
    EXPECT_EQ(
        C().Valor(u"select VALOR || DEBITOCREDITO || FK_CONTACORRENTE from MOVTOCONTACORRENTE where PK = %1"_s
                      .arg(daBaixa))
            .toString(),
        u"100.00D1"_s);
}

// A movement entered through the movement form takes no origin: one sent with a settlement's,
// a cheque's or a transfer's key is written as a movement of its own.
TEST_F(RegrasDinheiroForjadas, AMovementEnteredByHandTakesNoOrigin) {
    D().Titulo(8800, 1, "P", kDia);
    D().Parcela(8801, 8800, 1, kDia, u"100"_s);
    Baixa(C(), 8810, 8801, "P", 1);
    C().Executa(
        u"insert into COPIACHEQUE (PK, FK_EMPRESAS, FK_CONTACORRENTE, NUMEROCHEQUE, VALOR, DATAEMISSAO)\n"
        "values (8820, 1, 1, 801, 70, '%1')"_s.arg(Data(kDia)));
    // A debit with no destination, there to be named as the origin by the third case. If the key
    // sent were kept, the new credit would become the second half of a transfer nobody entered.
    C().Executa(
        u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, DATAEMISSAO,\n"
        "  DATACOMPENSACAO, VALOR, VINCULADO) values (8830, 1, 1, 'D', '%1', '%1', 50, 'N')"_s.arg(
            Data(kDia)));
    struct Case {
        const char* nome;
        const char16_t* coluna;
        int chave;
    };
    const Case cases[] = {{"a settlement's", u"FK_BAIXAPAGARRECEBER", 8810},
                          {"an issued cheque's", u"FK_COPIACHEQUE", 8820},
                          {"a transfer's destination", u"FK_MOVTOCONTACORRENTE", 8830}};
    auto s = C().EntraMaria(u"DmCadMovtoContaCorrente"_s, u"dspCadMovtoContaCorrente"_s);
    // Raised before each use, so the movements get 8841, 8842 and 8843.
    int pk = 8840;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        TClientDataSet m(u"cdsMovimento"_s);
        Abre(*s->prov, m, {{u"TipoSelect", 3}, {u"PK", -1}, {u"FK_EMPRESAS", 1}});
        m.Append();
        m.FieldByName(u"PK")->SetAsInteger(++pk);
        m.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        m.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
        m.FieldByName(u"DEBITOCREDITO")->SetAsString(u"C"_s);
        m.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"DEPOSITO"_s);
        m.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(kDia));
        m.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(FromQDate(kDia));
        m.FieldByName(u"VINCULADO")->SetAsString(u"N"_s);
        m.FieldByName(u"VALOR")->SetAsCurrency(Valor(u"5"_s));
        // The only unusual field of the packet: an honest entry of 5.00 with the key of one owner
        // added. Each key exists in its table, so a broken reference cannot be what keeps it out.
        m.FieldByName(QString::fromUtf16(c.coluna))->SetAsInteger(c.chave);
        m.Post();
        // Here the packet is accepted. The rule does not refuse the entry but drops the origin,
        // and that shows only in the stored row, which the query below finds when all three keys
        // are null.
        EXPECT_EQ(Aplica(*s->prov, m).toStdString(), "");
        EXPECT_EQ(
            C().Conta(
                u"select count(*) from MOVTOCONTACORRENTE where PK = %1 and FK_BAIXAPAGARRECEBER is null\n"
                "  and FK_COPIACHEQUE is null and FK_MOVTOCONTACORRENTE is null"_s.arg(pk)),
            1);
    }
    // the settlement and the cheque still move one debit each
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = 8810"_s), 1);
    EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_COPIACHEQUE = 8820"_s), 1);
}

// The owners' own paths still move their movements: the settlement form's new amount reaches its
// debit, the transfer form moves both halves (or one half's account), a reissued cheque its debit.
TEST_F(RegrasDinheiroForjadas, TheOwnersStillMoveTheirMovements) {
    D().Titulo(8100, 1, "P", kDia);
    D().Parcela(8101, 8100, 1, kDia, u"100"_s);
    Baixa(C(), 8110, 8101, "P", 1);
    // a partial settlement instead: 60.00 paid, through the settlement form's provider
    {
        auto s = C().EntraMaria(u"DMCadBaixaTitulosPagar"_s, u"dspCadBaixaTitulosPagar"_s);
        TClientDataSet b(u"cdsBaixa"_s);
        Abre(*s->prov, b, {{u"PK", 8110}, {u"FK_EMPRESAS", 1}});
        TClientDataSet pagas(u"cdsParcelasPagas"_s);
        pagas.SetDataSetField(b.FieldByName(u"QParcelasPagas"));
        b.Edit();
        // Amount and account change in the header while the row follows in the same packet. Sent
        // alone, a header of 60.00 over a row of 100.00 would be refused because the two disagree.
        b.FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(Valor(u"60"_s));
        b.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(2);
        b.Post();
        pagas.Edit();
        pagas.FieldByName(u"VALORBAIXA")->SetAsCurrency(Valor(u"60"_s));
        pagas.FieldByName(u"VALORPARCELAPAGO")->SetAsCurrency(Valor(u"60"_s));
        // With 60.00 of 100.00 paid the instalment is no longer settled whole. Leaving S here
        // would break the rule that a total settlement closes the open value.
        pagas.FieldByName(u"BAIXATOTAL")->SetAsString(u"N"_s);
        pagas.Post();
        EXPECT_EQ(Aplica(*s->prov, b).toStdString(), "");
        // The one text covers what the movement had to follow: the new amount, the side it keeps
        // and the new account, in that order. No movement was part of the packet.
        EXPECT_EQ(C().Valor(u"select VALOR || DEBITOCREDITO || FK_CONTACORRENTE from MOVTOCONTACORRENTE "
                            "where FK_BAIXAPAGARRECEBER = 8110"_s)
                      .toString(),
                  u"60.00D2"_s);
    }
    {
        auto s = C().EntraMaria(u"DMCadTransfContaCorrente"_s, u"dspCadTransfContaOrigem"_s);
        TClientDataSet o(u"cdsTransfContaOrigem"_s);
        Abre(*s->prov, o, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
        // Stores the transfer that the rest of the block changes: origin 8120 on account 1 and
        // destination 8121 on account 2, with 50.00 in each.
        Transferencia(o, 8120, 1, u"50"_s, "D", 2, u"50"_s, "C");
        ASSERT_EQ(Aplica(*s->prov, o).toStdString(), "");
        // both halves to 80.00
        Abre(*s->prov, o, {{u"PK", 8120}, {u"FK_EMPRESAS", 1}});
        TClientDataSet d(u"cdsTransfContaDestino"_s);
        d.SetDataSetField(o.FieldByName(u"QTransfContaDestino"));
        o.Edit();
        o.FieldByName(u"VALOR")->SetAsCurrency(Valor(u"80"_s));
        o.Post();
        d.Edit();
        // The second half goes to 80.00 in the same packet as the first. Both accounts are in the
        // same currency, so one half alone at 80.00 would be refused.
        d.FieldByName(u"VALOR")->SetAsCurrency(Valor(u"80"_s));
        d.Post();
        EXPECT_EQ(Aplica(*s->prov, o).toStdString(), "");
        // only the destination's account, the origin untouched
        Abre(*s->prov, o, {{u"PK", 8120}, {u"FK_EMPRESAS", 1}});
        // The origin was opened again, so the nested dataset is bound again to read the
        // destination of the newly loaded record and not of the previous one.
        d.SetDataSetField(o.FieldByName(u"QTransfContaDestino"));
        d.Edit();
        d.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(kContaDolar);
        // 16.00 against the 80.00 of the origin is accepted because the account becomes the dollar
        // one in the same edit; between currencies the halves may differ.
        d.FieldByName(u"VALOR")->SetAsCurrency(Valor(u"16"_s));
        d.Post();
        EXPECT_EQ(Aplica(*s->prov, o).toStdString(), "");
        EXPECT_EQ(Movimento(C(), 8120).left(7).toStdString(), "80.00|D");
        EXPECT_EQ(Movimento(C(), 8121).left(9).toStdString(), "16.00|C|4");
    }
    C().Executa(
        u"insert into COPIACHEQUE (PK, FK_EMPRESAS, FK_CONTACORRENTE, NUMEROCHEQUE, VALOR, DATAEMISSAO)\n"
        "values (8130, 1, 1, 601, 70, '%1')"_s.arg(Data(kDia)));
    // Written straight to the cheque and not through a provider: the movement follows the cheque
    // by the database's own doing, to 75.00 on account 2.
    C().Executa(u"update COPIACHEQUE set VALOR = 75, FK_CONTACORRENTE = 2 where PK = 8130"_s);
    EXPECT_EQ(C().Valor(u"select VALOR || DEBITOCREDITO || FK_CONTACORRENTE from MOVTOCONTACORRENTE "
                        "where FK_COPIACHEQUE = 8130"_s)
                  .toString(),
              u"75.00D2"_s);
}

// A settlement pays instalments of its own side only, and a module that settles one side writes
// settlements of that side only; the payables module writes both (the batch and statement forms
// settle either side through it).
TEST_F(RegrasDinheiroForjadas, ASettlementPaysOnlyItsSide) {
    struct Case {
        const char* nome;
        const char16_t* modulo;
        const char16_t* provider;
        const char* cabecalho; // the settlement's side
        const char* titulo;    // the instalment's título's
        bool transacao;        // in the client's transaction, as its form writes
        QString mensagem;      // empty: accepted
    };
    // The arguments are instalment, settlement, side of the título and side of the settlement, the
    // last two as the words the message uses. This refusal is about an instalment of the other
    // side.
    const auto outroLado = [](int parcela, int baixa, const QString& t, const QString& b) {
        return u"A parcela P%1 é de um título a %2 e não entra na baixa %3, que é a %4."_s.arg(
            QString::number(parcela), t, QString::number(baixa), b);
    };
    // This refusal is about the module: the settlement may agree with its instalment and is still
    // not of the side the module writes.
    const auto soLado = [](int baixa, const QString& b, const QString& modulo) {
        return u"A baixa %1 é a %2: aqui só se registram baixas a %3."_s.arg(QString::number(baixa), b,
                                                                             modulo);
    };
    // The keys inside the messages depend on the position in the table: the case at index i gets
    // instalment 8201 + i and settlement 8251 + i, so the seventh has 8207 and 8257. A case put in
    // before others shifts those after it, and their messages must follow.
    const Case cases[] = {
        {"payables settling a receivable", u"DMCadBaixaTitulosPagar", u"dspCadBaixaTitulosPagar", "P", "R",
         false, outroLado(8201, 8251, u"receber"_s, u"pagar"_s)},
        {"payables module, a receivable settlement",
         u"DMCadBaixaTitulosPagar",
         u"dspCadBaixaTitulosPagar",
         "R",
         "R",
         false,
         {}},
        {"receivables writing a payable settlement", u"DMCadBaixaTitulosReceber",
         u"dspCadBaixaTitulosReceber", "P", "P", false, soLado(8253, u"pagar"_s, u"receber"_s)},
        {"receivables settling a payable", u"DMCadBaixaTitulosReceber", u"dspCadBaixaTitulosReceber", "R",
         "P", false, outroLado(8204, 8254, u"pagar"_s, u"receber"_s)},
        {"cheque run settling a receivable", u"DmEmissaoCheques", u"dspEmissaoChequesBaixa", "R", "R", true,
         soLado(8255, u"receber"_s, u"pagar"_s)},
        {"cheque run, a payable", u"DmEmissaoCheques", u"dspEmissaoChequesBaixa", "P", "P", true, {}},
        {"boleto return settling a payable", u"DmCadBoletos", u"dspCadBaixaTitulosReceber", "R", "P", true,
         outroLado(8207, 8257, u"pagar"_s, u"receber"_s)},
        {"boleto return writing a payable settlement", u"DmCadBoletos", u"dspCadBaixaTitulosReceber", "P",
         "P", true, soLado(8258, u"pagar"_s, u"receber"_s)},
    };
    D().Titulo(8200, 1, "P", kDia);
    D().Titulo(8210, 1, "R", kDia);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        const int parcela = 8201 + n;
        const int baixa = 8251 + n;
        ++n;
        // The instalment hangs on the payable or the receivable título according to the side named
        // in the case, which need not be the side of the settlement sent for it. n was already
        // raised, so the instalments are numbered from 1.
        D().Parcela(parcela, QByteArray(c.titulo) == "P" ? 8200 : 8210, n, kDia, u"100"_s);
        auto s = C().EntraMaria(QString::fromUtf16(c.modulo), QString::fromUtf16(c.provider));
        TClientDataSet b(u"cdsBaixa"_s);
        Abre(*s->prov, b, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
        TClientDataSet pagas(u"cdsParcelasPagas"_s);
        pagas.SetDataSetField(b.FieldByName(u"QParcelasPagas"));
        b.Append();
        b.FieldByName(u"PK")->SetAsInteger(baixa);
        b.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        b.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
        b.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(1);
        b.FieldByName(u"NUMEROBAIXA")->SetAsInteger(baixa);
        b.FieldByName(u"DATABAIXA")->SetAsDateTime(FromQDate(kDia));
        b.FieldByName(u"PAGARRECEBER")->SetAsString(QString::fromLatin1(c.cabecalho));
        b.FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(Valor(u"100"_s));
        b.FieldByName(u"SUPRIMEINSERTMVTOBANCO")->SetAsString(u"N"_s);
        b.Post();
        pagas.Append();
        pagas.FieldByName(u"PK")->SetAsInteger(baixa + 1000);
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
        // The cheque run and the boleto return write in the client's transaction and the
        // settlement forms do not. Each case follows the way of its own form, since the rule has
        // to hold on both.
        const QString erro = c.transacao ? AplicaNaTransacao(*s->prov, b) : Aplica(*s->prov, b);
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(erro.toStdString(), "");
            EXPECT_EQ(C().Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(%1)"_s.arg(parcela)), 11);
            continue;
        }
        EsperaRecusa(erro, c.mensagem);
        EXPECT_EQ(C().Conta(u"select count(*) from BAIXAPAGARRECEBER where PK = %1"_s.arg(baixa)), 0);
        EXPECT_EQ(
            C().Conta(
                u"select count(*) from PARCELASPAGASBAIXA where FK_PARCELAPAGARRECEBER = %1"_s.arg(parcela)),
            0);
        EXPECT_EQ(C().Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(%1)"_s.arg(parcela)), 1);
    }
    // a stored payable settlement turned into a receivable one
    D().Parcela(8240, 8200, 40, kDia, u"100"_s);
    Baixa(C(), 8241, 8240, "P", 1);
    auto s = C().EntraMaria(u"DMCadBaixaTitulosPagar"_s, u"dspCadBaixaTitulosPagar"_s);
    TClientDataSet b(u"cdsBaixa"_s);
    Abre(*s->prov, b, {{u"PK", 8241}, {u"FK_EMPRESAS", 1}});
    b.Edit();
    b.FieldByName(u"PAGARRECEBER")->SetAsString(u"R"_s);
    b.Post();
    // The payables module takes settlements of either side, so what stops this change is the
    // instalment: it stays payable while the settlement says receivable. Only the header was
    // edited, which shows that the stored rows are checked too.
    EsperaRecusa(Aplica(*s->prov, b), outroLado(8240, 8241, u"pagar"_s, u"receber"_s));
    EXPECT_EQ(C().Valor(u"select PAGARRECEBER from BAIXAPAGARRECEBER where PK = 8241"_s).toString(), u"P"_s);
}

// A settlement that writes its bank movements itself moves what it pays: the boleto return's credit
// (its fees apart), the statement line's movement, the cheque run's cheque.
TEST_F(RegrasDinheiroForjadas, ASettlementThatWritesItsOwnMovementsMovesWhatItPays) {
    struct Case {
        const char* nome;
        int via;        // 0 boleto return, 1 statement line (payables module), 2 cheque run
        QString valor;  // the credit, debit or cheque
        QString tarifa; // a return's fee debit, when any
        bool aceito;
    };
    // The two ways are paired, 1.00 refused and 100.00 accepted, for each of the three. The
    // return's accepted case also has a fee of 2.50, and the credit of 100.00 must still count as
    // equal to the amount paid.
    const Case cases[] = {
        {"return crediting 1.00 of 100.00", 0, u"1"_s, {}, false},
        {"return crediting 100.00 less a fee of 2.50", 0, u"100"_s, u"2.50"_s, true},
        {"statement line debiting 1.00 of 100.00", 1, u"1"_s, {}, false},
        {"statement line debiting 100.00", 1, u"100"_s, {}, true},
        {"cheque of 1.00 paying 100.00", 2, u"1"_s, {}, false},
        {"cheque of 100.00 paying 100.00", 2, u"100"_s, {}, true},
    };
    D().Titulo(8600, 1, "P", kDia);
    D().Titulo(8610, 1, "R", kDia);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        ++n;
        const bool receber = c.via == 0;
        const int parcela = 8620 + n;
        // Steps of ten leave the keys right after the settlement's free for its movements or its
        // cheque: settlement 8660 has its credit at 8661, and 8670 has its credit at 8671 and its
        // fee at 8672.
        const int baixa = 8650 + 10 * n;
        D().Parcela(parcela, receber ? 8610 : 8600, n, kDia, u"100"_s);
        QString erro;
        if (c.via == 0) {
            auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspCadBaixaTitulosReceber"_s);
            // The provider of the movements comes from the same session as that of the settlement,
            // so that the two packets are in one transaction and the rule can compare them at its
            // end.
            auto mp = s->Provedor(u"dspMovtoContaCorrente"_s);
            TClientDataSet b(u"cdsBaixa"_s), m(u"cdsMovimento"_s);
            Abre(*s->prov, b, {});
            Abre(*mp, m, {});
            MontaBaixa(b, baixa, parcela, "R", true);
            MovimentoDaBaixa(m, baixa + 1, baixa, "C", c.valor);
            // The fee is a debit of the same settlement and is not taken from the credit. Were it
            // counted, 100.00 less 2.50 would give 97.50 and the honest return would be refused.
            if (!c.tarifa.isEmpty()) MovimentoDaBaixa(m, baixa + 2, baixa, "D", c.tarifa);
            // The settlement goes first because the movements refer to it by key, and the
            // movements could not be stored before the header they name.
            erro = AplicaNaTransacao(*s->prov, {{s->prov.get(), &b}, {mp.get(), &m}});
        } else if (c.via == 1) {
            auto s = C().EntraMaria(u"DMCadBaixaTitulosPagar"_s, u"dspCadBaixaTitulosPagar"_s);
            TClientDataSet b(u"cdsBaixa"_s);
            Abre(*s->prov, b, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
            TClientDataSet m(u"cdsMovimentos"_s);
            m.SetDataSetField(b.FieldByName(u"QMovtoContaCorrente"));
            MontaBaixa(b, baixa, parcela, "P", true);
            // Here the movement is nested in the settlement's packet, so header, row and debit
            // arrive together and one apply outside a transaction is enough.
            MovimentoDaBaixa(m, baixa + 1, baixa, "D", c.valor);
            erro = Aplica(*s->prov, b);
        } else {
            auto s = C().EntraMaria(u"DmEmissaoCheques"_s, u"dspEmissaoChequesBaixa"_s);
            auto cp = s->Provedor(u"dspEmissaoChequesCopia"_s);
            TClientDataSet b(u"cdsBaixa"_s), ch(u"cdsCopia"_s);
            Abre(*s->prov, b, {});
            Abre(*cp, ch, {{u"PK", -1}});
            MontaBaixa(b, baixa, parcela, "P", true);
            ch.Append();
            ch.FieldByName(u"PK")->SetAsInteger(baixa + 1);
            ch.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
            ch.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
            // The cheque names the settlement it pays, and it is the cheque's value that is
            // compared with the amount paid; the test sends no movement for it.
            ch.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(baixa);
            ch.FieldByName(u"NUMEROCHEQUE")->SetAsInteger(700 + n);
            ch.FieldByName(u"VALOR")->SetAsCurrency(Valor(c.valor));
            ch.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(kDia));
            ch.Post();
            erro = AplicaNaTransacao(*s->prov, {{s->prov.get(), &b}, {cp.get(), &ch}});
        }
        const QString baixaGravada = u"select count(*) from BAIXAPAGARRECEBER where PK = %1"_s.arg(baixa);
        if (c.aceito) {
            EXPECT_EQ(erro.toStdString(), "");
            EXPECT_EQ(C().Conta(baixaGravada), 1);
            continue;
        }
        // The amount in the message has two decimals and a point, so the text "1" of the case goes
        // through Currency to become the 1.00 that the server writes.
        EsperaRecusa(
            erro,
            u"Os lançamentos bancários e cheques da baixa %1 (%2) diferem do valor pago (100.00)."_s.arg(
                QString::number(baixa), Valor(c.valor).ToString(QLatin1Char('.'), 2)));
        EXPECT_EQ(C().Conta(baixaGravada), 0);
        EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = %1"_s.arg(
                      baixa)),
                  0);
        EXPECT_EQ(C().Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(%1)"_s.arg(parcela)), 1);
    }
}

// A transfer moves one amount out of one account into another; between currencies the amounts
// are the user's.
TEST_F(RegrasDinheiroForjadas, ATransferMovesOneAmount) {
    struct Case {
        const char* nome;
        int destino;
        const char* origemLado;
        const char* destinoLado;
        QString origem, valorDestino;
        QString mensagem; // the part after the transfer's number; empty: accepted
    };
    // The messages start after the number of the transfer, which the test does not know
    // beforehand; looking for the rest of the text is enough. In the cases about sides both
    // amounts are 50.00, so the rule of equal amounts cannot be the one that answers.
    const Case cases[] = {
        {"15.50 out, 500.00 in", 2, "D", "C", u"15.50"_s, u"500"_s,
         u" tira 15.50 da conta de origem e põe 500.00 na de destino: as duas partes movem o mesmo valor."_s},
        {"500.00 out, 15.50 in", 2, "D", "C", u"500"_s, u"15.50"_s,
         u" tira 500.00 da conta de origem e põe 15.50 na de destino: as duas partes movem o mesmo valor."_s},
        {"credit out of the origin", 2, "C", "C", u"50"_s, u"50"_s,
         u" sai da conta de origem: o lançamento de origem é um débito."_s},
        {"debit into the destination", 2, "D", "D", u"50"_s, u"50"_s,
         u" entra na conta de destino: o lançamento de destino é um crédito."_s},
        {"into the same account", 1, "D", "C", u"50"_s, u"50"_s,
         u"As Contas Origem e Destino devem ser diferentes"_s},
        {"50.00 from reais into 10.00 dollars", kContaDolar, "D", "C", u"50"_s, u"10"_s, {}},
        {"50.00 out, 50.00 in", 2, "D", "C", u"50"_s, u"50"_s, {}},
    };
    auto s = C().EntraMaria(u"DMCadTransfContaCorrente"_s, u"dspCadTransfContaOrigem"_s);
    int pk = 8300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        // Keys go from 8310 to 8370, the destination taking the next one. After the loop pk is
        // still that of the last case, which has to remain an accepted transfer of 50.00, since
        // the end of the test changes it.
        pk += 10;
        TClientDataSet o(u"cdsTransfContaOrigem"_s);
        Abre(*s->prov, o, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
        Transferencia(o, pk, 1, c.origem, c.origemLado, c.destino, c.valorDestino, c.destinoLado);
        const QString erro = Aplica(*s->prov, o);
        const QString movimentos =
            u"select count(*) from MOVTOCONTACORRENTE where PK in (%1, %2)"_s.arg(pk).arg(pk + 1);
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(erro.toStdString(), "");
            EXPECT_EQ(C().Conta(movimentos), 2);
            continue;
        }
        EsperaRecusa(erro, c.mensagem);
        EXPECT_EQ(C().Conta(movimentos), 0);
    }
    // a stored transfer's destination raised alone, through the transfer's own provider
    TClientDataSet o(u"cdsTransfContaOrigem"_s);
    Abre(*s->prov, o, {{u"PK", pk}, {u"FK_EMPRESAS", 1}});
    TClientDataSet d(u"cdsTransfContaDestino"_s);
    d.SetDataSetField(o.FieldByName(u"QTransfContaDestino"));
    d.Edit();
    // Only the destination is in this packet, so the 50.00 of the origin in the message must come
    // from the stored row.
    d.FieldByName(u"VALOR")->SetAsCurrency(Valor(u"500"_s));
    d.Post();
    EsperaRecusa(
        Aplica(*s->prov, o),
        u" tira 50.00 da conta de origem e põe 500.00 na de destino: as duas partes movem o mesmo valor."_s);
    // In cents, because Conta gives a whole number: 50.00 is 5000.
    EXPECT_EQ(C().Conta(u"select VALOR * 100 from MOVTOCONTACORRENTE where PK = %1"_s.arg(pk + 1)), 5000);
}

// An instalment of a card sale: its value and what it has to receive.
struct ParcelaVenda {
    // What goes to VALORPARCELA and to VALORRECEBER. They are given apart, and not one worked out
    // from the other, so that a case can send a pair that breaks the fee.
    QString valor, receber;
};

// Sends, through the card register's provider, a card sale `pk` of company 1 (administrator
// `adm`, of kind `tipo`, on kDia) worth `venda` with a fee of `taxa` %, in the instalments given
// (keys from `primeiraParcela`, one a month); the server's refusal, or empty.
QString AplicaVendaCartao(TRemoteDataProvider& prov, int pk, int primeiraParcela, const QString& venda,
                          const QString& taxa, const std::vector<ParcelaVenda>& parcelas, int adm = 30,
                          const QString& tipo = u"C"_s) {
    // Opens its own dataset each time, so nothing of a refused sale is carried into the next call.
    // The amounts are sent as given, without any check here; the empty text that comes back means
    // the sale was stored.
    TClientDataSet v(u"cdsControleCartao"_s);
    Abre(prov, v, {{u"TipoSelect", 3}, {u"PK", -1}, {u"FK_EMPRESAS", 1}});
    TClientDataSet p(u"cdsParcelas"_s);
    p.SetDataSetField(v.FieldByName(u"QParcelasControleCartao"));
    v.Append();
    v.FieldByName(u"PK")->SetAsInteger(pk);
    v.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    v.FieldByName(u"FK_ADMCARTAOCREDITO")->SetAsInteger(adm);
    v.FieldByName(u"CODIGO")->SetAsInteger(pk);
    v.FieldByName(u"CARTAODEBITOCREDITO")->SetAsString(tipo);
    v.FieldByName(u"DATALANCAMENTO")->SetAsDateTime(FromQDate(kDia));
    v.FieldByName(u"VALORVENDA")->SetAsCurrency(Valor(venda));
    v.FieldByName(u"TAXAADMINISTRATIVA")->SetAsCurrency(Valor(taxa));
    // Taken from the list given, so the number of instalments agrees with the rows and cannot be
    // what a case is refused for.
    v.FieldByName(u"NUMEROPARCELAS")->SetAsInteger(int(parcelas.size()));
    v.FieldByName(u"PARCPELAADMINISTRADORA")->SetAsString(u"N"_s);
    v.Post();
    int i = 0;
    for (const ParcelaVenda& x : parcelas) {
        p.Append();
        p.FieldByName(u"PK")->SetAsInteger(primeiraParcela + i);
        p.FieldByName(u"FK_CONTROLECARTAO")->SetAsInteger(pk);
        // i is raised here, between the key and the date. The first instalment has the key
        // `primeiraParcela`, number 1 and a date 30 days after kDia; the second has the next key,
        // number 2 and 60 days.
        p.FieldByName(u"NUMEROPARCELA")->SetAsInteger(++i);
        p.FieldByName(u"DATAREPASSE")->SetAsDateTime(FromQDate(kDia.addDays(30 * i)));
        p.FieldByName(u"VALORPARCELA")->SetAsCurrency(Valor(x.valor));
        p.FieldByName(u"VALORRECEBER")->SetAsCurrency(Valor(x.receber));
        p.Post();
    }
    return Aplica(prov, v);
}

// No instalment of a card sale has more to receive than its value.
TEST_F(RegrasDinheiroForjadas, ACardSalesInstalmentReceivesNoMoreThanItsValue) {
    struct Case {
        const char* nome;
        QString venda;
        std::vector<ParcelaVenda> parcelas;
        QString mensagem; // empty: accepted
    };
    // The first message has the sale's key, 8711, written in it, so that case must stay first. The
    // sales agree in the rest: the instalments add up to 100.00, and 50.00 less 3% is the 48.50 of
    // the correct ones.
    const Case cases[] = {
        {"500.00 to receive of an instalment of 50.00",
         u"100"_s,
         {{u"50"_s, u"500"_s}, {u"50"_s, u"48.50"_s}},
         u"A parcela 1 da venda em cartão 8711 tem 500.00 a receber de uma parcela de 50.00: não se recebe "
         u"mais que a "
         "parcela."_s},
        {"100.00 sold in two instalments less a fee of 3%",
         u"100"_s,
         {{u"50"_s, u"48.50"_s}, {u"50"_s, u"48.50"_s}},
         {}},
    };
    auto s = C().EntraMaria(u"DmCadControleCartao"_s, u"dspCadControleCartao"_s);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        const int pk = 8711 + n++;
        // Ten times the key of the sale gives the first instalment's key, 87110 and 87120, which
        // keeps the instalments of one sale clear of those of the other.
        const QString erro = AplicaVendaCartao(*s->prov, pk, pk * 10, c.venda, u"3"_s, c.parcelas);
        const QString gravadas =
            u"select count(*) from PARCELASCONTROLECARTAO where FK_CONTROLECARTAO = %1"_s.arg(pk);
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(erro.toStdString(), "");
            EXPECT_EQ(C().Conta(gravadas), 2);
            continue;
        }
        EsperaRecusa(erro, c.mensagem);
        EXPECT_EQ(C().Conta(u"select count(*) from CONTROLECARTAO where PK = %1"_s.arg(pk)), 0);
        EXPECT_EQ(C().Conta(gravadas), 0);
    }
}

// A card sale is of a kind its administrator takes, whatever the packet says: a debit sale of an
// administrator of credit cards only, a credit sale of one of debit cards only, a kind that is
// neither, and a stored sale moved to a kind or an administrator that does not take it, are all
// refused. An administrator registered without the two flags takes both.
TEST_F(RegrasDinheiroForjadas, ACardSaleIsOfAKindItsAdministratorTakes) {
    C().Executa(
        u"insert into ADMCARTAOCREDITO (PK, FK_EMPRESAS, CODADMCARTAO, NOME, CARTAOCREDITO, CARTAODEBITO)\n"
        "values (31, 1, 31, 'SO CREDITO', 'S', 'N')"_s);
    C().Executa(
        u"insert into ADMCARTAOCREDITO (PK, FK_EMPRESAS, CODADMCARTAO, NOME, CARTAOCREDITO, CARTAODEBITO)\n"
        "values (32, 1, 32, 'SO DEBITO', 'N', 'S')"_s);
    // Administrator 33 leaves both flags out, and that is taken as no restriction, not as a
    // refusal of both kinds.
    C().Executa(
        u"insert into ADMCARTAOCREDITO (PK, FK_EMPRESAS, CODADMCARTAO, NOME) values (33, 1, 33, 'SEM TIPOS')"_s);
    // Administrator 34 has the debit flag null and the credit flag S. Once one of the two is
    // filled in, an empty one counts as not taken, which is what separates this administrator from
    // 33.
    C().Executa(
        u"insert into ADMCARTAOCREDITO (PK, FK_EMPRESAS, CODADMCARTAO, NOME, CARTAOCREDITO, CARTAODEBITO)\n"
        "values (34, 1, 34, 'DEBITO VAZIO', 'S', null)"_s);
    const QString kNaoAceitaDebito = u"Administradora de Cartão não aceita cartão de débito."_s;
    const QString kNaoAceitaCredito = u"Administradora de Cartão não aceita cartão de crédito."_s;
    const QString kTipoInvalido = u"Tipo de cartão inválido: informe D - Débito ou C - Crédito."_s;
    struct Case {
        const char* nome;
        int adm;
        QString tipo;
        QString mensagem; // empty: accepted
    };
    // The refused cases come first, then the accepted ones. The sixth, a credit sale of
    // administrator 31, is stored under 9460 (9400 and ten for each case), and the changes at the
    // end of the test look for that key.
    const Case cases[] = {
        {"debit of an administrator of credit cards only", 31, u"D"_s, kNaoAceitaDebito},
        {"credit of an administrator of debit cards only", 32, u"C"_s, kNaoAceitaCredito},
        {"debit of an administrator whose debit flag is empty", 34, u"D"_s, kNaoAceitaDebito},
        {"a kind that is neither", 30, u"X"_s, kTipoInvalido},
        {"no kind", 30, QString(), kTipoInvalido},
        {"credit of an administrator of credit cards only", 31, u"C"_s, {}},
        {"debit of an administrator of debit cards only", 32, u"D"_s, {}},
        {"debit of an administrator registered without the flags", 33, u"D"_s, {}},
        {"credit of an administrator registered without the flags", 33, u"C"_s, {}},
    };
    auto s = C().EntraMaria(u"DmCadControleCartao"_s, u"dspCadControleCartao"_s);
    int pk = 9400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        pk += 10;
        // One instalment of 100.00 for a sale of 100.00 without fee, so that the rules about
        // amounts are met and the kind is what decides.
        const QString erro =
            AplicaVendaCartao(*s->prov, pk, pk + 1, u"100"_s, u"0"_s, {{u"100"_s, u"100"_s}}, c.adm, c.tipo);
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(erro.toStdString(), "");
            EXPECT_EQ(C().Conta(u"select count(*) from CONTROLECARTAO where PK = %1"_s.arg(pk)), 1);
            continue;
        }
        EsperaRecusa(erro, c.mensagem);
        EXPECT_EQ(C().Conta(u"select count(*) from CONTROLECARTAO where PK = %1"_s.arg(pk)), 0);
        EXPECT_EQ(
            C().Conta(u"select count(*) from PARCELASCONTROLECARTAO where FK_CONTROLECARTAO = %1"_s.arg(pk)),
            0);
    }
    // the credit sale of administrator 31 stored above (9460), moved to debit or to administrator 32
    struct Mudanca {
        const char* nome;
        const char16_t* campo;
        // A QVariant because one change writes a letter and the other the key of an administrator.
        QVariant valor;
        QString mensagem;
    };
    const Mudanca mudancas[] = {
        {"to debit", u"CARTAODEBITOCREDITO", u"D"_s, kNaoAceitaDebito},
        {"to an administrator of debit cards only", u"FK_ADMCARTAOCREDITO", 32, kNaoAceitaCredito},
    };
    for (const Mudanca& m : mudancas) {
        SCOPED_TRACE(m.nome);
        TClientDataSet v(u"cdsControleCartao"_s);
        Abre(*s->prov, v, {{u"TipoSelect", 3}, {u"PK", 9460}, {u"FK_EMPRESAS", 1}});
        ASSERT_EQ(v.RecordCount(), 1);
        v.Edit();
        // One field is sent and the other stays as stored, so the rule has to look at the sale as
        // it would become: debit with administrator 31, or credit with administrator 32.
        v.FieldByName(QString::fromUtf16(m.campo))->SetValue(m.valor);
        v.Post();
        EsperaRecusa(Aplica(*s->prov, v), m.mensagem);
        EXPECT_EQ(C().Valor(u"select CARTAODEBITOCREDITO || '|' || FK_ADMCARTAOCREDITO from CONTROLECARTAO "
                            "where PK = 9460"_s)
                      .toString(),
                  u"C|31"_s);
    }
}

// A card payout receives only what is open, and its movement is a credit of what its receipts
// receive.
TEST_F(RegrasDinheiroForjadas, ACardPayoutReceivesWhatIsOpenAndMovesItsReceipts) {
    VendaCartao(C(), 8400, u"32.50"_s);
    VendaCartao(C(), 8410, u"10"_s);
    struct Case {
        const char* nome;
        QString movimento;
        const char* lado;
        std::vector<std::pair<int, QString>> recebimentos;
        QString mensagem; // empty: accepted
    };
    // The order matters. The refused payouts come while 32.50 and 10.00 are still open; the
    // accepted one, 32.50 and 10.00 making 42.50, closes both instalments; the last tries 1.00
    // more on 8401, which would have received 32.50 + 1.00 = 33.50.
    const Case cases[] = {
        {"500.00 received of 32.50 open",
         u"500"_s,
         "C",
         {{8401, u"500"_s}},
         u"A parcela 1 da venda em cartão 8400 tem 32.50 a receber e receberia 500.00: só o valor em aberto "
         u"é "
         "recebido."_s},
        {"a movement of 999.00 behind receipts of 10.00",
         u"999"_s,
         "C",
         {{8411, u"10"_s}},
         u" (999.00) difere da soma dos recebimentos de cartões (10.00)."_s},
        {"a movement of 5.00 behind receipts of 42.50",
         u"5"_s,
         "C",
         {{8401, u"32.50"_s}, {8411, u"10"_s}},
         u" (5.00) difere da soma dos recebimentos de cartões (42.50)."_s},
        {"a debit", u"10"_s, "D", {{8411, u"10"_s}}, u" recebe parcelas de cartões: é um crédito."_s},
        {"both instalments, 42.50", u"42.50"_s, "C", {{8401, u"32.50"_s}, {8411, u"10"_s}}, {}},
        {"8401 again, now settled",
         u"1"_s,
         "C",
         {{8401, u"1"_s}},
         u"A parcela 1 da venda em cartão 8400 tem 32.50 a receber e receberia 33.50: só o valor em aberto é "
         "recebido."_s},
    };
    auto s = C().EntraMaria(u"DmBaixaControleCartao"_s, u"dspCadMovtoContaCorrente"_s);
    int pk = 8500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        pk += 10;
        // What is open on the two instalments, in key order in one text, read before each payout.
        // For the last case it is already 0.00;0.00, which is why it is read again each time and
        // not written as a fixed value.
        const QString abertos = C().Valor(u"select list(VALOREMABERTO, ';') from (select VALOREMABERTO from "
                                          "PARCELASCONTROLECARTAO where PK in (8401, 8411) order by PK)"_s)
                                    .toString();
        TClientDataSet m(u"cdsMovto"_s);
        Abre(*s->prov, m, {{u"PK", -1}});
        Repasse(m, pk, c.movimento, c.lado, c.recebimentos);
        // In a transaction, so a refusal may come from the packet or from the commit; the helper
        // gives the message of either and rolls back.
        const QString erro = AplicaNaTransacao(*s->prov, m);
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(erro.toStdString(), "");
            // The open value is kept by the database: the packet carried only the receipts, and
            // both instalments have to come down to zero through them.
            EXPECT_EQ(C().Valor(u"select list(VALOREMABERTO, ';') from (select VALOREMABERTO from "
                                "PARCELASCONTROLECARTAO where PK in (8401, 8411) order by PK)"_s)
                          .toString(),
                      u"0.00;0.00"_s);
            continue;
        }
        EsperaRecusa(erro, c.mensagem);
        EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = %1"_s.arg(pk)), 0);
        EXPECT_EQ(C().Valor(u"select list(VALOREMABERTO, ';') from (select VALOREMABERTO from "
                            "PARCELASCONTROLECARTAO where PK in (8401, 8411) order by PK)"_s)
                      .toString(),
                  abertos);
    }
}

// A card sale's instalments divide the sale, and each has to receive its value less the sale's
// fee, rounded to the cent half away from zero, as the card sales register divides them.
// Expected values by hand: 50.00 less 3% is 48.50; 33.33 less 2.75% is 32.413425, 32.41; 33.34 is
// 32.42315, 32.42; 0.10 less 5% is 0.095, 0.10; 33.33 less 5% is 31.6635, 31.66.
TEST_F(RegrasDinheiroForjadas, ACardSaleIsDividedAsItsRegisterDividesIt) {
    struct Case {
        const char* nome;
        QString venda, taxa;
        std::vector<ParcelaVenda> parcelas;
        QString mensagem; // %1: the sale; empty: accepted
    };
    // Each refused case breaks one rule. The sales of 70.00 and 120.00 have the right fee on each
    // instalment (20.00 less 3% is 19.40, 60.00 less 3% is 58.20), and the cases about the fee
    // have instalments that do add up to the sale.
    const Case cases[] = {
        {"70.00 of instalments for a sale of 100.00",
         u"100"_s,
         u"3"_s,
         {{u"50"_s, u"48.50"_s}, {u"20"_s, u"19.40"_s}},
         u"As parcelas da venda em cartão %1 somam 70.00 e a venda é de 100.00: as parcelas dividem o valor "
         u"da venda."_s},
        {"120.00 of instalments for a sale of 100.00",
         u"100"_s,
         u"3"_s,
         {{u"60"_s, u"58.20"_s}, {u"60"_s, u"58.20"_s}},
         u"As parcelas da venda em cartão %1 somam 120.00 e a venda é de 100.00: as parcelas dividem o valor "
         u"da venda."_s},
        {"the fee left on the first instalment",
         u"100"_s,
         u"3"_s,
         {{u"50"_s, u"50"_s}, {u"50"_s, u"48.50"_s}},
         u"A parcela 1 da venda em cartão %1 tem 50.00 a receber, e 50.00 menos a taxa de 3.00% são 48.50."_s},
        {"a cent short on the second instalment",
         u"100"_s,
         u"3"_s,
         {{u"50"_s, u"48.50"_s}, {u"50"_s, u"48.49"_s}},
         u"A parcela 2 da venda em cartão %1 tem 48.49 a receber, e 50.00 menos a taxa de 3.00% são 48.50."_s},
        {"0.10 less 5% rounded down",
         u"0.10"_s,
         u"5"_s,
         {{u"0.10"_s, u"0.09"_s}},
         u"A parcela 1 da venda em cartão %1 tem 0.09 a receber, e 0.10 menos a taxa de 5.00% são 0.10."_s},
        {"0.10 less 5%: half a cent rounds up", u"0.10"_s, u"5"_s, {{u"0.10"_s, u"0.10"_s}}, {}},
        {"100.00 in three less 2.75%",
         u"100"_s,
         u"2.75"_s,
         {{u"33.33"_s, u"32.41"_s}, {u"33.33"_s, u"32.41"_s}, {u"33.34"_s, u"32.42"_s}},
         {}},
    };
    auto s = C().EntraMaria(u"DmCadControleCartao"_s, u"dspCadControleCartao"_s);
    int pk = 9000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        pk += 10;
        // The instalments take the keys after the sale's, at most three of them, within the ten
        // that separate one case from the next.
        const QString erro = AplicaVendaCartao(*s->prov, pk, pk + 1, c.venda, c.taxa, c.parcelas);
        const QString gravadas =
            u"select count(*) from PARCELASCONTROLECARTAO where FK_CONTROLECARTAO = %1"_s.arg(pk);
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(erro.toStdString(), "");
            EXPECT_EQ(C().Conta(gravadas), int(c.parcelas.size()));
            continue;
        }
        EsperaRecusa(erro, c.mensagem.arg(pk));
        EXPECT_EQ(C().Conta(u"select count(*) from CONTROLECARTAO where PK = %1"_s.arg(pk)), 0);
        EXPECT_EQ(C().Conta(gravadas), 0);
    }
    // the sale of three stored: its value raised alone, its fee raised alone
    struct Mudanca {
        const char* nome;
        const char16_t* campo;
        QString valor, mensagem;
    };
    // Both changes leave the instalments alone. With the sale at 150.00 they still add up to 33.33
    // + 33.33 + 33.34 = 100.00; with the fee at 5% the first should receive 31.66 and has 32.41.
    const Mudanca mudancas[] = {
        {"the sale raised to 150.00", u"VALORVENDA", u"150"_s,
         u"As parcelas da venda em cartão %1 somam 100.00 e a venda é de 150.00: as parcelas dividem o valor "
         u"da venda."_s},
        {"the fee raised to 5%", u"TAXAADMINISTRATIVA", u"5"_s,
         u"A parcela 1 da venda em cartão %1 tem 32.41 a receber, e 33.33 menos a taxa de 5.00% são 31.66."_s},
    };
    for (const Mudanca& m : mudancas) {
        SCOPED_TRACE(m.nome);
        TClientDataSet v(u"cdsControleCartao"_s);
        // pk is still that of the last case, so the sale in three instalments has to stay last in
        // the table and be accepted.
        Abre(*s->prov, v, {{u"TipoSelect", 3}, {u"PK", pk}, {u"FK_EMPRESAS", 1}});
        ASSERT_EQ(v.RecordCount(), 1);
        v.Edit();
        v.FieldByName(QString::fromUtf16(m.campo))->SetAsCurrency(Valor(m.valor));
        v.Post();
        EsperaRecusa(Aplica(*s->prov, v), m.mensagem.arg(pk));
        // Read after each change, and the same text both times: neither the new value nor the new
        // fee may have been stored.
        EXPECT_EQ(
            C().Valor(
                   u"select VALORVENDA || '|' || TAXAADMINISTRATIVA from CONTROLECARTAO where PK = %1"_s.arg(
                       pk))
                .toString(),
            u"100.00|2.75"_s);
    }
}

// A boleto issued for instalments is worth what they add up to; changing its value, or the
// instalments it is for, keeps that sum.
TEST_F(RegrasDinheiroForjadas, ABoletoIsWorthItsInstalments) {
    struct Case {
        const char* nome;
        QString valor;
        QString mensagem; // %1: the boleto's number; empty: accepted
    };
    // The instalments are the same in each case, 100.00 and 50.25, and only the boleto's value
    // changes. A single cent over is refused too, so the comparison is exact.
    const Case cases[] = {
        {"1.00 for instalments of 150.25", u"1"_s,
         u"O boleto %1 vale 1.00 e suas parcelas somam 150.25: o valor do boleto é a soma das parcelas."_s},
        {"a cent over", u"150.26"_s,
         u"O boleto %1 vale 150.26 e suas parcelas somam 150.25: o valor do boleto é a soma das parcelas."_s},
        {"150.25 for 100.00 and 50.25", u"150.25"_s, {}},
    };
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    int pk = 9100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        pk += 10;
        // a receivable of two instalments paid by boleto
        D().Titulo(pk, 1, "R", kDia);
        // The last two arguments add a column and its value to the insert of the instalment:
        // payment type 6, which makes these instalments ones that a boleto can be issued for.
        for (const auto& [n, valor] : {std::pair{1, u"100"_s}, std::pair{2, u"50.25"_s}})
            D().Parcela(pk + n, pk, n, kDia.addDays(30 * n), valor, {}, u", FK_TIPOPAGAMENTORECEBIMENTO"_s,
                        u", 6"_s);
        TClientDataSet b(u"cdsBoletos"_s), l(u"cdsParcelas"_s);
        Abre(*s->prov, b, {{u"TipoSelect", 3}, {u"PK", -1}, {u"FK_EMPRESAS", 1}});
        l.SetDataSetField(b.FieldByName(u"QBoletoParcPagarReceber"));
        b.Append();
        // Around a case's pk, the instalments are pk + 1 and pk + 2, the boleto pk + 5 and its
        // links pk + 6 and pk + 7.
        b.FieldByName(u"PK")->SetAsInteger(pk + 5);
        b.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        b.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
        b.FieldByName(u"FK_CARTEIRASCONTACORRENTE")->SetAsInteger(60);
        // The number is pk and the boleto's key is pk + 5. The refusal names the number, which is
        // why the messages below are filled with pk and the queries with pk + 5.
        b.FieldByName(u"NOSSONUMERO")->SetAsString(QString::number(pk));
        b.FieldByName(u"VALOR")->SetAsCurrency(Valor(c.valor));
        b.Post();
        for (int n = 1; n <= 2; ++n) {
            l.Append();
            l.FieldByName(u"PK")->SetAsInteger(pk + 5 + n);
            l.FieldByName(u"FK_BOLETOS")->SetAsInteger(pk + 5);
            l.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(pk + n);
            l.Post();
        }
        const QString erro = Aplica(*s->prov, b);
        const QString gravado = u"select count(*) from BOLETOS where PK = %1"_s.arg(pk + 5);
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(erro.toStdString(), "");
            EXPECT_EQ(C().Conta(gravado), 1);
            continue;
        }
        EsperaRecusa(erro, c.mensagem.arg(pk));
        EXPECT_EQ(C().Conta(gravado), 0);
        EXPECT_EQ(
            C().Conta(u"select count(*) from BOLETOPARCPAGARRECEBER where FK_BOLETOS = %1"_s.arg(pk + 5)), 0);
    }
    // the boleto of 150.25 stored: its value alone, an instalment taken out alone, and the
    // register's path (the instalment out and the value with it)
    const int boleto = pk + 5;
    struct Mudanca {
        const char* nome;
        QString valor;    // empty: kept
        bool tiraParcela; // the second instalment's link deleted
        QString mensagem; // empty: accepted
    };
    // The two refused changes come first and find the boleto as it was stored, 150.25 with two
    // links. The accepted one takes out the instalment of 50.25 and lowers the value to the
    // remaining 100.00, so nothing after it could use the old state.
    const Mudanca mudancas[] = {
        {"the value lowered to 10.00 alone", u"10"_s, false,
         u"O boleto %1 vale 10.00 e suas parcelas somam 150.25: o valor do boleto é a soma das parcelas."_s},
        {"an instalment taken out, the value kept",
         {},
         true,
         u"O boleto %1 vale 150.25 e suas parcelas somam 100.00: o valor do boleto é a soma das parcelas."_s},
        {"an instalment taken out and the value with it", u"100"_s, true, {}},
    };
    for (const Mudanca& m : mudancas) {
        SCOPED_TRACE(m.nome);
        TClientDataSet b(u"cdsBoletos"_s), l(u"cdsParcelas"_s);
        Abre(*s->prov, b, {{u"TipoSelect", 3}, {u"PK", boleto}, {u"FK_EMPRESAS", 1}});
        ASSERT_EQ(b.RecordCount(), 1);
        l.SetDataSetField(b.FieldByName(u"QBoletoParcPagarReceber"));
        // When the value is kept the boleto is not even edited, and the packet has only the
        // deleted link. The rule must then answer although no field of the boleto itself changed.
        if (!m.valor.isEmpty()) {
            b.Edit();
            b.FieldByName(u"VALOR")->SetAsCurrency(Valor(m.valor));
            b.Post();
        }
        if (m.tiraParcela) {
            ASSERT_TRUE(l.Locate(u"FK_PARCPAGARRECEBER"_s, pk + 2));
            l.Delete();
        }
        const QString erro = Aplica(*s->prov, b);
        // Value and number of links in one text, so that a change that was half stored, the link
        // gone and the value kept or the other way round, does not pass for the earlier state.
        const QString estado =
            C().Valor(u"select B.VALOR || '|' || (select count(*) from BOLETOPARCPAGARRECEBER L\n"
                      "  where L.FK_BOLETOS = B.PK) from BOLETOS B where B.PK = %1"_s.arg(boleto))
                .toString();
        if (m.mensagem.isEmpty()) {
            EXPECT_EQ(erro.toStdString(), "");
            EXPECT_EQ(estado, u"100.00|1"_s);
            continue;
        }
        EsperaRecusa(erro, m.mensagem.arg(pk));
        EXPECT_EQ(estado, u"150.25|2"_s);
    }
}

// The título of a reimbursement calculation receives what the calculation comes to (its credits
// less its debits), in instalments that add up to it: a new título, and a stored one when
// another reimbursement joins the calculation.
TEST_F(RegrasDinheiroForjadas, ACalculationsTituloReceivesWhatItComesTo) {
    struct Case {
        const char* nome;
        QString titulo;
        std::vector<QString> parcelas;
        QString mensagem; // %1: the calculation; empty: accepted
    };
    // The second case has the right título and wrong instalments, 35.00 + 30.00 = 65.00 under
    // 70.00, and so meets the general rule of títulos and not the one of the calculation. Its
    // message has no number to fill in.
    const Case cases[] = {
        {"a título of 700.00 for 70.00",
         u"700"_s,
         {u"350"_s, u"350"_s},
         u"O título da apuração de reembolsos %1 vale 700.00 e a apuração 70.00: o título recebe o valor "
         u"apurado."_s},
        {"instalments of 65.00 under a título of 70.00",
         u"70"_s,
         {u"35"_s, u"30"_s},
         u"Total das Parcelas diferente do Valor do Título"_s},
        {"70.00 in two of 35.00", u"70"_s, {u"35"_s, u"35"_s}, {}},
    };
    auto s = C().EntraMaria(u"DMCadApuracaoReembolsos"_s, u"dspApuracao"_s);
    int pk = 9200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        pk += 10;
        // reimbursements of 100.00 owed to the client and 30.00 owed by it: 70.00
        C().Executa(u"insert into APURACAOREEMBOLSOS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DATA, VALOR)\n"
                    "values (%1, 1, 100, %1, '%2', 0)"_s.arg(QString::number(pk), Data(kDia)));
        // The calculation was inserted with value 0 and gets its value from these rows: 100.00 of
        // credit less 30.00 of debit. The assertion that follows, 7000 in cents, makes sure the
        // database did this before a título is compared with it.
        for (const auto& [n, valor, lado] : {std::tuple{1, "100", "C"}, std::tuple{2, "30", "D"}})
            C().Executa(u"insert into REEMBOLSOS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DATA, VALOR, "
                        u"DEBITOCREDITO,\n"
                        "  FK_APURACAOREEMBOLSOS) values (%1, 1, 100, %1, '%2', %3, '%4', %5)"_s.arg(
                            QString::number(pk + n), Data(kDia), QString::fromLatin1(valor),
                            QString::fromLatin1(lado), QString::number(pk)));
        ASSERT_EQ(C().Conta(u"select VALOR * 100 from APURACAOREEMBOLSOS where PK = %1"_s.arg(pk)), 7000);
        TClientDataSet a(u"cdsApuracao"_s), t(u"cdsTitulo"_s), p(u"cdsParcelas"_s);
        Abre(*s->prov, a, {{u"TipoSelect", 3}, {u"PK", pk}, {u"FK_Empresas", 1}});
        ASSERT_EQ(a.RecordCount(), 1);
        // Three levels: the título is nested in the calculation and the instalments in the título.
        // The título is bound first, because its field is what the instalments are bound to in the
        // next line.
        t.SetDataSetField(a.FieldByName(u"QTitulosReceber"));
        p.SetDataSetField(t.FieldByName(u"QParcTitulosReceber"));
        // as the calculation form writes its título
        t.Append();
        t.FieldByName(u"PK")->SetAsInteger(pk + 5);
        t.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        t.FieldByName(u"FK_APURACAOREEMBOLSOS")->SetAsInteger(pk);
        t.FieldByName(u"PAGARRECEBER")->SetAsString(u"R"_s);
        t.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(6);
        t.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
        t.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(kDia));
        t.FieldByName(u"DATALANCAMENTO")->SetAsDateTime(FromQDate(kDia));
        t.FieldByName(u"VALORORIGINAL")->SetAsCurrency(Valor(c.titulo));
        t.FieldByName(u"VALORTOTAL")->SetAsCurrency(Valor(c.titulo));
        // Follows the list of the case, so the number of instalments is right even where their sum
        // is not.
        t.FieldByName(u"QUANTIDADEPARCELAS")->SetAsInteger(int(c.parcelas.size()));
        t.Post();
        int n = 0;
        for (const QString& valor : c.parcelas) {
            ++n;
            p.Append();
            p.FieldByName(u"PK")->SetAsInteger(pk + 5 + n);
            p.FieldByName(u"FK_TITULOPAGARRECEBER")->SetAsInteger(pk + 5);
            p.FieldByName(u"NUMERODAPARCELA")->SetAsInteger(n);
            p.FieldByName(u"DATAVENCIMENTO")->SetAsDateTime(FromQDate(kDia.addDays(30 * n)));
            p.FieldByName(u"VALORPARCELA")->SetAsCurrency(Valor(valor));
            p.FieldByName(u"VALORTOTAL")->SetAsCurrency(Valor(valor));
            p.FieldByName(u"APROVADO")->SetAsString(u"N"_s);
            p.Post();
        }
        const QString erro = Aplica(*s->prov, a);
        const QString titulo =
            u"select count(*) from TITULOPAGARRECEBER where FK_APURACAOREEMBOLSOS = %1"_s.arg(pk);
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(erro.toStdString(), "");
            EXPECT_EQ(C().Conta(titulo), 1);
            continue;
        }
        // Only some of the messages have a place for the calculation's number. arg() on a text
        // without a placeholder would fill in nothing and give a warning, so it is called only
        // where there is one.
        EsperaRecusa(erro, c.mensagem.contains(u"%1"_s) ? c.mensagem.arg(pk) : c.mensagem);
        EXPECT_EQ(C().Conta(titulo), 0);
        EXPECT_EQ(C().Conta(u"select count(*) from PARCPAGARRECEBER where FK_TITULOPAGARRECEBER = %1"_s.arg(
                      pk + 5)),
                  0);
    }
    // a debit of 10.00 joins the stored calculation (now 60.00): with its título as it was, and as
    // the calculation form writes it, the título and its instalments following
    C().Executa(
        u"insert into REEMBOLSOS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DATA, VALOR, DEBITOCREDITO)\n"
        "values (%1, 1, 100, %1, '%2', 10, 'D')"_s.arg(QString::number(pk + 9), Data(kDia)));
    // The refused packet goes first and leaves the calculation at 70.00; the second then starts
    // from the same state and is accepted. In the opposite order the reimbursement would have
    // joined before the refusal could be tried.
    for (const bool segue : {false, true}) {
        SCOPED_TRACE(segue ? "the título following" : "the título as it was");
        TClientDataSet a(u"cdsApuracao"_s), r(u"cdsReembolsos"_s), t(u"cdsTitulo"_s), p(u"cdsParcelas"_s);
        Abre(*s->prov, a, {{u"TipoSelect", 3}, {u"PK", pk}, {u"FK_Empresas", 1}});
        ASSERT_EQ(a.RecordCount(), 1);
        r.SetDataSetField(a.FieldByName(u"QReembolsos"));
        t.SetDataSetField(a.FieldByName(u"QTitulosReceber"));
        p.SetDataSetField(t.FieldByName(u"QParcTitulosReceber"));
        // The reimbursement is already stored, free of any calculation. Appending it here under
        // its own key with the calculation's key is how the packet makes it join, and its value of
        // 10.00 is not sent.
        r.Append();
        r.FieldByName(u"PK")->SetAsInteger(pk + 9);
        r.FieldByName(u"FK_APURACAOREEMBOLSOS")->SetAsInteger(pk);
        r.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        r.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
        r.Post();
        if (segue) {
            t.Edit();
            t.FieldByName(u"VALORORIGINAL")->SetAsCurrency(Valor(u"60"_s));
            t.FieldByName(u"VALORTOTAL")->SetAsCurrency(Valor(u"60"_s));
            t.Post();
            ASSERT_EQ(p.RecordCount(), 2);
            // Two instalments of 30.00 make the new 60.00. Changing the título alone would satisfy
            // the calculation and break the sum of the instalments.
            for (p.First(); !p.Eof(); p.Next()) {
                p.Edit();
                p.FieldByName(u"VALORPARCELA")->SetAsCurrency(Valor(u"30"_s));
                p.FieldByName(u"VALORTOTAL")->SetAsCurrency(Valor(u"30"_s));
                p.Post();
            }
        }
        const QString erro = Aplica(*s->prov, a);
        // The calculation's value was not in either packet. It becomes 60.00 when the debit joins,
        // and must be back at 70.00 after the refusal along with the título.
        const QString estado =
            C().Valor(u"select A.VALOR || '|' || T.VALORTOTAL from APURACAOREEMBOLSOS A\n"
                      "join TITULOPAGARRECEBER T on T.FK_APURACAOREEMBOLSOS = A.PK where A.PK = %1"_s.arg(pk))
                .toString();
        if (segue) {
            EXPECT_EQ(erro.toStdString(), "");
            EXPECT_EQ(estado, u"60.00|60.00"_s);
            continue;
        }
        EsperaRecusa(erro,
                     u"O título da apuração de reembolsos %1 vale 70.00 e a apuração 60.00: o título recebe "
                     u"o valor apurado."_s.arg(pk));
        EXPECT_EQ(estado, u"70.00|70.00"_s);
    }
}

// A batch of discounted bills is worth the bills it discounts and receives that less its
// discount and bank expenses: 150.25 of bills less 4.51 and 2.00 is 143.74.
TEST_F(RegrasDinheiroForjadas, ADiscountBatchIsWorthItsBillsAndReceivesTheRest) {
    struct Case {
        const char* nome;
        QString duplicatas, recebido;
        QString mensagem; // %1: the batch; empty: accepted
    };
    // The first case is consistent in what it receives, 1000.00 less 4.51 and 2.00 being 993.49,
    // so the false total of the bills is all that is wrong. The second has the right total and
    // takes no discount or expenses off.
    const Case cases[] = {
        {"bills of 150.25 said to be 1,000.00", u"1000"_s, u"993.49"_s,
         u"O desconto de duplicatas %1 diz 1000.00 em duplicatas e elas somam 150.25: o valor das duplicatas "
         u"é a soma delas."_s},
        {"the whole 150.25 received", u"150.25"_s, u"150.25"_s,
         u"O desconto de duplicatas %1 recebe 150.25, e 150.25 menos o desconto de 4.51 e as despesas de "
         u"2.00 "
         u"são 143.74."_s},
        {"150.25 less 4.51 and 2.00", u"150.25"_s, u"143.74"_s, {}},
    };
    auto s = C().EntraMaria(u"DMCadDescontoDuplicatas"_s, u"dspCadDescontoDuplicatas"_s);
    int pk = 9300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        pk += 10;
        D().Titulo(pk, 1, "R", kDia);
        D().Parcela(pk + 1, pk, 1, kDia.addDays(30), u"100"_s);
        D().Parcela(pk + 2, pk, 2, kDia.addDays(60), u"50.25"_s);
        TClientDataSet d(u"cdsDesconto"_s), h(u"cdsParcelas"_s);
        Abre(*s->prov, d, {{u"TipoSelect", 3}, {u"PK", -1}, {u"FK_Empresas", 1}});
        h.SetDataSetField(d.FieldByName(u"QParcPagarReceber"));
        d.Append();
        d.FieldByName(u"PK")->SetAsInteger(pk + 5);
        d.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        d.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
        // The code is pk and the key pk + 5. The messages name the code, the queries use the key.
        d.FieldByName(u"CODIGO")->SetAsInteger(pk);
        d.FieldByName(u"DATA")->SetAsDateTime(FromQDate(kDia));
        d.FieldByName(u"VALORDUPLICATAS")->SetAsCurrency(Valor(c.duplicatas));
        d.FieldByName(u"VALORDESCONTADO")->SetAsCurrency(Valor(u"4.51"_s));
        d.FieldByName(u"DESPESASBANCARIAS")->SetAsCurrency(Valor(u"2"_s));
        d.FieldByName(u"VALORRECEBIDO")->SetAsCurrency(Valor(c.recebido));
        d.Post();
        for (int n = 1; n <= 2; ++n) {
            h.Append();
            // The bills enter the batch as occurrences in the history of their instalments, with
            // status 2 and the batch's key. That is why the checks further down count rows of the
            // history table.
            h.FieldByName(u"PK")->SetAsInteger(pk + 5 + n);
            h.FieldByName(u"FK_DESCONTODUPLICATAS")->SetAsInteger(pk + 5);
            h.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(pk + n);
            h.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->SetAsInteger(2);
            h.FieldByName(u"DATA")->SetAsDateTime(FromQDate(kDia));
            h.Post();
        }
        const QString erro = Aplica(*s->prov, d);
        const QString gravado = u"select count(*) from DESCONTODUPLICATAS where PK = %1"_s.arg(pk + 5);
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(erro.toStdString(), "");
            EXPECT_EQ(C().Conta(gravado), 1);
            continue;
        }
        EsperaRecusa(erro, c.mensagem.arg(pk));
        EXPECT_EQ(C().Conta(gravado), 0);
        EXPECT_EQ(
            C().Conta(
                u"select count(*) from HISTORICOPARCPAGARRECEBER where FK_DESCONTODUPLICATAS = %1"_s.arg(pk +
                                                                                                         5)),
            0);
    }
    // the stored batch: what it receives raised alone, a bill taken out alone
    const int lote = pk + 5;
    // Both changes are refused, so each finds the batch as it was stored, 143.74 received for two
    // bills, and their order does not matter.
    for (const bool tiraDuplicata : {false, true}) {
        SCOPED_TRACE(tiraDuplicata ? "a bill taken out" : "150.00 received");
        TClientDataSet d(u"cdsDesconto"_s), h(u"cdsParcelas"_s);
        Abre(*s->prov, d, {{u"TipoSelect", 3}, {u"PK", lote}, {u"FK_Empresas", 1}});
        ASSERT_EQ(d.RecordCount(), 1);
        h.SetDataSetField(d.FieldByName(u"QParcPagarReceber"));
        QString mensagem;
        if (tiraDuplicata) {
            ASSERT_TRUE(h.Locate(u"FK_PARCPAGARRECEBER"_s, pk + 2));
            // Only the occurrence is deleted and the batch is not edited. The bills then add up to
            // 100.00 while the batch still says 150.25.
            h.Delete();
            mensagem =
                u"O desconto de duplicatas %1 diz 150.25 em duplicatas e elas somam 100.00: o valor das "
                u"duplicatas é a soma delas."_s;
        } else {
            d.Edit();
            // The bills, the discount and the expenses stay, so the amount expected is still
            // 143.74 and the 150.00 sent is the difference.
            d.FieldByName(u"VALORRECEBIDO")->SetAsCurrency(Valor(u"150"_s));
            d.Post();
            mensagem =
                u"O desconto de duplicatas %1 recebe 150.00, e 150.25 menos o desconto de 4.51 e as despesas "
                u"de 2.00 são 143.74."_s;
        }
        EsperaRecusa(Aplica(*s->prov, d), mensagem.arg(pk));
        // What is received and the number of bills, in one text that has to be the same after
        // either refusal.
        EXPECT_EQ(
            C().Valor(
                   u"select D.VALORRECEBIDO || '|' || (select count(*) from HISTORICOPARCPAGARRECEBER H\n"
                   "  where H.FK_DESCONTODUPLICATAS = D.PK) from DESCONTODUPLICATAS D where D.PK = %1"_s.arg(
                       lote))
                .toString(),
            u"143.74|2"_s);
    }
}

// A título written by another register than the títulos form adds up all the same: an imported
// título, and the value confirmed for a generated fixed expense.
TEST_F(RegrasDinheiroForjadas, ATituloOfAnotherRegisterAddsUpToItsInstalments) {
    struct Case {
        const char* nome;
        QString total;
        QString mensagem; // empty: accepted
    };
    // Same instalments in both, 100.00 twice, against a total of 300.00 and then of 200.00. The
    // message is the one that the títulos form's provider gives for the same fault in the sum.
    const Case importados[] = {
        {"an imported título of 300.00 in two of 100.00", u"300"_s,
         u"Total das Parcelas diferente do Valor do Título"_s},
        {"an imported título of 200.00 in two of 100.00", u"200"_s, {}},
    };
    {
        auto s = C().EntraMaria(u"DMImportacoes"_s, u"dspCadTitulos"_s);
        int pk = 9400;
        for (const Case& c : importados) {
            SCOPED_TRACE(c.nome);
            pk += 10;
            TClientDataSet t(u"cdsTitulos"_s), p(u"cdsParcelas"_s);
            Abre(*s->prov, t, {});
            p.SetDataSetField(t.FieldByName(u"QParcTitulos"));
            t.Append();
            t.FieldByName(u"PK")->SetAsInteger(pk);
            t.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
            t.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
            t.FieldByName(u"PAGARRECEBER")->SetAsString(u"P"_s);
            t.FieldByName(u"DOCUMENTO")->SetAsString(u"IMP %1"_s.arg(pk));
            t.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(kDia));
            t.FieldByName(u"VALORORIGINAL")->SetAsCurrency(Valor(c.total));
            t.FieldByName(u"VALORTOTAL")->SetAsCurrency(Valor(c.total));
            t.FieldByName(u"QUANTIDADEPARCELAS")->SetAsInteger(2);
            t.Post();
            for (int n = 1; n <= 2; ++n) {
                p.Append();
                p.FieldByName(u"PK")->SetAsInteger(pk + n);
                p.FieldByName(u"FK_TITULOPAGARRECEBER")->SetAsInteger(pk);
                p.FieldByName(u"NUMERODAPARCELA")->SetAsInteger(n);
                p.FieldByName(u"DOCUMENTOPARCELA")->SetAsString(u"IMP %1/%2"_s.arg(pk).arg(n));
                p.FieldByName(u"DATAVENCIMENTO")->SetAsDateTime(FromQDate(kDia.addDays(30 * n)));
                p.FieldByName(u"VALORPARCELA")->SetAsCurrency(Valor(u"100"_s));
                p.FieldByName(u"VALORTOTAL")->SetAsCurrency(Valor(u"100"_s));
                p.FieldByName(u"APROVADO")->SetAsString(u"N"_s);
                p.Post();
            }
            const QString erro = Aplica(*s->prov, t);
            const QString gravado = u"select count(*) from TITULOPAGARRECEBER where PK = %1"_s.arg(pk);
            if (c.mensagem.isEmpty()) {
                EXPECT_EQ(erro.toStdString(), "");
                EXPECT_EQ(C().Conta(gravado), 1);
                continue;
            }
            EsperaRecusa(erro, c.mensagem);
            EXPECT_EQ(C().Conta(gravado), 0);
        }
    }
    // a generated variable expense of 300.00 in one instalment, confirmed at 400.00
    C().Executa(
        u"insert into DESPESASFIXAS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DESCRICAOHISTORICO, VALOR,\n"
        "  VALORFIXO, DIAVENCIMENTO) values (9450, 1, 100, 9450, 'ENERGIA', 300, 'N', 10)"_s);
    // The added columns tie the título to expense 9450 and mark it as not yet confirmed, which
    // makes it one of those the confirmation list shows.
    D().Titulo(9460, 1, "P", kDia, 100, u", FK_DESPESASFIXAS, DESPESAFIXACONFIRMADA"_s, u", 9450, 'N'"_s);
    // The call above gives the título no amount, so the 300.00 is written afterwards, before the
    // instalment of the same value is added.
    C().Executa(u"update TITULOPAGARRECEBER set VALORORIGINAL = 300, VALORTOTAL = 300 where PK = 9460"_s);
    D().Parcela(9461, 9460, 1, kDia.addDays(30), u"300"_s);
    const Case confirmacoes[] = {
        {"the título at 400.00, its instalment left at 300.00", u"400"_s,
         u"Total das Parcelas diferente do Valor do Título"_s},
        {"the título and its instalment at 400.00", u"400"_s, {}},
    };
    auto s = C().EntraMaria(u"DmCadDespesasFixas"_s, u"dspTitulosGerados"_s);
    // False for the first case and true from then on: the first packet leaves the instalment at
    // 300.00 and the second brings it to 400.00 with the título. The cases must keep this order.
    bool segue = false;
    for (const Case& c : confirmacoes) {
        SCOPED_TRACE(c.nome);
        TClientDataSet g(u"cdsTitulosGerados"_s), p(u"cdsParcelas"_s);
        // 30 December 1899 is day zero of the TDateTime calendar. With it at both ends of the
        // period the list still shows the instalment due in June 2026, so here the due date does
        // not narrow the search.
        Abre(*s->prov, g,
             {{u"iFK_Empresas", 1},
              {u"iFK_DespesaFixa", 9450},
              {u"sValorFixo", u"T"_s},
              {u"iFK_Entidades", 0},
              {u"sDespesaFixaConfirmada", u"T"_s},
              {u"DataVencInicial", QDate(1899, 12, 30)},
              {u"DataVencFinal", QDate(1899, 12, 30)}});
        ASSERT_EQ(g.RecordCount(), 1);
        p.SetDataSetField(g.FieldByName(u"QParcelas"));
        g.Edit();
        g.FieldByName(u"VALORORIGINAL")->SetAsCurrency(Valor(c.total));
        g.FieldByName(u"VALORTOTAL")->SetAsCurrency(Valor(c.total));
        g.FieldByName(u"DESPESAFIXACONFIRMADA")->SetAsString(u"S"_s);
        g.Post();
        if (segue) {
            // There has to be exactly one instalment, since the edit below gives it the whole
            // total of the título.
            ASSERT_EQ(p.RecordCount(), 1);
            p.Edit();
            p.FieldByName(u"VALORPARCELA")->SetAsCurrency(Valor(c.total));
            p.FieldByName(u"VALORTOTAL")->SetAsCurrency(Valor(c.total));
            p.Post();
        }
        segue = true;
        const QString erro = Aplica(*s->prov, g);
        const QString estado =
            C().Valor(u"select T.VALORTOTAL || '|' || P.VALORTOTAL from TITULOPAGARRECEBER T\n"
                      "join PARCPAGARRECEBER P on P.FK_TITULOPAGARRECEBER = T.PK where T.PK = 9460"_s)
                .toString();
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(erro.toStdString(), "");
            EXPECT_EQ(estado, u"400.00|400.00"_s);
            continue;
        }
        EsperaRecusa(erro, c.mensagem);
        // Título and instalment both at 300.00: the confirmation was refused as a whole, and the
        // second case starts again from the same amounts.
        EXPECT_EQ(estado, u"300.00|300.00"_s);
    }
}

// Once an instalment of its título has a paid row, a reimbursement calculation is neither changed
// nor deleted (the form refuses "Altera" and "Exclue"): a packet in which a reimbursement joins it
// (the título and its instalments following, as the form sends them), or which deletes it, is
// refused with the form's messages and leaves it as it was; the same packet goes through while
// nothing is paid.
TEST_F(RegrasDinheiroForjadas, ACalculationWithAPaidInstalmentIsNeitherChangedNorDeleted) {
    const QString alterado =
        u"Apuração não pode ser Alterado, pois já existem percelas que não se encontram em aberto."_s;
    const QString excluido =
        u"Apuração não pode ser Excluído, pois já existem percelas que não se encontram em aberto."_s;
    struct Case {
        const char* nome;
        bool paga;          // 20.00 of the first instalment paid
        bool exclui;        // the packet deletes the calculation (else a credit of 30.00 joins it)
        QString mensagem;   // empty: accepted
        const char* estado; // calculation | título afterwards
    };
    // The two refused cases end with the calculation and its título still at 100.00, and the
    // accepted one with both at 130.00, from the 100.00 already there and the 30.00 that joins.
    const Case cases[] = {
        {"a reimbursement joins after a payment", true, false, alterado, "100.00|100.00"},
        {"the calculation deleted after a payment", true, true, excluido, "100.00|100.00"},
        {"a reimbursement joins while nothing is paid", false, false, {}, "130.00|130.00"},
    };
    auto s = C().EntraMaria(u"DMCadApuracaoReembolsos"_s, u"dspApuracao"_s);
    int pk = 9700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        pk += 10;
        const QString k = QString::number(pk);
        // a credit of 100.00 calculated into a título of two instalments of 50.00; another credit
        // of 30.00 still free
        C().Executa(u"insert into APURACAOREEMBOLSOS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DATA, VALOR)\n"
                    "values (%1, 1, 100, %1, '%2', 0)"_s.arg(k, Data(kDia)));
        // Reimbursement pk + 1 is in the calculation from the start and gives it its 100.00.
        // Reimbursement pk + 9 is inserted with the word null in the place of the calculation's
        // key, so it is free to join later.
        for (const auto& [n, valor, apuracao] :
             {std::tuple{1, "100", QString(k)}, std::tuple{9, "30", u"null"_s}})
            C().Executa(u"insert into REEMBOLSOS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DATA, VALOR, "
                        u"DEBITOCREDITO,\n"
                        "  FK_APURACAOREEMBOLSOS) values (%1, 1, 100, %1, '%2', %3, 'C', %4)"_s.arg(
                            QString::number(pk + n), Data(kDia), QString::fromLatin1(valor), apuracao));
        // The added column ties the título to the calculation, as if the form had generated it.
        // Its amounts are written by the update that follows, and must equal the 100.00 calculated
        // for the case to start from an agreed state.
        D().Titulo(pk + 5, 1, "R", kDia, 100, u", FK_APURACAOREEMBOLSOS"_s, u", "_s + k);
        C().Executa(
            u"update TITULOPAGARRECEBER set VALORORIGINAL = 100, VALORTOTAL = 100 where PK = %1"_s.arg(pk +
                                                                                                       5));
        D().Parcela(pk + 6, pk + 5, 1, kDia.addDays(30), u"50"_s);
        D().Parcela(pk + 7, pk + 5, 2, kDia.addDays(60), u"50"_s);
        if (c.paga) {
            D().Baixa(pk + 3, 1, "R", kDia.addDays(5));
            // A partial payment, 20.00 of the 50.00 open, on the first instalment only. That is
            // enough: one paid row closes the calculation even with the second instalment
            // untouched.
            D().Paga(pk + 4, pk + 3, pk + 6, u"50"_s, u"20"_s, false, 100);
        }
        TClientDataSet a(u"cdsApuracao"_s), r(u"cdsReembolsos"_s), t(u"cdsTitulo"_s), p(u"cdsParcelas"_s);
        Abre(*s->prov, a, {{u"TipoSelect", 3}, {u"PK", pk}, {u"FK_Empresas", 1}});
        ASSERT_EQ(a.RecordCount(), 1);
        r.SetDataSetField(a.FieldByName(u"QReembolsos"));
        t.SetDataSetField(a.FieldByName(u"QTitulosReceber"));
        p.SetDataSetField(t.FieldByName(u"QParcTitulosReceber"));
        ASSERT_EQ(p.RecordCount(), 2);
        if (c.exclui) {
            // The packet asks for the calculation's deletion and says nothing more; its título and
            // reimbursements are not edited.
            a.Delete();
        } else {
            // as the form sends it: the credit listed, the título and its instalments following
            r.Append();
            r.FieldByName(u"PK")->SetAsInteger(pk + 9);
            r.FieldByName(u"FK_APURACAOREEMBOLSOS")->SetAsInteger(pk);
            r.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
            r.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
            r.Post();
            t.Edit();
            t.FieldByName(u"VALORORIGINAL")->SetAsCurrency(Valor(u"130"_s));
            t.FieldByName(u"VALORTOTAL")->SetAsCurrency(Valor(u"130"_s));
            t.Post();
            // Two instalments of 65.00 make the 130.00 of the título and of the calculation, so
            // when this packet is refused it is because of the payment and not because of a sum.
            for (p.First(); !p.Eof(); p.Next()) {
                p.Edit();
                p.FieldByName(u"VALORPARCELA")->SetAsCurrency(Valor(u"65"_s));
                p.FieldByName(u"VALORTOTAL")->SetAsCurrency(Valor(u"65"_s));
                p.Post();
            }
        }
        const QString erro = Aplica(*s->prov, a);
        if (c.mensagem.isEmpty())
            EXPECT_EQ(erro.toStdString(), "");
        else
            EsperaRecusa(erro, c.mensagem);
        // The query joins the calculation with its título, so it gives a value only while both are
        // there. For the deletion this shows that neither is gone, besides the amounts being the
        // same.
        EXPECT_EQ(
            C().Valor(u"select A.VALOR || '|' || T.VALORTOTAL from APURACAOREEMBOLSOS A\n"
                      "join TITULOPAGARRECEBER T on T.FK_APURACAOREEMBOLSOS = A.PK where A.PK = %1"_s.arg(pk))
                .toString()
                .toStdString(),
            c.estado);
    }
}

// The confirmation of fixed expenses writes only what it lists: títulos generated from a template,
// with instalments nobody has paid. A packet of the list's own shape that names a título which is
// not a generated one, or an instalment paid at another station after the list was read, is
// refused whole and leaves the título as it was; the same confirmation of a generated, unpaid
// título goes through.
TEST_F(RegrasDinheiroForjadas, TheFixedExpenseConfirmationWritesOnlyGeneratedUnpaidTitulos) {
    C().Executa(
        u"insert into DESPESASFIXAS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DESCRICAOHISTORICO, VALOR,\n"
        "  VALORFIXO, DIAVENCIMENTO) values (9550, 1, 100, 9550, 'ALUGUEL', 300, 'N', 10)"_s);
    struct Case {
        const char* nome;
        // what happens elsewhere between reading the list and confirming it
        std::function<void(TDados, int titulo, int parcela)> depoisDaLeitura;
        bool aceita;
    };
    // The two refused cases change the database after the list was read, in ways the packet cannot
    // know of: the título loses the template it came from, or its instalment gets a payment of
    // 100.00. The last case has no such step.
    const Case cases[] = {
        {"a título that is not a generated one",
         [this](TDados, int titulo, int) {
             C().Executa(
                 u"update TITULOPAGARRECEBER set FK_DESPESASFIXAS = null where PK = %1"_s.arg(titulo));
         },
         false},
        {"an instalment paid 100.00 of 300.00 at another station",
         [](TDados d, int titulo, int parcela) {
             d.Baixa(titulo + 5, 1, "P", kDia);
             d.Paga(titulo + 6, titulo + 5, parcela, u"300"_s, u"100"_s, false);
         },
         false},
        {"a generated título nobody paid", {}, true},
    };
    auto s = C().EntraMaria(u"DmCadDespesasFixas"_s, u"dspTitulosGerados"_s);
    int pk = 9560;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        pk += 10;
        D().Titulo(pk, 1, "P", kDia, 100, u", FK_DESPESASFIXAS, DESPESAFIXACONFIRMADA"_s, u", 9550, 'N'"_s);
        C().Executa(
            u"update TITULOPAGARRECEBER set VALORORIGINAL = 300, VALORTOTAL = 300 where PK = %1"_s.arg(pk));
        D().Parcela(pk + 1, pk, 1, kDia.addDays(30), u"300"_s);
        TClientDataSet g(u"cdsTitulosGerados"_s), p(u"cdsParcelas"_s);
        Abre(*s->prov, g,
             {{u"iFK_Empresas", 1},
              {u"iFK_DespesaFixa", 9550},
              {u"sValorFixo", u"T"_s},
              {u"iFK_Entidades", 0},
              {u"sDespesaFixaConfirmada", u"T"_s},
              {u"DataVencInicial", QDate(1899, 12, 30)},
              {u"DataVencFinal", QDate(1899, 12, 30)}});
        // Found by its key, not taken as the only row: the títulos of earlier cases came from the
        // same template 9550 and the list is asked for that template.
        ASSERT_TRUE(g.Locate(u"PK"_s, pk));
        p.SetDataSetField(g.FieldByName(u"QParcelas"));
        ASSERT_EQ(p.RecordCount(), 1);
        // as the edit dialog confirms a new value of 400.00
        g.Edit();
        g.FieldByName(u"VALORORIGINAL")->SetAsCurrency(Valor(u"400"_s));
        g.FieldByName(u"VALORTOTAL")->SetAsCurrency(Valor(u"400"_s));
        g.FieldByName(u"DESPESAFIXACONFIRMADA")->SetAsString(u"S"_s);
        g.Post();
        p.Edit();
        // The open value goes along with the other two, as nothing has been paid in the list that
        // was read. In the second case that is no longer true by the time the packet arrives.
        for (const char16_t* campo : {u"VALORPARCELA", u"VALORTOTAL", u"VALOREMABERTOPARCELA"})
            p.FieldByName(QString::fromUtf16(campo))->SetAsCurrency(Valor(u"400"_s));
        p.Post();
        // Placed after the edit and before the apply, so that the packet is made from what was
        // read earlier. Run before the list was opened, it would only change what the list shows.
        // An empty function is skipped.
        if (c.depoisDaLeitura) c.depoisDaLeitura(D(), pk, pk + 1);
        const QString erro = Aplica(*s->prov, g);
        const QString estado =
            C().Valor(u"select T.VALORTOTAL || '|' || P.VALORTOTAL || '|' || T.DESPESAFIXACONFIRMADA\n"
                      "from TITULOPAGARRECEBER T join PARCPAGARRECEBER P on P.FK_TITULOPAGARRECEBER = T.PK\n"
                      "where T.PK = %1"_s.arg(pk))
                .toString();
        if (c.aceita) {
            EXPECT_EQ(erro.toStdString(), "");
            EXPECT_EQ(estado, u"400.00|400.00|S"_s);
            continue;
        }
        // Both refusals use the message for a record changed by another user: the packet is right
        // for what was read and no longer fits what is stored.
        EsperaRecusa(erro, u"O registro foi alterado por outro usuário. Consulte-o novamente."_s);
        // The N at the end matters as much as the amounts: the título must not be left marked as
        // confirmed with its old value.
        EXPECT_EQ(estado, u"300.00|300.00|N"_s);
    }
}

// The credits register enters, changes and deletes advances (1) and their refunds (3) only: a
// packet of its shape that enters a credit of another operation, or turns an advance into one,
// is refused with the register's message (a credit of another operation could be neither
// corrected nor deleted here afterwards); the advance and its change into a refund go through.
TEST_F(RegrasDinheiroForjadas, TheCreditsRegisterEntersOnlyAdvancesAndTheirRefunds) {
    // The text has a carriage return in the middle, where the form's message breaks its line. It
    // is part of the comparison, so removing it here would make the refusals not match.
    const QString soAdiantamento =
        u"Somente podem ser Inseridas, Alteradas ou Excluídas nesta tela\ras Operações 1-Adiantamento ou "
        u"3-Devolução de Adiantamento"_s;
    struct Case {
        const char* nome;
        int operacaoNova;     // the operation the packet enters
        int operacaoDepois;   // the one it then changes the stored credit to (0: no change)
        QString mensagem;     // empty: accepted
        const char* guardado; // the operation stored afterwards ("": no credit)
    };
    // The first case is refused on entry and the second on the change, which needs an advance
    // accepted before it. The stored operation then tells them apart: nothing for the first, 1 for
    // the second, and 3 for the refund that is accepted.
    const Case cases[] = {
        {"a credit of a settlement (4) entered here", 4, 0, soAdiantamento, ""},
        {"an advance turned into a settlement's credit", 1, 4, soAdiantamento, "1"},
        {"an advance turned into its refund", 1, 3, {}, "3"},
    };
    auto s = C().EntraMaria(u"DMCadCreditosEntidades"_s, u"dspCreditosEntidades"_s);
    int pk = 9650;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        pk += 10;
        TClientDataSet ds(u"cdsCreditos"_s);
        Abre(*s->prov, ds,
             {{u"TipoSelect", 3}, {u"PK", -1}, {u"Fk_Empresas", 1}, {u"sClienteFornecedor", u"C"_s}});
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(pk);
        ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        ds.FieldByName(u"CLIENTEFORNECEDOR")->SetAsString(u"C"_s);
        ds.FieldByName(u"CODIGO")->SetAsInteger(pk);
        ds.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
        ds.FieldByName(u"DATA")->SetAsDateTime(FromQDate(kDia));
        ds.FieldByName(u"VALOR")->SetAsCurrency(Valor(u"250"_s));
        ds.FieldByName(u"DESCRICAO")->SetAsString(u"ADIANTAMENTO"_s);
        ds.FieldByName(u"FK_TIPOOPERCREDITOENTIDADE")->SetAsInteger(c.operacaoNova);
        ds.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(5);
        ds.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
        ds.Post();
        QString erro = Aplica(*s->prov, ds);
        if (c.operacaoDepois != 0) {
            // The entry must have gone through before the change is tried. Otherwise a refusal of
            // the entry could be taken below for the refusal of the change.
            ASSERT_EQ(erro.toStdString(), "");
            // Makes the accepted credit the base of the dataset. Without it the next delta would
            // bring the credit again as a new row, and the server would be asked for an insertion
            // instead of the change of a stored credit.
            ds.MergeChangeLog();
            ds.Edit();
            ds.FieldByName(u"FK_TIPOOPERCREDITOENTIDADE")->SetAsInteger(c.operacaoDepois);
            ds.Post();
            erro = Aplica(*s->prov, ds);
        }
        if (c.mensagem.isEmpty())
            EXPECT_EQ(erro.toStdString(), "");
        else
            EsperaRecusa(erro, c.mensagem);
        // Compared as text because no stored credit gives an empty value, which is what the case
        // expects as "" after a refused entry.
        EXPECT_EQ(
            C().Valor(u"select FK_TIPOOPERCREDITOENTIDADE from CREDITOSENTIDADES where PK = %1"_s.arg(pk))
                .toString()
                .toStdString(),
            c.guardado);
    }
}

} // namespace

} // namespace teste_regras_dinheiro_forjadas
