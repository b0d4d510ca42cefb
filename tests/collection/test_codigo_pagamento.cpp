// Reading suppliers' payment codes: check digits, splitting, messages and the due date of the factor.
#include "collection/CodigoPagamento.h"
#include "platform/core/Exceptions.h"
#include "tests/support/ImpressaoTextos.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <ostream>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_codigo_pagamento {

using namespace Qt::StringLiterals;

namespace {

// Takes year, month, day, while the dates written out in the comments are mostly day first.
TDateTime Dt(int y, int m, int d) {
    return EncodeDate(y, m, d);
}

// Captures the messages shown while a test runs.
class Mensagens {
public:
    // The setter returns the handler that was active, kept so the destructor can put it back. The
    // lambda holds this object's address, so the object has to stay where it was built while its
    // handler is installed.
    Mensagens() {
        anterior_ = DefineExibicaoMensagemCodigoPagamento([this](const QString& m) { lista << m; });
    }
    // Runs before lista is destroyed, so the handler is gone while the list it appends to still
    // exists. Objects that overlap must end in reverse order of creation, otherwise an older
    // handler would be restored over a live one.
    ~Mensagens() { DefineExibicaoMensagemCodigoPagamento(anterior_); }
    QStringList lista;

private:
    TExibeMensagemCodigoPagamento anterior_;
};

// The six output parts of the decoders, as text so that leading zeros survive. A new object starts
// with empty strings; the failure tests rely on this to see that a refused code has filled in
// nothing.
struct Partes {
    QString banco, moeda, dv, fator, valor, campoLivre;
};

// Spreads Partes over the six output arguments, whose order must match the decoder's: all are
// strings, so a swap would compile. Messages are on by default, because most tests check their
// text.
bool DecodificaBarras(const QString& codigo, Partes& p, bool exibir = true) {
    return DecodificaCodigoBarras(codigo, p.banco, p.moeda, p.dv, p.fator, p.valor, p.campoLivre, exibir);
}
bool DecodificaLinha(const QString& codigo, Partes& p, bool exibir = true) {
    return DecodificaLinhaDigitavel(codigo, p.banco, p.moeda, p.dv, p.fator, p.valor, p.campoLivre, exibir);
}

// 44 digits, split as bank 237, currency 9, general digit 9, factor 8912, value 0002538772 and the
// 25-digit free field 1234020000000012501234560.
const QString codigoReal = u"23799891200025387721234020000000012501234560"_s;
// The same boleto as 47 digits. The first field has 237, 9, the first five digits of the free
// field and a check digit; the next two have ten digits of the free field each, plus a check
// digit. Then come the general digit 9 and, joined, factor and value. Both constants must describe
// the same boleto, since the decoding tests expect equal parts from them.
const QString linhaReal = u"23791.23405 20000.000016 25012.345606 9 89120002538772"_s;

// Weights 2 and 1 alternate from the right, and a product above 9 counts as the sum of its digits.
// For 637: 7*2=14 gives 5, 3*1 gives 3, 6*2=12 gives 3; the sum is 11 and 9 brings it to 20. A sum
// already at a multiple of ten, such as 10 for 123, gives 0, and so does the empty string.
TEST(Modulo10, Digitos) {
    struct C {
        const char* numero;
        int digito;
    } const casos[] = {{"637", 9}, {"123", 0},       {"0", 0}, {"1", 8},  {"9", 1},
                       {"5", 9},   {"237912340", 5}, {"", 0},  {"19", 0}, {"18", 2}};
    for (const C& c : casos)
        EXPECT_EQ(CalculaDigitoModulo10(QString::fromLatin1(c.numero)), c.digito) << c.numero;
}

TEST(CodigoBarras, DigitoGeral) {
    // Weights 2 to 9 repeat from the right, leaving out the general digit itself. Here the sum is
    // 651, which leaves 2 when divided by 11, and 11 - 2 is the 9 in the fifth position.
    EXPECT_TRUE(VerificaDigitoCodigoBarras(codigoReal));
    // Its digit is 9, a remainder no other sum shares: any changed digit is caught.
    for (int i = 0; i < 44; ++i) {
        // Index 4 is the general digit, which takes no part in the sum.
        if (i == 4) continue;
        QString alterado = codigoReal;
        // Moves the digit up by one, with 9 turning into 0. The sum then changes by the weight
        // times 1 or -9; with weights from 2 to 9 that is never a multiple of 11, so the remainder
        // always changes.
        alterado[i] = QChar('0' + (alterado[i].unicode() - '0' + 1) % 10);
        EXPECT_FALSE(VerificaDigitoCodigoBarras(alterado)) << i;
    }
    // Remainders that lead to 10 or 11 carry 1.
    EXPECT_TRUE(VerificaDigitoCodigoBarras(
        u"00001000000000000000000000000000000000000000"_s)); // sum 0: 11
    // The last digit has weight 2, so the sum is 6*2=12, the remainder 1 and the result 10, which
    // is written as 1.
    EXPECT_TRUE(VerificaDigitoCodigoBarras(
        u"00001000000000000000000000000000000000000006"_s)); // sum 12: 10
    // Same sum of 12, but with 0 in the general digit's place: 10 must be carried as 1, so 0 is
    // refused. The next line does the same for a sum of 0.
    EXPECT_FALSE(VerificaDigitoCodigoBarras(u"00000000000000000000000000000000000000000006"_s));
    EXPECT_FALSE(VerificaDigitoCodigoBarras(u"00000000000000000000000000000000000000000000"_s));
    // A code one digit short gives false, not an exception or a read past its end.
    EXPECT_FALSE(VerificaDigitoCodigoBarras(codigoReal.left(43)));
}

TEST(CodigoBarras, BrancoValeZeroOutroCaractereEErroDeConversao) {
    // The blank at index 41 counts as 0, so the sum stays 0 and the general digit 1 is still
    // right.
    EXPECT_TRUE(VerificaDigitoCodigoBarras(u"00001000000000000000000000000000000000000 00"_s));
    QString comLetra = codigoReal;
    comLetra[20] = QLatin1Char('A');
    // This check throws on a letter when called directly. The decoders have to turn the same input
    // into false and a message, as TextoQualquerDaFalsoComMensagemSemExcecao requires.
    EXPECT_THROW(VerificaDigitoCodigoBarras(comLetra), EConvertError);
}

TEST(CodigoBarras, Decodifica) {
    Mensagens m;
    Partes p;
    ASSERT_TRUE(DecodificaBarras(codigoReal, p));
    EXPECT_EQ(p.banco, u"237"_s);
    EXPECT_EQ(p.moeda, u"9"_s);
    EXPECT_EQ(p.dv, u"9"_s);
    EXPECT_EQ(p.fator, u"8912"_s);
    EXPECT_EQ(p.valor, u"0002538772"_s);
    EXPECT_EQ(p.campoLivre, u"1234020000000012501234560"_s);
    EXPECT_TRUE(m.lista.isEmpty());
}

TEST(CodigoBarras, MensagensDeErro) {
    Mensagens m;
    Partes p;
    EXPECT_FALSE(DecodificaBarras(u"2379"_s, p));
    QString errado = codigoReal;
    // Replaces the general digit 9 by 8 and leaves the length at 44, so the length check passes
    // and the digit check refuses the code.
    errado[4] = QLatin1Char('8');
    EXPECT_FALSE(DecodificaBarras(errado, p));
    EXPECT_TRUE(p.banco.isEmpty() && p.valor.isEmpty() && p.campoLivre.isEmpty());
    EXPECT_FALSE(DecodificaBarras(errado, p, false)); // no message without ExibirMensagem
    // Two messages for three refused calls: the silent one adds nothing. Each message ends with
    // the code as it was given, after a line break.
    EXPECT_EQ(m.lista, QStringList({u"Código de Barras não possui 44 posições:\r\n2379"_s,
                                    u"Dígito não confere no código de barras:\r\n"_s + errado}));
}

// A collection slip of utilities or taxes (first digit 8) is no bank boleto: refused with a message
// that says so, as a bar code and as its 48-digit typeable line, whether or not its digits happen
// to pass the boleto's check (the second code does: it would have been read as bank "800").
TEST(CodigoPagamento, CodigoDeArrecadacaoRecusado) {
    const QString mensagem = u"Código de arrecadação (concessionárias e tributos): não é um boleto bancário."_s;
    const QString energia = u"83600000001234500482026121500000000000012345"_s;
    // Read as a boleto, this code is consistent: the weighted sum is 302, the remainder 5, and 11
    // - 5 is the 6 in the fifth position. A digit check alone would accept it, so the leading 8
    // has to be tested separately.
    const QString passaNoDigito = u"80096739500000400000000000000000000000000011"_s;
    // The digits of energia cut into four blocks of 11, each followed by its own check digit,
    // which makes 48.
    const QString linha = u"83600000001-5 23450048202-6 61215000000-0 00000012345-5"_s;
    Mensagens m;
    Partes p;
    EXPECT_FALSE(DecodificaBarras(energia, p));
    EXPECT_FALSE(DecodificaBarras(passaNoDigito, p));
    EXPECT_TRUE(p.banco.isEmpty() && p.fator.isEmpty() && p.valor.isEmpty());
    EXPECT_FALSE(DecodificaLinha(linha, p));
    // Goes through the general entry point with messages off, so the list below holds three
    // messages for four refusals.
    EXPECT_FALSE(DecodificaCodigoPagamento(linha, false, p.banco, p.moeda, p.dv, p.fator, p.valor, p.campoLivre,
                                           false));
    // The line has 48 digits, not 47, yet it gets the collection message and not the one about
    // length, so the leading 8 must be recognised before the length is refused.
    EXPECT_EQ(m.lista, QStringList({mensagem + u"\r\n"_s + energia, mensagem + u"\r\n"_s + passaNoDigito,
                                    mensagem + u"\r\n"_s + linha}));
    // the bank boleto it was made from (its first digit and general digit changed) still reads, due
    // 05/01/2018 seen from the end of 2026
    ASSERT_TRUE(DecodificaBarras(u"00193739500000400000000000000000000000000011"_s, p));
    EXPECT_EQ(DataVencimentoPorFator(uint16_t(p.fator.toInt()), Dt(2026, 12, 16)), Dt(2018, 1, 5));
}

// The message depends on the kind of code. A bar code of 44 characters with a non-digit fails as a
// wrong check digit, and a shorter one fails on length even if it has a letter too. In a typeable
// line, a letter leads to the message about 47 positions.
TEST(CodigoPagamento, TextoQualquerDaFalsoComMensagemSemExcecao) {
    // A letter, a sign or a digit of another script where the code has a digit.
    struct C {
        bool codigoDeBarras;
        // UTF-16, because one case ends in Arabic-Indic digits. They are digits to Unicode but not
        // to a payment code, and Latin-1 could not hold them.
        const char16_t* texto;
        const char16_t* mensagem;
    } const casos[] = {
        {true, u"0019X376900000135000000001238798977770016818", u"Dígito não confere no código de barras:"},
        {true, u"2379989120002538772123402000000001250123456A", u"Dígito não confere no código de barras:"},
        {true, u"23799x91200025387721234020000000012501234560", u"Dígito não confere no código de barras:"},
        {true, u"2379989120002538772-234020000000012501234560", u"Dígito não confere no código de barras:"},
        {true, u"237998912000253877212340200000000125012345\u0663\u0660",
         u"Dígito não confere no código de barras:"},
        {true, u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQR", u"Dígito não confere no código de barras:"},
        {true, u"", u"Código de Barras não possui 44 posições:"},
        {true, u"0019X3769", u"Código de Barras não possui 44 posições:"},
        {false, u"0019X.00009 01238.798977 77700.168188 3 37690000013500",
         u"Código Digitável não possui 47 posições:"},
        {false, u"23791.23405 20000.000016 25012.34560A 9 89120002538772",
         u"Código Digitável não possui 47 posições:"},
        {false, u"ABCDE.FGHIJ KLMNO.PQRSTU VWXYZ.ABCDEF G HIJKLMNOPQRSTU",
         u"Código Digitável não possui 47 posições:"},
        {false, u"", u"Código Digitável não possui 47 posições:"},
    };
    for (const C& c : casos) {
        const QString texto = QString::fromUtf16(c.texto);
        SCOPED_TRACE(texto.toStdString());
        Mensagens m;
        Partes p;
        // Starts as true so that a call that throws, or returns true, also fails the EXPECT_FALSE
        // below.
        bool ok = true;
        EXPECT_NO_THROW(ok = DecodificaCodigoPagamento(texto, c.codigoDeBarras, p.banco, p.moeda, p.dv,
                                                       p.fator, p.valor, p.campoLivre, true));
        EXPECT_FALSE(ok);
        EXPECT_TRUE(p.banco.isEmpty() && p.valor.isEmpty() && p.campoLivre.isEmpty());
        EXPECT_EQ(m.lista, QStringList({QString::fromUtf16(c.mensagem) + u"\r\n"_s + texto}));
    }
}

TEST(LinhaDigitavel, ComPontosEBrancos) {
    Mensagens m;
    Partes p;
    ASSERT_TRUE(DecodificaLinha(linhaReal, p));
    EXPECT_EQ(p.banco, u"237"_s);
    EXPECT_EQ(p.moeda, u"9"_s);
    EXPECT_EQ(p.dv, u"9"_s);
    EXPECT_EQ(p.fator, u"8912"_s);
    EXPECT_EQ(p.valor, u"0002538772"_s);
    EXPECT_EQ(p.campoLivre, u"1234020000000012501234560"_s);
    Partes q;
    // The same line without dots and blanks must give the same free field. The second argument
    // tells the decoder which form it gets: false for the typeable line, true for the bar code
    // further down.
    ASSERT_TRUE(DecodificaCodigoPagamento(u"23791234052000000001625012345606989120002538772"_s,
                                          false, q.banco, q.moeda, q.dv, q.fator, q.valor, q.campoLivre,
                                          true));
    EXPECT_EQ(q.campoLivre, p.campoLivre);
    ASSERT_TRUE(DecodificaCodigoPagamento(codigoReal, true, q.banco, q.moeda, q.dv, q.fator, q.valor,
                                          q.campoLivre, true));
    EXPECT_EQ(q.campoLivre, p.campoLivre);
    EXPECT_TRUE(m.lista.isEmpty());
}

// The bad lines change only a field's own check digit, such as 5 to 6 at the end of the first
// field. Those digits are not part of the bar code, so the general digit 9 still holds and the
// refusal can come only from the field checks.
TEST(LinhaDigitavel, Blocos) {
    struct C {
        const char* linha;
        bool b1, b2, b3;
        const char* blocos;
    } const casos[] = {
        {"23791.23405 20000.000016 25012.345606 9 89120002538772", true, true, true, nullptr},
        {"23791.23406 20000.000016 25012.345606 9 89120002538772", false, true, true, "Bloco1 "},
        {"23791.23405 20000.000017 25012.345606 9 89120002538772", true, false, true, "Bloco2 "},
        {"23791.23405 20000.000016 25012.345605 9 89120002538772", true, true, false, "Bloco3 "},
        {"23791.23406 20000.000016 25012.345605 9 89120002538772", false, true, false, "Bloco1 Bloco3 "},
    };
    for (const C& c : casos) {
        // The three flags are outputs, set independently: an error in the first field must not
        // stop the other two from being checked, as the last case shows with fields 1 and 3 wrong.
        bool b1 = false, b2 = false, b3 = false;
        VerificaDigitosLinhaDigitavel(QString::fromLatin1(c.linha), b1, b2, b3);
        EXPECT_EQ(b1, c.b1) << c.linha;
        EXPECT_EQ(b2, c.b2) << c.linha;
        EXPECT_EQ(b3, c.b3) << c.linha;
        Mensagens m;
        Partes p;
        EXPECT_EQ(DecodificaLinha(QString::fromLatin1(c.linha), p), c.blocos == nullptr);
        if (c.blocos) {
            // The expected text is exact: a lone carriage return comes before the block names, and
            // each name keeps its trailing blank, also the last one.
            EXPECT_EQ(m.lista, QStringList({u"Dígito(s) do Código Digitável:\r\n"_s +
                                            QString::fromLatin1(c.linha) +
                                            u"\r\nnão confere(m) no(s) bloco(s):\r"_s +
                                            QString::fromLatin1(c.blocos)}));
            EXPECT_TRUE(p.campoLivre.isEmpty());
        }
    }
}

TEST(LinhaDigitavel, TamanhoEDigitoGeral) {
    Mensagens m;
    Partes p;
    // Only the first two fields, 21 digits.
    EXPECT_FALSE(DecodificaLinha(u"23791.23405 20000.000016"_s, p));
    // Field digits right, general digit (position 33) wrong.
    const QString geralErrado = u"23791.23405 20000.000016 25012.345606 8 89120002538772"_s;
    // Fields are right, so this reaches the check of the general digit, which has its own message.
    // The parts must still be empty afterwards: they may be handed out only once this last check
    // has passed.
    EXPECT_FALSE(DecodificaLinha(geralErrado, p));
    EXPECT_TRUE(p.banco.isEmpty() && p.moeda.isEmpty() && p.dv.isEmpty() && p.fator.isEmpty() &&
                p.valor.isEmpty() && p.campoLivre.isEmpty());
    EXPECT_EQ(
        m.lista,
        QStringList({u"Código Digitável não possui 47 posições:\r\n23791.23405 20000.000016"_s,
                     u"Dígito do código de barras não confere em:\r\n"_s + geralErrado}));
}

// A factor counts days from 07/10/1997, and after 9999 it goes back to 1000, so the same factor
// returns every 9,000 days. The reference date decides which turn is meant: 9999 is 21/02/2025 and
// 1000, seen from January 2025, is the day after. For 7163 seen from 16/12/2026 the candidates lie
// 3,499 days back and 5,501 ahead; neither is in the window, so the nearer one, in 2017, is taken.
TEST(Fator, DataDeVencimento) {
    struct C {
        int fator;
        TDateTime referencia, data;
    } const casos[] = {
        {1000, Dt(2001, 1, 1), Dt(2000, 7, 3)},
        {0, Dt(2001, 1, 1), Dt(1997, 10, 7)},
        {9999, Dt(2025, 1, 1), Dt(2025, 2, 21)},
        {1000, Dt(2025, 1, 1), Dt(2025, 2, 22)}, // not 03/07/2000: the factor rolled over
        {1001, Dt(2026, 12, 14), Dt(2025, 2, 23)},
        {8912, Dt(2026, 12, 14), Dt(2022, 3, 2)},
        {2000, Dt(2026, 12, 14), Dt(2027, 11, 19)},
        // both dates of the factor outside the window (2017-05-18 or 2042-01-07, 2018-01-22 or
        // 2042-09-13): the one nearest the reference, a boleto due years ago
        {7163, Dt(2026, 12, 16), Dt(2017, 5, 18)},
        {7412, Dt(2026, 12, 16), Dt(2018, 1, 22)},
        {7395, Dt(2026, 12, 16), Dt(2018, 1, 5)},
    };
    for (const C& c : casos)
        EXPECT_EQ(DataVencimentoPorFator(uint16_t(c.fator), c.referencia), c.data) << c.fator;
    // Seen from today, a factor is never read as a date 3,000 days or more in the past.
    EXPECT_GE(DataVencimentoPorFator(1000), Date() - 3000);
}

// Every real pair decodes, as bar code and as line, to the same parts; the factor gives the due
// date seen from mid-2012 and from the end of 2026.
const std::map<int, std::pair<TDateTime, TDateTime>>& DatasPorFator() {
    struct F {
        int fator;
        TDateTime em2012, em2026;
    };
    static const F fatores[] = {
        {1001, Dt(2025, 2, 23), Dt(2025, 2, 23)},  {2523, Dt(2004, 9, 3), Dt(2029, 4, 25)},
        {2525, Dt(2004, 9, 5), Dt(2029, 4, 27)},   {2548, Dt(2004, 9, 28), Dt(2029, 5, 20)},
        {3769, Dt(2008, 2, 1), Dt(2032, 9, 22)},   {3770, Dt(2008, 2, 2), Dt(2032, 9, 23)},
        {3771, Dt(2008, 2, 3), Dt(2032, 9, 24)},   {4201, Dt(2009, 4, 8), Dt(2033, 11, 28)},
        {4223, Dt(2009, 4, 30), Dt(2033, 12, 20)}, {4329, Dt(2009, 8, 14), Dt(2034, 4, 5)},
        {4397, Dt(2009, 10, 21), Dt(2034, 6, 12)}, {5115, Dt(2011, 10, 9), Dt(2036, 5, 30)},
        {5222, Dt(2012, 1, 24), Dt(2036, 9, 14)},  {5450, Dt(2012, 9, 8), Dt(2037, 4, 30)},
        {5452, Dt(2012, 9, 10), Dt(2037, 5, 2)},   {5834, Dt(2013, 9, 27), Dt(2038, 5, 19)},
        {5888, Dt(2013, 11, 20), Dt(2038, 7, 12)}, {6298, Dt(2015, 1, 4), Dt(2039, 8, 26)},
        {6414, Dt(2015, 4, 30), Dt(2039, 12, 20)}, {6439, Dt(2015, 5, 25), Dt(2040, 1, 14)},
        {6471, Dt(2015, 6, 26), Dt(2040, 2, 15)},  {6708, Dt(2016, 2, 18), Dt(2040, 10, 9)},
        {6749, Dt(2016, 3, 30), Dt(2040, 11, 19)}, {6846, Dt(2016, 7, 5), Dt(2041, 2, 24)},
        {6866, Dt(2016, 7, 25), Dt(2041, 3, 16)},  {6869, Dt(2016, 7, 28), Dt(2041, 3, 19)},
        {6873, Dt(2016, 8, 1), Dt(2041, 3, 23)},   {6889, Dt(2016, 8, 17), Dt(2041, 4, 8)},
        {6894, Dt(2016, 8, 22), Dt(2041, 4, 13)},  {6898, Dt(2016, 8, 26), Dt(2041, 4, 17)},
        {6904, Dt(2016, 9, 1), Dt(2041, 4, 23)},   {6905, Dt(2016, 9, 2), Dt(2041, 4, 24)},
        {6918, Dt(2016, 9, 15), Dt(2041, 5, 7)},   {6929, Dt(2016, 9, 26), Dt(2041, 5, 18)},
        {6934, Dt(2016, 10, 1), Dt(2041, 5, 23)},  {6935, Dt(2016, 10, 2), Dt(2041, 5, 24)},
        {6947, Dt(2016, 10, 14), Dt(2041, 6, 5)},  {6959, Dt(2016, 10, 26), Dt(2041, 6, 17)},
        {6974, Dt(2016, 11, 10), Dt(2041, 7, 2)},  {6991, Dt(2016, 11, 27), Dt(2041, 7, 19)},
        {7002, Dt(2016, 12, 8), Dt(2041, 7, 30)},  {7022, Dt(2016, 12, 28), Dt(2041, 8, 19)},
        {7026, Dt(2017, 1, 1), Dt(2041, 8, 23)},   {7030, Dt(2017, 1, 5), Dt(2041, 8, 27)},
        {7037, Dt(2017, 1, 12), Dt(2041, 9, 3)},   {7042, Dt(2017, 1, 17), Dt(2041, 9, 8)},
        {7052, Dt(2017, 1, 27), Dt(2041, 9, 18)},  {7063, Dt(2017, 2, 7), Dt(2041, 9, 29)},
        {7095, Dt(2017, 3, 11), Dt(2041, 10, 31)}, {7103, Dt(2017, 3, 19), Dt(2041, 11, 8)},
        {7111, Dt(2017, 3, 27), Dt(2041, 11, 16)}, {7115, Dt(2017, 3, 31), Dt(2041, 11, 20)},
        {7130, Dt(2017, 4, 15), Dt(2041, 12, 5)},  {7142, Dt(2017, 4, 27), Dt(2041, 12, 17)},
        {7169, Dt(2017, 5, 24), Dt(2017, 5, 24)},  {7195, Dt(2017, 6, 19), Dt(2017, 6, 19)},
        {7225, Dt(2017, 7, 19), Dt(2017, 7, 19)},  {7256, Dt(2017, 8, 19), Dt(2017, 8, 19)},
        {7287, Dt(2017, 9, 19), Dt(2017, 9, 19)},  {7295, Dt(2017, 9, 27), Dt(2017, 9, 27)},
        {7317, Dt(2017, 10, 19), Dt(2017, 10, 19)}, {7384, Dt(2017, 12, 25), Dt(2017, 12, 25)},
        {7391, Dt(2018, 1, 1), Dt(2018, 1, 1)},   {7392, Dt(2018, 1, 2), Dt(2018, 1, 2)},
        {7395, Dt(2018, 1, 5), Dt(2018, 1, 5)},   {7407, Dt(2018, 1, 17), Dt(2018, 1, 17)},
        {7814, Dt(2019, 2, 28), Dt(2019, 2, 28)},  {7824, Dt(2019, 3, 10), Dt(2019, 3, 10)},
        {7870, Dt(2019, 4, 25), Dt(2019, 4, 25)},  {7877, Dt(2019, 5, 2), Dt(2019, 5, 2)},
        {7905, Dt(2019, 5, 30), Dt(2019, 5, 30)},  {8108, Dt(2019, 12, 19), Dt(2019, 12, 19)},
        {8139, Dt(2020, 1, 19), Dt(2020, 1, 19)},  {8170, Dt(2020, 2, 19), Dt(2020, 2, 19)},
        {8884, Dt(2022, 2, 2), Dt(2022, 2, 2)},    {8891, Dt(2022, 2, 9), Dt(2022, 2, 9)},
        {8898, Dt(2022, 2, 16), Dt(2022, 2, 16)},  {8905, Dt(2022, 2, 23), Dt(2022, 2, 23)},
        {8912, Dt(2022, 3, 2), Dt(2022, 3, 2)},    {8924, Dt(2022, 3, 14), Dt(2022, 3, 14)},
        {8999, Dt(2022, 5, 28), Dt(2022, 5, 28)},  {9212, Dt(2022, 12, 27), Dt(2022, 12, 27)},
    };
    // Built once, on the first call. The lambda needs no capture because fatores is static too. If
    // a factor were listed twice, the later row would win.
    static const std::map<int, std::pair<TDateTime, TDateTime>> mapa = [] {
        std::map<int, std::pair<TDateTime, TDateTime>> m;
        for (const F& f : fatores)
            m[f.fator] = {f.em2012, f.em2026};
        return m;
    }();
    return mapa;
}

// Each row of the fixture gives the bank in column 0, the bar code in column 3 and the typeable
// line in column 4. Both forms are decoded and compared part by part, then the factor is looked up
// in DatasPorFator.
TEST(ParesReais, DecodificamComValorEVencimento) {
    // The macro must be a string literal, since it is joined to the path at compile time.
    QFile f(QString::fromUtf8(LUMETRA_SOURCE_DIR "/tests/fixtures/boleto/pairs.tsv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Skips the header row.
    f.readLine();
    int lidos = 0;
    Mensagens m;
    while (!f.atEnd()) {
        // Trimming removes the line break, which would otherwise stay on the last column.
        const QStringList c = QString::fromUtf8(f.readLine()).trimmed().split(QLatin1Char('\t'));
        // Stops the test before c[3] and c[4] are read from a short row; a blank line in the file
        // fails here.
        ASSERT_GE(c.size(), 5);
        const QString& codigo = c[3];
        const QString& linha = c[4];
        SCOPED_TRACE(codigo.toStdString());
        Partes pb, pl;
        ASSERT_TRUE(DecodificaBarras(codigo, pb));
        ASSERT_TRUE(DecodificaLinha(linha, pl));
        EXPECT_EQ(pb.banco, c[0]);
        EXPECT_EQ(pl.banco, pb.banco);
        EXPECT_EQ(pl.moeda, pb.moeda);
        EXPECT_EQ(pl.dv, pb.dv);
        EXPECT_EQ(pl.fator, pb.fator);
        EXPECT_EQ(pl.valor, pb.valor);
        EXPECT_EQ(pl.campoLivre, pb.campoLivre);
        const int fator = pb.fator.toInt();
        // The map is returned by reference, so this iterator and the end() it is compared with
        // belong to the same container. Returning a copy would break the comparison.
        const auto it = DatasPorFator().find(fator);
        // A new pair in the fixture with a factor not yet in the table stops here: add its two
        // dates to DatasPorFator as well.
        ASSERT_NE(it, DatasPorFator().end());
        EXPECT_EQ(DataVencimentoPorFator(uint16_t(fator), Dt(2012, 6, 1)), it->second.first);
        EXPECT_EQ(DataVencimentoPorFator(uint16_t(fator), Dt(2026, 12, 14)), it->second.second);
        ++lidos;
    }
    // The exact count catches a fixture that is cut short or empty, for which the loop would pass
    // with little or nothing checked. It has to change together with the file.
    EXPECT_EQ(lidos, 180);
    // One Mensagens covers the whole loop, so a message for any of the pairs shows up here.
    EXPECT_TRUE(m.lista.isEmpty());
}

} // namespace

} // namespace teste_codigo_pagamento
