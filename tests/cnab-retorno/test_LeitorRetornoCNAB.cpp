// The return file's reader alone: lines, positions, values, dates, occurrences and the walk of
// one- and two-record details, on the banks' own files and on a few lines written here.
#include "LayoutsRetorno.h"
#include "collection/LeitorRetornoCNAB.h"
#include "platform/core/Exceptions.h"

#include <functional>
#include "platform/core/JanelaAnoDoisDigitos.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace layoutsretorno;

namespace {

QString Mensagem(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

// A one-record layout of short lines: identifier at 1, values from column 2.
TLayoutRetornoCNAB Curto() {
    TLayoutRetornoCNAB l;
    l.IdentificadorColuna = 1;
    l.IdentificadorHeader = u"0"_s;
    l.IdentificadorDetail = u"1"_s;
    l.IdentificadorTrailer = u"9"_s;
    l.MascaraData = u"DDMMAA"_s;
    return l;
}

std::vector<int> LinhasDosDetalhes(const TArquivoRetornoCNAB& a, const TLayoutRetornoCNAB& l) {
    std::vector<int> v;
    a.PercorreDetalhes(l, [&](const TDetalheRetornoCNAB& d) { v.push_back(d.LinhaInicial()); });
    return v;
}

} // namespace

TEST(LeitorRetornoCNAB, LinhasSeparadasPorCrLfOuLfSemAsVaziasDoFim) {
    const TArquivoRetornoCNAB a(QByteArray("0A\r\n1B\n\n1C\r\n9D\r\n\r\n\n"));
    EXPECT_EQ(a.Linhas(), (QStringList{u"0A"_s, u"1B"_s, u""_s, u"1C"_s, u"9D"_s}));
}

// Once its details are read, the reader lets go of its lines: what is left reads as an empty
// file, with no detail.
TEST(LeitorRetornoCNAB, DescartaAsLinhasDepoisDeLidas) {
    TArquivoRetornoCNAB a(QByteArray("0A\r\n1B\r\n1C\r\n9D\r\n"));
    const TLayoutRetornoCNAB l = Curto();
    EXPECT_EQ(LinhasDosDetalhes(a, l), (std::vector<int>{2, 3}));
    a.Descarta();
    EXPECT_TRUE(a.Linhas().isEmpty());
    EXPECT_TRUE(LinhasDosDetalhes(a, l).empty());
}

TEST(LeitorRetornoCNAB, UmaPosicaoEUmByteEmWindows1252) {
    // "é" (0xE9) and the euro sign (0x80) take one position each
    const TArquivoRetornoCNAB a(QByteArray("0\n1\xE9\x80"
                                           "12\n9\n"));
    const TLayoutRetornoCNAB l = Curto();
    int i = 0;
    const auto d = a.ProximoDetalhe(l, i);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Texto(1, 2, 1), u"é"_s);
    EXPECT_EQ(d->Texto(1, 3, 1), u"€"_s);
    EXPECT_EQ(d->Texto(1, 4, 2), u"12"_s);
}

TEST(LeitorRetornoCNAB, ValoresComDuasDecimaisImplicitas) {
    struct Caso {
        const char* linha;
        int coluna;
        int tamanho;
        int64_t raw; // x 10^4
    } casos[] = {
        {"1000000012345", 2, 12, 1234500}, // 123,45
        {"1   1.234,56", 2, 11, 12345600}, // 1.234,56 with the marks dropped
        {"1         ", 2, 9, 0},           // all blank
        {"1000000", 2, 9, 0},              // a short line reads blanks after its end
        {"100000012", 2, 9, 1200},         // stripped trailing blanks: "00000012 " -> 0,12
        {"1999", 0, 3, 0},                 // no column: 0
    };
    const TLayoutRetornoCNAB l = Curto();
    for (const Caso& c : casos) {
        const TArquivoRetornoCNAB a(QByteArray("0\n") + c.linha + "\n9\n");
        int i = 0;
        const auto d = a.ProximoDetalhe(l, i);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Valor(P(c.coluna, c.tamanho)).Raw(), c.raw) << c.linha;
    }
}

TEST(LeitorRetornoCNAB, LetraNumCampoDeValorParaOProcessamento) {
    const TArquivoRetornoCNAB a(QByteArray("0\n1\n10001A23\n9\n"));
    const TLayoutRetornoCNAB l = Curto();
    int i = 0;
    a.ProximoDetalhe(l, i);
    const auto d = a.ProximoDetalhe(l, i);
    ASSERT_TRUE(d);
    EXPECT_EQ(Mensagem([&] { d->Valor(P(3, 6)); }), u"Linha 3: valor inválido na coluna 3."_s);
    EXPECT_EQ(Mensagem([&] { d->Valor(P(2, 3)); }), QString());
}

// Two-digit years as read in 2026, whose window runs from 1956 to 2055.
TEST(LeitorRetornoCNAB, DatasPelaMascara) {
    FixaAnoAtualJanela(2026);
    struct Caso {
        const char* mascara;
        const char* texto;
        int ano, mes, dia; // 0: the empty date
    } casos[] = {
        {"DDMMAA", "200513", 2013, 5, 20},    {"DDMMAA", "010170", 1970, 1, 1},
        {"DDMMAA", "311269", 1969, 12, 31},   {"DDMMAA", "311255", 2055, 12, 31},   {"DDMMAAAA", "10082015", 2015, 8, 10},
        {"AAAAMMDD", "20160401", 2016, 4, 1}, {"DDMMAA", "000000", 0, 0, 0},
        {"DDMMAA", "      ", 0, 0, 0},        {"DDMMAA", "310213", 0, 0, 0},
        {"DDMMAA", "21/05 ", 0, 0, 0},
    };
    for (const Caso& c : casos) {
        TLayoutRetornoCNAB l = Curto();
        l.MascaraData = QString::fromLatin1(c.mascara);
        const TArquivoRetornoCNAB a(QByteArray("0\n1") + c.texto + "\n9\n");
        int i = 0;
        const auto d = a.ProximoDetalhe(l, i);
        ASSERT_TRUE(d);
        const TDateTime esperado = c.ano ? EncodeDate(c.ano, c.mes, c.dia) : DataVazia;
        EXPECT_EQ(d->Data(P(2)), esperado) << c.mascara << " " << c.texto;
        EXPECT_EQ(d->Data(P(0)), DataVazia);
    }
    FixaAnoAtualJanela(0);
}

TEST(LeitorRetornoCNAB, OcorrenciaPeloTamanhoDosCodigos) {
    TLayoutRetornoCNAB l = Curto();
    l.Ocorrencia = P(2);
    l.Ocorrencias = {{u"06"_s, 3}, {u"09"_s, 7}};
    const TArquivoRetornoCNAB a(QByteArray("0\n106X\n109\n117\n1\n9\n"));
    std::vector<int> tipos;
    a.PercorreDetalhes(l, [&](const TDetalheRetornoCNAB& d) { tipos.push_back(d.TipoOcorrencia()); });
    EXPECT_EQ(tipos, (std::vector<int>{3, 7, 0, 0}));
}

TEST(LeitorRetornoCNAB, ArquivoDoItau) {
    const TArquivoRetornoCNAB a(LeFixture(u"CNAB400ITAU.RET"_s));
    const TLayoutRetornoCNAB l = Itau400();
    EXPECT_EQ(a.Linhas().size(), 54);
    a.VerificaEstrutura(l, u"03511"_s);
    a.VerificaEstrutura(l, u"3511"_s);
    int i = 0;
    const auto d = a.ProximoDetalhe(l, i);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->LinhaInicial(), 2);
    EXPECT_EQ(d->NossoNumero(), u"11"_s);
    EXPECT_EQ(d->Documento(), QString());
    EXPECT_EQ(d->TipoOcorrencia(), 3);
    EXPECT_EQ(d->Data(l.DataOcorrencia), EncodeDate(2013, 5, 20));
    EXPECT_EQ(d->Data(l.DataCredito), EncodeDate(2013, 5, 21));
    EXPECT_EQ(d->Valor(l.Tarifa), Currency::FromRaw(21000));
    EXPECT_EQ(d->Valor(l.ValorPago), Currency::FromRaw(379000));
    EXPECT_EQ(LinhasDosDetalhes(a, l).size(), 52u);
}

TEST(LeitorRetornoCNAB, CabecalhoContaETrailer) {
    const TLayoutRetornoCNAB l = Itau400();
    const QByteArray itau = LeFixture(u"CNAB400ITAU.RET"_s);
    EXPECT_EQ(Mensagem([&] { TArquivoRetornoCNAB(itau).VerificaEstrutura(l, u"3512"_s); }),
              u"Conta Corrente diferente da selecionada."_s);
    EXPECT_EQ(Mensagem([&] { TArquivoRetornoCNAB(itau).VerificaEstrutura(l, u"03511-0"_s); }),
              u"Conta Corrente diferente da selecionada."_s);
    EXPECT_EQ(Mensagem([&] { TArquivoRetornoCNAB(itau.mid(401)).VerificaEstrutura(l, u"3511"_s); }),
              u"Registro Header não localizado."_s);
    EXPECT_EQ(
        Mensagem([&] { TArquivoRetornoCNAB(itau.left(itau.size() - 401)).VerificaEstrutura(l, u"3511"_s); }),
        u"Registro Trailer não localizado."_s);
    EXPECT_EQ(Mensagem([&] { TArquivoRetornoCNAB(QByteArray()).VerificaEstrutura(l, u"3511"_s); }),
              u"Registro Header não localizado."_s);
    // a layout that does not check the account takes any
    TLayoutRetornoCNAB semConta = l;
    semConta.ContaCorrenteTamanho = 0;
    EXPECT_EQ(Mensagem([&] { TArquivoRetornoCNAB(itau).VerificaEstrutura(semConta, u"9"_s); }), QString());
}

TEST(LeitorRetornoCNAB, ParesTUDoSicoobComLinhasCurtas) {
    const TArquivoRetornoCNAB a(LeFixture(u"CNAB240SICOOB.RET"_s));
    const TLayoutRetornoCNAB l = Sicoob240();
    a.VerificaEstrutura(l, u"48981"_s);
    EXPECT_EQ(LinhasDosDetalhes(a, l), (std::vector<int>{3, 5, 7}));
    int i = 0;
    const auto d = a.ProximoDetalhe(l, i);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->NossoNumero(), u"83"_s);
    EXPECT_EQ(d->Documento(), u"000000000000001"_s);
    EXPECT_EQ(d->TipoOcorrencia(), 3);
    EXPECT_EQ(d->Valor(l.ValorPago), Currency(2));
    EXPECT_EQ(d->Valor(l.Tarifa), Currency::FromRaw(17000));
    EXPECT_EQ(d->Data(l.DataOcorrencia), EncodeDate(2015, 8, 10));
    // the U record ends at column 233: what lies beyond reads blanks
    EXPECT_EQ(d->Texto(2, 230, 10), u"0000      "_s);
}

TEST(LeitorRetornoCNAB, ParIncompleto) {
    const TLayoutRetornoCNAB l = Sicoob240();
    const QList<QByteArray> linhas = LeFixture(u"CNAB240SICOOB.RET"_s).split('\n');
    const auto junta = [&](std::initializer_list<int> quais) {
        QByteArray s;
        for (int q : quais)
            s += linhas[q] + '\n';
        return s;
    };
    const auto percorre = [&](const QByteArray& conteudo) {
        return Mensagem([&] {
            const TArquivoRetornoCNAB a(conteudo);
            a.PercorreDetalhes(l, [](const TDetalheRetornoCNAB&) {});
        });
    };
    // the file ends on a T record
    EXPECT_EQ(percorre(junta({0, 1, 2, 3, 4})), u"Fim de arquivo quando esperado o Detail 2."_s);
    // a T followed by another T: the U was expected on line 4
    EXPECT_EQ(percorre(junta({0, 1, 2, 4, 5, 8, 9})), u"Registro Detail 2 não encontrado em linha:4"_s);
    // a T followed by the batch trailer
    EXPECT_EQ(percorre(junta({0, 1, 2, 8, 9})), u"Registro Detail 2 não encontrado em linha:4"_s);
}

TEST(LeitorRetornoCNAB, NumeroSemZerosAEsquerda) {
    EXPECT_EQ(SemZerosAEsquerda(u"00000011"_s), u"11"_s);
    EXPECT_EQ(SemZerosAEsquerda(u" 0001406 "_s), u"1406"_s);
    EXPECT_EQ(SemZerosAEsquerda(u"0000"_s), QString());
    EXPECT_EQ(SemZerosAEsquerda(u"     "_s), QString());
}

namespace {

struct ArquivoReal {
    const char16_t* nome;
    TLayoutRetornoCNAB (*layout)();
    const char16_t* conta;
};
const ArquivoReal kArquivosReais[] = {
    {u"CNAB400ITAU.RET", &Itau400, u"03511"},
    {u"CNAB240SICOOB.RET", &Sicoob240, u"48981"},
    {u"CNAB240SANTANDER.RET", &Santander240, u""},
};

// The banks' files as banks and e-mail clients deliver them: a byte-order mark before the header,
// DOS end-of-file bytes and blank lines after the trailer. Each reads as the file itself does:
// the same records, the same details.
TEST(LeitorRetornoCNAB, MarcaDeOrdemFimDeArquivoDosELinhasEmBranco) {
    const QByteArray variantes[][2] = {
        {"\xEF\xBB\xBF", ""},
        {"", "\x1A"},
        {"", "\x1A\x1A\x1A"},
        {"", "\r\n\x1A"},
        {"", "\r\n\r\n   \r\n\t\r\n"},
        {"", "\n\n"},
        {"\xEF\xBB\xBF", "\r\n \r\n\x1A\r\n"},
    };
    for (const ArquivoReal& r : kArquivosReais) {
        const QString nome = QString::fromUtf16(r.nome);
        const QByteArray original = LeFixture(nome);
        const TLayoutRetornoCNAB l = r.layout();
        TLayoutRetornoCNAB semConta = l;
        semConta.ContaCorrenteTamanho = 0;
        const TLayoutRetornoCNAB& layout = QString::fromUtf16(r.conta).isEmpty() ? semConta : l;
        const TArquivoRetornoCNAB base(original);
        ASSERT_EQ(Mensagem([&] { base.VerificaEstrutura(layout, QString::fromUtf16(r.conta)); }), QString())
            << nome.toStdString();
        const std::vector<int> detalhes = LinhasDosDetalhes(base, layout);
        ASSERT_FALSE(detalhes.empty());
        for (const auto& v : variantes) {
            SCOPED_TRACE(nome.toStdString() + " + " + QByteArray(v[0] + "|" + v[1]).toHex().toStdString());
            const TArquivoRetornoCNAB a(v[0] + original + v[1]);
            EXPECT_EQ(Mensagem([&] { a.VerificaEstrutura(layout, QString::fromUtf16(r.conta)); }), QString());
            EXPECT_EQ(a.Linhas(), base.Linhas());
            EXPECT_EQ(LinhasDosDetalhes(a, layout), detalhes);
        }
    }
}

// Anything else around the records still fails as before.
TEST(LeitorRetornoCNAB, OutrosRestosNaoSaoIgnorados) {
    const TLayoutRetornoCNAB l = Itau400();
    const QByteArray itau = LeFixture(u"CNAB400ITAU.RET"_s);
    const auto estrutura = [&](const QByteArray& conteudo) {
        return Mensagem([&] { TArquivoRetornoCNAB(conteudo).VerificaEstrutura(l, u"3511"_s); });
    };
    // a line of text after the trailer, or a byte other than 0x1A
    EXPECT_EQ(estrutura(itau + "\r\nFIM\r\n"), u"Registro Trailer não localizado."_s);
    EXPECT_EQ(estrutura(itau + "\r\n\x1B"), u"Registro Trailer não localizado."_s);
    // a byte-order mark of another encoding, or one that is not at the start
    EXPECT_EQ(estrutura("\xFF\xFE" + itau), u"Registro Header não localizado."_s);
    EXPECT_EQ(estrutura("\r\n\xEF\xBB\xBF" + itau), u"Registro Header não localizado."_s);
    EXPECT_EQ(estrutura(" " + itau), u"Registro Header não localizado."_s);
    // end-of-file bytes inside the file are not dropped: the record keeps them
    const QList<QByteArray> linhas = itau.split('\n');
    const TArquivoRetornoCNAB meio(linhas[0] + "\n" + linhas[1].left(10) + "\x1A\n" +
                                   linhas[linhas.size() - 2]);
    ASSERT_GE(meio.Linhas().size(), 2);
    EXPECT_EQ(meio.Linhas()[1], QString::fromLatin1(linhas[1].left(10)) + QChar(0x1A));
}

} // namespace

// A record longer than the layout's has a character too many, and every value after it would be
// read shifted (Itaú's occurrence "I0", 3,79 for 37,90): the file is refused, naming the line and
// its length, whatever the extra characters are (a blank slipped into a value shifts the digits
// after it as much as any other); short records are read padded.
TEST(LeitorRetornoCNAB, RegistroMaisLongoQueOLayoutRecusaOArquivo) {
    EXPECT_EQ(TamanhoRegistroRetorno(Itau400()), 400);
    EXPECT_EQ(TamanhoRegistroRetorno(Sicoob240()), 240);
    EXPECT_EQ(TamanhoRegistroRetorno(Febraban240()), 240);
    const TLayoutRetornoCNAB l = Itau400();
    QList<QByteArray> linhas = LeFixture(u"CNAB400ITAU.RET"_s).split('\n');
    // the third detail (line 4) with a byte slipped in before its occurrence
    QList<QByteArray> longas = linhas;
    longas[3].insert(100, 'X');
    EXPECT_EQ(Mensagem([&] { TArquivoRetornoCNAB(longas.join('\n')).VerificaEstrutura(l, u"3511"_s); }),
              u"Linha 4 com 401 caracteres: o registro deste layout tem 400. O arquivo não foi processado."_s);
    // the header too
    longas = linhas;
    longas[0].insert(300, '0');
    EXPECT_TRUE(Mensagem([&] { TArquivoRetornoCNAB(longas.join('\n')).VerificaEstrutura(l, u"3511"_s); })
                    .startsWith(u"Linha 1 com 401 caracteres"_s));
    // blanks beyond the record are refused as well; a record cut short is no fault
    longas = linhas;
    longas[3].insert(400, "    ");
    EXPECT_EQ(
        Mensagem([&] { TArquivoRetornoCNAB(longas.join('\n')).VerificaEstrutura(l, u"3511"_s); }),
        u"Linha 4 com 404 caracteres: o registro deste layout tem 400. O arquivo não foi processado."_s);
    longas = linhas;
    longas[5] = longas[5].left(300);
    EXPECT_EQ(Mensagem([&] { TArquivoRetornoCNAB(longas.join('\n')).VerificaEstrutura(l, u"3511"_s); }), QString());
    // a byte slipped into the amount paid of a U segment, the line ending in the filler's blank:
    // 344,00 would be read 34,40
    QList<QByteArray> febraban = LeFixture(u"CNAB240SANTANDER.RET"_s).split('\n');
    for (QByteArray& x : febraban)
        x = x.trimmed().leftJustified(240, ' ');
    febraban[3].insert(80, '0');
    EXPECT_EQ(
        Mensagem(
            [&] { TArquivoRetornoCNAB(febraban.join('\n')).VerificaEstrutura(Santander240(), QString()); }),
        u"Linha 4 com 241 caracteres: o registro deste layout tem 240. O arquivo não foi processado."_s);
    // a 240 line with one more character
    QList<QByteArray> sicoob = LeFixture(u"CNAB240SICOOB.RET"_s).split('\n');
    sicoob[2] = sicoob[2].trimmed().leftJustified(241, '0');
    EXPECT_EQ(Mensagem([&] { TArquivoRetornoCNAB(sicoob.join('\n')).VerificaEstrutura(Sicoob240(), u"48981"_s); }),
              u"Linha 3 com 241 caracteres: o registro deste layout tem 240. O arquivo não foi processado."_s);
}

// A field of more digits than an amount of the system holds stops the run instead of wrapping
// around to another amount; leading zeros are no digits of the amount.
TEST(LeitorRetornoCNAB, ValorDeDigitosDemaisParaOProcessamento) {
    const TLayoutRetornoCNAB l = Curto();
    struct Caso {
        const char* campo;
        int64_t raw; // -1: refused
    } casos[] = {
        {"999999999999999999", -1},    // 18 digits
        {"99999999999999999", -1},     // 17
        {"9999999999999999", 9999999999999999LL * 100},
        {"000000000000012345", 1234500}, // 18 characters, 5 digits of the amount
    };
    for (const Caso& c : casos) {
        const TArquivoRetornoCNAB a(QByteArray("0\n1") + c.campo + "\n9\n");
        int i = 0;
        const auto d = a.ProximoDetalhe(l, i);
        ASSERT_TRUE(d);
        const int tamanho = int(qstrlen(c.campo));
        if (c.raw < 0) {
            EXPECT_EQ(Mensagem([&] { d->Valor(P(2, tamanho)); }), u"Linha 2: valor inválido na coluna 2."_s)
                << c.campo;
        } else {
            EXPECT_EQ(d->Valor(P(2, tamanho)).Raw(), c.raw) << c.campo;
        }
    }
}

// The digest that recognises a return applied before is that of its records: the copies a file
// goes through (other line ends, a byte-order mark, end-of-file bytes, blank lines after the
// trailer, trailing blanks a tool strips) keep it; any other character changes it.
TEST(LeitorRetornoCNAB, ResumoDosRegistros) {
    const QString original = TArquivoRetornoCNAB(QByteArray("0RET  \r\n1 00012,50\r\n9\r\n")).Resumo();
    // the stored form: SHA-256 of the records without trailing blanks, each ended by a line feed
    // ("0RET\n1 00012,50\n9\n", digest computed apart), in lower-case hexadecimal
    EXPECT_EQ(original, u"9439fc02e24851ffa109f2d2a95a190101d2f155237597cf22db6d1150c1ef77"_s);
    const char* const mesmos[] = {
        "0RET\n1 00012,50\n9\n",
        "\xEF\xBB\xBF"
        "0RET  \r\n1 00012,50\r\n9\r\n\x1A",
        "0RET  \r\n1 00012,50   \r\n9\r\n\r\n\r\n",
        "0RET  \r\n1 00012,50\r\n9",
    };
    for (const char* c : mesmos)
        EXPECT_EQ(TArquivoRetornoCNAB(QByteArray(c)).Resumo(), original) << c;
    const char* const outros[] = {
        "0RET\n1 00012,51\n9\n",
        "0RET\n1  00012,50\n9\n",
        "0RET\n1 00012,50\n1 00012,50\n9\n",
    };
    for (const char* c : outros)
        EXPECT_NE(TArquivoRetornoCNAB(QByteArray(c)).Resumo(), original) << c;
}

// The fingerprint of a file's bytes as they are, that earlier releases stored: SHA-256 in lower-case
// hexadecimal (digests computed apart), line ends and blanks included.
TEST(LeitorRetornoCNAB, ResumoDosBytes) {
    EXPECT_EQ(TArquivoRetornoCNAB::ResumoDosBytes(QByteArray("0RET  \r\n1 00012,50\r\n9\r\n")),
              u"1c8302e3573a3f395a8d7cfa782dd44aabd02e570141e8fcc5ee6a27b96d482d"_s);
    EXPECT_EQ(TArquivoRetornoCNAB::ResumoDosBytes(QByteArray()),
              u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_s);
}
