// The NF-e reader on small invoices written for these tests: values, layouts, and refusals.
#include "payables/LeituraNFe.h"
#include "FeriadosTeste.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_leitura_nfe {

using namespace Qt::StringLiterals;

namespace {
QString Fixture(const char* nome) {
    return QStringLiteral(LUMETRA_SOURCE_DIR "/tests/fixtures/nfe/") + QString::fromLatin1(nome);
}

// Reads the invoice from memory and returns the refusal's message. XML that is accepted gives an
// empty string, which then fails the comparison with an expected beginning.
QString Erro(const QByteArray& xml) {
    try {
        LeNotasFiscaisNFe(xml);
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}
} // namespace

TEST(LeituraNFe, TresDuplicatasComValoresExatos) {
    const auto notas = LeArquivoNFe(Fixture("nfe_tres_duplicatas.xml"));
    ASSERT_EQ(notas.size(), 1u);
    const TNotaFiscalNFe& n = notas[0];
    EXPECT_EQ(n.Numero, 123);
    EXPECT_EQ(n.Emissao, Dt(2026, 12, 4)); // the date as the issuer wrote it, time and zone ignored
    // Documents are kept as bare digits, and EmitenteCpf tells which kind they are: false here for
    // a CNPJ of 14 digits, true in the next test for a CPF of 11.
    EXPECT_EQ(n.DocumentoEmitente, u"11222333000181"_s);
    EXPECT_FALSE(n.EmitenteCpf);
    EXPECT_EQ(n.NomeEmitente, u"PAPELARIA AURORA LTDA"_s);
    EXPECT_EQ(n.IEEmitente, u"110042490114"_s);
    EXPECT_EQ(n.EnderecoEmitente.Logradouro, u"RUA DAS FLORES"_s);
    EXPECT_EQ(n.EnderecoEmitente.Numero, u"45"_s);
    EXPECT_EQ(n.EnderecoEmitente.Complemento, u"SALA 2"_s);
    EXPECT_EQ(n.EnderecoEmitente.Bairro, u"CENTRO"_s);
    EXPECT_EQ(n.EnderecoEmitente.CodigoMunicipio, u"3550308"_s);
    EXPECT_EQ(n.EnderecoEmitente.Municipio, u"SAO PAULO"_s);
    EXPECT_EQ(n.EnderecoEmitente.UF, u"SP"_s);
    EXPECT_EQ(n.EnderecoEmitente.Cep, u"01010000"_s);
    EXPECT_EQ(n.EnderecoEmitente.CodigoPais, u"1058"_s);
    EXPECT_EQ(n.EnderecoEmitente.Fone, u"1133334444"_s);
    EXPECT_EQ(n.CnpjDestinatario, u"44555666000172"_s);
    EXPECT_TRUE(n.TemValorNota);
    EXPECT_EQ(n.ValorNota, Rs("1000.00"));
    ASSERT_EQ(n.Duplicatas.size(), 3u);
    // The duplicata's number is text, so its leading zeros survive.
    EXPECT_EQ(n.Duplicatas[0].Numero, u"001"_s);
    EXPECT_EQ(n.Duplicatas[0].Vencimento, Dt(2027, 1, 2));
    EXPECT_EQ(n.Duplicatas[0].Valor, Rs("333.33"));
    EXPECT_EQ(n.Duplicatas[2].Vencimento, Dt(2027, 3, 3));
    EXPECT_EQ(n.Duplicatas[2].Valor, Rs("333.34"));
}

TEST(LeituraNFe, LayoutAntigoComCpfESemCobranca) {
    const auto notas = LeArquivoNFe(Fixture("nfe_sem_cobranca.xml"));
    ASSERT_EQ(notas.size(), 1u);
    EXPECT_EQ(notas[0].Numero, 77);
    EXPECT_EQ(notas[0].Emissao, Dt(2026, 11, 30)); // dEmi of the older layouts
    EXPECT_TRUE(notas[0].EmitenteCpf);
    EXPECT_EQ(notas[0].DocumentoEmitente, u"12345678909"_s);
    // For the reader, an invoice without a billing group is valid and has an empty list. The
    // refusal belongs to NotaParaImportar, which runs later in the import.
    EXPECT_TRUE(notas[0].Duplicatas.empty());
}

TEST(LeituraNFe, ValoresLidosDoTextoSemPassarPorDouble) {
    // 0.29 and 1234567890123.45 have no exact double; the text is the amount
    const QByteArray xml = "<NFe><infNFe><ide><nNF>1</nNF><dEmi>2026-01-05</dEmi></ide>"
                           "<cobr><dup><dVenc>2026-02-05</dVenc><vDup>0.29</vDup></dup>"
                           "<dup><dVenc>2026-03-05</dVenc><vDup>1234567890123.45</vDup></dup>"
                           "<dup><dVenc>2026-04-05</dVenc><vDup>7</vDup></dup></cobr></infNFe></NFe>";
    // These invoices also leave out the issuer, the recipient and the total, and the reader
    // accepts them without those groups.
    const auto notas = LeNotasFiscaisNFe(xml);
    ASSERT_EQ(notas[0].Duplicatas.size(), 3u);
    // Raw() counts ten-thousandths: 0.29 is 2900, and 7, written without decimals, is 70000.
    EXPECT_EQ(notas[0].Duplicatas[0].Valor.Raw(), 2900);
    // This raw value is above 2^53, where a double can no longer hold every integer, so a detour
    // through double could change the amount unnoticed.
    EXPECT_EQ(notas[0].Duplicatas[1].Valor.Raw(), 12345678901234500);
    EXPECT_EQ(notas[0].Duplicatas[2].Valor.Raw(), 70000);
}

TEST(LeituraNFe, DocumentoSemNotaNaoTemNotas) {
    // Well-formed XML of another kind is not an error here but an empty list, which
    // NotaParaImportar turns into "Nenhuma nota encontrada".
    EXPECT_TRUE(LeNotasFiscaisNFe("<?xml version=\"1.0\"?><outra><coisa/></outra>").empty());
}

TEST(LeituraNFe, EntidadeExternaRecusadaSemLerNada) {
    // It starts empty so that a file read without a refusal fails the comparison at the end.
    QString erro;
    try {
        LeArquivoNFe(Fixture("nfe_entidade_externa.xml"));
    } catch (const Exception& e) {
        erro = e.Message();
    }
    EXPECT_EQ(erro, u"Arquivo XML da NF-e inválido: declarações de DTD ou entidades não são aceitas."_s);
}

TEST(LeituraNFe, RecusasComUmaMensagem) {
    struct Caso {
        const char* nome;
        QByteArray xml;
        // Compared as a prefix. For XML that is not well formed only the common beginning is
        // fixed, as the detail after it can vary; the refusals of a value, a date or a number are
        // given in full.
        QString inicio;
    };
    // The binary case passes its length, 16, because without it QByteArray would stop at the first
    // zero byte and test a shorter input. The other rows are well-formed XML with one wrong or
    // absent element, except the truncated and empty ones, so that the refusal can be traced to
    // that element.
    const Caso casos[] = {
        {"truncado", "<NFe><infNFe><ide><nNF>1</nNF>", u"Arquivo XML da NF-e inválido: "_s},
        {"vazio", QByteArray(), u"Arquivo XML da NF-e inválido: "_s},
        {"binario", QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16),
         u"Arquivo XML da NF-e inválido: "_s},
        {"valor com virgula",
         "<NFe><infNFe><cobr><dup><dVenc>2026-02-05</dVenc><vDup>10,50</vDup></dup></cobr></infNFe></NFe>",
         u"Arquivo XML da NF-e inválido: valor \"10,50\" em cobr/dup/vDup."_s},
        {"valor negativo",
         "<NFe><infNFe><cobr><dup><dVenc>2026-02-05</dVenc><vDup>-1.00</vDup></dup></cobr></infNFe></NFe>",
         u"Arquivo XML da NF-e inválido: valor \"-1.00\" em cobr/dup/vDup."_s},
        {"data impossivel",
         "<NFe><infNFe><cobr><dup><dVenc>2026-02-30</dVenc><vDup>1.00</vDup></dup></cobr></infNFe></NFe>",
         u"Arquivo XML da NF-e inválido: data \"2026-02-30\" em cobr/dup/dVenc."_s},
        {"duplicata sem vencimento", "<NFe><infNFe><cobr><dup><vDup>1.00</vDup></dup></cobr></infNFe></NFe>",
         u"Arquivo XML da NF-e inválido: duplicata sem data de vencimento."_s},
        {"duplicata sem valor",
         "<NFe><infNFe><cobr><dup><dVenc>2026-02-05</dVenc></dup></cobr></infNFe></NFe>",
         u"Arquivo XML da NF-e inválido: duplicata sem valor."_s},
        {"numero com letras", "<NFe><infNFe><ide><nNF>12A</nNF></ide></infNFe></NFe>",
         u"Arquivo XML da NF-e inválido: número da nota \"12A\"."_s},
    };
    for (const Caso& c : casos) {
        const QString e = Erro(c.xml);
        // The case's name is printed on failure, since the rows share this one line.
        EXPECT_TRUE(e.startsWith(c.inicio)) << c.nome << ": " << e.toStdString();
    }
}

TEST(LeituraNFe, ArquivoInexistente) {
    QString erro;
    try {
        // A path that does not exist has its own message, without the "inválido" prefix, so a
        // wrong path is told apart from a damaged file.
        LeArquivoNFe(Fixture("nao_existe.xml"));
    } catch (const Exception& e) {
        erro = e.Message();
    }
    EXPECT_EQ(erro, u"Arquivo não localizado."_s);
}

} // namespace teste_leitura_nfe
