// From an invoice to the título: documents, history, instalments and the forecast dates.
#include "payables/ImportacaoNFe.h"
#include "FeriadosTeste.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// LUMETRA_SOURCE_DIR must expand to a string literal, because it is joined to the rest of the path
// at compile time.
QString Fixture(const char* nome) {
    return QStringLiteral(LUMETRA_SOURCE_DIR "/tests/fixtures/nfe/") + QString::fromLatin1(nome);
}

// Turns a refusal into text to compare. An f that ends normally gives an empty string, so
// isEmpty() on the result means "accepted". An exception of another type passes through and fails
// the test.
QString Mensagem(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}
} // namespace

TEST(ImportacaoNFe, TresDuplicatasViramTresParcelas) {
    FeriadosTeste feriados;
    TCalendario calendario(feriados, 1);
    const auto notas = LeArquivoNFe(Fixture("nfe_tres_duplicatas.xml"));
    // The 6 is the width the invoice number is padded to: 123 becomes 000123 in the document,
    // while the history text keeps the bare 123.
    const TTituloNFe t = MontaTituloNFe(NotaParaImportar(notas), 6,
                                        [&](TDateTime d) { return calendario.ProximoDiaUtilEmpresa(d); });
    EXPECT_EQ(t.Documento, u"000123"_s);
    EXPECT_EQ(t.DescricaoHistorico, u"TITULO A PAGAR 123"_s);
    EXPECT_EQ(t.DataEmissao, Dt(2026, 12, 4));
    EXPECT_EQ(t.Valor, Rs("1000.00"));
    ASSERT_EQ(t.Parcelas.size(), 3u);
    struct Esperada {
        const char* documento;
        TDateTime vencimento, previsao;
        const char* valor;
    };
    // The amounts are those of the invoice's duplicatas, not a fresh division: 333.33 + 333.33 +
    // 333.34 = 1000.00, with the odd cent in the last one.
    const Esperada esperadas[] = {
        // a Saturday due date stays; the forecast is the Monday after
        {"000123-1/3", Dt(2027, 1, 2), Dt(2027, 1, 4), "333.33"},
        {"000123-2/3", Dt(2027, 2, 1), Dt(2027, 2, 1), "333.33"},
        {"000123-3/3", Dt(2027, 3, 3), Dt(2027, 3, 3), "333.34"},
    };
    for (int i = 0; i < 3; ++i) {
        const TParcela& p = t.Parcelas[size_t(i)];
        const Esperada& e = esperadas[i];
        EXPECT_EQ(p.NumeroDaParcela, i + 1);
        EXPECT_EQ(p.DocumentoParcela, QString::fromLatin1(e.documento));
        EXPECT_EQ(p.DataVencimento, e.vencimento);
        // The discount and fine deadlines follow the due date even when the forecast moves: for
        // the first instalment both stay on 2 January while the forecast is the 4th.
        EXPECT_EQ(p.DataPrazoDesconto, e.vencimento);
        EXPECT_EQ(p.DataPrazoMulta, e.vencimento);
        EXPECT_EQ(p.DataPrevisao, e.previsao);
        EXPECT_EQ(p.ValorParcela, Rs(e.valor));
        EXPECT_EQ(p.ValorTotal, Rs(e.valor));
        EXPECT_EQ(p.ValorEmAbertoParcela, Rs(e.valor));
        EXPECT_EQ(p.FK_TipoPagamentoRecebimento, 6);
        EXPECT_EQ(p.StatusAtual, u"Em Aberto"_s);
    }
    EXPECT_TRUE(AvisoTotalNFe(notas[0]).isEmpty());
    // The company's CNPJ comes with its mask and the file's is bare digits (44555666000172), so
    // the comparison has to ignore punctuation.
    EXPECT_FALSE(DestinatarioDifere(notas[0], u"44.555.666/0001-72"));
}

TEST(ImportacaoNFe, PrevisaoPulaFeriadoDaEmpresa) {
    FeriadosTeste feriados;
    // Monday 4 January becomes a holiday, so the instalment due on Saturday the 2nd is forecast
    // for Tuesday the 5th.
    feriados.dias[{0, 1}] = {Dt(2027, 1, 4)};
    TCalendario calendario(feriados, 1);
    const auto notas = LeArquivoNFe(Fixture("nfe_tres_duplicatas.xml"));
    const TTituloNFe t =
        MontaTituloNFe(notas[0], 6, [&](TDateTime d) { return calendario.ProximoDiaUtilEmpresa(d); });
    EXPECT_EQ(t.Parcelas[0].DataPrevisao, Dt(2027, 1, 5));
}

TEST(ImportacaoNFe, DocumentoDaNota) {
    struct Caso {
        int64_t numero;
        int tamanho;
        const char* documento;
    };
    // The width is a minimum: short numbers gain zeros, longer ones are not cut, and a width of 0
    // adds nothing.
    const Caso casos[] = {{123, 6, "000123"}, {1234567, 6, "1234567"}, {123456, 6, "123456"}, {5, 0, "5"}};
    for (const Caso& c : casos)
        EXPECT_EQ(DocumentoNFe(c.numero, c.tamanho), QString::fromLatin1(c.documento));
}

TEST(ImportacaoNFe, RecusasAntesDeQualquerInclusao) {
    EXPECT_EQ(Mensagem([] { NotaParaImportar({}); }), u"Nenhuma nota encontrada no arquivo XML."_s);
    const auto semCobranca = LeArquivoNFe(Fixture("nfe_sem_cobranca.xml"));
    // This file does hold an invoice, but one without duplicatas, hence a message different from
    // that of the empty list.
    EXPECT_EQ(Mensagem([&] { NotaParaImportar(semCobranca); }),
              u"Não existe informação financeira no arquivo XML."_s);
}

TEST(ImportacaoNFe, OutroDestinatarioESomaDiferenteDoTotal) {
    const auto notas = LeArquivoNFe(Fixture("nfe_outro_destinatario.xml"));
    EXPECT_TRUE(DestinatarioDifere(notas[0], u"44.555.666/0001-72"));
    EXPECT_EQ(
        PerguntaDestinatarioNFe(),
        u"Destinatário da NF-e difere da Empresa selecionada.\rDeseja importar o arquivo XML assim mesmo ?"_s);
    // A difference in the sum is a returned text, not an exception: the same invoice still becomes
    // a título below.
    EXPECT_EQ(AvisoTotalNFe(notas[0]), u"A soma das duplicatas (250,00) difere do valor da nota (250,50)."_s);
    // An empty function is accepted where the business-day rule would go.
    const TTituloNFe t = MontaTituloNFe(notas[0], 6, {});
    EXPECT_EQ(t.Documento, u"1234567"_s); // more digits than the size: whole
    EXPECT_EQ(t.Parcelas[0].DocumentoParcela, u"1234567-1/1"_s);
}

TEST(ImportacaoNFe, DocumentoDeParcelaLongoDemaisRecusado) {
    TNotaFiscalNFe n;
    n.Numero = 123456789;
    // Ten instalments are needed to pass the limit: "-9/10" on 15 digits gives exactly 20
    // characters, which is allowed, and the tenth is the first to reach 21.
    for (int i = 0; i < 10; ++i)
        n.Duplicatas.push_back({QString(), Dt(2027, 1, 4), Rs("1.00")});
    // 15-digit document + "-10/10" = 21 characters
    EXPECT_EQ(Mensagem([&] { MontaTituloNFe(n, 15, {}); }),
              u"Documento da parcela 000000123456789-10/10 excede 20 caracteres."_s);
    // With a width of 9 the longest document is 9 + 6 = 15 characters.
    EXPECT_TRUE(Mensagem([&] { MontaTituloNFe(n, 9, {}); }).isEmpty());
}
