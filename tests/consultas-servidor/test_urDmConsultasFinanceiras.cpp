// The modules of financial queries and of the cash flow through the host in-process: the daily
// cash flow against the sums of its drill-downs, the flags and the consolidation, the open-status
// rule of the instalment query, the entity statement's two kinds of rows, foreign-currency
// valuation and the fixed expense due on the 31st.
#include "ApoioTitulos.h"
#include "platform/core/Exceptions.h"
#include "tests/server/casos/ServerTestSupport.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace apoiotitulos;
using cenario::TCenarioEmpresas;

namespace {

// Day zero of the TDateTime scale. The queries below receive it as an empty date, meaning that the
// bound does not filter.
const QDate kZero(1899, 12, 30);
// These three consecutive days form the window of the cash flow tests. It crosses a month end on
// purpose of the data: an expense due on the 31st can only appear in April on the 30th.
const QDate kDia29(2026, 4, 29);
const QDate kDia30(2026, 4, 30); // last day of a 30-day month
const QDate kDia01(2026, 5, 1);

// A text that does not parse makes value() throw, so a mistyped literal fails the test at once.
// The decimal separator is a point.
Currency Dinheiro(const char* texto) {
    return Currency::FromString(QString::fromLatin1(texto)).value();
}

// The sum starts from the first row wherever the cursor was and leaves it at the end, so a caller
// must reposition before reading fields again. An empty dataset gives zero, which the drill-downs
// of days without entries rely on.
Currency Soma(TClientDataSet& ds, const QString& campo) {
    Currency s;
    for (ds.First(); !ds.Eof(); ds.Next())
        s = s + ds.FieldByName(campo)->AsCurrency();
    return s;
}

// Amounts are mostly compared through this text, so a failed expectation prints two readable
// figures.
QString Txt(Currency c) {
    return c.ToString();
}

// One scenario and its database serve the whole suite, and what a test inserts stays there for the
// tests that follow. New cases therefore need their own keys, and dates, entities or companies
// that keep their rows out of the other tests' results; otherwise they must undo their changes
// before ending.
class ModulosConsultas : public ::testing::Test {
protected:
    // GoogleTest runs this once, before the first test of the suite. Fixture comes last because
    // its rows refer to companies and entities that it does not insert itself, such as company 1
    // and entity 100.
    static void SetUpTestSuite() {
        c_ = new TCenarioEmpresas();
        TDados(*c_).Cadastros();
        Fixture(TDados(*c_), *c_);
    }
    // The pointer is cleared after the delete so that nothing can reach the destroyed scenario
    // through it.
    static void TearDownTestSuite() {
        delete c_;
        c_ = nullptr;
    }
    TCenarioEmpresas& C() { return *c_; }
    static TCenarioEmpresas* c_;

    // One date serves as both due date and forecast date of the instalment, and its number is 1
    // each time. The open value is passed as an empty string when aberto is null; a partly settled
    // instalment gives it explicitly, as 3002 does with 150 open of 200.
    static void Previsao(TDados d, int pk, int titulo, const QDate& previsao, const char* valor,
                         const char* aberto = nullptr) {
        d.Parcela(pk, titulo, 1, previsao, QString::fromLatin1(valor),
                  aberto ? QString::fromLatin1(aberto) : QString(), u", DATAPREVISAO"_s,
                  u", '%1'"_s.arg(Data(previsao)));
    }

    // Company 1 (MATRIZ) unless said otherwise; hand values in the comments are what the cash
    // flow must show.
    static void Fixture(TDados d, TCenarioEmpresas& c) {
        // Payables by forecast date: 29/04 100 + 50 (discounted: still counted); 30/04 150 open of
        // 200 (partly settled); cancelled 300 on 30/04 left out.
        d.Titulo(3000, 1, "P", QDate(2026, 3, 1));
        // With 3004 below, 29/04 comes to 100 + 50 = 150. On 30/04 the 150 left of 3002 counts,
        // not its face value of 200, so both days happen to show the same payable amount.
        Previsao(d, 3001, 3000, kDia29, "100");
        Previsao(d, 3002, 3000, kDia30, "200", "150");
        Previsao(d, 3003, 3000, kDia30, "300");
        Previsao(d, 3004, 3000, kDia29, "50");
        // The third argument is the status: 8 cancels instalment 3003 and 2 marks 3004 as
        // discounted. The two tell apart a status that removes an instalment from the flow and one
        // that does not.
        d.Ocorrencia(93003, 3003, 8, QDate(2026, 3, 10));
        d.Ocorrencia(93004, 3004, 2, QDate(2026, 3, 10));
        // Receivables: a dollar título (quotes 5.00 from 01/04, 5.50 from 30/04, 6.00 from
        // 10/05): 10 on 30/04 = 55.00, 10 on 01/05 = 55.00, 10 on 01/03 (before any quote) = 10;
        // a local one of 70 on 01/05.
        c.Executa(
            u"insert into MOEDAS (PK, CODIGO, DESCRICAO, SIMBOLO) values (90, 90, 'DOLAR TESTE', 'US$')"_s);
        c.Executa(u"insert into COTACAOMOEDA (PK, FK_MOEDAS, DATA, VALOR) values (1, 90, '2026-04-01', 5)"_s);
        c.Executa(
            u"insert into COTACAOMOEDA (PK, FK_MOEDAS, DATA, VALOR) values (2, 90, '2026-04-30', 5.5)"_s);
        c.Executa(u"insert into COTACAOMOEDA (PK, FK_MOEDAS, DATA, VALOR) values (3, 90, '2026-05-10', 6)"_s);
        // The last two arguments extend the column list and the value list of the insert, so each
        // begins with a comma and they must agree in number and order.
        d.Titulo(3100, 1, "R", QDate(2026, 2, 1), 100, u", FK_MOEDAS"_s, u", 90"_s);
        Previsao(d, 3101, 3100, kDia30, "10");
        Previsao(d, 3102, 3100, kDia01, "10");
        Previsao(d, 3103, 3100, QDate(2026, 3, 1), "10");
        d.Titulo(3200, 1, "R", QDate(2026, 2, 1));
        Previsao(d, 3201, 3200, kDia01, "70");
        // FILIAL (same group): 1000 receivable on 01/05, only in the consolidated flow.
        d.Titulo(3300, 2, "R", QDate(2026, 2, 1));
        // Due on the same day as MATRIZ's 55 + 70 = 125, so the last day of the flow reads 125 for
        // one company and 1125 for the group.
        Previsao(d, 3301, 3300, kDia01, "1000");

        // Cheques: 30 on 29/04 (entry), 40 on 29/04 deposited (left out), 25 on 30/04 (status 3).
        const auto cheque = [&](int pk, const QDate& deposito, const char* valor, int status) {
            // The key fills each %1: primary key, entry number and the cheque's own number after
            // the C. Deposit date and value go in by one two-argument call, so neither text is
            // searched again for place markers.
            c.Executa(
                u"insert into CONTROLECHEQUE (PK, FK_EMPRESAS, FK_ENTIDADES, LANCAMENTO, CHEQUE,\n"
                "  DATAEMISSAO, DATAPARADEPOSITO, VALOR) values (%1, 1, 100, %1, 'C%1', '2026-04-01', '%2', %3)"_s
                    .arg(pk)
                    .arg(Data(deposito), QString::fromLatin1(valor)));
            // The history opens with status 1 on 01/04. Its key is ten times the cheque's, 40010
            // for 4001, which leaves 40011 free for a second occurrence without meeting 40020 of
            // cheque 4002.
            c.Executa(
                u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA)\n"
                "values (%1, %2, 1, '2026-04-01')"_s.arg(pk * 10)
                    .arg(pk));
            // Any other status becomes a second occurrence, one day later, and is then the
            // cheque's current one. Cheque 4002 thus ends in status 8 and leaves the flow, while
            // 4003 ends in 3 and stays.
            if (status != 1)
                c.Executa(
                    u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA)\n"
                    "values (%1, %2, %3, '2026-04-02')"_s.arg(pk * 10 + 1)
                        .arg(pk)
                        .arg(status));
        };
        cheque(4001, kDia29, "30", 1);
        cheque(4002, kDia29, "40", 8);
        cheque(4003, kDia30, "25", 3);

        // Cards: 47 still open of 97 on 30/04 (partly received); nothing open on 01/05.
        c.Executa(
            u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, CODIGO, CARTAODEBITOCREDITO, DATALANCAMENTO,\n"
            "  NUMEROPARCELAS, VALORVENDA) values (5000, 1, 1, 'C', '2026-04-01', 2, 200)"_s);
        c.Executa(
            u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, DATAREPASSE,\n"
            "  VALORPARCELA, VALORRECEBER, VALOREMABERTO) values (5001, 5000, 1, '2026-04-30', 100, 97, 47)"_s);
        c.Executa(
            u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, DATAREPASSE,\n"
            "  VALORPARCELA, VALORRECEBER, VALOREMABERTO) values (5002, 5000, 2, '2026-05-01', 100, 97, 0)"_s);
        // (the open values follow from the receipts of a payout)
        c.Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (5099, 1, '5099', 'S')"_s);
        // The movement of 147 equals the two receipts inserted below, 50 + 97. They also agree
        // with the open values above: 97 - 50 = 47 for the first instalment and 97 - 97 = 0 for
        // the second. Changing one of these figures means changing the others.
        c.Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, DATAEMISSAO,\n"
                  "  LANCAMENTO) values (5100, 1, 5099, 'C', 147, '2020-01-01', 5100)"_s);
        // (the payout's receipts together: its movement is their sum)
        c.Executa(u"execute block as begin\n"
                  "insert into RECEBIMENTOPARCCONTROLECARTAO (PK, FK_MOVTOCONTACORRENTE, FK_PARCELASCONTROLECARTAO,\n"
                  "  VALORRECEBIDO) values (5101, 5100, 5001, 50);\n"
                  "insert into RECEBIMENTOPARCCONTROLECARTAO (PK, FK_MOVTOCONTACORRENTE, FK_PARCELASCONTROLECARTAO,\n"
                  "  VALORRECEBIDO) values (5102, 5100, 5002, 97);\n"
                  "end"_s);

        // Fixed expenses: 80 due on the 31st, offered on 30/04; 20 due on the 29th already has
        // its April título (left out).
        c.Executa(
            u"insert into DESPESASFIXAS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DESCRICAOHISTORICO,\n"
            "  DIAVENCIMENTO, VALOR, QTDEMESESCOBRANCA) values (6000, 1, 100, 1, 'ALUGUEL', 31, 80, 1)"_s);
        c.Executa(u"insert into DESPESASFIXAS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DESCRICAOHISTORICO,\n"
                  "  DIAVENCIMENTO, VALOR, QTDEMESESCOBRANCA) values (6001, 1, 100, 2, 'LUZ', 29, 20, 1)"_s);
        // The título points to expense 6001 through the extra column, which is what ties it to the
        // fixed expense and keeps the 20 from being offered again in April.
        d.Titulo(3500, 1, "P", QDate(2026, 4, 5), 100, u", FK_DESPESASFIXAS"_s, u", 6001"_s);
        Previsao(d, 3501, 3500, QDate(2026, 4, 10), "20");
        // Previsao had set both dates to 10/04. Moving just the due date to the 29th gives the
        // título the expense's day, while the forecast stays outside the three-day window. Without
        // that difference its 20 would raise the payables of 29/04 from 150 to 170.
        c.Executa(u"update PARCPAGARRECEBER set DATAVENCIMENTO = '2026-04-29' where PK = 3501"_s);

        // Orders: purchase 12.34 on 01/05, sale 43.21 on 29/04.
        c.Executa(u"insert into PEDIDOCOMPRA (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGOPEDIDO, DATAEMISSAO)\n"
                  "values (7000, 1, 100, 70, '2026-04-01')"_s);
        c.Executa(
            u"insert into PARCPEDIDOCOMPRA (PK, FK_PEDIDOCOMPRA, NUMEROPARCELA, DATAVENCIMENTO, VALOR)\n"
            "values (7001, 7000, 1, '2026-05-01', 12.34)"_s);
        c.Executa(u"insert into PEDIDOVENDA (PK, FK_EMPRESAS, FK_ENTIDADES, NUMEROPEDIDOVENDA, DATAEMISSAO)\n"
                  "values (7100, 1, 100, 71, '2026-04-01')"_s);
        c.Executa(u"insert into PARCPEDIDOVENDA (PK, FK_PEDIDOVENDA, NUMEROPARCELA, DATAVENCIMENTO, VALOR)\n"
                  "values (7101, 7100, 1, '2026-04-29', 43.21)"_s);

        // Contract: 2 x 100 due on day 1, less a discount of 10 in force: 190 on 01/05.
        c.Executa(
            u"insert into CONTRATOS (PK, CODIGO, FK_EMPRESAS, FK_ENTIDADES) values (8000, 80, 1, 100)"_s);
        c.Executa(
            u"insert into ITENSCONTRATO (PK, DESCRICAO, FK_CONTRATOS, QUANTIDADE, VALOR, DIAVENCIMENTO)\n"
            "values (8001, 'SUPORTE', 8000, 2, 100, 1)"_s);
        // The percentage is zero, so the discount comes from the value of 10, and the period
        // encloses 01/05, the day on which the item falls due inside the window.
        c.Executa(
            u"insert into OCORRENCIASITEMCONTRATO (PK, FK_ITENSCONTRATO, FK_TIPOOCORRENCIA, VALORDESCONTO,\n"
            "  PERCENTUALDESCONTO, DATAINICIAL, DATAFINAL) values (8002, 8001, 3, 10, 0, '2026-01-01', "
            "'2026-12-31')"_s);
    }
};

// A static data member that is not inline needs this definition outside the class. It stays null
// until SetUpTestSuite runs.
TCenarioEmpresas* ModulosConsultas::c_ = nullptr;

// One day of the flow, with its eight amounts in the order in which LeFluxo fills them.
struct TLinhaFluxo {
    Currency receber, pagar, cheque, cartao, despesas, compra, venda, contratos;
};

// The braces fill the struct by position, so this list and the members must change together.
// Receivables come from the SAIDA column and payables from the ENTRADA one: on 30/04 the first
// holds 55 and the second 150. Exchanging them would break the comparison with the drill-downs.
TLinhaFluxo LeFluxo(TClientDataSet& ds) {
    return {ds.FieldByName(u"NVALORTITULOSSAIDA"_s)->AsCurrency(),
            ds.FieldByName(u"NVALORTITULOSENTRADA"_s)->AsCurrency(),
            ds.FieldByName(u"NVALORCHEQUE"_s)->AsCurrency(),
            ds.FieldByName(u"NVALORCARTAO"_s)->AsCurrency(),
            ds.FieldByName(u"NVALORDESPESASFIXAS"_s)->AsCurrency(),
            ds.FieldByName(u"NVALORPEDCOMPRA"_s)->AsCurrency(),
            ds.FieldByName(u"NVALORPEDVENDA"_s)->AsCurrency(),
            ds.FieldByName(u"NVALORCONTRATOS"_s)->AsCurrency()};
}

// A single value drives all six optional sources, so a test sees them all on or all off. Títulos
// have no such switch. The company is MATRIZ and the window is fixed, which gives one row per day
// from 29/04 to 01/05.
void AbreFluxo(TRemoteDataProvider& p, TClientDataSet& ds, const char16_t* flags, const char16_t* consolida) {
    const QString f = QString::fromUtf16(flags);
    Abre(p, ds,
         {{u"IFKEMPRESAS", 1},
          {u"DDATAINICIAL", kDia29},
          {u"DDATAFINAL", kDia01},
          {u"SINCLUEPEDVENDAS", f},
          {u"SINCLUEPEDCOMPRAS", f},
          {u"SINCLUECHEQUE", f},
          {u"SINCLUECARTAO", f},
          {u"SINCLUEDESPESASFIXAS", f},
          {u"sIncluiContratos", f},
          {u"SCONSOLIDAGRUPO", QString::fromUtf16(consolida)}});
}

// Each amount is checked twice: against a figure worked by hand and against the sum of the detail
// provider for the same day. The second check catches a flow and a detail list that select
// different rows, even when the totals look plausible.
TEST_F(ModulosConsultas, CashFlowDayEqualsTheSumOfEachDrillDown) {
    auto s = C().EntraMaria(u"DmConFluxoCaixa"_s, u"DspFluxoCaixa"_s);
    TClientDataSet fluxo(u"cdsFluxo"_s);
    AbreFluxo(*s->prov, fluxo, u"S", u"N");
    // The count is asserted, not merely expected, because the loop below walks the rows in step
    // with the three expected days.
    ASSERT_EQ(fluxo.RecordCount(), 3);

    struct Esperado {
        QDate dia;
        const char *receber, *pagar, *cheque, *cartao, *despesas, *compra, *venda, *contratos;
    };
    // The hand values follow from the fixture. On 30/04 the receivable is 10 dollars at 5.50, that
    // is 55; on 01/05 it is the same 55 plus the local 70, that is 125.
    const Esperado esperados[] = {
        {kDia29, "0", "150", "30", "0", "0", "0", "43.21", "0"},
        {kDia30, "55", "150", "25", "47", "80", "0", "0", "0"},
        {kDia01, "125", "0", "0", "0", "0", "12.34", "0", "190"},
    };
    // The detail providers come from the session already opened for the flow, so both sides of the
    // comparison run for the same user and on the same module.
    auto pagar = s->Provedor(u"dspTituloPagarAnalitico"_s);
    auto receber = s->Provedor(u"dspTituloReceberAnalitico"_s);
    auto cheques = s->Provedor(u"dspChequesAnalitico"_s);
    auto cartoes = s->Provedor(u"dspCartoesAnalitico"_s);
    auto despesas = s->Provedor(u"dspDespesasFixas"_s);
    auto compras = s->Provedor(u"dspPedidoCompraAnalitico"_s);
    auto vendas = s->Provedor(u"dspPedidoVendaAnalitico"_s);
    auto contratos = s->Provedor(u"dspContratos"_s);
    fluxo.First();
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(e.dia.toString(Qt::ISODate).toStdString());
        ASSERT_FALSE(fluxo.Eof());
        EXPECT_EQ(ToQDate(fluxo.FieldByName(u"DDATA"_s)->AsDateTime()), e.dia);
        // The row is copied before the details are opened. The flow's cursor moves just once per
        // turn, at the end of the loop, which keeps it level with the expected day.
        const TLinhaFluxo l = LeFluxo(fluxo);
        // hand values
        EXPECT_EQ(Txt(l.receber), Txt(Dinheiro(e.receber)));
        EXPECT_EQ(Txt(l.pagar), Txt(Dinheiro(e.pagar)));
        EXPECT_EQ(Txt(l.cheque), Txt(Dinheiro(e.cheque)));
        EXPECT_EQ(Txt(l.cartao), Txt(Dinheiro(e.cartao)));
        EXPECT_EQ(Txt(l.despesas), Txt(Dinheiro(e.despesas)));
        EXPECT_EQ(Txt(l.compra), Txt(Dinheiro(e.compra)));
        EXPECT_EQ(Txt(l.venda), Txt(Dinheiro(e.venda)));
        EXPECT_EQ(Txt(l.contratos), Txt(Dinheiro(e.contratos)));
        // each drill-down of the day sums to the flow's amount
        TClientDataSet ds(u"cds"_s);
        // The same dataset is reopened with another provider for each detail, so its sum has to be
        // taken before the next Abre replaces the rows.
        Abre(*pagar, ds, {{u"iFkEmpresas", 1}, {u"dData", e.dia}});
        EXPECT_EQ(Txt(Soma(ds, u"VALOREMABERTOPARCELA"_s)), Txt(l.pagar));
        Abre(*receber, ds, {{u"iFkEmpresas", 1}, {u"dData", e.dia}});
        EXPECT_EQ(Txt(Soma(ds, u"VALOREMABERTOPARCELA"_s)), Txt(l.receber));
        Abre(*cheques, ds, {{u"iFkEmpresas", 1}, {u"dData", e.dia}});
        EXPECT_EQ(Txt(Soma(ds, u"VALOR"_s)), Txt(l.cheque));
        Abre(*cartoes, ds, {{u"iFkEmpresas", 1}, {u"dData", e.dia}});
        EXPECT_EQ(Txt(Soma(ds, u"VALOREMABERTO"_s)), Txt(l.cartao));
        // For 30/04 the day equals the length of the month and the flag is "S", which brings in
        // the expense due on the 31st. On 29/04 it is "N", and on 01/05 the month has 31 days, so
        // it is "N" again.
        const int ultimo = e.dia.daysInMonth();
        // This query receives the date whole and also split into day, month and year. The parts
        // are derived from the same day here and must agree with it.
        Abre(*despesas, ds,
             {{u"dDataAux", e.dia},
              {u"iFkEmpresas", 1},
              {u"iDiaVcto", e.dia.day()},
              {u"iUltimoDiaMes", ultimo},
              {u"sEhUltimoDiaMes", e.dia.day() == ultimo ? u"S"_s : u"N"_s},
              {u"iMesDataAux", e.dia.month()},
              {u"iAnoDataAux", e.dia.year()}});
        EXPECT_EQ(Txt(Soma(ds, u"VALOR"_s)), Txt(l.despesas));
        Abre(*compras, ds, {{u"iFkEmpresas", 1}, {u"dData", e.dia}});
        EXPECT_EQ(Txt(Soma(ds, u"VALOR"_s)), Txt(l.compra));
        Abre(*vendas, ds, {{u"iFkEmpresas", 1}, {u"dData", e.dia}});
        EXPECT_EQ(Txt(Soma(ds, u"VALOR"_s)), Txt(l.venda));
        Abre(*contratos, ds, {{u"dDataAux", e.dia}, {u"iFkEmpresas", 1}});
        Currency liquido;
        // The contract list shows gross value and discount in separate columns, so the net amount
        // is formed here row by row. On 01/05 it comes to 190, the figure in the flow.
        for (ds.First(); !ds.Eof(); ds.Next())
            liquido = liquido + ds.FieldByName(u"VALOR"_s)->AsCurrency() -
                      ds.FieldByName(u"VALORDESCONTO"_s)->AsCurrency();
        EXPECT_EQ(Txt(liquido), Txt(l.contratos));
        fluxo.Next();
    }
}

// Two openings on one session show that the parameters alone change the result: first the optional
// sources are switched off, then they are on and the group is consolidated.
TEST_F(ModulosConsultas, CashFlowFlagsNGiveZeroAndConsolidationAddsTheGroup) {
    auto s = C().EntraMaria(u"DmConFluxoCaixa"_s, u"DspFluxoCaixa"_s);
    TClientDataSet fluxo(u"cdsFluxo"_s);
    AbreFluxo(*s->prov, fluxo, u"N", u"N");
    // Days remain in the result even when the optional amounts are all zero, so the number of rows
    // depends on the period and not on the sources included.
    ASSERT_EQ(fluxo.RecordCount(), 3);
    for (fluxo.First(); !fluxo.Eof(); fluxo.Next()) {
        const TLinhaFluxo l = LeFluxo(fluxo);
        // These six have a flag. Receivables and payables are left out of the check because the
        // flag does not reach them.
        for (Currency v : {l.cheque, l.cartao, l.despesas, l.compra, l.venda, l.contratos})
            EXPECT_EQ(v, Currency());
    }
    fluxo.Last();
    EXPECT_EQ(Txt(LeFluxo(fluxo).receber), Txt(Dinheiro("125"))); // títulos have no flag

    // MARIA holds companies 1 and 2 of group 10: FILIAL's 1000 joins MATRIZ's 125.
    AbreFluxo(*s->prov, fluxo, u"S", u"S");
    // The last row is 01/05, the day on which both companies have receivables: 125 + 1000 = 1125.
    fluxo.Last();
    EXPECT_EQ(Txt(LeFluxo(fluxo).receber), Txt(Dinheiro("1125")));
}

// The day's contracts amount is the sum of the items' net values as the day's contract list shows
// them: less the discount value when there is one (a percentage beside it is not taken too),
// otherwise less the percentage, each item's net value to the cent.
TEST_F(ModulosConsultas, CashFlowContractsDayIsTheSumOfTheItemsNetValues) {
    // The fixture's contract item falls due on day 1, so a flow of 15 June contains nothing but
    // the items inserted below.
    const QDate dia(2026, 6, 15);
    C().Executa(u"insert into CONTRATOS (PK, CODIGO, FK_EMPRESAS, FK_ENTIDADES) values (8100, 81, 1, 100)"_s);
    struct Item {
        int pk;
        const char *quantidade, *valor, *desconto, *percentual;
    };
    // The figures separate three ways of rounding. Rounding the total alone gives 257.779, that is
    // 257.78. Rounding each of the seven items gives 257.80, since 49.995 twice would become 50
    // twice. Rounding the discounted items and leaving the others exact gives the expected 257.79.
    const Item itens[] = {
        {8101, "1", "100", "10", "5"},    // 100 - 10 = 90,00
        {8102, "1", "33.33", "0", "10"},  // 29,997 -> 30,00
        {8103, "1", "33.33", "0", "10"},  // 29,997 -> 30,00
        {8104, "1", "0.05", "0", "50"},   // 0,025 -> 0,03
        {8105, "1", "7.77", "0", "0"},    // no discount: 7,77
        {8106, "1.5", "33.33", "0", "0"}, // no discount: 49,995, rounded only in the day's total
        {8107, "1.5", "33.33", "0", "0"}, // 49,995
    };
    for (const Item& i : itens) {
        // Each item has its own key but the same contract and due day 15, so all seven land on the
        // one day asked for.
        C().Executa(u"insert into ITENSCONTRATO (PK, DESCRICAO, FK_CONTRATOS, QUANTIDADE, VALOR, DIAVENCIMENTO)\n"
                    "values (%1, 'ITEM', 8100, %2, %3, 15)"_s.arg(i.pk).arg(
                        QString::fromLatin1(i.quantidade), QString::fromLatin1(i.valor)));
        // Items without a discount also get an occurrence, with value and percentage zero. The
        // case therefore covers a row that exists and grants nothing. The key is the item's plus
        // 100, from 8201 to 8207, away from the items' own keys.
        C().Executa(u"insert into OCORRENCIASITEMCONTRATO (PK, FK_ITENSCONTRATO, FK_TIPOOCORRENCIA, VALORDESCONTO,\n"
                    "  PERCENTUALDESCONTO, DATAINICIAL, DATAFINAL) values (%1, %2, 3, %3, %4, '2026-06-01', "
                    "'2026-06-30')"_s.arg(i.pk + 100)
                        .arg(i.pk)
                        .arg(QString::fromLatin1(i.desconto), QString::fromLatin1(i.percentual)));
    }
    auto s = C().EntraMaria(u"DmConFluxoCaixa"_s, u"DspFluxoCaixa"_s);
    TClientDataSet fluxo(u"cdsFluxo"_s);
    // The other optional sources are switched off and the period is a single day, so one row is
    // expected.
    Abre(*s->prov, fluxo,
         {{u"IFKEMPRESAS", 1},
          {u"DDATAINICIAL", dia},
          {u"DDATAFINAL", dia},
          {u"SINCLUEPEDVENDAS", u"N"_s},
          {u"SINCLUEPEDCOMPRAS", u"N"_s},
          {u"SINCLUECHEQUE", u"N"_s},
          {u"SINCLUECARTAO", u"N"_s},
          {u"SINCLUEDESPESASFIXAS", u"N"_s},
          {u"sIncluiContratos", u"S"_s},
          {u"SCONSOLIDAGRUPO", u"N"_s}});
    ASSERT_EQ(fluxo.RecordCount(), 1);
    const Currency doDia = LeFluxo(fluxo).contratos;
    // the list of the day holds the seven items the form nets one by one
    auto lista = s->Provedor(u"dspContratos"_s);
    TClientDataSet ds(u"cds"_s);
    // The list is opened before the deletes that follow, and its count is checked afterwards on
    // the rows the dataset already holds.
    Abre(*lista, ds, {{u"dDataAux", dia}, {u"iFkEmpresas", 1}});
    // The rows are removed because the database is shared with the other tests. Occurrences go
    // first, then items, then the contract, so that no row is left pointing to a deleted one.
    C().Executa(u"delete from OCORRENCIASITEMCONTRATO where FK_ITENSCONTRATO between 8101 and 8107"_s);
    C().Executa(u"delete from ITENSCONTRATO where FK_CONTRATOS = 8100"_s);
    C().Executa(u"delete from CONTRATOS where PK = 8100"_s);
    EXPECT_EQ(ds.RecordCount(), 7);
    EXPECT_EQ(Txt(doDia), Txt(Dinheiro("257.79"))); // 90 + 30 + 30 + 0,03 + 7,77 + 2 x 49,995
}

TEST_F(ModulosConsultas, ConsolidationWidensOnlyToCompaniesOfTheUser) {
    // Without the company right on FILIAL, MARIA's consolidated flow is MATRIZ's alone.
    C().Executa(u"delete from EMPRESASUSUARIO where FK_EMPRESAS = 2"_s);
    // The session is opened after the right has been withdrawn, so the whole of it, login
    // included, runs with the reduced rights.
    auto s = C().EntraMaria(u"DmConFluxoCaixa"_s, u"DspFluxoCaixa"_s);
    TClientDataSet fluxo(u"cdsFluxo"_s);
    AbreFluxo(*s->prov, fluxo, u"S", u"S");
    fluxo.Last();
    const Currency receber = LeFluxo(fluxo).receber;
    // The same parameters sent by the other user still reach FILIAL. The delete removed the rights
    // of all users on company 2, so this user's reach does not come from that table. The
    // difference between 125 and 1125 lies in the user, not in the request.
    auto chefe = C().EntraChefe(u"DmConFluxoCaixa"_s, u"DspFluxoCaixa"_s);
    TClientDataSet fluxoChefe(u"cdsFluxo"_s);
    AbreFluxo(*chefe->prov, fluxoChefe, u"S", u"S");
    fluxoChefe.Last();
    const Currency receberChefe = LeFluxo(fluxoChefe).receber;
    // The right is put back before the expectations are evaluated, because later tests count on
    // MARIA holding both companies.
    C().Executa(u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (62, 60, 2)"_s);
    EXPECT_EQ(Txt(receber), Txt(Dinheiro("125")));
    EXPECT_EQ(Txt(receberChefe), Txt(Dinheiro("1125")));
}

// The detail of receivables is read directly, without the flow, so that an error in the exchange
// rate shows here by day and by título.
TEST_F(ModulosConsultas, ForeignCurrencyTituloIsValuedAtItsForecastDate) {
    auto s = C().EntraMaria(u"DmConFluxoCaixa"_s, u"dspTituloReceberAnalitico"_s);
    struct Caso {
        QDate dia;
        QList<int> titulos;
        const char* soma;
    };
    // The quote chosen is the latest one not after the forecast date. On 01/05 the quote of 10/05
    // is already in the table, but using it would give 60 + 70 = 130 where 125 is expected.
    const Caso casos[] = {
        {kDia30, {3100}, "55"},            // 10 x 5.50 (quote of the same day)
        {kDia01, {3100, 3200}, "125"},     // 10 x 5.50 (latest before) + 70 in reais
        {QDate(2026, 3, 1), {3100}, "10"}, // no quote yet: the value unchanged
    };
    for (const Caso& c : casos) {
        TClientDataSet ds(u"cds"_s);
        Abre(*s->prov, ds, {{u"iFkEmpresas", 1}, {u"dData", c.dia}});
        // Keys are compared as an ordered list, so a título too many, one missing or a changed
        // order all fail, even when the sum happens to agree.
        EXPECT_EQ(Coluna(ds), c.titulos) << c.dia.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(Txt(Soma(ds, u"VALOREMABERTOPARCELA"_s)), Txt(Dinheiro(c.soma)));
    }
}

TEST_F(ModulosConsultas, FixedExpenseDueOnThe31stFallsOnTheLastDayOnlyWhenAsked) {
    auto s = C().EntraMaria(u"DmConFluxoCaixa"_s, u"dspDespesasFixas"_s);
    // Date, day and month length are the same in both turns; the flag alone changes. With "S" the
    // expense due on day 31 is offered on the 30th. With "N" its day does not equal 30 and nothing
    // comes back.
    for (const auto& [ultimo, esperado] :
         {std::pair{u"S"_s, QList<int>{6000}}, std::pair{u"N"_s, QList<int>{}}}) {
        TClientDataSet ds(u"cds"_s);
        Abre(*s->prov, ds,
             {{u"dDataAux", kDia30},
              {u"iFkEmpresas", 1},
              {u"iDiaVcto", 30},
              {u"iUltimoDiaMes", 30},
              {u"sEhUltimoDiaMes", ultimo},
              {u"iMesDataAux", 4},
              {u"iAnoDataAux", 2026}});
        EXPECT_EQ(Coluna(ds), esperado) << ultimo.toStdString();
    }
}

// The títulos belong to entity 101 and the query filters by it, which keeps the fixture's payables
// of entity 100 out of the expected lists.
TEST_F(ModulosConsultas, OpenStatusRuleOfTheInstalmentQuery) {
    TDados d(C());
    // Payables of BETA (101): overdue and not yet due, open, discounted, settled, cancelled; and
    // one título without a document type.
    d.Titulo(3400, 1, "P", QDate(2025, 12, 1), 101);
    // Odd instalments fall due in January 2026 and even ones in 2030. No reference date is sent,
    // so the query takes its own, and the lists hold while the current day lies between those due
    // dates.
    d.Parcela(3401, 3400, 1, QDate(2026, 1, 10), u"10"_s);
    d.Parcela(3402, 3400, 2, QDate(2030, 1, 10), u"10"_s);
    d.Parcela(3403, 3400, 3, QDate(2026, 1, 10), u"10"_s);
    d.Parcela(3404, 3400, 4, QDate(2030, 1, 10), u"10"_s);
    // The settled instalment is created with nothing open and gets status 11 below, so value and
    // status tell the same story.
    d.Parcela(3405, 3400, 5, QDate(2026, 1, 10), u"10"_s, u"0"_s);
    d.Parcela(3406, 3400, 6, QDate(2030, 1, 10), u"10"_s);
    // Statuses 2, 11 and 8 are discounted, settled and cancelled. Instalments 3401, 3402 and 3411
    // receive no further occurrence here and stand for the open ones.
    d.Ocorrencia(93403, 3403, 2, QDate(2025, 12, 5));
    d.Ocorrencia(93404, 3404, 2, QDate(2025, 12, 5));
    d.Ocorrencia(93405, 3405, 11, QDate(2025, 12, 5));
    d.Ocorrencia(93406, 3406, 8, QDate(2025, 12, 5));
    d.Titulo(3410, 1, "P", QDate(2025, 12, 1), 101);
    // The helper gives a título a document type, as the "tipo 1" case shows by finding all of
    // 3400. The type is removed afterwards to get one without it.
    C().Executa(u"update TITULOPAGARRECEBER set FK_TIPODOCUMENTO = null where PK = 3410"_s);
    d.Parcela(3411, 3410, 1, QDate(2026, 2, 1), u"10"_s);

    auto s = C().EntraMaria(u"DmConsultaFinan"_s, u"DspConParcPagarReceber"_s);
    struct Caso {
        const char* nome;
        int status;
        const char16_t *descontadas, *vencidos, *aVencer;
        int tipoDoc;
        const char16_t* semTipo;
        QList<int> esperado;
    };
    // With status 1 the three flags decide: discounted instalments join on request, and each
    // due-date half must be asked for, so "N" twice yields nothing. With status 0 or another
    // status the flags do not narrow the result, as "qualquer" shows with all seven. Rows come by
    // due date, so 3411 of February stands before 3402 of 2030.
    const Caso casos[] = {
        {"abertas", 1, u"N", u"S", u"S", 0, u"N", {3401, 3411, 3402}},
        {"com descontadas", 1, u"S", u"S", u"S", 0, u"N", {3401, 3403, 3411, 3402, 3404}},
        {"descontadas vencidas", 1, u"S", u"S", u"N", 0, u"N", {3401, 3403, 3411}},
        {"a vencer", 1, u"N", u"N", u"S", 0, u"N", {3402}},
        {"nenhum dos dois", 1, u"S", u"N", u"N", 0, u"N", {}},
        {"qualquer", 0, u"N", u"N", u"N", 0, u"N", {3401, 3403, 3405, 3411, 3402, 3404, 3406}},
        {"liquidadas", 11, u"N", u"N", u"N", 0, u"N", {3405}},
        {"descontadas", 2, u"N", u"N", u"N", 0, u"N", {3403, 3404}},
        {"tipo 1", 0, u"N", u"N", u"N", 1, u"N", {3401, 3403, 3405, 3402, 3404, 3406}},
        {"sem tipo", 0, u"N", u"N", u"N", 0, u"S", {3411}},
    };
    for (const Caso& c : casos) {
        TClientDataSet ds(u"cds"_s);
        // Zero keys and empty dates switch off the remaining filters, so the differences between
        // cases come from the status, the flags and the document type.
        Abre(*s->prov, ds,
             {{u"iFK_Empresas", 1},
              {u"sConsolidado", u"N"_s},
              {u"iFk_GrupoEmpresas", 0},
              {u"sTipo", u"P"_s},
              {u"iFk_Entidades", 101},
              {u"iFk_Historico", 0},
              {u"iFk_CondicaoPagamento", 0},
              {u"iFk_TipoPagamentoRecebimento", 0},
              {u"iFk_Bancos", 0},
              {u"iFk_TipoCobranca", 0},
              {u"iFk_ContaCorrente", 0},
              {u"dDataInicial", kZero},
              {u"dDataFinal", kZero},
              {u"dDataLctoInicial", kZero},
              {u"dDataLctoFinal", kZero},
              {u"dDataVencimentoInicial", kZero},
              {u"dDataVencimentoFinal", kZero},
              {u"iFK_StatusParcPagarReceber", c.status},
              {u"sIncluiDescontadas", QString::fromUtf16(c.descontadas)},
              {u"sVencidos", QString::fromUtf16(c.vencidos)},
              {u"sAVencer", QString::fromUtf16(c.aVencer)},
              {u"iFk_TipoDocumento", c.tipoDoc},
              {u"sApenasTpDocNaoDefinido", QString::fromUtf16(c.semTipo)}});
        EXPECT_EQ(Coluna(ds), c.esperado) << c.nome;
    }
}

// The título is issued in January and the period is February, so a "T" row is placed by its
// instalment's due date and a "B" row by the payment date.
TEST_F(ModulosConsultas, EntityStatementShowsASettledInstalmentAsBAndAsT) {
    TDados d(C());
    d.Titulo(3600, 1, "P", QDate(2026, 1, 20), 100);
    d.Parcela(3601, 3600, 1, QDate(2026, 2, 10), u"100"_s);
    d.Parcela(3602, 3600, 2, QDate(2026, 2, 20), u"60"_s);
    // Its due date of 20/02 lies inside the period, so the cancellation is what keeps it from
    // being listed.
    d.Ocorrencia(93602, 3602, 8, QDate(2026, 1, 25)); // cancelled: no "T" row
    d.Baixa(9000, 1, "P", QDate(2026, 2, 12));
    C().Executa(u"update BAIXAPAGARRECEBER set DESCRICAOHISTORICO =\n"
                "  'PAGAMENTO DA PARCELA UM DO TITULO TRES MIL E SEISCENTOS' where PK = 9000"_s);
    // The two amounts are the instalment's value and the amount paid, and the flag says that it is
    // settled in full. Compare the ledger test below, where 120 of 300 is paid and the flag is
    // false.
    d.Paga(9001, 9000, 3601, u"100"_s, u"100"_s, true);

    auto s = C().EntraMaria(u"DmConsultaFinan"_s, u"dspExtratoFinan"_s);
    TClientDataSet ds(u"cds"_s);
    Abre(*s->prov, ds,
         {{u"iFK_Empresas", 1},
          {u"sConsolidado", u"N"_s},
          {u"iFk_GrupoEmpresas", 10},
          {u"iFK_Entidades", 100},
          {u"dInicial", QDate(2026, 2, 1)},
          {u"dFinal", QDate(2026, 2, 28)},
          {u"sPagRec", u"P"_s}});
    struct Linha {
        QDate data;
        const char16_t *tipo, *documento, *historico;
        const char* pago;
    };
    // The same 100 appears in both rows in the paid column, once for the título and once for its
    // settlement, so the row type must be consulted before adding the column up. The payment's
    // description has more than 40 characters and is expected cut at the 40th, after "TRES M".
    const Linha linhas[] = {
        {QDate(2026, 2, 10), u"T", u"T3600", u"TITULO 3600", "100"},
        {QDate(2026, 2, 12), u"B", u"P3601", u"PAGAMENTO DA PARCELA UM DO TITULO TRES M", "100"},
    };
    ASSERT_EQ(ds.RecordCount(), 2);
    ds.First();
    for (const Linha& l : linhas) {
        // The date is read by position, so it has to remain the first column of the query.
        EXPECT_EQ(ToQDate(ds.Fields(0)->AsDateTime()), l.data);
        EXPECT_EQ(ds.FieldByName(u"TIPO"_s)->AsString(), QString::fromUtf16(l.tipo));
        // Blanks around the document number are ignored; the description on the next line is
        // compared exactly.
        EXPECT_EQ(ds.FieldByName(u"DOCUMENTO"_s)->AsString().trimmed(), QString::fromUtf16(l.documento));
        EXPECT_EQ(ds.FieldByName(u"HISTORICO"_s)->AsString(), QString::fromUtf16(l.historico));
        EXPECT_EQ(Txt(ds.FieldByName(u"VALORPARCELAPAGO"_s)->AsCurrency()), Txt(Dinheiro(l.pago)));
        ds.Next();
    }
}

TEST_F(ModulosConsultas, AuxiliaryLedgerRunsTheBalance) {
    // Supplier 103 of AVULSA is not MARIA's: refused.
    auto s = C().EntraChefe(u"DmConRazaoAuxiliar"_s, u"dspConRazaoAuxiliar"_s);
    TDados d(C());
    d.Titulo(3700, 3, "P", QDate(2026, 6, 1), 103);
    // The helper is given no total for the título, so the total is set here to match its single
    // instalment of 300.
    C().Executa(u"update TITULOPAGARRECEBER set VALORTOTAL = 300 where PK = 3700"_s);
    d.Parcela(3701, 3700, 1, QDate(2026, 6, 30), u"300"_s);
    d.Baixa(9100, 3, "P", QDate(2026, 6, 30));
    // A payment of 120 on an instalment of 300 leaves it open, and the running balance must fall
    // to 300 - 120 = 180.
    d.Paga(9101, 9100, 3701, u"300"_s, u"120"_s, false, 103);
    TClientDataSet ds(u"cds"_s);
    // The dates are empty, so the ledger covers the supplier's whole history in company 3 and the
    // balance starts from zero.
    Abre(*s->prov, ds,
         {{u"iFK_Empresas", 3},
          {u"iFk_GrupoEmpresas", 0},
          {u"iFk_Entidades", 103},
          {u"sPagarReceber", u"P"_s},
          {u"dInicial", kZero},
          {u"dFinal", kZero},
          {u"sCreditosEntidade", u"S"_s},
          {u"sTitulo", u"S"_s},
          {u"sConsolidado", u"N"_s}});
    // supplier: the título is a credit (owed 300), the payment a debit (owed 180)
    ASSERT_EQ(ds.RecordCount(), 2);
    ds.First();
    // For a supplier a credit raises the balance and a debit lowers it. The client ledger in the
    // next test runs the other way round.
    EXPECT_EQ(ds.FieldByName(u"DEBITOCREDITO"_s)->AsString(), u"C"_s);
    EXPECT_EQ(Txt(ds.FieldByName(u"SALDO"_s)->AsCurrency()), Txt(Dinheiro("300")));
    ds.Next();
    EXPECT_EQ(ds.FieldByName(u"DEBITOCREDITO"_s)->AsString(), u"D"_s);
    EXPECT_EQ(Txt(ds.FieldByName(u"SALDO"_s)->AsCurrency()), Txt(Dinheiro("180")));

    auto m = C().EntraMaria(u"DmConRazaoAuxiliar"_s, u"dspConRazaoAuxiliar"_s);
    TClientDataSet dm(u"cds"_s);
    // The refusal arrives as a remote error and not as an empty result, so a client can tell "not
    // allowed" from "no entries".
    EXPECT_THROW(Abre(*m->prov, dm,
                      {{u"iFK_Empresas", 3},
                       {u"iFk_Entidades", 103},
                       {u"sPagarReceber", u"P"_s},
                       {u"dInicial", kZero},
                       {u"dFinal", kZero}}),
                 ERemoteError);
}

// A cancelled, renegotiated or lost instalment owes nothing more: the ledger leaves it out of its
// título's value and lists no título of which nothing remains. Client BETA, October 2026
// (hand-worked):
//   título 3950 of 400: 100 paid in full on 10/10; 120 cancelled on 05/10; 180 renegotiated on
//     12/10 into título 3970 of 180 (open) -> the título counts 100;
//   título 3960 of 200, cancelled on 03/10 -> not listed;
//   balance: 100, 0, then 180 = what BETA still owes (título 3970).
TEST_F(ModulosConsultas, AuxiliaryLedgerLeavesOutWhatCancelledOrRenegotiatedInstalmentsNoLongerOwe) {
    // Client 101 is used in company 1 with dates in October 2026, a month in which no other test
    // places receivables for it.
    TDados d(C());
    d.Titulo(3950, 1, "R", QDate(2026, 10, 1), 101);
    d.Parcela(3951, 3950, 1, QDate(2026, 10, 10), u"100"_s);
    d.Parcela(3952, 3950, 2, QDate(2026, 10, 20), u"120"_s);
    d.Parcela(3953, 3950, 3, QDate(2026, 10, 30), u"180"_s);
    d.Titulo(3960, 1, "R", QDate(2026, 10, 2), 101);
    d.Parcela(3961, 3960, 1, QDate(2026, 10, 25), u"200"_s);
    d.Titulo(3970, 1, "R", QDate(2026, 10, 12), 101);
    // This instalment falls due in November, outside the period asked for. Its título still has to
    // appear, because the ledger places a título by its issue date, 12/10.
    d.Parcela(3971, 3970, 1, QDate(2026, 11, 15), u"180"_s);
    // The totals stored are the original ones, with nothing taken off. The query itself must
    // therefore reach 400 - 120 - 180 = 100 for título 3950 and 200 - 200 = 0 for título 3960.
    C().Executa(u"update TITULOPAGARRECEBER set VALORTOTAL = case PK when 3950 then 400\n"
                "  when 3960 then 200 else 180 end where PK in (3950, 3960, 3970)"_s);
    // Status 8 cancels and 7 marks the renegotiation. All these dates fall within October, so the
    // outcome does not depend on events after the end of the period.
    d.Ocorrencia(93961, 3961, 8, QDate(2026, 10, 3));
    d.Ocorrencia(93952, 3952, 8, QDate(2026, 10, 5));
    d.Baixa(9600, 1, "R", QDate(2026, 10, 10));
    d.Paga(9601, 9600, 3951, u"100"_s, u"100"_s, true, 101);
    d.Ocorrencia(93953, 3953, 7, QDate(2026, 10, 12));

    auto s = C().EntraChefe(u"DmConRazaoAuxiliar"_s, u"dspConRazaoAuxiliar"_s);
    TClientDataSet ds(u"cds"_s);
    Abre(*s->prov, ds,
         {{u"iFK_Empresas", 1},
          {u"iFk_GrupoEmpresas", 0},
          {u"iFk_Entidades", 101},
          {u"sPagarReceber", u"R"_s},
          {u"dInicial", QDate(2026, 10, 1)},
          {u"dFinal", QDate(2026, 10, 31)},
          {u"sCreditosEntidade", u"N"_s},
          {u"sTitulo", u"S"_s},
          {u"sConsolidado", u"N"_s}});
    struct Linha {
        QDate data;
        const char16_t *operacao, *dc;
        const char *valor, *saldo;
    };
    // On the receivable side a título is a debit that raises the balance and a settlement a credit
    // that lowers it: 0 + 100 = 100, 100 - 100 = 0, 0 + 180 = 180. Counting the renegotiated
    // instalment in both títulos would end at 360.
    const Linha linhas[] = {
        {QDate(2026, 10, 1), u"TITULO", u"D", "100", "100"},
        {QDate(2026, 10, 10), u"BAIXA", u"C", "100", "0"},
        {QDate(2026, 10, 12), u"TITULO", u"D", "180", "180"},
    };
    ASSERT_EQ(ds.RecordCount(), 3);
    // Rows are compared in the order the query returns them, since a running balance has meaning
    // in date order only.
    ds.First();
    for (const Linha& l : linhas) {
        EXPECT_EQ(ToQDate(ds.FieldByName(u"DATA"_s)->AsDateTime()), l.data);
        EXPECT_EQ(ds.FieldByName(u"DESCRICAOOPERACAO"_s)->AsString().trimmed(), QString::fromUtf16(l.operacao));
        EXPECT_EQ(ds.FieldByName(u"DEBITOCREDITO"_s)->AsString(), QString::fromUtf16(l.dc));
        EXPECT_EQ(Txt(ds.FieldByName(u"VALOR"_s)->AsCurrency()), Txt(Dinheiro(l.valor))) << l.saldo;
        EXPECT_EQ(Txt(ds.FieldByName(u"SALDO"_s)->AsCurrency()), Txt(Dinheiro(l.saldo))) << l.valor;
        ds.Next();
    }
}

// The card query: open instalments unless settled ones are asked for, by card kind, payout
// period and administrator. Sale 5000 of the fixture is a credit sale: instalment 1 (payout
// 30/04) has 47 open, instalment 2 (01/05) nothing.
TEST_F(ModulosConsultas, CardQueryFiltersByKindPeriodAndOpenValue) {
    auto s = C().EntraMaria(u"DmConsultaFinan"_s, u"dspControleCartao"_s);
    struct Caso {
        const char16_t *debito, *credito, *quitados;
        QDate repasseInicial, repasseFinal;
        int administradora;
        QList<int> parcelas;
    };
    // The first two cases differ in the request for settled instalments alone, which adds number
    // 2. The third asks for debit cards and finds none, as the one sale is on credit. The next two
    // move the payout period, where equal bounds select a single day. The last names an
    // administrator that the sale does not have; zero means any.
    const Caso casos[] = {
        {u"N", u"S", u"N", kZero, kZero, 0, {1}},
        {u"N", u"S", u"S", kZero, kZero, 0, {1, 2}},
        {u"S", u"N", u"S", kZero, kZero, 0, {}},
        {u"N", u"S", u"S", kDia01, kDia01, 0, {2}},
        {u"S", u"S", u"S", kDia29, kDia30, 0, {1}},
        {u"S", u"S", u"S", kZero, kZero, 999, {}},
    };
    for (const Caso& c : casos) {
        TClientDataSet ds(u"cds"_s);
        Abre(*s->prov, ds,
             {{u"iFK_Empresas", 1},
              {u"dEmissaoInicial", kZero},
              {u"dEmissaoFinal", kZero},
              {u"dRepasseInicial", c.repasseInicial},
              {u"dRepasseFinal", c.repasseFinal},
              {u"sCartaoDebito", QString::fromUtf16(c.debito)},
              {u"sCartaoCredito", QString::fromUtf16(c.credito)},
              {u"iFK_AdmCartao", c.administradora},
              {u"cIncluiQuitados", QString::fromUtf16(c.quitados)}});
        // Instalment numbers identify the rows well enough here, because the fixture holds a
        // single card sale.
        EXPECT_EQ(Coluna(ds, u"NUMEROPARCELA"_s), c.parcelas)
            << QString::fromUtf16(c.debito).toStdString() << QString::fromUtf16(c.credito).toStdString()
            << QString::fromUtf16(c.quitados).toStdString() << " " << c.administradora;
    }
}

// The query of settled instalments and each of its filters, in settlement then due-date order.
TEST_F(ModulosConsultas, SettledInstalmentsQueryFilters) {
    // Two payments, on 12/07 and 25/07, cover three instalments. The second settles instalments of
    // two different entities, so a filter by entity has to act on the instalment's título and not
    // on the payment as a whole.
    TDados d(C());
    d.Titulo(3800, 1, "P", QDate(2026, 6, 1));
    d.Parcela(3801, 3800, 1, QDate(2026, 7, 10), u"100"_s);
    d.Parcela(3802, 3800, 2, QDate(2026, 7, 20), u"100"_s);
    d.Titulo(3900, 1, "P", QDate(2026, 6, 1), 101);
    C().Executa(u"update TITULOPAGARRECEBER set FK_TIPODOCUMENTO = null where PK = 3900"_s);
    d.Parcela(3901, 3900, 1, QDate(2026, 7, 15), u"50"_s);
    d.Baixa(9200, 1, "P", QDate(2026, 7, 12));
    // Just the first payment is tied to account 1, so the account filter should return P3801 and
    // neither of the other two.
    C().Executa(u"update BAIXAPAGARRECEBER set FK_CONTACORRENTE = 1 where PK = 9200"_s);
    d.Paga(9201, 9200, 3801, u"100"_s, u"100"_s, true);
    d.Baixa(9300, 1, "P", QDate(2026, 7, 25));
    d.Paga(9301, 9300, 3802, u"100"_s, u"100"_s, true);
    d.Paga(9302, 9300, 3901, u"50"_s, u"50"_s, true, 101);

    auto s = C().EntraMaria(u"DmConsultaFinan"_s, u"DspConBaixaTitulos"_s);
    struct Caso {
        const char16_t* nome;
        const char16_t* lado;
        QDate pagamentoInicial, vencimentoInicial, vencimentoFinal;
        int conta, entidade, tipoDocumento;
        const char16_t* apenasSemTipo;
        QStringList documentos;
    };
    // Starting on 1 July keeps out the payments that other tests of this suite date in February
    // and June.
    const QDate julho(2026, 7, 1);
    // In the first case P3801 leads, paid on the 12th. The other two were both paid on the 25th,
    // so the due date decides: P3901 of 15/07 stands before P3802 of 20/07, although its key is
    // higher. Each later case changes one filter, apart from the due-date case, which needs two
    // bounds.
    const Caso casos[] = {
        {u"julho", u"P", julho, kZero, kZero, 0, 0, 0, u"N", {u"P3801"_s, u"P3901"_s, u"P3802"_s}},
        {u"pagas de 20/07", u"P", QDate(2026, 7, 20), kZero, kZero, 0, 0, 0, u"N", {u"P3901"_s, u"P3802"_s}},
        {u"vencidas ate 12/07", u"P", julho, julho, QDate(2026, 7, 12), 0, 0, 0, u"N", {u"P3801"_s}},
        {u"conta 1", u"P", julho, kZero, kZero, 1, 0, 0, u"N", {u"P3801"_s}},
        {u"entidade 101", u"P", julho, kZero, kZero, 0, 101, 0, u"N", {u"P3901"_s}},
        {u"tipo 1", u"P", julho, kZero, kZero, 0, 0, 1, u"N", {u"P3801"_s, u"P3802"_s}},
        {u"sem tipo", u"P", julho, kZero, kZero, 0, 0, 0, u"S", {u"P3901"_s}},
        {u"recebimentos", u"R", julho, kZero, kZero, 0, 0, 0, u"N", {}},
    };
    for (const Caso& c : casos) {
        TClientDataSet ds(u"cds"_s);
        // The end of the payment period is the same in all cases. Due dates left at the empty date
        // do not filter.
        Abre(*s->prov, ds,
             {{u"sTipo", QString::fromUtf16(c.lado)},
              {u"iFK_Empresas", 1},
              {u"sConsolidado", u"N"_s},
              {u"iFk_GrupoEmpresas", 10},
              {u"dPagamentoInicial", c.pagamentoInicial},
              {u"dPagamentoFinal", QDate(2026, 7, 31)},
              {u"dVencimentoInicial", c.vencimentoInicial},
              {u"dVencimentoFinal", c.vencimentoFinal},
              {u"iFK_TipoPgtoRecbto", 0},
              {u"iFK_Conta", c.conta},
              {u"iFK_Entidades", c.entidade},
              {u"iFk_TipoCobranca", 0},
              {u"iFK_Bancos", 0},
              {u"iFK_CondicaoPagamento", 0},
              {u"Fk_TipoDocumento", c.tipoDocumento},
              {u"ApenasTpDocNaoDefinido", QString::fromUtf16(c.apenasSemTipo)}});
        // The documents are collected in the order returned, so the comparison checks the sorting
        // together with the selection.
        QStringList documentos;
        for (ds.First(); !ds.Eof(); ds.Next())
            documentos << ds.FieldByName(u"DOCUMENTOPARCELA"_s)->AsString().trimmed();
        EXPECT_EQ(documentos, c.documentos) << QString::fromUtf16(c.nome).toStdString();
    }
}

// The credits query: one entity, one company, one side, dated in the period; a credit carried
// by a bank movement shows the movement.
TEST_F(ModulosConsultas, CreditsQueryKeepsToEntityCompanySideAndPeriod) {
    // The key also serves as code and as part of the description, so a row seen in a failure can
    // be traced to its call below.
    const auto credito = [&](int pk, int empresa, int entidade, const char* lado, const char* data) {
        C().Executa(u"insert into CREDITOSENTIDADES (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, CLIENTEFORNECEDOR,\n"
                    "  DATA, DESCRICAO, VALOR, SALDO) values (%1, %2, %3, %1, '%4', '%5', 'CREDITO %1', 10, 10)"_s
                        .arg(pk)
                        .arg(empresa)
                        .arg(entidade)
                        .arg(QLatin1String(lado), QLatin1String(data)));
    };
    // The first two sit exactly on the limits, 1 and 31 August, and both must be returned. Each of
    // the other four departs from the request in one respect: a day too late, the other side,
    // another entity, another company.
    credito(9501, 1, 100, "C", "2026-08-01");
    credito(9502, 1, 100, "C", "2026-08-31");
    credito(9503, 1, 100, "C", "2026-09-01");
    credito(9504, 1, 100, "F", "2026-08-10");
    credito(9505, 1, 101, "C", "2026-08-10");
    credito(9506, 2, 100, "C", "2026-08-10");
    // The movement is linked to credit 9502 alone, so the result shows one credit with a movement
    // and one without.
    C().Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_CREDITOSENTIDADES,\n"
                "  LANCAMENTO, DEBITOCREDITO, DATAEMISSAO, VALOR, DESCRICAOHISTORICO)\n"
                "values (9507, 1, 1, 9502, 9507, 'C', '2026-08-31', 10, 'CREDITO')"_s);

    auto s = C().EntraMaria(u"DmConsultaFinan"_s, u"dspConCreditos"_s);
    TClientDataSet ds(u"cds"_s);
    Abre(*s->prov, ds,
         {{u"iFK_Entidades", 100},
          {u"iFK_Empresas", 1},
          {u"sCliFor", u"C"_s},
          {u"dInicial", QDate(2026, 8, 1)},
          {u"dFinal", QDate(2026, 8, 31)}});
    EXPECT_EQ(Coluna(ds), (QList<int>{9501, 9502}));
    // Credit 9501 has no movement and reads as 0, yet it is listed. The link to the movement
    // therefore must not exclude credits that lack one.
    EXPECT_EQ(Coluna(ds, u"PKMOVTOCONTACORRENTE"_s), (QList<int>{0, 9507}));
}

} // namespace

namespace {

// Every provider of the three modules runs its statement (parameters left null: no rows).
TEST_F(ModulosConsultas, EveryProviderAnswers) {
    // The first provider of each list opens the session and the others are requested from it, so a
    // list may not be empty. A provider added to one of these modules should be added here as
    // well.
    const std::pair<const char16_t*, std::vector<const char16_t*>> modulos[] = {
        {u"DmConsultaFinan",
         {u"dspConContaCorrente", u"dspConMovContaCorrente", u"dspConControleCheques", u"dspHistoricoCheque",
          u"DspConParcPagarReceber", u"dspExtratoFinan", u"dspControleCartao",
          u"dspAnaliseOrcClassFinanceira", u"dspAnaliseOrcCentroCusto", u"dspAnaliseOrcAreas",
          u"DspConBaixaTitulos", u"dspConCreditos"}},
        {u"DmConFluxoCaixa",
         {u"DspFluxoCaixa", u"DspSaldosDia", u"dspPedidoCompraAnalitico", u"dspPedidoVendaAnalitico",
          u"dspTituloPagarAnalitico", u"dspTituloReceberAnalitico", u"dspTitulosPagarAtraso",
          u"dspTitulosReceberAtraso", u"dspChequesAnalitico", u"dspCartoesAnalitico", u"dspOutrosCheques",
          u"DspTotaisNotasSaidas", u"DspTotaisNotasEntradas", u"dspFeriados", u"dspConfigLoja",
          u"dspDespesasFixas", u"dspContratos"}},
        {u"DmConRazaoAuxiliar", {u"dspConRazaoAuxiliar"}},
        {u"DMExportacaoContabil",
         {u"dspMovtoContaCorrente", u"dspTitulosPagarReceber", u"dspBaixasPagarReceber",
          u"dspBaixasPagarReceberCartoes", u"dspBaixasPagarReceberFinanceira",
          u"dspBaixasPagarReceberCheques", u"dspDescontoDuplicatas", u"dspBaixasCartaoCreditoDebito",
          u"dspTransferenciaContaCorrente", u"dspOperacoesCheques", u"dspDevDescontoDuplicatas",
          u"dspBaixasPagarReceberDuplDesc", u"dspCreditosEntidades", u"dspBaixasPagarReceberAdiantamentos",
          u"dspChequesAvulsos", u"dspApropriacaoCentroCusto", u"dspConfigLctoContabil"}},
        {u"DmCadPlanoContasContabil", {u"dspPlanoContasContabil"}},
        {u"DmCadContasIntegracaoContabil", {u"dspCadContasIntegracaoContabil"}},
        {u"DmConIntegracaoContabil", {u"dspConIntegracaoContabil"}},
    };
    for (const auto& [modulo, provedores] : modulos) {
        auto s = C().EntraMaria(QString::fromUtf16(modulo), QString::fromUtf16(provedores.front()));
        for (const char16_t* nome : provedores) {
            auto p = s->Provedor(QString::fromUtf16(nome));
            TClientDataSet ds(u"cds"_s);
            // Nothing is asserted about rows. Opening without parameters makes the server execute
            // the statement, which is enough to expose a misspelt column or a table that does not
            // exist. The provider's name is printed because one loop covers them all.
            EXPECT_NO_THROW(Abre(*p, ds, {})) << QString::fromUtf16(nome).toStdString();
        }
    }
}

} // namespace

namespace {

// Each status of a cheque's current occurrence answers to its own pair of dates.
TEST_F(ModulosConsultas, OtherChequesMapEachPairOfDatesToItsStatuses) {
    // Position i belongs to cheque 4101 + i, a relation the last loop of the test uses in reverse
    // to find the expected status of a row.
    const int status[] = {8, 9, 10, 11, 13, 15, 5, 7, 14};
    for (int i = 0; i < 9; ++i) {
        const int pk = 4101 + i;
        C().Executa(
            u"insert into CONTROLECHEQUE (PK, FK_EMPRESAS, FK_ENTIDADES, LANCAMENTO, CHEQUE, DATAEMISSAO,\n"
            "  DATAPARADEPOSITO, VALOR) values (%1, 1, 100, %1, 'C%1', '2026-07-01', '2026-08-01', 1)"_s.arg(
                pk));
        // Each cheque starts in status 1 and receives its real status in a later occurrence, so
        // the query has to look at the current one.
        C().Executa(u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA)\n"
                    "values (%1, %2, 1, '2026-07-01')"_s.arg(pk * 10)
                        .arg(pk));
        // The days run from 10 to 18 July, all inside the period used below. The fixture's cheque
        // 4002 has status 8 as well, but its dates are all in April and it must stay out of the
        // first result.
        C().Executa(u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA)\n"
                    "values (%1, %2, %3, '2026-07-%4')"_s.arg(pk * 10 + 1)
                        .arg(pk)
                        .arg(status[i])
                        .arg(10 + i));
    }
    // Eight names answer for nine statuses, because the second covers two of them: 9 and 10, the
    // cheques 4102 and 4103. Each name completes dInicial and dFinal to form a pair of parameters.
    const char16_t* const pares[] = {u"DeposNaoCompens", u"1aDevolReapres", u"2aDevol",
                                     u"EmCobranca",      u"EmProtesto",     u"DevolDescAntec",
                                     u"DevolTerceiro",   u"DevolCobranca"};
    const QList<int> esperado[] = {{4101}, {4102, 4103}, {4104}, {4105}, {4106}, {4107}, {4108}, {4109}};
    auto s = C().EntraMaria(u"DmConFluxoCaixa"_s, u"dspOutrosCheques"_s);
    for (int i = 0; i < 8; ++i) {
        TClientDataSet ds(u"cds"_s);
        const QString nome = QString::fromUtf16(pares[i]);
        // only this pair encloses July; the others are the empty date
        ds.Close();
        // The parameters are filled by hand here because their names are composed at run time, one
        // pair for each turn.
        ds.SetProvider(s->prov.get());
        ds.Params().Clear();
        // The names come from the server, so the test does not repeat the full list. Apart from
        // the company, each parameter is treated as a date; one of another type added to the query
        // would need its own branch. Names are compared without regard to case.
        for (const TRemoteParam& rp : s->prov->Server()->AS_GetParams(s->prov->ProviderName())) {
            TParam& par = ds.Params().CreateParam(ftInteger, rp.Name);
            if (rp.Name.compare(u"iFkEmpresas"_s, Qt::CaseInsensitive) == 0)
                par.SetAsInteger(1);
            else if (rp.Name.compare(u"dInicial"_s + nome, Qt::CaseInsensitive) == 0)
                par.SetAsDate(FromQDate(QDate(2026, 7, 1)));
            else if (rp.Name.compare(u"dFinal"_s + nome, Qt::CaseInsensitive) == 0)
                par.SetAsDate(FromQDate(QDate(2026, 7, 31)));
            else
                par.SetAsDate(FromQDate(kZero));
        }
        ds.Open();
        // A status attached to the wrong pair shows up twice, as a key too many in one turn and as
        // a missing key in another.
        EXPECT_EQ(Coluna(ds), esperado[i]) << nome.toStdString();
        // The key leads back to the status: 4103 - 4101 = 2, and position 2 holds status 10. This
        // also separates the two statuses that share a pair, which the list of keys alone cannot
        // do.
        for (ds.First(); !ds.Eof(); ds.Next())
            EXPECT_EQ(ds.FieldByName(u"PKSTATUS"_s)->AsInteger(),
                      status[ds.FieldByName(u"PK"_s)->AsInteger() - 4101]);
    }
}

// The invoice totals are one company's (by equality), of operations that generate financial
// entries, outgoing ones neither cancelled nor denied.
TEST_F(ModulosConsultas, InvoiceTotalsAreOfOneCompany) {
    // Operation 1 generates financial entries and operation 2 does not, so two otherwise similar
    // invoices can be told apart by it.
    C().Executa(u"insert into OPNOTAFISCAL (PK, GERAFINANCEIRO) values (1, 'S')"_s);
    C().Executa(u"insert into OPNOTAFISCAL (PK, GERAFINANCEIRO) values (2, 'N')"_s);
    // The first invoice is the one that counts. Each of the others fails a single condition:
    // cancelled, company 2, operation 2, or dated in June. The amounts differ enough for a wrong
    // total to name its cause, as 107 would point to the operation and 150 to the cancelled one.
    const char* const notas[] = {
        "(1, 1, 1, '2026-05-05', null, 100, 18, 5, 0)", "(2, 1, 1, '2026-05-05', 'C', 50, 0, 0, 0)",
        "(3, 2, 1, '2026-05-05', null, 1000, 0, 0, 0)", "(4, 1, 2, '2026-05-05', null, 7, 0, 0, 0)",
        "(5, 1, 1, '2026-06-05', null, 9, 0, 0, 0)"};
    for (const char* n : notas)
        C().Executa(u"insert into NOTAFISCALSAIDA (PK, FK_EMPRESAS, FK_OPNOTAFISCAL, DATAEMISSAO, STATUS, "
                    u"TOTALNOTA,\n"
                    "  TOTALICMS, TOTALIPI, TOTALISS) values "_s +
                    QString::fromLatin1(n));
    C().Executa(
        u"insert into NOTAFISCALENTRADA (PK, FK_EMPRESAS, FK_OPNOTAFISCAL, DATAEMISSAO, TOTALNOTA) values\n"
        "  (1, 1, 1, '2026-05-06', 30)"_s);
    C().Executa(
        u"insert into NOTAFISCALENTRADA (PK, FK_EMPRESAS, FK_OPNOTAFISCAL, DATAEMISSAO, TOTALNOTA) values\n"
        "  (2, 2, 1, '2026-05-06', 300)"_s);
    auto s = C().EntraMaria(u"DmConFluxoCaixa"_s, u"DspTotaisNotasSaidas"_s);
    TClientDataSet ds(u"cds"_s);
    Abre(*s->prov, ds,
         {{u"iFK_Empresa", 1}, {u"dInicial", QDate(2026, 5, 1)}, {u"dFinal", QDate(2026, 5, 31)}});
    // The totals are read straight after opening, with no step to a row, since the result is a
    // single line of sums.
    EXPECT_EQ(Txt(ds.FieldByName(u"TOTAL"_s)->AsCurrency()), Txt(Dinheiro("100")));
    EXPECT_EQ(Txt(ds.FieldByName(u"TOTALICMS"_s)->AsCurrency()), Txt(Dinheiro("18")));
    auto e = s->Provedor(u"DspTotaisNotasEntradas"_s);
    // The dataset is reused with the provider of incoming invoices, so the total is now theirs: 30
    // of company 1, without the 300 of company 2.
    Abre(*e, ds, {{u"iFK_Empresa", 1}, {u"dInicial", QDate(2026, 5, 1)}, {u"dFinal", QDate(2026, 5, 31)}});
    EXPECT_EQ(Txt(ds.FieldByName(u"TOTAL"_s)->AsCurrency()), Txt(Dinheiro("30")));
}

} // namespace

namespace {

// Budget against actual by cost centre: the forecast of the month, and the appropriations of
// títulos and movements by issue date ("E") or by the título's due date ("V").
TEST_F(ModulosConsultas, BudgetAnalysisPlacesActualsByIssueOrDueDate) {
    TDados d(C());
    // The codes 10 and 20 differ from the keys 1 and 2, so a query that confused the two would
    // return nothing in the range asked for below.
    C().Executa(u"insert into CENTROCUSTO (PK, FK_EMPRESAS, CODIGOCENTROCUSTO, DESCRICAO, ATIVO)\n"
                "values (1, 1, 10, 'VENDAS', 'S')"_s);
    C().Executa(u"insert into CENTROCUSTO (PK, FK_EMPRESAS, CODIGOCENTROCUSTO, DESCRICAO, ATIVO)\n"
                "values (2, 1, 20, 'OFICINA', 'S')"_s);
    C().Executa(
        u"insert into PREVISAOCENTROCUSTO (PK, FK_EMPRESAS, FK_CENTROCUSTO, ANO, MES, VALORPREVISTO)\n"
        "values (1, 1, 1, 2026, 3, 500)"_s);
    // keys of its own: the cases share the program's database
    d.Titulo(3850, 1, "P", QDate(2026, 3, 10), 100);
    // The título is issued in March and its instalment falls due in April. That gap is what makes
    // the two bases give different months.
    d.Parcela(3851, 3850, 1, QDate(2026, 4, 15), u"120"_s);
    // The appropriation of 120 belongs to the título and carries the issue date, so under "V" the
    // month has to come from the due date and not from this row.
    C().Executa(u"insert into APROPRIACAOCENTROCUSTO (PK, FK_TITULOPAGARRECEBER, FK_EMPRESAS, "
                u"FK_CENTROCUSTO, VALOR,\n"
                "  DATA, DEBITOCREDITO) values (1, 3850, 1, 1, 120, '2026-03-10', 'D')"_s);
    // A bank movement has an issue date but no instalment, so its 30 stays in April whichever base
    // is chosen.
    C().Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, "
                u"DATAEMISSAO, VALOR)\n"
                "values (9900, 1, 1, 'D', '2026-04-02', 30)"_s);
    C().Executa(u"insert into APROPRIACAOCENTROCUSTO (PK, FK_MOVTOCONTACORRENTE, FK_EMPRESAS, "
                u"FK_CENTROCUSTO, VALOR,\n"
                "  DATA, DEBITOCREDITO) values (2, 9900, 1, 2, 30, '2026-04-02', 'D')"_s);

    auto s = C().EntraMaria(u"DmConsultaFinan"_s, u"dspAnaliseOrcCentroCusto"_s);
    struct Caso {
        const char16_t* base;
        QStringList linhas; // month/code: forecast, actual
    };
    // By issue date, March sets 120 against the forecast of 500. By due date the 120 moves to
    // April, where centre 10 has no forecast, and March keeps its line with nothing spent. A line
    // therefore appears when either side has an amount.
    const Caso casos[] = {
        {u"E", {u"3/10: 500.00 120.00"_s, u"4/20: 0.00 30.00"_s}},
        {u"V", {u"3/10: 500.00 0.00"_s, u"4/10: 0.00 120.00"_s, u"4/20: 0.00 30.00"_s}},
    };
    for (const Caso& c : casos) {
        TClientDataSet ds(u"cds"_s);
        // The range of centres is given by code, from 10 to 20, and both ends are included, as the
        // results for both centres show.
        Abre(*s->prov, ds,
             {{u"IFK_Empresas", 1},
              {u"IFK_GrupoEmpresas", 10},
              {u"iMesInicial", 3},
              {u"iMesFinal", 4},
              {u"IAnoInicial", 2026},
              {u"iAnoFinal", 2026},
              {u"iCentroCustoInicial", 10},
              {u"iCentroCustoFinal", 20},
              {u"sEmissaoOuVcto", QString::fromUtf16(c.base)}});
        // Each row becomes one line of text with two fixed decimals, so order, month, centre and
        // both amounts are checked in a single comparison.
        QStringList linhas;
        for (ds.First(); !ds.Eof(); ds.Next())
            linhas
                << u"%1/%2: %3 %4"_s.arg(ds.FieldByName(u"MES"_s)->AsInteger())
                       .arg(ds.FieldByName(u"CODIGO"_s)->AsInteger())
                       .arg(ds.FieldByName(u"VALORPREVISTO"_s)->AsCurrency().ToString(QLatin1Char('.'), 2),
                            ds.FieldByName(u"VALORREALIZADO"_s)->AsCurrency().ToString(QLatin1Char('.'), 2));
        EXPECT_EQ(linhas, c.linhas) << QString::fromUtf16(c.base).toStdString();
    }
}

} // namespace
