// The reading of an entities file: the optional code shifting the line, the defaults of the
// key columns, the document by the person flag and the grouping of satellite lines.
#include "masterdata/ImportacaoEntidades.h"
#include "framework/LibArquivoImportacao.h"
#include "platform/core/Exceptions.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList Linhas(const char* nome) {
    QFile f(QStringLiteral(LUMETRA_SOURCE_DIR "/tests/fixtures/importacoes/") + QString::fromLatin1(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return LinhasArquivoImportacao(f.readAll());
}

const TDateTime kHoje = EncodeDate(2026, 12, 14);

} // namespace

TEST(ImportacaoEntidades, ArquivoEmWindows1252OuUtf8) {
    const QByteArray w1252("1\xC3O\r\n2B\r\n"); // "Ã" in Windows-1252
    EXPECT_EQ(LinhasArquivoImportacao(w1252), (QStringList{u"1ÃO"_s, u"2B"_s}));
    const QByteArray utf8("1\xC3\x83O\n2B");
    EXPECT_EQ(LinhasArquivoImportacao(utf8), (QStringList{u"1ÃO"_s, u"2B"_s}));
    EXPECT_EQ(LinhasArquivoImportacao("a\rb\r\n\nc"), (QStringList{u"a"_s, u"b"_s, QString(), u"c"_s}));
}

TEST(ImportacaoEntidades, EntidadeComCodigo) {
    TLeitorEntidades leitor(Linhas("entidades.txt"), kHoje);
    TBlocoEntidade b;
    ASSERT_TRUE(leitor.Proximo(b));
    const TEntidadeImportada& e = b.Entidade;
    EXPECT_EQ(e.Linha, 0);
    EXPECT_EQ(e.Codigo, 123); // "000123" shifts the rest of the line by 6
    EXPECT_EQ(e.Cliente, u"S"_s);
    EXPECT_EQ(e.Fornecedor, u"N"_s);
    EXPECT_EQ(e.Nome, u"CASA DAS FERRAGENS COMERCIO DE MATERIAIS DE CONSTRUCAO LTDA"_s);
    EXPECT_EQ(e.NomeReduzido, u"CASA DAS FERRAGENS COMERCIO DE"_s); // the name's first 30 columns
    EXPECT_EQ(e.PessoaJuridica, u"S"_s);
    EXPECT_EQ(e.Cnpj, u"22.333.444/0001-05"_s);
    EXPECT_EQ(e.Documento, u"22.333.444/0001-05"_s);
    EXPECT_EQ(e.InscricaoEstadual, u"123.456.789.110"_s);
    EXPECT_EQ(e.DataCadastro, EncodeDate(2020, 2, 1));
    EXPECT_EQ(e.LimiteCredito, *Currency::FromString(u"10000"));
    EXPECT_EQ(e.AcrescimoVenda, *Currency::FromString(u"2.5"));
    EXPECT_EQ(e.Situacao, 2);
    EXPECT_EQ(e.TipoConceito, 3);
    EXPECT_EQ(e.ObsConceito, u"BOM PAGADOR"_s);
    EXPECT_EQ(e.TipoBloqueio, 1); // 7 is no block type
    EXPECT_EQ(e.DataBloqueio, DataVazia);
    EXPECT_EQ(e.Data1aCompra, EncodeDate(2020, 3, 15));
    EXPECT_EQ(e.DataUltimaCompra, EncodeDate(2026, 11, 10));
    EXPECT_EQ(e.ValorUltimaCompra, *Currency::FromString(u"1234.56"));
    EXPECT_EQ(e.Observacao, u"CLIENTE ANTIGO"_s);
    ASSERT_EQ(b.Enderecos.size(), 1u);
    EXPECT_EQ(b.Enderecos[0].Tipo, 1);
    EXPECT_EQ(b.Enderecos[0].Endereco, u"RUA DAS FLORES"_s);
    EXPECT_EQ(b.Enderecos[0].Numero, u"100"_s);
    EXPECT_EQ(b.Enderecos[0].Complemento, u"SALA 2"_s);
    EXPECT_EQ(b.Enderecos[0].Bairro, u"CENTRO"_s);
    EXPECT_EQ(b.Enderecos[0].Cidade, u"SÃO PAULO"_s);
    EXPECT_EQ(b.Enderecos[0].Uf, u"SP"_s); // upper-cased
    EXPECT_EQ(b.Enderecos[0].Cep, u"01001-000"_s);
    // the telephone without a number is skipped
    ASSERT_EQ(b.Telefones.size(), 1u);
    EXPECT_EQ(b.Telefones[0].Telefone, u"(11)3333-4444"_s);
    EXPECT_EQ(b.Telefones[0].Ramal, u"12"_s);
    ASSERT_EQ(b.Internet.size(), 1u);
    EXPECT_EQ(b.Internet[0].Endereco, u"vendas@casadasferragens.com.br"_s);
    EXPECT_EQ(b.UltimaLinha, 4);

    ASSERT_TRUE(leitor.Proximo(b));
    const TEntidadeImportada& f = b.Entidade;
    EXPECT_EQ(f.Linha, 5);
    EXPECT_FALSE(f.Codigo); // columns 2-7 hold the flags and the name: no code
    EXPECT_EQ(f.Nome, u"JOÃO DA SILVA"_s);
    EXPECT_EQ(f.NomeReduzido, u"JOAO"_s);
    EXPECT_EQ(f.Documento, u"321.654.987-00"_s); // not a legal person: the CPF
    EXPECT_EQ(f.Rg, u"12.345.678-9"_s);
    EXPECT_EQ(f.DataCadastro, kHoje); // blank: today
    EXPECT_EQ(f.Situacao, 1);         // 9 gives 1
    EXPECT_EQ(f.TipoConceito, 2);     // 9 gives 2
    EXPECT_EQ(f.TipoBloqueio, 2);
    EXPECT_EQ(f.DataBloqueio, EncodeDate(2026, 10, 20));
    EXPECT_EQ(f.ObservacaoBloqueio, u"CHEQUE DEVOLVIDO"_s);
    EXPECT_FALSE(f.ValorUltimaCompra);
    EXPECT_EQ(b.Enderecos.size(), 1u);
    EXPECT_TRUE(b.Telefones.empty());
    EXPECT_FALSE(leitor.Proximo(b));
}

TEST(ImportacaoEntidades, CodigoDeLetrasNaoDesloca) {
    // "1" + "ABCDEF..." : the letters are flags and name, not a code
    QString l = u"1SNNNABC"_s;
    const TEntidadeImportada e = LeEntidade(l, kHoje);
    EXPECT_FALSE(e.Codigo);
    EXPECT_EQ(e.Cliente, u"S"_s);
    EXPECT_EQ(e.Nome, u"ABC"_s);
    EXPECT_EQ(e.TipoBloqueio, 1);
    EXPECT_EQ(e.TipoConceito, 2);
    EXPECT_EQ(e.Situacao, 1);
}

TEST(ImportacaoEntidades, EntidadeSeguidaDeEntidade) {
    TLeitorEntidades leitor(Linhas("entidades_repetidas.txt"), kHoje);
    TBlocoEntidade b;
    QList<int> vistas;
    const auto progresso = [&](int i) { vistas << i; };
    ASSERT_TRUE(leitor.Proximo(b, progresso));
    EXPECT_EQ(b.Entidade.Nome, u"ACME LTDA ATUALIZADA"_s);
    EXPECT_EQ(b.Telefones.size(), 1u);
    ASSERT_TRUE(leitor.Proximo(b, progresso));
    EXPECT_EQ(b.Entidade.Nome, u"NOVA A"_s);
    EXPECT_TRUE(b.Enderecos.empty());
    ASSERT_TRUE(leitor.Proximo(b, progresso));
    EXPECT_EQ(b.Entidade.Nome, u"NOVA B"_s);
    EXPECT_EQ(b.Entidade.Documento, u"55.666.777/0001-88"_s);
    EXPECT_FALSE(leitor.Proximo(b, progresso));
    EXPECT_EQ(vistas, (QList<int>{0, 1, 2, 3, 4}));
}

TEST(ImportacaoEntidades, TipoQueNaoENumeroParaDepoisDaEntidadeAnterior) {
    TLeitorEntidades leitor(Linhas("entidades_tipo_invalido.txt"), kHoje);
    TBlocoEntidade b;
    // the entity followed by another one is handed over (and can be saved) before the faulty line
    ASSERT_TRUE(leitor.Proximo(b));
    EXPECT_EQ(b.Entidade.Nome, u"NOVA A"_s);
    // the one followed by the faulty line is not, and the message names the line
    try {
        leitor.Proximo(b);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().startsWith(u"Linha 3 do arquivo: "_s)) << e.Message().toStdString();
    }
}

TEST(ImportacaoEntidades, EnderecoDeInternetSemTipoRecusaALinha) {
    struct Case {
        const char* linha;
        const char* mensagem; // empty: the line is taken (or skipped, without an address)
    };
    const Case cases[] = {
        {"41contato@nova.com.br", ""},
        {"4 ", ""}, // no address: nothing to keep
        {"4 contato@nova.com.br",
         "Linha 3 do arquivo: o endereço de internet \"contato@nova.com.br\" não tem tipo (coluna 2)."},
        {"4", ""},
        {"40contato@nova.com.br",
         "Linha 3 do arquivo: o endereço de internet \"contato@nova.com.br\" não tem tipo (coluna 2)."},
        {"4Xcontato@nova.com.br",
         "Linha 3 do arquivo: o endereço de internet \"contato@nova.com.br\" não tem tipo (coluna 2)."},
    };
    for (const auto& c : cases) {
        TLeitorEntidades leitor({u"1SNNNNOVA A"_s, u"31(31)3333-4444"_s, QString::fromUtf8(c.linha)}, kHoje);
        TBlocoEntidade b;
        QString mensagem;
        try {
            leitor.Proximo(b);
        } catch (const Exception& e) {
            mensagem = e.Message();
        }
        EXPECT_EQ(mensagem, QString::fromUtf8(c.mensagem)) << c.linha;
    }
}
