// What the CNAB files' module gives the remittance and return of boletos: every bank, the open
// instalment a return line names, and the boletos of a remittance chosen by wallet or account.
#include "ApoioBoletos.h"

using namespace Qt::StringLiterals;
using namespace apoioboletos;

namespace {

// Checks the providers of DMConfigArquivosCNAB by inserting rows, opening a client dataset through
// a session's provider with named parameters, and comparing the keys and fields that come back.
// The suite shares one scenario, built before the first test and freed after the last. Nothing
// here removes what a test inserts, so each test keeps to its own range of keys. Order matters
// too: the wallet test expects exact lists, and the invoice test after it adds more boletos to
// kCarteira32.
class ConfigArquivosCNAB : public ::testing::Test {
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

TCenarioEmpresas* ConfigArquivosCNAB::c_ = nullptr;

TEST_F(ConfigArquivosCNAB, BanksAreListedByCode) {
    auto s = C().EntraMaria(u"DMConfigArquivosCNAB"_s, u"dspBancos"_s);
    TClientDataSet ds(u"cdsBancos"_s);
    Abre(*s->prov, ds, {});
    // The test schema's banks.
    EXPECT_EQ(Coluna(ds, u"CODIGOBANCO"_s), (QList<int>{1, 237, 341}));
    // AsString reads the current row, so the cursor must be back on code 1 before the name is
    // compared.
    ds.First();
    EXPECT_EQ(ds.FieldByName(u"DESCRICAO")->AsString(), u"BANCO DO BRASIL"_s);
}

// A return line names its instalment by the instalment's document or by the document number;
// a settled instalment, a payable one and another company's are never matched.
TEST_F(ConfigArquivosCNAB, AReturnLineFindsOnlyOpenReceivables) {
    TDados d(C());
    d.Titulo(5000, 1, "R", QDate(2026, 3, 1));
    // Four instalments share NF77, and three of them each break one condition: 5002 has nothing
    // open, 5011 belongs to a payable título and 5021 to company 2. A search by NF77 that returns
    // more than 5001 therefore shows which condition was lost.
    d.Parcela(5001, 5000, 1, QDate(2026, 4, 1), u"100"_s, {}, u", NUMERODOCUMENTO"_s, u", 'NF77'"_s);
    d.Parcela(5002, 5000, 2, QDate(2026, 5, 1), u"100"_s, u"0"_s, u", NUMERODOCUMENTO"_s, u", 'NF77'"_s);
    d.Ocorrencia(95002, 5002, 11, QDate(2026, 3, 20));
    // Partly paid, with 40 of its 100 still open, so it must still be found.
    d.Parcela(5003, 5000, 3, QDate(2026, 6, 1), u"100"_s, u"40"_s, u", NUMERODOCUMENTO"_s, u", 'NF78'"_s);
    d.Ocorrencia(95003, 5003, 10, QDate(2026, 3, 20));
    d.Titulo(5010, 1, "P", QDate(2026, 3, 1));
    d.Parcela(5011, 5010, 1, QDate(2026, 4, 1), u"100"_s, {}, u", NUMERODOCUMENTO"_s, u", 'NF77'"_s);
    d.Titulo(5020, 2, "R", QDate(2026, 3, 1));
    d.Parcela(5021, 5020, 1, QDate(2026, 4, 1), u"100"_s, {}, u", NUMERODOCUMENTO"_s, u", 'NF77'"_s);
    auto s = C().EntraMaria(u"DMConfigArquivosCNAB"_s, u"dspTitulosABaixar"_s);
    struct Case {
        const char16_t* porDocumento;
        const char16_t* documento;
        const char16_t* numero;
        QList<int> esperado;
    };
    // The flag picks the single key that is searched, and the other key is no fallback: "S" with
    // only NF77 and "N" with only P5001 both find nothing. P5002 is the right document, but its
    // instalment is settled.
    const Case cases[] = {
        {u"N", u"", u"NF77", {5001}}, {u"N", u"", u"NF78", {5003}}, {u"S", u"P5001", u"", {5001}},
        {u"S", u"P5002", u"", {}},    {u"S", u"", u"NF77", {}},     {u"N", u"P5001", u"", {}},
    };
    for (const Case& c : cases) {
        TClientDataSet ds(u"cdsTitulosABaixar"_s);
        Abre(*s->prov, ds,
             {{u"iFK_Empresa", 1},
              {u"sPorDocumentoParcela", QString::fromUtf16(c.porDocumento)},
              {u"sDocumentoParcela", QString::fromUtf16(c.documento)},
              {u"sNumeroDocumento", QString::fromUtf16(c.numero)}});
        EXPECT_EQ(Coluna(ds), c.esperado)
            << QString::fromUtf16(c.documento).toStdString() << QString::fromUtf16(c.numero).toStdString();
    }
    TClientDataSet ds(u"cdsTitulosABaixar"_s);
    Abre(*s->prov, ds,
         {{u"iFK_Empresa", 1},
          {u"sPorDocumentoParcela", u"N"_s},
          {u"sDocumentoParcela", u""_s},
          {u"sNumeroDocumento", u"NF78"_s}});
    // The amount offered is the open balance of 40, not the instalment's 100.
    EXPECT_EQ(ds.FieldByName(u"VALOREMABERTOPARCELA")->AsCurrency(), Currency(40));
    EXPECT_EQ(ds.FieldByName(u"FK_STATUS")->AsInteger(), 10);
}

// With a wallet the remittance takes that wallet's boletos whatever account is given; without
// one, every wallet of the account.
TEST_F(ConfigArquivosCNAB, ARemittanceByWalletIgnoresTheAccount) {
    Boleto(C(), 5101, kCarteira31, u"5101"_s);
    Boleto(C(), 5102, kCarteira32, u"5102"_s);
    auto s = C().EntraMaria(u"DMConfigArquivosCNAB"_s, u"dspDadosTitulos"_s);
    struct Case {
        int carteira, conta;
        QList<int> esperado;
    };
    // In the first case the wallet wins, since account 22 alone would give 5102. A wallet of 0
    // means none was chosen, and the account then decides.
    const Case cases[] = {{kCarteira31, kConta22, {5101}}, {0, kConta22, {5102}}, {kCarteira32, 0, {5102}}};
    for (const Case& c : cases) {
        TClientDataSet ds(u"cdsDadosTitulos"_s);
        Abre(*s->prov, ds,
             {{u"iFK_Empresas", 1},
              {u"iFK_CarteirasContaCorrente", c.carteira},
              {u"iFK_ContaCorrente", c.conta},
              {u"dEmissaoInicial", kZero},
              {u"dEmissaoFinal", kZero},
              {u"dVencInicial", kZero},
              {u"dVencFinal", kZero}});
        EXPECT_EQ(Coluna(ds), c.esperado) << c.carteira << "/" << c.conta;
    }
}

// The remittance carries the first outgoing invoice of the boleto's títulos.
TEST_F(ConfigArquivosCNAB, ARemittanceLineCarriesTheFirstInvoiceOfItsTitulos) {
    C().Executa(
        u"insert into NOTAFISCALSAIDA (PK, CHAVENFE, CODIGONOTA) values (5201, '35260312345678000195550010000012341000012345', 1234)"_s);
    C().Executa(u"insert into NOTAFISCALSAIDA (PK, CHAVENFE, CODIGONOTA) values (5202, 'OUTRA', 1235)"_s);
    ParcelaBoleto(C(), 5210, 5211, QDate(2026, 4, 10));
    ParcelaBoleto(C(), 5220, 5221, QDate(2026, 4, 10));
    // The links are crossed on purpose: the first título gets the later invoice 5202 and the
    // second gets 5201. Expecting 5201 below proves that "first" follows the invoices, not the
    // order of the títulos.
    C().Executa(u"update TITULOPAGARRECEBER set FK_NOTAFISCALSAIDA = 5202 where PK = 5210"_s);
    C().Executa(u"update TITULOPAGARRECEBER set FK_NOTAFISCALSAIDA = 5201 where PK = 5220"_s);
    Boleto(C(), 5211, kCarteira32, u"5211"_s, 5211);
    // A second instalment, from the other título, joins boleto 5211, so two invoices compete for
    // its one line.
    C().Executa(
        u"insert into BOLETOPARCPAGARRECEBER (PK, FK_BOLETOS, FK_PARCPAGARRECEBER) values (5221, 5211, 5221)"_s);
    Boleto(C(), 5231, kCarteira32, u"5231"_s);
    auto s = C().EntraMaria(u"DMConfigArquivosCNAB"_s, u"dspDadosTitulos"_s);
    TClientDataSet ds(u"cdsDadosTitulos"_s);
    Abre(*s->prov, ds,
         {{u"iFK_Empresas", 1},
          {u"iFK_CarteirasContaCorrente", kCarteira32},
          {u"iFK_ContaCorrente", 0},
          {u"dEmissaoInicial", kZero},
          {u"dEmissaoFinal", kZero},
          {u"dVencInicial", kZero},
          {u"dVencFinal", kZero}});
    // The wallet also holds boletos from other inserts, so the row is sought by key. The assertion
    // stops the test before fields of a wrong row are read.
    ASSERT_TRUE(ds.Locate(u"PK"_s, 5211));
    EXPECT_EQ(ds.FieldByName(u"CHAVENFE")->AsString(), u"35260312345678000195550010000012341000012345"_s);
    EXPECT_EQ(ds.FieldByName(u"CODIGONOTA")->AsInteger(), 1234);
    // No invoice was set for this boleto; it must still be in the remittance, with a null key,
    // rather than drop out.
    ASSERT_TRUE(ds.Locate(u"PK"_s, 5231));
    EXPECT_TRUE(ds.FieldByName(u"CHAVENFE")->IsNull());
}

} // namespace
