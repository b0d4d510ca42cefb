// The graphic boleto alone (offscreen): the bar code read back from the drawn page for a boleto
// of every bank and for the public pairs of the fixture, the texts of each band, the outputs
// (PDF, HTML, JPEG pages, printer, preview) and the bank logo.
#include "AplicacaoTeste.h"
#include "BoletoTeste.h"
#include "LeituraBarrasBoleto.h"
#include "collection/CvBoletoFCGrafico.h"
#include "platform/core/Exceptions.h"
#include "reports/ModeloPagina.h"
#include "reports/PintorPagina.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The result points into p.Itens, so it lives only as long as that page and its item list stay
// unchanged. When several items share a name the first wins; null means the layout drew no such
// item, which the tests use to prove a box is absent.
const TItemPagina* Item(const TPaginaModelo& p, const QString& nome) {
    for (const TItemPagina& i : p.Itens)
        if (i.Nome == nome) return &i;
    return nullptr;
}

// The marker text keeps two outcomes apart: an item that was never drawn yields "<ausente>", while
// an item drawn with nothing in it yields an empty string. A check against QString() therefore
// proves that the item exists and is blank.
QString TextoItem(const TPaginaModelo& p, const QString& nome) {
    const TItemPagina* i = Item(p, nome);
    return i ? i->Texto : u"<ausente>"_s;
}

// Joins a boleto container and the graphic component the way each test needs them. fc is given the
// address of boleto, so the object has to stay where it was built; boleto is declared first and is
// therefore destroyed after the component that refers to it.
struct Componente {
    TCvBoleto boleto;
    TCvBoletoFCGrafico fc;
    Componente() {
        GaranteAplicacao();
        fc.SetCvBoleto(&boleto);
        // With the preview on, a run goes to the preview handler instead of the printer handler,
        // so tests that print need it off.
        fc.MostrarPreview = false;
        TCvCedente& c = boleto.Cedente();
        c.Nome = u"MATRIZ LTDA"_s;
        c.TipoInscricao = pJuridica;
        // Fourteen bare digits, which the page prints masked as 11.222.333/0001-81.
        c.SetCNPJCPF(u"11222333000181"_s);
    }
    // Draws the title at zero-based index n through a new drawing object on each call, so a change
    // made to fc or to the title after one call shows in the next page. The component's texts are
    // applied before the title is drawn, and the page is returned by value, independent of the
    // drawing object.
    TPaginaModelo Pagina(int n = 0) {
        TCvBoletoFCGraficoFr f(fc);
        AplicarTextosBoleto(fc, f);
        TPaginaModelo p;
        f.DesenhaTitulo(p, boleto.ListadeBoletos(n));
        return p;
    }
};

// One input with its two expected outputs. The fields of d not named in a table row keep their
// defaults, and tests pick rows by position (2 is Caixa, 3 Bradesco, 4 Itau, 6 Sicredi), so a new
// row belongs at the end.
struct CasoBanco {
    const char* nome;
    DadosBoleto d;
    // The 44 digits are bank, currency, check digit, due-date factor, value in cents and a free
    // field of 25. The first row reads 001 9 3 3769 0000013500 and then the free field: 3769 days
    // from 07/10/1997 to 01/02/2008, and 135,00. The factor restarted at 1000 on 22/02/2025, so
    // the rows due on 10/03/2025 carry 1016.
    const char* codigo;
    // The same digits in typing order, with a check digit closing each of the first three fields.
    // In the first row, 0019 and the free field's first five digits 00000 plus digit 9 give
    // 00190.00009; the next two tens of the free field give 01238.798977 and 77700.168188; the
    // general digit 3 and 37690000013500 (factor and value) close the line.
    const char* linha;
};

// One published boleto per bank class (the composition's own cases).
const CasoBanco bancos[] = {
    {"BancoDoBrasil",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "18", .nossoNumero = "9777700168",
      .convenio = "1238798", .vencimento = QDate(2008, 2, 1), .centavos = 13500},
     "00193376900000135000000001238798977770016818", "00190.00009 01238.798977 77700.168188 3 37690000013500"},
    {"Santander",
     {.banco = 33, .agencia = "1234", .carteira = "101", .nossoNumero = "456", .codigoCedente = "1234567",
      .modalidade = "101", .vencimento = QDate(2016, 10, 1), .centavos = 271716},
     "03391693400002717169123456700000000045610101", "03399.12347 56700.000005 00456.101013 1 69340000271716"},
    {"Caixa",
     {.banco = 104, .agencia = "1234", .carteira = "RG", .nossoNumero = "6", .codigoCedente = "123456",
      .vencimento = QDate(2017, 1, 5), .centavos = 50000},
     "10491703000000500001234560000100040000000064", "10491.23456 60000.100044 00000.000646 1 70300000050000"},
    {"Bradesco",
     {.banco = 237, .agencia = "1234", .conta = "123456", .carteira = "02", .nossoNumero = "125",
      .vencimento = QDate(2022, 3, 2), .centavos = 2538772},
     "23799891200025387721234020000000012501234560", "23791.23405 20000.000016 25012.345606 9 89120002538772"},
    {"Itau",
     {.banco = 341, .agencia = "1234", .conta = "56789", .contaDigito = "0", .carteira = "109",
      .nossoNumero = "223350", .vencimento = QDate(2017, 6, 19), .centavos = 60000},
     "34191719500000600001090022335021234567890000", "34191.09008 22335.021238 45678.900007 1 71950000060000"},
    {"Mercantil",
     {.banco = 389, .agencia = "1234", .carteira = "06", .nossoNumero = "123456", .codigoCedente = "987654321",
      .vencimento = QDate(2025, 3, 10), .centavos = 123456},
     "38999101600001234561234220612345629876543212", "38991.23420 20612.345627 98765.432129 9 10160000123456"},
    {"Sicredi",
     {.banco = 748, .agencia = "0156", .agenciaDigito = "05", .carteira = "1", .nossoNumero = "4",
      .codigoCedente = "85305", .modalidade = "1", .vencimento = QDate(2015, 1, 4), .documento = QDate(2019, 1, 1),
      .centavos = 50000},
     "74894629800000500001119200004801560585305103", "74891.11927 00004.801569 05853.051034 4 62980000050000"},
    {"Sicoob",
     {.banco = 756, .agencia = "4277", .carteira = "1", .nossoNumero = "4", .codigoCedente = "0172278",
      .modalidade = "01", .vencimento = QDate(2016, 11, 10), .centavos = 30000},
     "75691697400000300001427701017227800000040001", "75691.42776 01017.227800 00000.400010 1 69740000030000"},
    {"Banrisul",
     {.banco = 41, .agencia = "0340", .carteira = "1", .nossoNumero = "458", .codigoCedente = "1234560",
      .vencimento = QDate(2016, 10, 1), .centavos = 27615},
     "04191693400000276152103401234560000004584090", "04192.10349 01234.560009 00045.840907 1 69340000027615"},
    {"Banestes",
     {.banco = 21, .agencia = "123", .conta = "14542047", .carteira = "1", .nossoNumero = "69240101",
      .modalidade = "2", .vencimento = QDate(2015, 6, 26), .centavos = 127890},
     "02199647100001278906924010100014542047202193", "02196.92407 10100.014546 20472.021938 9 64710000127890"},
    {"HSBC",
     {.banco = 399, .agencia = "1234", .carteira = "CNR", .nossoNumero = "12345678", .codigoCedente = "1122334",
      .vencimento = QDate(2009, 4, 8), .centavos = 295295},
     "39998420100002952951122334000001234567809892", "39991.12232 34000.001239 45678.098927 8 42010000295295"},
    {"Nordeste",
     {.banco = 4, .agencia = "16", .conta = "1193", .contaDigito = "2", .carteira = "21", .nossoNumero = "53",
      .vencimento = QDate(2009, 10, 21), .centavos = 100000},
     "00491439700001000000016000119320000053121000", "00490.01605 00119.320000 00531.210003 1 43970000100000"},
    {"BRB",
     {.banco = 70, .agencia = "082", .conta = "000052", .contaDigito = "8", .carteira = "1", .nossoNumero = "1",
      .modalidade = "2", .vencimento = QDate(2015, 4, 30), .centavos = 1000},
     "07099641400000010000000820000528200000107013", "07090.00087 20000.528206 00001.070135 9 64140000001000"},
    {"Bic",
     {.banco = 320, .agencia = "1234", .conta = "1234567", .carteira = "09", .nossoNumero = "678901",
      .codigoCedente = "345", .modalidade = "X12", .vencimento = QDate(2025, 3, 10), .centavos = 123456},
     "23795101600001234561234091234567890112345670", "23791.23405 91234.567898 01123.456707 5 10160000123456"},
    {"Safra",
     {.banco = 422, .agencia = "1234", .conta = "7654321", .carteira = "02", .nossoNumero = "123456789",
      .vencimento = QDate(2025, 3, 10), .documento = QDate(2024, 12, 1), .centavos = 123456},
     "23795101600001234561234022412345678976543210", "23791.23405 22412.345674 89765.432102 5 10160000123456"},
    {"Ailos",
     {.banco = 85, .agencia = "1", .conta = "1111111", .contaDigito = "9", .carteira = "01", .nossoNumero = "1",
      .vencimento = QDate(2015, 5, 25), .centavos = 100},
     "08593643900000001000000001111111900000000101", "08590.00002 01111.111900 00000.001016 3 64390000000100"},
};

} // namespace

// Runs each row of the table through composition and drawing, then decodes the bars from the drawn
// item instead of asking the title for its code, so an error in the bar geometry shows as well as
// one in the digits.
TEST(BoletoGrafico, CodigoDeBarrasDeCadaBancoLidoDeVoltaDaPagina) {
    for (const CasoBanco& c : bancos) {
        // A new container for each bank, so index 0 is this row's title and nothing set for the
        // previous bank remains.
        Componente k;
        MontaTitulo(k.boleto, c.d);
        const TPaginaModelo p = k.Pagina();
        const TItemPagina* barras = Item(p, u"imgCodigoBarra"_s);
        // Stops the whole test, later banks included, because the lines below dereference the
        // pointer.
        ASSERT_TRUE(barras) << c.nome;
        EXPECT_DOUBLE_EQ(barras->Caixa.width(), 103) << c.nome;
        EXPECT_DOUBLE_EQ(barras->Caixa.height(), 13) << c.nome;
        EXPECT_EQ(decodifica::CodigoDoItem(*barras), QString::fromLatin1(c.codigo)) << c.nome;
        EXPECT_EQ(TextoItem(p, u"txtLinhaDigitavel"_s), QString::fromLatin1(c.linha)) << c.nome;
        // the quiet zones: nothing else is drawn beside the bars
        const QRectF zona = barras->Caixa.adjusted(-ZonaSilenciosaBoleto, 0, ZonaSilenciosaBoleto, 0);
        // The loop goes by reference over the same page that barras points into, which is what
        // lets the address comparison leave out the bar code itself. Only items with text are
        // compared; the zone widens the bar box to the left and right, not upwards or downwards,
        // and boxes that merely touch it do not count as intersecting.
        for (const TItemPagina& i : p.Itens) {
            if (&i != barras && !i.Texto.isEmpty()) {
                EXPECT_FALSE(zona.intersects(i.Caixa)) << c.nome << " " << i.Nome.toStdString();
            }
        }
    }
}

// Works on the bars alone, with no title and no page: each 44-digit code of the fixture is turned
// into rectangles, put in a hand-made item and decoded again.
TEST(BoletoGrafico, ParesPublicosLidosDeVolta) {
    QFile f(QString::fromUtf8(LUMETRA_SOURCE_DIR "/tests/fixtures/boleto/pairs.tsv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QTextStream in(&f);
    // The first line holds the column headings.
    in.readLine();
    int lidos = 0;
    // This test builds no Componente, whose constructor makes this call for the others.
    GaranteAplicacao();
    while (!in.atEnd()) {
        const QStringList c = in.readLine().split(u'\t');
        // The column count is tested first because c[3] would be out of range on a short or empty
        // line. Rows whose fourth column is not 44 characters long are passed over, not reported.
        if (c.size() < 4 || c[3].size() != 44) continue;
        TItemPagina i;
        i.Tipo = TTipoItem::CodigoBarras;
        // The box starts at the origin and is 103 wide, the same span that BarrasCodigoBoleto
        // gives its rectangles.
        i.Caixa = QRectF(0, 0, 103, 13);
        i.Barras = BarrasCodigoBoleto(c[3]);
        EXPECT_EQ(decodifica::CodigoDoItem(i), c[3]);
        ++lidos;
    }
    // Without this floor a fixture with shifted columns would have every row skipped and the test
    // would pass having compared nothing. At least 101 codes must have been read.
    EXPECT_GT(lidos, 100);
}

// The printed symbol keeps the slip standard's proportions: every bar and every space is narrow
// or three times narrow, four narrow elements open it and a wide bar, a narrow space and a narrow
// bar close it, 405 narrow widths in all (22 pairs of 18, start 4, stop 5) over the 103 mm.
TEST(BoletoGrafico, BarrasEstreitasELargasNaRazaoDeTres) {
    const QString codigo = u"00193376900000135000000001238798977770016818"_s;
    const QVector<QRectF> barras = BarrasCodigoBoleto(codigo);
    // Only bars are stored; spaces are the gaps between them. The start has 2 bars, the 22 digit
    // pairs have 5 each (44 * 5 / 2 = 110) and the stop has 2, so 114 in all.
    ASSERT_EQ(barras.size(), 4 / 2 + 44 * 5 / 2 + 2);
    // About 0.2543 mm, which makes a wide element about 0.7630 mm. In each pair both digits have
    // two wide and three narrow elements, 2 * (2 * 3 + 3) = 18 narrow widths.
    const double estreita = 103.0 / 405;
    // Sorts a width into narrow or wide with a tolerance of a millionth, enough for rounding in
    // the running positions. Any other width becomes '?', so a single check on the finished string
    // covers all the elements.
    auto tipo = [&](double largura) {
        if (std::abs(largura - estreita) < 1e-6) return 'n';
        if (std::abs(largura - 3 * estreita) < 1e-6) return 'W';
        return '?';
    };
    QString elementos; // bar, space, bar, ... from the first bar to the last
    // Rebuilds the alternating sequence from 114 bars and the 113 gaps between them, 227 elements:
    // 4 of the start, 22 * 10 of the pairs and 3 of the stop.
    for (qsizetype k = 0; k < barras.size(); ++k) {
        elementos += QChar::fromLatin1(tipo(barras[k].width()));
        // QRectF::right() is the true edge, left plus width, so the subtraction gives the exact
        // gap. The last bar has no neighbour and adds no space.
        if (k + 1 < barras.size()) elementos += QChar::fromLatin1(tipo(barras[k + 1].left() - barras[k].right()));
    }
    // The bars fill the whole width from 0 to 103 with no margin of their own, so the quiet zones
    // have to be kept free outside the item's box.
    EXPECT_DOUBLE_EQ(barras.front().left(), 0);
    EXPECT_NEAR(barras.back().right(), 103, 1e-6);
    EXPECT_FALSE(elementos.contains(u'?')) << elementos.toStdString();
    EXPECT_TRUE(elementos.startsWith(u"nnnn"_s)) << elementos.toStdString();
    EXPECT_TRUE(elementos.endsWith(u"Wnn"_s)) << elementos.toStdString();
    // The first pair "00": bars and spaces both nnWWn, interleaved.
    EXPECT_EQ(elementos.mid(4, 10), u"nnnnWWWWnn"_s);
}

TEST(BoletoGrafico, CodigoInvalidoNuncaEDesenhado) {
    // Each entry breaks one rule, and the first four are small changes to a valid code. In the
    // first, the last digit goes from 8 to 9; its modulo 11 weight is 2, so the weighted sum rises
    // from 800 to 802, the remainder from 8 to 10, and the check digit would have to be 1 where
    // the code says 3.
    const char* const invalidos[] = {
        "00193376900000135000000001238798977770016819", // a digit changed behind the check digit
        "00194376900000135000000001238798977770016818", // check digit 4 instead of 3
        "0019337690000013500000000123879897777001681",  // 43 digits
        "0019337690000013500000000123879897777001681X", // a letter
        "",
    };
    for (const char* c : invalidos) {
        EXPECT_THROW(ValidaCodigoBarrasBoleto(QString::fromLatin1(c)), Exception) << c;
        // The function that makes the bars refuses the code by itself, so a caller that skips the
        // validation still gets no symbol.
        EXPECT_THROW(BarrasCodigoBoleto(QString::fromLatin1(c)), Exception) << c;
    }
    // The unaltered code must pass; otherwise a validator that refused everything would satisfy
    // the loop above.
    EXPECT_NO_THROW(ValidaCodigoBarrasBoleto(u"00193376900000135000000001238798977770016818"_s));
}

// One title is drawn, changed and drawn again. The reference t stays tied to the title in the
// container, so each later k.Pagina() shows the changes made through it.
TEST(BoletoGrafico, TextosDasBandas) {
    Componente k;
    TCvTitulo& t = MontaTitulo(k.boleto, bancos[6].d); // Sicredi: digit 10
    // An empty species makes the page print the default R$.
    t.EspecieMod.clear();
    t.NumeroDocumento = u"123/2"_s;
    t.Sacado.Nome = u"CLIENTE UM"_s;
    t.Sacado.SetCNPJCPF(u"52998224725"_s);
    t.Sacado.Logradouro = u"RUA A"_s;
    t.Sacado.Numero = u"10"_s;
    t.Sacado.Complemento = u"SALA 2"_s;
    t.Sacado.Bairro = u"CENTRO"_s;
    t.Sacado.Cidade = u"CURITIBA"_s;
    t.Sacado.UF = u"PR"_s;
    t.Sacado.CEP = u"80000-000"_s;
    // Zero stands for no processing date, and the page then prints the current day.
    t.DataProcessamento = 0;
    TPaginaModelo p = k.Pagina();
    // Item names end in the number of their band, so the same expectations run over bands 1 and 2.
    for (const QString& banda : {u"1"_s, u"2"_s}) {
        // The bank's own digit is modulo 11: 8 * 2 + 4 * 3 + 7 * 4 = 56, remainder 1, and 11 - 1 =
        // 10, which prints as X.
        EXPECT_EQ(TextoItem(p, u"txtNumeroBanco"_s + banda), u"748-X"_s);
        EXPECT_EQ(TextoItem(p, u"txtEspecie"_s + banda), u"R$"_s);
        EXPECT_EQ(TextoItem(p, u"txtValorDocumento"_s + banda), u"500,00"_s);
        EXPECT_EQ(TextoItem(p, u"txtVencimento"_s + banda), u"04/01/2015"_s);
        EXPECT_EQ(TextoItem(p, u"txtDataProcessamento"_s + banda), QDate::currentDate().toString(u"dd/MM/yyyy"_s));
        EXPECT_EQ(TextoItem(p, u"txtNumeroDocumento"_s + banda), u"123/2"_s);
        EXPECT_EQ(TextoItem(p, u"txtBeneficiario"_s + banda), u"MATRIZ LTDA - CNPJ: 11.222.333/0001-81"_s);
        EXPECT_EQ(TextoItem(p, u"txtNomePagador"_s + banda), u"CLIENTE UM"_s);
        EXPECT_EQ(TextoItem(p, u"txtCPFCNPJPagador"_s + banda), u"529.982.247-25"_s);
        EXPECT_EQ(TextoItem(p, u"txtEnderecoPagador"_s + banda),
                  u"RUA A 10 SALA 2 - CENTRO, CURITIBA / PR - 80000-000"_s);
        // no guarantor: both of its lines blank
        EXPECT_EQ(TextoItem(p, u"txtSacadorAvalista"_s + banda), QString());
        // Comparing with an empty string also requires the item to be on the page, since a missing
        // one would read "<ausente>".
        EXPECT_EQ(TextoItem(p, u"txtEnderecoSacadorAvalista"_s + banda), QString());
        // the designed captions
        EXPECT_EQ(TextoItem(p, u"lblQuantidade"_s + banda), u"Quantidade"_s);
        EXPECT_EQ(TextoItem(p, u"lblDesconto"_s + banda), u"( - ) Desconto / Abatimento"_s);
        // no CIP box outside Bradesco
        EXPECT_FALSE(Item(p, u"txtCIP"_s + banda));
    }
    // The default captions of the two bands differ here, so this pair cannot be checked in the
    // loop.
    EXPECT_EQ(TextoItem(p, u"lblEspecie1"_s), u"Especie"_s);
    EXPECT_EQ(TextoItem(p, u"lblEspecie2"_s), u"Espécie Moeda"_s);
    EXPECT_EQ(TextoItem(p, u"lblAutenticacao2"_s), u"Autenticação Mecânica - Ficha de Compensação"_s);
    EXPECT_EQ(TextoItem(p, u"txtLinhaDigitavel"_s), u"74891.11927 00004.801569 05853.051034 4 62980000050000"_s);
    // the delivery receipt only with its layout
    EXPECT_FALSE(Item(p, u"txtNumeroBanco4"_s));
    // The layout is read when the page is drawn, so the page already in p does not change and has
    // to be drawn again.
    k.fc.LayOut = lPadraoEntrega;
    p = k.Pagina();
    EXPECT_EQ(TextoItem(p, u"txtNumeroBanco4"_s), u"748-X"_s);
    EXPECT_EQ(TextoItem(p, u"txtEspecie3"_s), u"R$"_s);
    EXPECT_EQ(TextoItem(p, u"txtValorDocumento4"_s), u"500,00"_s);

    // a zero value and no due date print blank; a species of the title prints as given
    t.SetValorDocumento(Currency());
    t.SetVencimento(0);
    t.EspecieMod = u"REAL"_s;
    p = k.Pagina();
    EXPECT_EQ(TextoItem(p, u"txtValorDocumento1"_s), QString());
    EXPECT_EQ(TextoItem(p, u"txtVencimento2"_s), QString());
    EXPECT_EQ(TextoItem(p, u"txtEspecie2"_s), u"REAL"_s);
}

// Covers the thousands separator (2538772 cents print as 25.387,72) and the guarantor's two lines
// when they are filled.
TEST(BoletoGrafico, ValorComMilharEPagadorAvalista) {
    Componente k;
    TCvTitulo& t = MontaTitulo(k.boleto, bancos[3].d); // Bradesco 25.387,72
    k.boleto.Banco().CIP = u"000"_s;
    TCvSacadoAvalista& a = t.Sacado.SacadoAvalista;
    a.Nome = u"MATRIZ LTDA"_s;
    a.TipoPessoa = 1;
    // Given here with its punctuation, whereas the beneficiary's document is set as bare digits;
    // both print with one mask, not a doubled one.
    a.SetCNPJCPF(u"11.222.333/0001-81"_s);
    a.Logradouro = u"AV B"_s;
    a.Numero = u"5"_s;
    a.Bairro = u"SUL"_s;
    a.Cidade = u"LONDRINA"_s;
    a.UF = u"PR"_s;
    a.CEP = u"86000-000"_s;
    const TPaginaModelo p = k.Pagina();
    EXPECT_EQ(TextoItem(p, u"txtValorDocumento2"_s), u"25.387,72"_s);
    // The two spaces after "CNPJ:" are part of the expected text, unlike the beneficiary's line,
    // which has one.
    EXPECT_EQ(TextoItem(p, u"txtSacadorAvalista1"_s), u"MATRIZ LTDA - CNPJ:  11.222.333/0001-81"_s);
    // The complement is empty and its separators remain, hence the two spaces between 5 and the
    // dash. With a complement the same place reads "10 SALA 2 - CENTRO".
    EXPECT_EQ(TextoItem(p, u"txtEnderecoSacadorAvalista2"_s), u"AV B 5  - SUL, LONDRINA / PR - 86000-000"_s);
    // Bradesco shows its CIP box
    EXPECT_EQ(TextoItem(p, u"txtCIP1"_s), u"000"_s);
    EXPECT_EQ(TextoItem(p, u"txtCIP2"_s), u"000"_s);
}

// The CIP boxes belong to Bradesco, also when it collects through a SICOOB cooperative.
TEST(BoletoGrafico, CaixasCIPSoDoBradesco) {
    struct Caso {
        TCvTipoCobranca tipo;
        bool cip;
    };
    const Caso casos[] = {{cobBradesco, true}, {cobBradescoSICOOB, true}, {cobBancoob, false},
                          {cobSafraBradesco, false}, {cobNenhum, false}};
    for (const Caso& c : casos) {
        Componente k;
        k.boleto.Banco().SetTipoCobranca(c.tipo);
        // The flag is settled when the drawing object is constructed from the component, so a
        // temporary is enough and no title has to be composed. The type of collection must be set
        // before that.
        EXPECT_EQ(TCvBoletoFCGraficoFr(k.fc).ExibeCIP, c.cip) << int(c.tipo);
    }
}

// The type of registration selects the label, not the length of the number: the same 14 digits
// print as CNPJ for pJuridica and as DOC. for pOutras, with the same mask.
TEST(BoletoGrafico, DocumentoDoBeneficiarioPeloTipoDeInscricao) {
    struct Caso {
        TCvPessoaCedente tipo;
        const char16_t* numero;
        const char16_t* linha;
    };
    const Caso casos[] = {
        {pFisica, u"52998224725", u"FULANO - CPF: 529.982.247-25"},
        {pJuridica, u"11222333000181", u"FULANO - CNPJ: 11.222.333/0001-81"},
        {pOutras, u"11222333000181", u"FULANO - DOC.: 11.222.333/0001-81"},
    };
    for (const Caso& c : casos) {
        Componente k;
        MontaTitulo(k.boleto, bancos[4].d);
        // The beneficiary is filled after MontaTitulo so that the values of this case are the last
        // ones written before the page is drawn.
        k.boleto.Cedente().Nome = u"FULANO"_s;
        k.boleto.Cedente().TipoInscricao = c.tipo;
        k.boleto.Cedente().SetCNPJCPF(QString::fromUtf16(c.numero));
        EXPECT_EQ(TextoItem(k.Pagina(), u"txtBeneficiario1"_s), QString::fromUtf16(c.linha));
    }
}

TEST(BoletoGrafico, OrientacoesDoBancoComSuaBarraSoQuandoHa) {
    Componente k;
    MontaTitulo(k.boleto, bancos[4].d);
    // Counts the ruled lines of a page, each match adding one. The difference between two pages
    // shows whether the instructions brought a rule of their own, without depending on how many
    // lines the layout has.
    const auto linhas = [](const TPaginaModelo& p) {
        int n = 0;
        for (const TItemPagina& i : p.Itens)
            n += i.Tipo == TTipoItem::Linha;
        return n;
    };
    const TPaginaModelo sem = k.Pagina();
    EXPECT_FALSE(Item(sem, u"txtOrientacoesBanco1"_s));
    k.boleto.Banco().SetOrientacoesBanco({u"SAC 0800"_s, u"Ouvidoria 0800"_s});
    const TPaginaModelo com = k.Pagina();
    EXPECT_EQ(TextoItem(com, u"txtOrientacoesBanco1"_s), u"SAC 0800"_s);
    EXPECT_EQ(TextoItem(com, u"txtOrientacoesBanco2"_s), u"Ouvidoria 0800"_s);
    // Two instructions give two text items but a single extra rule: the rule belongs to the block,
    // not to each of its lines.
    EXPECT_EQ(linhas(com), linhas(sem) + 1);
}

// A caption text set in the component replaces the designed one in both bands, also for
// lblEspecie, whose defaults differ between them.
TEST(BoletoGrafico, TextosDaCaixaSubstituemAsLegendas) {
    Componente k;
    MontaTitulo(k.boleto, bancos[2].d);
    k.fc.TextoEspecie = u"Espécie Moeda"_s;
    k.fc.TextoQuantidade = u"Qtde Moeda"_s;
    k.fc.TextoInstrucoes = u"Instruções (Texto de Responsabilidade do Beneficiário)"_s;
    k.fc.TextoDesconto = u"(-) Desconto"_s;
    k.fc.TextoOutrasDeducoes = u"(-) Outras Deduções/Abatimento"_s;
    k.fc.TextoAutenticacao = u"Autenticação Mecânica \u2013 Ficha de Compensação"_s;
    // This family name is resolved to Liberation Mono, and the compacted look comes from a
    // horizontal scale below 1; the size stays at the 16 asked for.
    k.fc.FonteLinhaDigitavel = u"Courier New Compactada"_s;
    k.fc.TamanhoFonteLinhaDigitavel = 16;
    k.fc.LinhaDigitavelNegrito = true;
    const TPaginaModelo p = k.Pagina();
    for (const QString& b : {u"1"_s, u"2"_s}) {
        EXPECT_EQ(TextoItem(p, u"lblEspecie"_s + b), u"Espécie Moeda"_s);
        EXPECT_EQ(TextoItem(p, u"lblQuantidade"_s + b), u"Qtde Moeda"_s);
        EXPECT_EQ(TextoItem(p, u"lblInstrucoes"_s + b), u"Instruções (Texto de Responsabilidade do Beneficiário)"_s);
        EXPECT_EQ(TextoItem(p, u"lblDesconto"_s + b), u"(-) Desconto"_s);
        EXPECT_EQ(TextoItem(p, u"lblOutrasDeducoes"_s + b), u"(-) Outras Deduções/Abatimento"_s);
        EXPECT_EQ(TextoItem(p, u"lblAutenticacao"_s + b), u"Autenticação Mecânica \u2013 Ficha de Compensação"_s);
    }
    const TItemPagina* linha = Item(p, u"txtLinhaDigitavel"_s);
    ASSERT_TRUE(linha);
    EXPECT_EQ(TPintorPagina::FamiliaFonte(linha->Fonte), u"Liberation Mono"_s);
    EXPECT_LT(linha->EscalaHorizontal, 1.0);
    EXPECT_EQ(linha->Tamanho, 16);
    // Estilo is a set of flags, so the bold bit is tested alone and other styles may be present.
    EXPECT_TRUE(linha->Estilo & fsNegrito);
}

// The choice is a static function of the layout alone, so it can be checked without a component.
// Three layouts share LayoutBoleto, while lCarne and lTermica80mm each have their own report.
TEST(BoletoGrafico, RelatorioDoLayout) {
    EXPECT_EQ(TCvBoletoFCGraficoFr::RelatorioDoLayout(lPadrao), u"LayoutBoleto"_s);
    EXPECT_EQ(TCvBoletoFCGraficoFr::RelatorioDoLayout(lPadraoEntrega), u"LayoutBoleto"_s);
    EXPECT_EQ(TCvBoletoFCGraficoFr::RelatorioDoLayout(lCarneA5), u"LayoutBoleto"_s);
    EXPECT_EQ(TCvBoletoFCGraficoFr::RelatorioDoLayout(lCarne), u"BoletoCarne"_s);
    EXPECT_EQ(TCvBoletoFCGraficoFr::RelatorioDoLayout(lTermica80mm), u"LayoutTermica"_s);
}

TEST(BoletoGrafico, DefinirSaidaEPropriedades) {
    Componente k;
    DefinirSaidaBoleto(k.fc, u"Fila1"_s, u"  /tmp/x/boleto.pdf "_s, 3);
    // The output property keeps the name exactly as given, blanks included, while NomeArquivo()
    // returns it trimmed.
    EXPECT_EQ(k.fc.ArquivoSaidaBoleto, u"  /tmp/x/boleto.pdf "_s);
    EXPECT_EQ(k.fc.ImpressoraSaida, u"Fila1"_s);
    EXPECT_EQ(k.fc.PrinterName, u"Fila1"_s);
    EXPECT_EQ(k.fc.NumCopias(), 3);
    EXPECT_EQ(k.fc.NomeArquivo(), u"/tmp/x/boleto.pdf"_s);
    k.fc.SetNumCopias(-2);
    // Negative counts are held at 0, the value that leaves the number of copies to the printer.
    EXPECT_EQ(k.fc.NumCopias(), 0);
    k.fc.SetNomeArquivo(QString());
    // An empty name falls back to a default path ending in "boleto", without extension; the logo
    // folder likewise falls back to one ending in "Logos".
    EXPECT_TRUE(k.fc.NomeArquivo().endsWith(u"/boleto"_s));
    k.fc.SetDirLogo(QString());
    EXPECT_TRUE(k.fc.DirLogo().endsWith(u"/Logos"_s));
}

namespace {

// Three titles of one bank in the container.
void TresTitulos(Componente& k) {
    // The first title comes from the Itau row, number 223350, and the loop adds 223351 and 223352
    // behind it, so indexes 0 to 2 follow the order of the numbers.
    MontaTitulo(k.boleto, bancos[4].d);
    for (const char* n : {"223351", "223352"}) {
        TCvTitulo& t = k.boleto.CriarTituloNaLista();
        t.SetCarteira(u"109"_s);
        t.SetNossoNumero(QString::fromLatin1(n));
        t.SetVencimento(FromQDate(QDate(2017, 6, 19)));
        t.SetValorDocumento(Currency::FromRaw(600000000));
    }
}

// Counts page objects in the raw bytes. The space or ">>" after "/Page" keeps the "/Pages" tree
// node out of the count. It relies on the page dictionaries being written uncompressed and with
// this spacing.
int PaginasPdf(const QByteArray& pdf) {
    return int(pdf.count("/Type /Page ")) + int(pdf.count("/Type /Page>>"));
}

} // namespace

// Runs the same component three times in a row. Filtro stays set between runs, so the order
// matters: the PDF run needs the filter untouched, and each later block sets its own first.
TEST(BoletoGrafico, SaidasPorArquivoEFiltro) {
    QTemporaryDir dir;
    Componente k;
    TresTitulos(k);
    // "X.PDF": a PDF of one page per boleto whatever the case of the extension
    const QString pdf = dir.filePath(u"X.PDF"_s);
    DefinirSaidaBoleto(k.fc, QString(), pdf, 1);
    ImprimirBoletoPersonalizado(k.fc);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_EQ(PaginasPdf(bytes), 3);
    // The title is put together during the run, from the bank's name and the beneficiary's
    // account, so it can only be read afterwards.
    EXPECT_EQ(k.fc.TituloRelatorio, u"Boleto - "_s + k.boleto.Banco().Nome() + u" Ag:1234- Conta:56789-0"_s);

    // "X.pdf" with the HTML filter: HTML under that name
    k.fc.Filtro = fiHTML;
    const QString html = dir.filePath(u"Y.pdf"_s);
    DefinirSaidaBoleto(k.fc, QString(), html, 1);
    ImprimirBoletoPersonalizado(k.fc);
    QFile h(html);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    const QByteArray texto = h.readAll();
    EXPECT_TRUE(texto.startsWith("<!DOCTYPE html>"));
    // The typeable line must appear as one unbroken text in the HTML; this is the first title's
    // line from the Itau row.
    EXPECT_TRUE(texto.contains("34191.09008 22335.021238 45678.900007 1 71950000060000"));

    // JPEG pages: the name without extension + the page in three digits + ".jpeg"
    k.fc.Filtro = fiJPG;
    DefinirSaidaBoleto(k.fc, QString(), dir.filePath(u"Z.pdf"_s), 1);
    ImprimirBoletoPersonalizado(k.fc);
    for (const QString& n : {u"Z000.jpeg"_s, u"Z001.jpeg"_s, u"Z002.jpeg"_s}) {
        // QImage is null both when the file is missing and when it cannot be decoded, so this
        // checks the content as well as the name. Page numbers start at 000.
        QImage img(dir.filePath(n));
        EXPECT_FALSE(img.isNull()) << n.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(u"Z003.jpeg"_s)));
    // With the JPEG filter the given name serves only as a stem: no file is written under it.
    EXPECT_FALSE(QFile::exists(dir.filePath(u"Z.pdf"_s)));
}

TEST(BoletoGrafico, SemArquivoImprimeOuVisualiza) {
    Componente k;
    TresTitulos(k);
    // The print and preview handlers are static, shared by the whole test program, so they are
    // kept here and put back at the end.
    const auto imprime = TCvBoletoFCGrafico::ImprimeDocumentoBoleto;
    const auto visualiza = TCvBoletoFCGrafico::VisualizaBoletos;
    QStringList chamadas;
    // The replacement writes to the local list by reference. It must be gone before this function
    // returns, or a later print would write to a list that no longer exists.
    TCvBoletoFCGrafico::ImprimeDocumentoBoleto = [&](const TDocumentoModelo& d, const QString& fila, int copias,
                                                      const QString& trabalho) {
        chamadas << u"imprime %1 %2 %3 %4"_s.arg(fila).arg(copias).arg(d.Paginas.size()).arg(trabalho);
    };
    TCvBoletoFCGrafico::VisualizaBoletos = [&](const TDocumentoModelo& d, const QString& titulo) {
        chamadas << u"visualiza %1 %2"_s.arg(d.Paginas.size()).arg(titulo);
    };
    DefinirSaidaBoleto(k.fc, u"Fila1"_s, QString(), 2);
    ImprimirBoletoPersonalizado(k.fc);
    // copies 0 keep the printer's own count
    DefinirSaidaBoleto(k.fc, u"Fila2"_s, QString(), 0);
    ImprimirBoletoPersonalizado(k.fc);
    // The preview takes the place of the printer: the queue from the previous run is still set,
    // yet the expected list has no print call for this run.
    k.fc.MostrarPreview = true;
    k.fc.TituloPreview = u"Boletos"_s;
    ImprimirBoletoPersonalizado(k.fc);
    // a name that is no PDF prints as well
    k.fc.MostrarPreview = false;
    DefinirSaidaBoleto(k.fc, u"Fila3"_s, u"/tmp/boleto.txt"_s, 1);
    ImprimirBoletoPersonalizado(k.fc);
    TCvBoletoFCGrafico::ImprimeDocumentoBoleto = imprime;
    TCvBoletoFCGrafico::VisualizaBoletos = visualiza;
    const QString trabalho = u"boleto "_s + k.boleto.Banco().Nome();
    // Comparing the whole list also proves that each run made exactly one call and that the three
    // titles travel as one document of 3 pages.
    EXPECT_EQ(chamadas, (QStringList{u"imprime Fila1 2 3 "_s + trabalho, u"imprime Fila2 0 3 "_s + trabalho,
                                     u"visualiza 3 Boletos"_s, u"imprime Fila3 1 3 "_s + trabalho}));
}

TEST(BoletoGrafico, UmTituloSoQuandoIndiceIndividual) {
    Componente k;
    TresTitulos(k);
    // The index counts from zero, so 1 selects the second of the three titles, and the prepared
    // document has that page alone.
    k.fc.IndiceImprimirIndividual = 1;
    TCvBoletoFCGraficoFr f(k.fc);
    const TDocumentoModelo d = f.Prepara();
    ASSERT_EQ(d.Paginas.size(), 1u);
    EXPECT_EQ(TextoItem(d.Paginas[0], u"txtNossoNumero1"_s), k.boleto.Banco().TextoNossoNumero(k.boleto.ListadeBoletos(1)));
}

// Follows the order of the logo sources: an installed handler decides, even when it supplies
// nothing, and the bank's file is tried only when there is no handler.
TEST(BoletoGrafico, LogoPresenteAusenteEPorArquivo) {
    QTemporaryDir dir;
    QImage logo(120, 30, QImage::Format_RGB32);
    logo.fill(Qt::red);
    Componente k;
    MontaTitulo(k.boleto, bancos[4].d);
    int pedidos = 0;
    k.fc.OnObterLogo = [&](QObject*, QImage& img, int banco) {
        ++pedidos;
        EXPECT_EQ(banco, 341);
        img = logo;
    };
    TPaginaModelo p = k.Pagina();
    ASSERT_TRUE(Item(p, u"imgBanco1"_s));
    ASSERT_TRUE(Item(p, u"imgBanco2"_s));
    EXPECT_EQ(Item(p, u"imgBanco1"_s)->Imagem.size(), logo.size());
    // a handler that gives nothing: no logo, and no file looked for even when one exists
    ASSERT_TRUE(logo.save(dir.filePath(u"341.png"_s)));
    // The folder is set while the file already exists, so the missing logo that follows can only
    // be due to the handler having the last word.
    k.fc.SetDirLogo(dir.path());
    k.fc.OnObterLogo = [](QObject*, QImage&, int) {};
    p = k.Pagina();
    EXPECT_FALSE(Item(p, u"imgBanco1"_s));
    // without a handler the bank's file in DirLogo
    k.fc.OnObterLogo = nullptr;
    p = k.Pagina();
    ASSERT_TRUE(Item(p, u"imgBanco1"_s));
    EXPECT_EQ(Item(p, u"imgBanco1"_s)->Imagem.size(), logo.size());
    QFile::remove(dir.filePath(u"341.png"_s));
    // The file is looked for again for each page drawn this way; once it is deleted no earlier
    // picture remains.
    p = k.Pagina();
    EXPECT_FALSE(Item(p, u"imgBanco1"_s));
}

TEST(BoletoGrafico, MilPaginasNaoSaoMilLogosMaiores) {
    QTemporaryDir dir;
    QImage logo(200, 60, QImage::Format_RGB32);
    // Each pixel gets a varied colour so that the picture compresses badly. A plain logo would
    // shrink to very little, and a copy on every page could pass under the size limit.
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            logo.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + y * 53) % 256));
    // Produces the same thousand boletos with or without the picture and returns the file's size,
    // so that subtracting the two sizes leaves only what the logo costs.
    const auto gera = [&](bool comLogo, const QString& nome) {
        Componente k;
        MontaTitulo(k.boleto, bancos[4].d);
        // Starts at 1 because MontaTitulo has already made the first title: 999 more give 1000,
        // numbered 223350 to 224349.
        for (int i = 1; i < 1000; ++i) {
            TCvTitulo& t = k.boleto.CriarTituloNaLista();
            t.SetCarteira(u"109"_s);
            t.SetNossoNumero(QString::number(223350 + i));
            t.SetVencimento(FromQDate(QDate(2017, 6, 19)));
            t.SetValorDocumento(Currency::FromRaw(600000000));
        }
        // The handler is installed in both runs and merely gives nothing in one of them; with no
        // handler the component would look for a file instead.
        k.fc.OnObterLogo = [&](QObject*, QImage& img, int) {
            if (comLogo) img = logo;
        };
        DefinirSaidaBoleto(k.fc, QString(), dir.filePath(nome), 1);
        ImprimirBoletoPersonalizado(k.fc);
        return QFileInfo(dir.filePath(nome)).size();
    };
    const qint64 sem = gera(false, u"sem.pdf"_s), com = gera(true, u"com.pdf"_s);
    // one picture object for the whole file: its pixels (200 x 60 RGB, compressed) once, plus a
    // few bytes of reference per page
    const qint64 umaImagem = 200 * 60 * 3;
    // The limit is 36000 + 64000 = 100000 bytes. A separate copy for each of the 1000 pages would
    // have to fit in about 100 bytes to stay under it.
    EXPECT_LT(com - sem, umaImagem + 1000 * 64) << sem << " " << com;
}

TEST(BoletoGrafico, PaginaDeCadaLayoutEmPng) {
    Componente k;
    TCvTitulo& t = MontaTitulo(k.boleto, bancos[4].d);
    t.NumeroDocumento = u"123/2"_s;
    t.Sacado.Nome = u"CLIENTE UM LTDA"_s;
    t.LinhasMensagem = {u"Não receber após o vencimento"_s};
    k.boleto.Cedente().Logradouro = u"RUA DAS FLORES"_s;
    k.boleto.Cedente().NumeroRes = u"100"_s;
    // The name goes with the layout because it becomes part of the file name. The pictures stay in
    // the build folder after the test, as boleto-lPadrao.png and boleto-lPadraoEntrega.png.
    for (const auto& [layout, nome] : {std::pair{lPadrao, u"lPadrao"_s}, std::pair{lPadraoEntrega, u"lPadraoEntrega"_s}}) {
        k.fc.LayOut = layout;
        const QImage img = ImagemPagina(k.Pagina(), 100);
        // Only the writing of the file is checked, and saving a null image fails, so a page that
        // could not be rendered is noticed here.
        EXPECT_TRUE(img.save(QDir(QStringLiteral(LUMETRA_BINARY_DIR)).filePath(u"boleto-"_s + nome + u".png"_s)));
    }
}
