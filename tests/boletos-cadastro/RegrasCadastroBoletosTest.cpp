// The rules of keeping boletos without a window: percentage amounts, the numbering decision of a
// save, the manual history's conflict table and the grouping of a generation run.
#include "collection/RegrasCadastroBoletos.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

Currency Dinheiro(const char16_t* texto) {
    return Currency::FromString(QStringView(texto)).value();
}

TDateTime Dia(int d, int m = 3) {
    return FromQDate(QDate(2026, m, d));
}

TEST(RegrasBoletos, PercentualEmCentavosArredondandoMetadeParaCima) {
    struct Caso {
        const char16_t* base;
        const char16_t* percentual;
        const char16_t* esperado;
    };
    const Caso casos[] = {
        {u"90.00", u"10", u"9.00"},     // 100,00 less 10,00 abatement at 10 %
        {u"90.00", u"2", u"1.80"},      // interest 2 % a day on 100,00 less 10,00
        {u"12.50", u"1", u"0.13"},      // 0,125: half away from zero
        {u"12.30", u"1", u"0.12"},      // 0,123
        {u"33.33", u"33.33", u"11.11"}, // 11,108889
        {u"100.00", u"0", u"0.00"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(PercentualBoleto(Dinheiro(c.base), Dinheiro(c.percentual)), Dinheiro(c.esperado))
            << QString::fromUtf16(c.base).toStdString() << " "
            << QString::fromUtf16(c.percentual).toStdString();
}

TEST(RegrasBoletos, NumeraSoQuandoACarteiraNumeraEONumeroNaoServe) {
    struct Caso {
        bool geraNumero;
        const char16_t* numero;
        int carteira, carteiraInicio;
        bool numera;
    };
    const Caso casos[] = {
        {true, u"", 31, 31, true},      // a new boleto
        {true, u"0", 31, 31, true},     // the number "0" is no number
        {true, u" 15 ", 31, 31, false}, // kept on the same wallet
        {true, u"15", 32, 31, true},    // moved to another wallet: drawn there
        {false, u"", 31, 31, false},    // a wallet that does not number
        {false, u"15", 32, 31, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(
            PrecisaNumerarBoleto(c.geraNumero, QString::fromUtf16(c.numero), c.carteira, c.carteiraInicio),
            c.numera)
            << QString::fromUtf16(c.numero).toStdString() << " " << c.carteira;
}

TEST(RegrasBoletos, DocumentoSemZerosAEsquerda) {
    EXPECT_EQ(DocumentoSemZeros(u"001"), u"1"_s);
    EXPECT_EQ(DocumentoSemZeros(u"0010/2"), u"10/2"_s);
    EXPECT_EQ(DocumentoSemZeros(u"000"), QString());
    EXPECT_EQ(DocumentoSemZeros(u"A01"), u"A01"_s);
}

// Every row of the manual history's table, one existing row each.
TEST(RegrasBoletos, HistoricoManualContraCadaLinhaExistente) {
    const char16_t* descricoes[] = {
        u"",          u"Boleto Gerado", u"Arquivo Gerado", u"Entrada Confirmada", u"Entrada Rejeitada",
        u"Cancelado", u"Alterado",      u"Liquidado"};
    struct Caso {
        int novo;
        int dataNova;
        int existente;
        int dataExistente;
        const char16_t* mensagem; // nullptr: accepted
    };
    const Caso casos[] = {
        // a new "Cancelado"
        {5, 20, 5, 10, u"Histórico: [5]-Cancelado já cadastrado."},
        {5, 5, 7, 10, u"Histórico: [7]-Liquidado já cadastrado."},
        {5, 5, 1, 10, u"Histórico: [1]-Boleto Gerado cadastrado em data posterior."},
        {5, 5, 2, 10, u"Histórico: [2]-Arquivo Gerado cadastrado em data posterior."},
        {5, 5, 3, 10, u"Histórico: [3]-Entrada Confirmada cadastrado em data posterior."},
        {5, 5, 4, 10, u"Histórico: [4]-Entrada Rejeitada cadastrado em data posterior."},
        {5, 5, 6, 10, u"Histórico: [6]-Alterado cadastrado em data posterior."},
        {5, 10, 1, 10, nullptr},
        {5, 20, 6, 10, nullptr},
        // a new "Alterado"
        {6, 20, 5, 10, u"Histórico: [5]-Cancelado cadastrado em data anterior."},
        {6, 20, 7, 10, u"Histórico: [7]-Liquidado cadastrado em data anterior."},
        {6, 10, 5, 10, nullptr},
        {6, 5, 7, 10, nullptr},
        {6, 5, 1, 10, u"Histórico: [1]-Boleto Gerado cadastrado em data posterior."},
        {6, 10, 1, 10, nullptr},
        {6, 5, 2, 10, nullptr}, // only the generation row bounds an "Alterado" from below
        {6, 5, 6, 10, nullptr},
    };
    for (const Caso& c : casos) {
        const std::vector<THistoricoExistente> existentes{
            {1, c.existente, QString::fromUtf16(descricoes[c.existente]), Dia(c.dataExistente)}};
        const auto r = ConflitoHistoricoManual(c.novo, Dia(c.dataNova), Dia(1), existentes);
        const std::string caso = std::to_string(c.novo) + "/" + std::to_string(c.existente);
        if (c.mensagem) {
            ASSERT_TRUE(r.has_value()) << caso;
            EXPECT_EQ(*r, QString::fromUtf16(c.mensagem)) << caso;
        } else {
            EXPECT_FALSE(r.has_value()) << caso << " " << r.value_or(QString()).toStdString();
        }
    }
}

TEST(RegrasBoletos, HistoricoManualStatusDataEPrimeiroConflito) {
    const std::vector<THistoricoExistente> existentes{{1, 1, u"Boleto Gerado"_s, Dia(2)},
                                                      {2, 2, u"Arquivo Gerado"_s, Dia(4)},
                                                      {3, 5, u"Cancelado"_s, Dia(6)}};
    EXPECT_EQ(
        ConflitoHistoricoManual(3, Dia(8), Dia(1), existentes),
        u"Manutenção manual do Histórico do Boleto aceita apenas Status [5]-Cancelado ou [6]-Alterado"_s);
    EXPECT_EQ(ConflitoHistoricoManual(6, Dia(28, 2), Dia(1), existentes),
              u"Data do histórico não pode ser menor que a data de emissão."_s);
    // the rows in order: the generation row is met before the cancellation
    EXPECT_EQ(ConflitoHistoricoManual(5, Dia(1), Dia(1), existentes),
              u"Histórico: [1]-Boleto Gerado cadastrado em data posterior."_s);
    // a "Cancelado" row being changed is not compared with itself
    EXPECT_FALSE(ConflitoHistoricoManual(5, Dia(7), Dia(1), existentes, 3).has_value());
    EXPECT_TRUE(ConflitoHistoricoManual(5, Dia(7), Dia(1), existentes).has_value());
}

TParcelaGeracao Linha(int pk, int entidade, int dia, const char16_t* doc, const char16_t* valor,
                      bool marcada = true, int emissao = 1) {
    return {pk, entidade, Dia(dia, 4), Dia(emissao), QString::fromUtf16(doc), Dinheiro(valor), marcada};
}

TEST(RegrasBoletos, AgrupamentoPorClienteEVencimento) {
    const std::vector<TParcelaGeracao> tres{Linha(1, 100, 10, u"001", u"100", true, 1),
                                            Linha(2, 100, 10, u"002", u"50.25", true, 2),
                                            Linha(3, 100, 10, u"003", u"10", true, 3)};
    const auto um = AgrupaParcelasBoletos(tres, true);
    ASSERT_EQ(um.size(), 1u);
    EXPECT_EQ(um[0].Documento, u"1,2,3"_s);
    EXPECT_EQ(um[0].Valor, Dinheiro(u"160.25"));
    EXPECT_EQ(um[0].Emissao, Dia(3)); // the last instalment's título
    EXPECT_EQ(um[0].Parcelas, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(AgrupaParcelasBoletos(tres, false).size(), 3u);

    // two due dates, two customers
    const std::vector<TParcelaGeracao> datas{Linha(1, 100, 10, u"1", u"1"), Linha(2, 100, 11, u"2", u"1"),
                                             Linha(3, 101, 11, u"3", u"1")};
    EXPECT_EQ(AgrupaParcelasBoletos(datas, true).size(), 3u);

    // an unmarked row between two marked ones does not split them
    const std::vector<TParcelaGeracao> meio{
        Linha(1, 100, 10, u"1", u"1"), Linha(2, 100, 10, u"2", u"1", false), Linha(3, 100, 10, u"3", u"1")};
    const auto juntos = AgrupaParcelasBoletos(meio, true);
    ASSERT_EQ(juntos.size(), 1u);
    EXPECT_EQ(juntos[0].Documento, u"1,3"_s);
    EXPECT_EQ(juntos[0].Parcelas, (std::vector<int>{1, 3}));
}

// A joined document never passes the column: the row that would make it longer starts a new
// boleto of the same customer and date.
TEST(RegrasBoletos, DocumentoAgrupadoNuncaCortado) {
    // "1234567890,1234567890" is 21 characters; a third of 4 would make 26
    const std::vector<TParcelaGeracao> linhas{
        Linha(1, 100, 10, u"1234567890", u"1"), Linha(2, 100, 10, u"1234567890", u"1"),
        Linha(3, 100, 10, u"1234", u"1"), Linha(4, 100, 10, u"12", u"1")};
    const auto b = AgrupaParcelasBoletos(linhas, true, 25);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].Documento, u"1234567890,1234567890"_s);
    EXPECT_EQ(b[1].Documento, u"1234,12"_s);
    EXPECT_EQ(b[1].Parcelas, (std::vector<int>{3, 4}));
    // exactly 25 still joins
    const std::vector<TParcelaGeracao> justo{Linha(1, 100, 10, u"1234567890", u"1"),
                                             Linha(2, 100, 10, u"1234567890", u"1"),
                                             Linha(3, 100, 10, u"123", u"1")};
    EXPECT_EQ(AgrupaParcelasBoletos(justo, true, 25).size(), 1u);
}

} // namespace
