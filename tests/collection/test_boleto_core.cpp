// The bank-independent core: check-digit calculator, due-date factor, general digit, typeable
// line, the title's setters, the standard instruction lines and the bank mapping.
#include "BoletoTeste.h"
#include "collection/BoletoTexto.h"
#include "collection/CodigoBarrasBoleto.h"
#include "platform/core/Exceptions.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each row sets the weight range, the starting weight and the formula, then expects the
// intermediate sum and remainder as well as the digit. In the first row 46 mod 11 is 2, so the
// digit is 11 - 2 = 9; in the second 53 mod 11 is 9, giving 2. Results of 10 and 11 both become 0,
// as the rows "6" and "0" show.
TEST(CalcDigito, CiclosDePesoEFormulas) {
    struct Caso {
        const char* seq;
        int pesoInicial, pesoFinal, pesoAtual, formula;
        int soma, resto, digito;
    } const casos[] = {
        // 2,3,...,9 from the right, then 2 again: 1*9 ... with 9 digits of 1: 2+3+4+5+6+7+8+9+2 = 46
        {"111111111", 2, 9, 0, 0, 46, 2, 9},
        // 9,8,...,2 from the right, then 9 again: 9+8+7+6+5+4+3+2+9 = 53
        {"111111111", 9, 2, 0, 0, 53, 9, 2},
        // weights 2,1,2,1 from the right (1..2 starting at 2), products above 9 as digit sums: 7*2=14 -> 5
        {"637", 1, 2, 2, 2, 0, 0, 9},
        // remainder 1 gives 0 under modulo 11: "1" * 2... "5" weight 2 = 10, 10 mod 11 = 10 -> 1
        {"5", 2, 9, 0, 0, 10, 10, 1},
        {"6", 2, 9, 0, 0, 12, 1, 0},
        {"0", 2, 9, 0, 0, 0, 0, 0},
        {"6", 2, 9, 0, 1, 12, 1, 0},
        // current weight outside 2..9 is ignored
        {"1", 2, 9, 12, 0, 2, 2, 9},
        // a non-digit counts as 0
        {"1A1", 2, 9, 0, 0, 2 + 4, 6, 5},
    };
    for (const Caso& c : casos) {
        // A new calculator for each row, so that no weight, formula or sum carries over from the
        // row before.
        TCvCalcDigito calc;
        calc.PesoInicial = c.pesoInicial;
        calc.PesoFinal = c.pesoFinal;
        // 0 means "start at PesoInicial". The row with 12 expects the same: 12 lies outside 2..9,
        // so "1" is weighted by 2 and the sum is 2, not 12.
        calc.PesoAtual = c.pesoAtual;
        calc.Formula = c.formula;
        // A character that is not a digit still uses up its weight. In "1A1" the A takes weight 3
        // and adds nothing, so the left 1 is multiplied by 4 and the sum is 2 + 4 = 6.
        calc.Sequencia = QString::fromLatin1(c.seq);
        calc.CalculaDigito();
        // For formula 2 the table's zeros under sum and remainder are only fillers, so just the
        // digit is compared. For "637" the products give 5 + 3 + 3 = 11, and 10 - 1 = 9.
        if (c.formula != 2) {
            EXPECT_EQ(calc.Soma, c.soma) << c.seq;
            EXPECT_EQ(calc.Resto, c.resto) << c.seq;
        }
        EXPECT_EQ(calc.DigitoCalculado, c.digito) << c.seq;
    }
}

// Modulo 10 with weights 2,1,2,1 from the right, where a product above 9 counts as the sum of its
// digits. "123" gives 6 + 2 + 2 = 10, a multiple of ten, so the digit is 0 and not 10;
// "4014481606" gives 31 and therefore 9.
TEST(CalcDigito, Modulo10) {
    struct Caso {
        const char* seq;
        int digito;
    } const casos[] = {{"637", 9}, {"123", 0}, {"001905009", 5}, {"4014481606", 9}, {"0000000000", 0}};
    for (const Caso& c : casos) {
        TCvCalcDigito calc;
        calc.PesoInicial = 1;
        calc.PesoFinal = 2;
        calc.PesoAtual = 2;
        calc.Formula = TCvCalcDigito::Modulo10;
        calc.Sequencia = QString::fromLatin1(c.seq);
        calc.CalculaDigito();
        EXPECT_EQ(calc.DigitoCalculado, c.digito) << c.seq;
        // The free function must agree with the calculator set to weights 1..2 starting at 2. A
        // change to one of them that leaves the other behind fails here.
        EXPECT_EQ(DigitoModulo10(calc.Sequencia), c.digito) << c.seq;
    }
}

// All four settings are first moved away from their defaults, so a reset that forgets one of them
// is caught. The defaults are the modulo-11 setup: weights 2 to 9, starting at the initial weight,
// formula 0.
TEST(CalcDigito, RestauraPadrao) {
    TCvCalcDigito calc;
    calc.PesoInicial = 9;
    calc.PesoFinal = 2;
    calc.PesoAtual = 5;
    calc.Formula = 2;
    calc.RestauraPadrao();
    EXPECT_EQ(calc.PesoInicial, 2);
    EXPECT_EQ(calc.PesoFinal, 9);
    EXPECT_EQ(calc.PesoAtual, 0);
    EXPECT_EQ(calc.Formula, 0);
}

// The factor counts days from 07/10/1997 and is written with four digits. After 9999 it goes back
// to 1000, not to 0000, so a cycle has 9,000 days: 21/02/2025 and 13/10/2049 both give 9999.
// Factors below 1000 thus belong to dates before 03/07/2000 only. A date before the base, or an
// empty one, gives "0000".
TEST(FatorVencimento, DatasDeReferenciaERolagemDe2025) {
    struct Caso {
        TDateTime data;
        const char* fator;
    } const casos[] = {
        {Dt(2000, 7, 3), "1000"},         {Dt(2025, 2, 21), "9999"},  {Dt(2025, 2, 22), "1000"},
        {Dt(2025, 2, 23), "1001"},        {Dt(2000, 7, 2), "0999"},   {Dt(1997, 10, 7), "0000"},
        {Dt(1997, 10, 8), "0001"},        {Dt(1990, 1, 1), "0000"},   {DataVazia, "0000"},
        {Dt(2016, 10, 1), "6934"},        {Dt(2049, 10, 13), "9999"}, {Dt(2049, 10, 14), "1000"},
        {Dt(2025, 3, 10) + 0.75, "1016"},
    };
    // The row with + 0.75 carries a time of day (18:00), which must not count: 10/03/2025 is 16
    // days after the rollover, hence 1016.
    for (const Caso& c : casos)
        EXPECT_EQ(TextoFatorVencimento(c.data), QString::fromLatin1(c.fator)) << c.fator;
    TCvBoleto b;
    // The bank class is a second way to the factor and must follow the same rollover, here on a
    // boleto whose bank was never set.
    EXPECT_EQ(b.Banco().BancoClass().CalcFatorVencimento(Dt(2025, 2, 22)), u"1000"_s);
}

// A factor from 1000 up stands for one date in each 9,000-day cycle, so the reference date decides
// which is meant. The window around it, from 3,000 days before to 5,500 after, holds 8,501 days,
// less than a cycle, so two candidates can't both fall inside. Factors 0 and 999 occur once and
// give their date even when it lies far outside the window.
TEST(FatorVencimento, DataPorFatorNaJanelaDaReferencia) {
    struct Caso {
        int fator;
        TDateTime referencia;
        TDateTime data;
    } const casos[] = {
        {1000, Dt(2000, 7, 3), Dt(2000, 7, 3)},
        {1000, Dt(2025, 2, 1), Dt(2025, 2, 22)}, // after the rollover
        {9999, Dt(2025, 2, 1), Dt(2025, 2, 21)},
        {9999, Dt(2026, 12, 14), Dt(2025, 2, 21)}, // a boleto due before the rollover, paid late
        {6934, Dt(2016, 9, 1), Dt(2016, 10, 1)},
        // 01/10/2016 lies 3,726 days before the reference, outside the window: the factor now
        // stands for the same point of the next cycle.
        {6934, Dt(2026, 12, 14), Dt(2041, 5, 23)},
        {2000, Dt(2026, 12, 14), Dt(2027, 11, 19)},
        {1016, Dt(2026, 12, 14), Dt(2025, 3, 10)},
        {0, Dt(2026, 12, 14), Dt(1997, 10, 7)},
        {999, Dt(2026, 12, 14), Dt(2000, 7, 2)},
    };
    // Factor 2000 seen from 14/12/2026 is 22/02/2025 plus 1,000 days, that is 19/11/2027.
    for (const Caso& c : casos)
        EXPECT_EQ(DataPorFatorVencimento(c.fator, c.referencia), c.data) << c.fator << " " << c.referencia;
    // In the 499-day gap between the window's end and the next cycle's start, the date nearer the
    // reference: 10/10/2017 (3,352 days before) rather than 01/06/2042 (5,648 days after).
    EXPECT_EQ(DataPorFatorVencimento(FatorVencimento(Dt(2042, 6, 1)), Dt(2026, 12, 14)), Dt(2017, 10, 10));
    // The other end of the same gap: 09/09/2018 lies 3,018 days before the reference and
    // 01/05/2043 lies 5,982 after it, so the earlier date wins although it is just outside the
    // window.
    EXPECT_EQ(DataPorFatorVencimento(FatorVencimento(Dt(2043, 5, 1)), Dt(2026, 12, 14)), Dt(2018, 9, 9));
    // At the window's edges: 3,000 days before and 5,500 days after the reference.
    const TDateTime ref = Dt(2025, 2, 1);
    // Both edges belong to the window. This date's factor comes back 9,000 days later, 6,000 days
    // after the reference.
    EXPECT_EQ(DataPorFatorVencimento(FatorVencimento(ref - 3000), ref), ref - 3000);
    // This edge shows that the window goes before nearness: the same factor also fits a date 3,500
    // days before the reference, which is nearer, yet the date 5,500 days ahead must be returned
    // because it is still inside.
    EXPECT_EQ(DataPorFatorVencimento(FatorVencimento(ref + 5500), ref), ref + 5500);
}

// Weights run 2 to 9 from the right over the 43 digits left when the check digit is taken out.
// Unlike the calculator's formula 0, which turns 10 and 11 into 0, this digit becomes 1 in those
// cases, so it is never 0. A last digit of 5 gives sum 10 and reaches 1 without any substitution.
TEST(CodigoBarras, DigitoGeralZeroDezEOnzeViram1) {
    // Built so that 11 - (sum mod 11) is 11, 10 and 2.
    struct Caso {
        const char* codigo43;
        int digito;
    } const casos[] = {
        {"0000000000000000000000000000000000000000000", 1}, // sum 0 -> 11
        {"0000000000000000000000000000000000000000001", 9}, // sum 2 -> 9
        {"0000000000000000000000000000000000000000005", 1}, // sum 10 -> 1
        {"0000000000000000000000000000000000000000006", 1}, // sum 12 -> remainder 1 -> 10
    };
    for (const Caso& c : casos)
        EXPECT_EQ(DigitoGeralCodigoBarras(QString::fromLatin1(c.codigo43)), c.digito);
}

// The public pairs of real boletos of 13 banks: general digit, factor, line <-> bar code.

} // namespace
namespace {

// One row of the fixture: the three-digit bank code, the 44-digit bar code and the typeable line
// with its dots and spaces.
struct Par {
    QString banco, codigoBarras, linha;
};

// Reads the tab-separated fixture, skipping the header and keeping columns 0, 3 and 4. If the file
// can't be opened the list comes back empty, and rows with fewer than five columns are dropped
// without a word, so the caller has to check the count.
std::vector<Par> LePares() {
    QFile f(QString::fromUtf8(LUMETRA_SOURCE_DIR "/tests/fixtures/boleto/pairs.tsv"));
    std::vector<Par> pares;
    if (!f.open(QIODevice::ReadOnly)) return pares;
    f.readLine(); // header
    while (!f.atEnd()) {
        // Trimming removes the line ending, which would otherwise stay on the last column. It also
        // removes trailing tabs, so a row whose last columns are empty comes out shorter.
        const QStringList c = QString::fromUtf8(f.readLine()).trimmed().split(QLatin1Char('\t'));
        if (c.size() >= 5) pares.push_back({c[0], c[3], c[4]});
    }
    return pares;
}

TEST(ParesReais, DigitoGeralLinhaEConversoes) {
    const std::vector<Par> pares = LePares();
    // Stops the test when the fixture is missing or rows were dropped; with an empty list the loop
    // would pass without comparing anything. Adding pairs to the fixture means changing this
    // number.
    ASSERT_EQ(pares.size(), 180u);
    for (const Par& p : pares) {
        SCOPED_TRACE(p.codigoBarras.toStdString());
        // An ASSERT, since the checks below cut the code by position and mean nothing at another
        // length.
        ASSERT_EQ(p.codigoBarras.size(), 44);
        EXPECT_EQ(p.codigoBarras.mid(0, 3), p.banco);
        // The general digit sits at index 4. Joining the first 4 digits to those from index 5 on
        // gives the 43 it is computed from.
        EXPECT_EQ(QString::number(DigitoGeralCodigoBarras(p.codigoBarras.left(4) + p.codigoBarras.mid(5))),
                  p.codigoBarras.mid(4, 1));
        EXPECT_EQ(LinhaDigitavelDeCodigoBarras(p.codigoBarras), p.linha);
        // The way back takes bare digits, so the dots and spaces are removed first. Together with
        // the line above it proves that the conversion loses nothing in either direction.
        EXPECT_EQ(CodigoBarrasDeLinhaDigitavel(SoNumeros(p.linha)), p.codigoBarras);
        // The factor read back and written again gives the same four digits.
        const int fator = p.codigoBarras.mid(5, 4).toInt();
        // The reference date only picks the cycle. Dates 9,000 days apart share a factor, so the
        // round trip holds even if the boleto really fell due in another cycle.
        EXPECT_EQ(TextoFatorVencimento(DataPorFatorVencimento(fator, Dt(2020, 1, 1))),
                  p.codigoBarras.mid(5, 4));
    }
}

// When the field's sum is a multiple of ten, 10 minus the remainder is 10, which must be written
// as a single 0 or the field would grow by one digit.
TEST(LinhaDigitavel, CampoComSomaMultiploDe10TemDigito0) {
    // Field 1 "001900000": 9 + 1*2 = 11, digit 9; fields 2 and 3 all zeros: sums 0, digits 0.
    const QString cb = u"00193101600001234560000000000000000000000000"_s;
    // The last two groups are copied from the bar code: general digit 3, then factor 1016 and the
    // amount 0000123456. The conversion doesn't recompute the general digit.
    EXPECT_EQ(LinhaDigitavelDeCodigoBarras(cb),
              u"00190.00009 00000.000000 00000.000000 3 10160000123456"_s);
}

// ---------------------------------------------------------------- records

TEST(Titulo, NossoNumeroPreenchidoOuRecusado) {
    // The bank has to be chosen before the number is set, because the setter takes the length from
    // the boleto's current bank: 11 digits for this one.
    TCvBoleto b;
    b.Banco().SetTipoCobranca(cobBradesco);
    TCvTitulo& t = b.CriarTituloNaLista();
    t.SetCarteira(u"9"_s);
    // Punctuation is removed before the length is looked at: "12.3-4" becomes 1234 and is then
    // filled with zeros on the left to 11 digits.
    t.SetNossoNumero(u"12.3-4"_s);
    EXPECT_EQ(t.NossoNumero(), u"00000001234"_s);
    t.SetNossoNumero(u"12345678901"_s);
    EXPECT_EQ(t.NossoNumero(), u"12345678901"_s);
    try {
        // A number that is too long is refused, not cut, since a cut number would identify another
        // title. FAIL ends the test if the setter accepts it.
        t.SetNossoNumero(u"123456789012"_s);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Tamanho Máximo do Nosso Número é: 11"_s);
    }
}

TEST(Titulo, CarteiraAgenciaEConta) {
    TCvBoleto b;
    b.Banco().SetTipoCobranca(cobBradesco); // carteira 2, agency 4, account 7 digits
    TCvTitulo& t = b.CriarTituloNaLista();
    struct C {
        const char* entrada;
        const char* carteira;
    } const carteiras[] = {{"9", "09"}, {" 9 ", "09"}, {"RG", "RG"}, {"0", "0"}, {"123", "12"}};
    // A numeric wallet is trimmed and zero-filled to the bank's width, so " 9 " becomes "09". Text
    // such as "RG" is kept as it is, and so is a plain "0". A number wider than the field loses
    // its right-hand digits: "123" gives "12".
    for (const C& c : carteiras) {
        t.SetCarteira(QString::fromLatin1(c.entrada));
        EXPECT_EQ(t.Carteira(), QString::fromLatin1(c.carteira)) << c.entrada;
    }
    // Zero-fill cuts to the leftmost digits, as the fixed-width routines do.
    EXPECT_EQ(IntToStrZero(123, 2), u"12"_s);
    b.Banco().SetTipoCobranca(cobSicred); // carteira 1 digit
    t.SetCarteira(u"X"_s);
    // The text is turned into a number before it is fitted to one digit. Cutting "01" directly to
    // its leftmost character would give "0" instead of "1".
    t.SetCarteira(u"01"_s);
    EXPECT_EQ(t.Carteira(), u"1"_s);

    TCvCedente& c = b.Cedente();
    b.Banco().SetTipoCobranca(cobBradesco);
    // Agency and account follow the wallet's rule with their own widths, 4 and 7. "123-4" is not a
    // plain number, so it stays whole, and "0" is not filled up to "0000".
    c.SetAgencia(u"12"_s);
    EXPECT_EQ(c.Agencia(), u"0012"_s);
    c.SetAgencia(u"123-4"_s);
    EXPECT_EQ(c.Agencia(), u"123-4"_s);
    c.SetAgencia(u"0"_s);
    EXPECT_EQ(c.Agencia(), u"0"_s);
    c.SetConta(u" 4567 "_s);
    EXPECT_EQ(c.Conta(), u"0004567"_s);
}

// The raw value holds four decimals, and the setter rounds it to whole cents, ties going to the
// even cent: 1.0050 becomes 1.00 but 1.0150 becomes 1.02. 1.0051 is past the tie and goes up to
// 1.01. Negative amounts mirror the positive ones.
TEST(Titulo, ValorArredondadoMeioParaPar) {
    struct C {
        int64_t raw;
        int64_t esperado;
    } const casos[] = {{10050, 10000},   {10150, 10200},       {10051, 10100}, {-10050, -10000},
                       {-10150, -10200}, {12345678, 12345700}, {10049, 10000}};
    TCvBoleto b;
    TCvTitulo& t = b.CriarTituloNaLista();
    for (const C& c : casos) {
        t.SetValorDocumento(Currency::FromRaw(c.raw));
        EXPECT_EQ(t.ValorDocumento().Raw(), c.esperado) << c.raw;
    }
}

TEST(Titulo, CodigoMoraDoBanco) {
    TCvBoleto b;
    // The bank lists its accepted codes as single characters in one string, so "01" means the
    // codes 0 and 1. The setter looks the code up there, which is why the bank is set first.
    b.Banco().SetTipoCobranca(cobBanrisul); // "01"
    TCvTitulo& t = b.CriarTituloNaLista();
    t.SetCodigoMora(u"1"_s);
    EXPECT_EQ(t.CodigoMora(), u"1"_s);
    try {
        t.SetCodigoMora(u"2"_s);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  u"Código de Mora/Juros informado não é permitido para este banco!"_s);
    }
}

TEST(Titulo, VencimentoDerivaProtesto) {
    TCvBoleto b;
    TCvTitulo& t = b.CriarTituloNaLista();
    t.DiasDeProtesto = 3;
    t.TipoDiasProtesto = 1;
    // The setter does the deriving, so the number of days and their type must already be in place.
    // Three business days from Friday the 7th skip the weekend: Monday 10, Tuesday 11, Wednesday
    // 12.
    t.SetVencimento(Dt(2025, 3, 7)); // a Friday
    EXPECT_EQ(t.DataProtesto, Dt(2025, 3, 12));
    t.DiasDeNegativacao = 10;
    // The second call finds a protest date already filled and recomputes the days from it, while
    // the negativation date is still empty and is computed from its days: the 10th plus 10
    // calendar days is the 20th.
    t.SetVencimento(Dt(2025, 3, 10));
    EXPECT_EQ(t.DiasDeProtesto, 2); // the date stays, the days follow: Tuesday and Wednesday
    EXPECT_EQ(t.DataNegativacao, Dt(2025, 3, 20));
}

TEST(Titulo, ValoresNaCriacao) {
    TCvBoleto b;
    // Bank and issuer are set before the title is created, because the title takes its starting
    // values at creation.
    b.Banco().SetTipoCobranca(cobCaixaEconomica);
    b.Cedente().ResponEmissao = tbBancoEmite;
    TCvTitulo& t = b.CriarTituloNaLista();
    EXPECT_EQ(t.EspecieDoc, u"DM"_s);
    EXPECT_EQ(t.Aceite, atNao);
    EXPECT_EQ(t.CodigoGeracao, u"2"_s);
    EXPECT_TRUE(t.EmissaoPeloBanco);
    EXPECT_EQ(t.LocalPagamento, u"Preferencialmente nas Casas Lotéricas até o valor limite"_s);
    EXPECT_EQ(b.Banco().TextoAceite(t), u"N"_s);
    // The acceptance text is worked out from the title at each call, so it follows the change at
    // once.
    t.Aceite = atSim;
    EXPECT_EQ(b.Banco().TextoAceite(t), u"A"_s);
    // The processing date is filled at creation and differs from run to run, so only a lower limit
    // is compared.
    EXPECT_GT(t.DataProcessamento, Dt(2020, 1, 1));
}

TEST(Cedente, CNPJCPFValidadoEFormatado) {
    TCvBoleto b;
    TCvCedente& c = b.Cedente();
    c.TipoInscricao = pJuridica;
    // The setter verifies the check digits and stores the number with its punctuation, whether or
    // not it was typed with any.
    c.SetCNPJCPF(u"11222333000181"_s);
    EXPECT_EQ(c.CNPJCPF(), u"11.222.333/0001-81"_s);
    c.SetCNPJCPF(u"111.444.777-35"_s); // 11 digits: a CPF whatever the type
    EXPECT_EQ(c.CNPJCPF(), u"111.444.777-35"_s);
    // An empty value is accepted and clears the document that was stored before.
    c.SetCNPJCPF(u""_s);
    EXPECT_EQ(c.CNPJCPF(), QString());
    EXPECT_THROW(c.SetCNPJCPF(u"11.222.333/0001-82"_s), Exception);
    c.TipoInscricao = pFisica;
    EXPECT_THROW(c.SetCNPJCPF(u"111.444.777-36"_s), Exception);
    // Repeated digits are refused by a rule of their own. The arithmetic alone would accept this
    // number: the weighted sums are 54 and 65, both leave 10 modulo 11, and both check digits come
    // out as 1.
    EXPECT_THROW(c.SetCNPJCPF(u"111.111.111-11"_s), Exception);
}

// A natural person takes 11 digits only, while the other two types take 11 or 14. Other lengths
// are refused, neither filled with zeros nor cut, even when the surplus digit is a leading zero. A
// CNPJ may contain letters, stored in upper case, but its two check digits must be numeric.
TEST(Cedente, DocumentoDeTamanhoQueNaoCabeNoTipoERecusado) {
    struct Caso {
        TCvPessoaCedente tipo;
        const char* valor;
        const char* guardado; // nullptr: refused
    } const casos[] = {
        {pFisica, "111.444.777-35", "111.444.777-35"},
        {pFisica, "11.222.333/0001-81", nullptr},
        {pFisica, "0111.444.777-35", nullptr},
        {pFisica, "11.444.777-35", nullptr},
        {pJuridica, "11.222.333/0001-81", "11.222.333/0001-81"},
        {pJuridica, "111.444.777-35", "111.444.777-35"},
        {pJuridica, "1.222.333/0001-81", nullptr},
        {pJuridica, "011.222.333/0001-81", nullptr},
        {pJuridica, "1222333000181", nullptr},
        {pOutras, "11222333000181", "11.222.333/0001-81"},
        {pOutras, "111444777350", nullptr},
        {pJuridica, "12.ABC.345/01DE-35", "12.ABC.345/01DE-35"},
        {pJuridica, "12abc34501de35", "12.ABC.345/01DE-35"},
        {pJuridica, "ZZ.ZZZ.ZZZ/0001-91", "ZZ.ZZZ.ZZZ/0001-91"},
        {pJuridica, "12.ABC.345/01DE-36", nullptr},
        {pJuridica, "12.ABC.345/01DE-3A", nullptr},
        {pFisica, "12.ABC.345/01DE-35", nullptr},
        {pFisica, "111.444.7A7-35", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        // A new boleto for each row keeps the document empty at the start, which the refusal
        // branch relies on.
        TCvBoleto b;
        TCvCedente& ced = b.Cedente();
        ced.TipoInscricao = c.tipo;
        if (c.guardado) {
            ced.SetCNPJCPF(QString::fromLatin1(c.valor));
            EXPECT_EQ(ced.CNPJCPF(), QString::fromLatin1(c.guardado));
        } else {
            EXPECT_THROW(ced.SetCNPJCPF(QString::fromLatin1(c.valor)), Exception);
            // A refused value must leave the field untouched, so the validation has to come before
            // the assignment.
            EXPECT_EQ(ced.CNPJCPF(), QString());
        }
    }
}

// The payer has no person type to go by here, so the length alone decides: 11 characters are
// checked as a CPF, 14 as a CNPJ, and other non-empty lengths are refused. Unlike the Cedente, it
// stores the document without punctuation.
TEST(Sacado, DocumentoValidadoPeloTamanho) {
    struct Caso {
        const char* valor;
        const char* guardado; // nullptr: refused
    } const casos[] = {
        {"111.444.777-35", "11144477735"},
        {"11.222.333/0001-81", "11222333000181"},
        {"12.ABC.345/01DE-35", "12ABC34501DE35"},
        {"", ""},
        {"111.444.777-36", nullptr},
        {"11.222.333/0001-82", nullptr},
        {"1.222.333/0001-81", nullptr},
        {"111.444.777-350", nullptr},
        {"1114447773", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        TCvSacado s;
        if (c.guardado) {
            s.SetCNPJCPF(QString::fromLatin1(c.valor));
            EXPECT_EQ(s.Documento, QString::fromLatin1(c.guardado));
        } else {
            EXPECT_THROW(s.SetCNPJCPF(QString::fromLatin1(c.valor)), Exception);
        }
    }
    TCvSacadoAvalista a;
    // For the guarantor the type does count, and strictly: 0 takes only a CPF and 1 only a CNPJ.
    // The Cedente is looser, as its pJuridica also accepts 11 digits.
    a.TipoPessoa = 0;
    EXPECT_THROW(a.SetCNPJCPF(u"11.222.333/0001-81"_s), Exception);
    a.SetCNPJCPF(u"111.444.777-35"_s);
    EXPECT_EQ(a.Documento, u"11144477735"_s);
    a.TipoPessoa = 1;
    EXPECT_THROW(a.SetCNPJCPF(u"111.444.777-35"_s), Exception);
    a.SetCNPJCPF(u"12.ABC.345/01DE-35"_s);
    EXPECT_EQ(a.Documento, u"12ABC34501DE35"_s);
    a.TipoPessoa = 2; // another kind of document, kept as given
    // With type 2 there is no check digit to verify, so the text is only trimmed and keeps its
    // letters, dots and dash.
    a.SetCNPJCPF(u" RG 12.345.678-9 "_s);
    EXPECT_EQ(a.Documento, u"RG 12.345.678-9"_s);
}

// A letter counts as its character code minus 48, so A is 17 and digits keep their value. For
// "12ABC34501DE" the first weighted sum is 459, remainder 8, digit 3; with that 3 appended the
// second is 424, remainder 6, digit 5. The function wants the bare 14 characters in upper case, so
// callers must strip punctuation and convert the case first, as the setters do.
TEST(Documentos, CnpjAlfanumerico) {
    struct Caso {
        const char* numero;
        bool valido;
    } const casos[] = {
        {"12ABC34501DE35", true},  {"ZZZZZZZZ000191", true},  {"00000000000A04", true},
        {"A1B2C3D4E5F668", true},  {"11222333000181", true},  {"12ABC34501DE36", false},
        {"12ABC34501DE53", false}, {"12abc34501de35", false}, {"12ABC34501DE3A", false},
        {"12ABC34501D-35", false}, {"12ABC34501DE3", false},  {"AAAAAAAAAAAAAA", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ValidaCNPJ(QString::fromLatin1(c.numero)), c.valido) << c.numero;
    // Letters are valid in the CNPJ only; a CPF remains purely numeric.
    EXPECT_FALSE(ValidaCPF(u"1114447773A"_s));
}

TEST(Banco, DonoObrigatorio) {
    try {
        // The owner is checked in the constructor itself, so a bank without a boleto can't come
        // into being. FAIL is reached only if the constructor returns.
        TCvBanco banco(nullptr);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Aowner deve ser do tipo TCvBoleto"_s);
    }
}

// Changing the bank replaces the payment place only while it still holds the previous bank's
// default. Once the user has written another text, later changes of bank keep it.
TEST(Banco, LocalDePagamentoSegueOBancoQuandoEraOPadrao) {
    TCvBoleto b;
    EXPECT_EQ(b.Banco().LocalPagamento(),
              u"Pagar preferencialmente nas agencias do Não definido"_s);
    b.Banco().SetTipoCobranca(cobBradesco);
    EXPECT_EQ(b.Banco().LocalPagamento(), u"Pagar preferencialmente nas agencias do BRADESCO"_s);
    b.Banco().SetTipoCobranca(cobSicred);
    EXPECT_EQ(b.Banco().LocalPagamento(),
              u"Pagável preferencialmente nas cooperativas de crédito do Sicredi"_s);
    // Trailing spaces are removed when the text is stored, so the comparison after the next change
    // of bank sees the trimmed text.
    b.Banco().SetLocalPagamento(u"Em qualquer banco   "_s);
    b.Banco().SetTipoCobranca(cobBancoCECRED);
    EXPECT_EQ(b.Banco().LocalPagamento(), u"Em qualquer banco"_s);
}

TEST(Banco, ConstantesImpressas) {
    struct C {
        int codigo;
        TCvTipoCobranca tipo;
        const char* numero;
        const char* nome;
        int correspondente;
    } const casos[] = {
        {1, cobBancoDoBrasil, "001-9", "Banco do Brasil", 0},
        {4, cobBancoDoNordeste, "004-3", "Banco do Nordeste", 0},
        {8, cobSantander, "033-7", "BANCO SANTANDER", 0},
        {33, cobSantander, "033-7", "BANCO SANTANDER", 0},
        {353, cobSantander, "033-7", "BANCO SANTANDER", 0},
        {21, cobBanestes, "021-3", "Banestes", 0},
        {41, cobBanrisul, "041-8", "Banrisul", 0},
        {70, cobBRB, "070-1", "BRB", 0},
        {85, cobBancoCECRED, "085-1", "AILOS", 0},
        {104, cobCaixaEconomica, "104-0", "Caixa Economica Federal", 0},
        {237, cobBradesco, "237-2", "BRADESCO", 0},
        {320, cobBicBanco, "237-2", "Bradesco", 0},
        {341, cobItau, "341-7", "BANCO ITAU SA", 0},
        {389, cobBancoMercantil, "389-1", "Banco Mercantil", 0},
        {399, cobHSBC, "399-9", "HSBC", 0},
        {422, cobSafraBradesco, "237-2", "Banco Safra", 422},
        {748, cobSicred, "748-X", "Sicredi", 0},
        {756, cobBancoob, "756-0", "SICOOB", 0},
        {999, cobNenhum, "000-0", "Não definido", 0},
        {0, cobNenhum, "000-0", "Não definido", 0},
    };
    // Several codes can lead to one type: 8, 33 and 353 all print 033-7. An unknown code gives
    // cobNenhum instead of an error. Code 422 prints the number 237-2 and keeps its own 422 as
    // NumeroCorrespondente, which is 0 for the other rows.
    for (const C& c : casos) {
        EXPECT_EQ(TipoCobrancaPorBanco(c.codigo), c.tipo) << c.codigo;
        TCvBoleto b;
        b.Banco().SetTipoCobranca(TipoCobrancaPorBanco(c.codigo));
        EXPECT_EQ(b.Banco().BancoClass().NumeroDigitoImpresso(), QString::fromLatin1(c.numero)) << c.codigo;
        // The names may carry accents, so this column is read as UTF-8; "Não definido" read as
        // Latin-1 would not match.
        EXPECT_EQ(b.Banco().Nome(), QString::fromUtf8(c.nome)) << c.codigo;
        EXPECT_EQ(b.Banco().NumeroCorrespondente(), c.correspondente) << c.codigo;
    }
    TCvBoleto b;
    b.Banco().SetTipoCobranca(cobBanrisul);
    EXPECT_EQ(b.Banco().OrientacoesBanco(),
              QStringList({u"SAC       BANRISUL - 0800 646 1515"_s,
                           u"OUVIDORIA BANRISUL - 0800 644 2200"_s}));
}

TEST(Rotinas, TextoCarteiraBoleto) {
    // The wallet is turned into the text to be printed, and the mapping depends on the bank: 1 is
    // "RG" at one and "CSB" at another. Where there is no mapping the wallet comes back unchanged,
    // leading zero included.
    EXPECT_EQ(TextoCarteiraBoleto(cobCaixaEconomica, u"1"_s), u"RG"_s);
    EXPECT_EQ(TextoCarteiraBoleto(cobCaixaEconomica, u"2"_s), u"SR"_s);
    EXPECT_EQ(TextoCarteiraBoleto(cobCaixaSicob, u"01"_s), u"RG"_s);
    EXPECT_EQ(TextoCarteiraBoleto(cobHSBC, u"1"_s), u"CSB"_s);
    EXPECT_EQ(TextoCarteiraBoleto(cobHSBC, u"3"_s), u"CNR"_s);
    EXPECT_EQ(TextoCarteiraBoleto(cobBradesco, u"09"_s), u"09"_s);
    QString texto;
    // The overload with an output parameter must give the same text as the one that returns it.
    TextoCarteiraBoleto(cobHSBC, u"1"_s, texto);
    EXPECT_EQ(texto, u"CSB"_s);
}

// The digit is text because modulo 11 can end in a letter. In the 237 row the wallet and the
// number filled to 11 digits form 0200000000125; weights 2 to 7 from the right give 10 + 6 + 4 +
// 14 = 34, remainder 1, and 11 - 1 = 10 is written "P".
TEST(Rotinas, CalculaDigitoNossoNumero) {
    struct C {
        int banco;
        const char *agencia, *conta, *carteira, *nn, *ident, *digito;
    } const casos[] = {
        {237, "1234", "123456", "02", "125", "", "P"},
        {104, "1234", "", "1", "9", "654321", "0"}, // carteira code 1 is "RG"
        {341, "1.234", "56789", "109", "223350", "", "2"},
        {1, "1234", "1", "18", "2", "1234", "X"},
    };
    for (const C& c : casos) {
        QString d;
        // The agency may arrive punctuated: "1.234" in the 341 row counts as 1234. The arguments
        // from agency to identification are all strings, so two of them swapped would still
        // compile.
        CalculaDigitoNossoNumero(c.banco, QString::fromLatin1(c.agencia), QString(),
                                 QString::fromLatin1(c.conta), u"0"_s,
                                 QString::fromLatin1(c.carteira), QString::fromLatin1(c.nn),
                                 QString::fromLatin1(c.ident), Dt(2026, 3, 2), Dt(2026, 4, 1), d);
        EXPECT_EQ(d, QString::fromLatin1(c.digito)) << c.banco;
    }
    QString d;
    // The 11-digit limit of this bank applies here as well: a number of 12 digits raises an
    // exception instead of yielding a digit for a shortened one.
    EXPECT_THROW(CalculaDigitoNossoNumero(237, "1234", "", "1", "0", "09", "123456789012", "", Dt(2026, 3, 2),
                                          Dt(2026, 4, 1), d),
                 Exception);
}

// The digit the boleto register stores is the one the boleto prints: for the banks whose digit
// covers the year of issue (Sicredi, Safra) or the due date (HSBC CNR) those dates are composed
// in. Expected digits computed by hand from the banks' rules.
TEST(Rotinas, CalculaDigitoNossoNumeroComAsDatasDoBoleto) {
    // Neighbouring rows differ in a single input, which shows that it enters the digit. With year
    // 07 the first Sicredi row sums to 186, remainder 10, digit 1; with 99 the sum is 283,
    // remainder 8, digit 3. For Safra, a boleto issued on 30/12/2025 and due in 2026 uses 25, the
    // year of issue. The HSBC result has three characters, and only the last changes between the
    // two rows.
    struct C {
        int banco;
        const char *agencia, *digitoAgencia, *conta, *carteira, *nn, *ident;
        TDateTime emissao, vencimento;
        const char* digito;
    } const casos[] = {
        // Sicredi's sample 07/200003-1: cooperative 0165, post 02, beneficiary 00623
        {748, "0165", "02", "623", "1", "3", "00623", Dt(2007, 7, 14), Dt(2007, 7, 14), "1"},
        {748, "0165", "02", "623", "1", "3", "00623", Dt(1999, 7, 14), Dt(2007, 7, 14), "3"},
        {748, "0165", "02", "623", "1", "1", "00623", Dt(2026, 3, 2), Dt(2026, 4, 1), "6"},
        // a post of two digits other than 0x
        {748, "0165", "23", "623", "1", "3", "00623", Dt(2007, 7, 14), Dt(2007, 7, 14), "0"},
        // Safra (Bradesco correspondent): carteira 09, the year of issue leads the number
        {422, "1234", "", "1234567", "9", "123", "", Dt(2026, 3, 2), Dt(2026, 4, 1), "0"},
        {422, "1234", "", "1234567", "9", "123", "", Dt(2025, 12, 30), Dt(2026, 4, 1), "5"},
        // HSBC CNR: the due date ddmmyy enters the second digit
        {399, "1234", "", "12345", "2", "12345", "1234567", Dt(2027, 3, 1), Dt(2027, 3, 15), "541"},
        {399, "1234", "", "12345", "2", "12345", "1234567", Dt(2026, 12, 1), Dt(2026, 12, 31), "543"},
    };
    for (const C& c : casos) {
        QString d;
        CalculaDigitoNossoNumero(c.banco, QString::fromLatin1(c.agencia), QString::fromLatin1(c.digitoAgencia),
                                 QString::fromLatin1(c.conta), u"0"_s, QString::fromLatin1(c.carteira),
                                 QString::fromLatin1(c.nn), QString::fromLatin1(c.ident), c.emissao, c.vencimento,
                                 d);
        EXPECT_EQ(d, QString::fromLatin1(c.digito)) << c.banco << " " << c.nn;
    }
}

// BRB's stored digits are the two digits of its key, the ones the boleto prints after the number and
// the remittance sends: the real boletos' (agency 082, account 000052-8, modalidade 2, number 1:
// 200000107013; agency 240, account 004499-0, modalidade 1, agreement code 002: 100000107070), a
// key whose modulo-11 remainder is 1, and the account of BRB's sample remittance (agency 083,
// account 000049-0), digits computed by hand over the whole key. The agreement's code is the
// account's Identificação Empresa, as a number of up to three digits. A wallet without its
// modalidade, a code of four digits and an account of seven have no digit.
TEST(Rotinas, CalculaDigitoNossoNumeroDoBRB) {
    // Agency, account and agreement code are filled with zeros before they enter the key, so
    // "4499" with "002" and "004499" with "2" both give 70. Leaving the code empty changes the
    // key, and the digits become 10.
    struct C {
        const char *agencia, *conta, *digitoConta, *nn, *identificacao, *modalidade, *digito;
    } const casos[] = {
        {"082", "000052", "8", "1", "", "2", "13"},     {"240", "4499", "0", "1", "002", "1", "70"},
        {"240", "004499", "0", "1", "2", "1", "70"},    {"240", "4499", "0", "1", "", "1", "10"},
        {"82", "52", "8", "2", "000", "2", "18"},       {"083", "000049", "0", "123", "", "2", "68"},
        {"083", "000049", "0", "101", "", "2", "29"},
    };
    for (const C& c : casos) {
        QString d;
        // The modalidade is the last argument and may be omitted, as the calls for the other banks
        // do; this bank needs it.
        CalculaDigitoNossoNumero(70, QString::fromLatin1(c.agencia), QString(), QString::fromLatin1(c.conta),
                                 QString::fromLatin1(c.digitoConta), u"1"_s, QString::fromLatin1(c.nn),
                                 QString::fromLatin1(c.identificacao), Dt(2026, 3, 2), Dt(2026, 4, 1), d,
                                 QString::fromLatin1(c.modalidade));
        EXPECT_EQ(d, QString::fromLatin1(c.digito)) << c.agencia << " " << c.identificacao << " " << c.nn;
    }
    // Each row breaks just one rule and keeps the other inputs valid, so the message shows which
    // check refused it.
    const struct Recusa {
        const char *conta, *identificacao, *modalidade, *mensagem;
    } recusas[] = {
        {"000049", "", "", "Campo Modalidade não informado, impossivel continuar."},
        {"000049", "1002", "2",
         "A Identificação Empresa \"1002\" tem mais de 3 dígitos: no BRB ela é o código do convênio (incremento) "
         "que abre a chave do boleto, de até 3 dígitos."},
        {"1000049", "", "2", "A Conta Corrente 1000049 tem mais de 6 dígitos: não cabe na chave do BRB."},
    };
    for (const Recusa& r : recusas) {
        QString d;
        try {
            CalculaDigitoNossoNumero(70, u"083"_s, QString(), QString::fromLatin1(r.conta), u"0"_s, u"1"_s, u"123"_s,
                                     QString::fromLatin1(r.identificacao), Dt(2026, 3, 2), Dt(2026, 4, 1), d,
                                     QString::fromLatin1(r.modalidade));
            // ADD_FAILURE records the error and lets the loop go on, whereas FAIL would leave the
            // test and hide the remaining rows.
            ADD_FAILURE() << r.conta << " " << r.identificacao << ": " << d.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(r.mensagem));
        }
    }
}

// The modalidade of a wallet comes from the bank class, for the bar code and the remittance alike.
TEST(Rotinas, ModalidadeCarteira) {
    // The width belongs to the bank: two digits for 756, three for 33 and 353. A bank without this
    // notion, or an unknown code, gives an empty string, which callers must tell apart from a real
    // modalidade.
    EXPECT_EQ(ModalidadeCarteira(756, u"1"_s), u"01"_s);
    EXPECT_EQ(ModalidadeCarteira(756, u"3"_s), u"03"_s);
    EXPECT_EQ(ModalidadeCarteira(33, u"101"_s), u"101"_s);
    EXPECT_EQ(ModalidadeCarteira(353, u"5"_s), u"005"_s);
    EXPECT_EQ(ModalidadeCarteira(341, u"109"_s), QString());
    EXPECT_EQ(ModalidadeCarteira(999, u"1"_s), QString());
}

// ---------------------------------------------------------------- standard instruction lines

TEST(MensagensPadrao, CadaValorComSuaLinha) {
    TCvBoleto b;
    b.Banco().SetTipoCobranca(cobBradesco);
    TCvTitulo& t = b.CriarTituloNaLista();
    t.SetVencimento(Dt(2025, 3, 10));
    t.SetValorDocumento(Currency(1234567) + Currency::FromRaw(8900));
    // A title with only a due date and an amount yields no lines; each later line comes from a
    // value that is filled in.
    EXPECT_TRUE(b.MensagensPadrao(t).isEmpty());

    // The dates are assigned after the due date, and the protest line counts the days between the
    // two: the 15th minus the 10th is 5.
    t.DataProtesto = Dt(2025, 3, 15);
    t.DataNegativacao = Dt(2025, 3, 20);
    t.TipoDiasNegativacao = 1;
    // Zero business days is printed as the 1st business day, since the negativation date itself is
    // filled.
    t.DiasDeNegativacao = 0;
    t.ValorAbatimento = Currency(1500);
    t.DataAbatimento = Dt(2025, 3, 1);
    t.ValorDesconto = Currency(10);
    t.DataDesconto = Dt(2025, 3, 5);
    t.ValorDesconto2 = Currency::FromRaw(5000);
    // The discount type selects the wording: 0 is per calendar day and 4 per business day. Neither
    // of these two lines needs a discount date.
    t.TipoDesconto2 = 0;
    t.ValorDesconto3 = Currency(2);
    t.TipoDesconto3 = 4;
    t.ValorMoraJuros = Currency::FromRaw(18000);
    // A date equal to the due date gives "após o vencimento"; a later one is printed as "a partir
    // de", as the next test shows.
    t.DataMoraJuros = Dt(2025, 3, 10);
    // The fine is printed as an amount: 2% of 1,234,567.89 is 24,691.3578, rounded to 24.691,36.
    t.PercentualMulta = Currency(2);
    t.DataLimitePagto = Dt(2025, 4, 9);
    const QStringList esperado = {
        u"Protestar em 5 dias corridos após o vencimento"_s,
        u"Negativar no 1º dia útil após o vencimento"_s,
        u"Conceder abatimento de R$ 1.500,00 para pagamento ate 01/03/2025"_s,
        u"Conceder desconto de R$ 10,00 para pagamento até 05/03/2025"_s,
        u"Conceder desconto de R$ 0,50 por dia de antecipaçao corrido."_s,
        u"Conceder desconto de R$ 2,00 por dia de antecipaçao útil."_s,
        u"Cobrar juros de R$ 1,80 por dia de atraso para pagamento após o vencimento."_s,
        u"Cobrar multa de R$24.691,36 para pagamento após o vencimento."_s,
        u"Não Receber após 30 dias"_s,
    };
    // Comparing the whole list also fixes the order of the lines, not just their presence.
    EXPECT_EQ(b.MensagensPadrao(t), esperado);
}

TEST(MensagensPadrao, Variantes) {
    TCvBoleto b;
    b.Banco().SetTipoCobranca(cobSicred); // accepts mora code "B"
    TCvTitulo& t = b.CriarTituloNaLista();
    t.SetVencimento(Dt(2025, 3, 10));
    t.SetValorDocumento(Currency(200));
    t.DataProtesto = Dt(2025, 3, 13);
    t.TipoDiasProtesto = 1;
    t.DiasDeProtesto = 3;
    t.ValorMoraJuros = Currency(2);
    // The code must be set after the bank, which has to accept it. With "B" the interest value 2
    // is printed as a monthly percentage instead of an amount per day.
    t.SetCodigoMora(u"B"_s);
    t.DataMoraJuros = Dt(2025, 3, 11);
    t.PercentualMulta = Currency(15);
    // With this flag PercentualMulta is an amount in reais, so 15 prints as R$15,00; taken as a
    // percentage of 200 it would be 30,00.
    t.MultaValorFixo = true;
    t.DataMulta = Dt(2025, 3, 12);
    // A limit equal to the due date has its own wording, where a day count would read "após 0
    // dias".
    t.DataLimitePagto = Dt(2025, 3, 10);
    t.ValorDesconto = Currency(20);
    t.TipoDesconto = 2; // percentage of the amount, dated: without a date nothing
    t.ValorDesconto2 = Currency(10);
    t.TipoDesconto2 = 5;
    t.ValorDesconto3 = Currency(1);
    // Type 7 produces no line even though the value is filled, so the expected list has a single
    // discount.
    t.TipoDesconto3 = 7;
    const QStringList esperado = {
        u"Protestar no 3º dia útil após o vencimento"_s,
        u"Conceder desconto de R$ 5,00 por dia de antecipaçao corrido."_s,
        u"Cobrar juros de 2,00% ao mês de atraso para pagamento a partir de 11/03/2025."_s,
        u"Cobrar multa de R$15,00 para pagamento a partir de 12/03/2025."_s,
        u"Não Receber após o Vencimento"_s,
    };
    EXPECT_EQ(b.MensagensPadrao(t), esperado);
}

// The separators are fixed, dot for thousands and comma for cents, whatever the system's locale.
// Ties go away from zero here: 100.0050 prints as 100,01, while SetValorDocumento would take it to
// the even cent, 100.00.
TEST(MensagensPadrao, ValorSemSeparadoresDoSistema) {
    struct C {
        int64_t raw;
        const char* texto;
    } const casos[] = {{0, "0,00"},
                       {50000, "5,00"},
                       {12345678900, "1.234.567,89"},
                       {10000000, "1.000,00"},
                       {-12345678, "-1.234,57"},
                       {9999999999900, "999.999.999,99"},
                       {1000050, "100,01"}};
    for (const C& c : casos)
        EXPECT_EQ(FormataValorBoleto(Currency::FromRaw(c.raw)), QString::fromLatin1(c.texto));
}

} // namespace
