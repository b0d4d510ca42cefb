// The card-sales file of a fiscal printer alone: the date coded in the extension, the kind of
// card by the payment-form name, and the sales read from the "E18" lines.
#include "banking/ArquivoMFD.h"
#include "platform/core/Exceptions.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One "E18" line: identifier at 4-23, payment form at 53-67, amount in cents at 68-80.
QString Linha(const QString& id, const QString& forma, const QString& centavos) {
    return u"E18"_s + id.leftJustified(20, u' ') + QString(29, u'X') + forma.leftJustified(15, u' ') +
           centavos.rightJustified(13, u' ');
}

Currency Rs(const char* t) {
    return Currency::FromString(QString::fromLatin1(t)).value();
}

TEST(ArquivoMFD, DataDaExtensao) {
    struct Caso {
        const char16_t* extensao;
        QDate esperada; // invalid: the empty date
    };
    const Caso casos[] = {
        {u".1C9", QDate(2009, 12, 1)},  // letter C = 12
        {u"1C9", QDate(2009, 12, 1)},   // without the point
        {u".1c9", QDate(2009, 12, 1)},  // read upper-cased
        {u".123", QDate(2003, 2, 1)},   // digits only
        {u".V96", QDate()},             // V = 31: 31/09/06 is no date
        {u".U29", QDate()},             // 30/02/09: no date
        {u".ZZZ", QDate()},             // 35/35/35
        {u".0A9", QDate()},             // day 0
        {u".1A", QDate()},              // two characters
        {u".1-9", QDate()},             // neither digit nor letter
        {u".SC7", QDate(2007, 12, 28)}, // S = 28
        {u".1AK", QDate(2020, 10, 1)},  // year 20
        {u".11Z", QDate(2035, 1, 1)},   // year 35, within the two-digit-year window
    };
    for (const Caso& c : casos) {
        const TDateTime d = DataArquivoMFD(QStringView(c.extensao));
        if (c.esperada.isValid())
            EXPECT_EQ(ToQDate(d), c.esperada) << QString::fromUtf16(c.extensao).toStdString();
        else
            EXPECT_EQ(d, DataVazia) << QString::fromUtf16(c.extensao).toStdString();
    }
}

TEST(ArquivoMFD, TipoPelaFormaDePagamento) {
    EXPECT_EQ(TipoCartaoMFD(u"VISA CREDITO"), u"C"_s);
    EXPECT_EQ(TipoCartaoMFD(u"cartao cred"), u"C"_s);
    EXPECT_EQ(TipoCartaoMFD(u"MAESTRO"), u"D"_s);
    EXPECT_EQ(TipoCartaoMFD(u"Dinheiro"), u"D"_s);
}

// DINHEIRO 150,00, TROCO 20,00 and 80,00 under a credit name: the card sale in file order, then
// 130,00 cash under the last line's identifier; other records are not read.
TEST(ArquivoMFD, VendasDoArquivo) {
    const QString texto = QStringList{u"E01 CABECALHO DO ARQUIVO"_s,
                                      Linha(u"000101"_s, u"DINHEIRO"_s, u"15000"_s),
                                      Linha(u"000102"_s, u"VISA CREDITO"_s, u"8000"_s),
                                      u"E21 OUTRO REGISTRO 0000000009999"_s,
                                      Linha(u"000103"_s, u"TROCO"_s, u"2000"_s),
                                      Linha(u"000104"_s, u"MAESTRO"_s, u""_s)}
                              .join(u"\r\n"_s);
    const TArquivoMFD a = LeArquivoMFD(texto);
    EXPECT_TRUE(a.TemRegistros);
    EXPECT_EQ(a.PrimeiroIdentificador, u"000101"_s);
    ASSERT_EQ(a.Vendas.size(), 3u);
    EXPECT_EQ(a.Vendas[0].Aprovacao, u"000102"_s);
    EXPECT_EQ(a.Vendas[0].FormaPagamento, u"VISA CREDITO"_s);
    EXPECT_EQ(a.Vendas[0].Valor, Rs("80.00"));
    // a blank amount is 0
    EXPECT_EQ(a.Vendas[1].FormaPagamento, u"MAESTRO"_s);
    EXPECT_EQ(a.Vendas[1].Valor, Currency());
    EXPECT_EQ(a.Vendas[2].Aprovacao, u"000104"_s);
    EXPECT_EQ(a.Vendas[2].FormaPagamento, u"Dinheiro"_s);
    EXPECT_EQ(a.Vendas[2].Valor, Rs("130.00"));
}

// A later DINHEIRO replaces the earlier; cash equal to the change gives no cash sale.
TEST(ArquivoMFD, DinheiroSubstituidoETrocoIgual) {
    const QString texto =
        QStringList{Linha(u"1"_s, u"dinheiro"_s, u"1000"_s), Linha(u"2"_s, u"DINHEIRO"_s, u"500"_s),
                    Linha(u"3"_s, u"TROCO"_s, u"500"_s)}
            .join(u"\n"_s);
    EXPECT_TRUE(LeArquivoMFD(texto).Vendas.empty());
    EXPECT_FALSE(LeArquivoMFD(u"E01 NADA\n"_s).TemRegistros);
}

TEST(ArquivoMFD, ValorQueNaoENumeroNomeiaALinha) {
    const QString texto = QStringList{u"E01"_s, Linha(u"1"_s, u"VISA CREDITO"_s, u"8000"_s),
                                      Linha(u"2"_s, u"MAESTRO"_s, u"12A4"_s)}
                              .join(u"\n"_s);
    try {
        LeArquivoMFD(texto);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Valor inválido na linha 3 do arquivo: \"12A4\"."_s);
    }
}

} // namespace
