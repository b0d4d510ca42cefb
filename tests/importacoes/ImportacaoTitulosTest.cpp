// The reading of a títulos file with the codes resolved by a fake: the column tables, the
// apportionment by the history, the forecast dates and the faults that stop the import.
#include "payables/ImportacaoTitulos.h"
#include "platform/core/Exceptions.h"

#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <set>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_importacao_titulos {

using namespace Qt::StringLiterals;

namespace {

QStringList Linhas(const char* nome) {
    QFile f(QStringLiteral(LUMETRA_SOURCE_DIR "/tests/fixtures/importacoes/") + QString::fromLatin1(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return LinhasArquivoImportacao(f.readAll());
}

TDateTime D(int a, int m, int d) {
    return EncodeDate(a, m, d);
}

Currency C(const char* t) {
    return *Currency::FromString(QString::fromLatin1(t));
}

// ACME by CNPJ (entity 100) and BETA by CPF (101); account "1234" (key 1); bank code 901 (5);
// charge type 3 (7); history 7 with class 20 and the cost-centre template 30 (three thirds);
// payment kinds 1 to 6; Saturdays and Sundays closed and 14/12/2026 a holiday when asked.
class Resolvedor : public TResolvedorTitulos {
public:
    bool FeriadoSegunda = false;
    std::set<QString> Geradores;
    std::optional<int> Entidade(const QString& Cnpj, const QString& Cpf) override {
        if (Cnpj == u"11.222.333/0001-81"_s) return 100;
        if (Cpf == u"123.456.789-09"_s) return 101;
        return std::nullopt;
    }
    std::optional<int> ContaCorrente(const QString& n) override {
        return n == u"1234"_s ? std::optional<int>(1) : std::nullopt;
    }
    std::optional<int> Banco(int c) override { return c == 901 ? std::optional<int>(5) : std::nullopt; }
    std::optional<int> TipoCobranca(int c) override { return c == 3 ? std::optional<int>(7) : std::nullopt; }
    std::optional<THistoricoImportacao> Historico(int c) override {
        if (c != 7) return std::nullopt;
        return THistoricoImportacao{70, u"ALUGUEL"_s, 20, 0, 30};
    }
    bool TipoPagamentoExiste(int pk) override { return pk >= 1 && pk <= 6; }
    std::vector<TItemRateio> RateioCentroCusto(int pk) override {
        EXPECT_EQ(pk, 30);
        return {{40, 33'333'333}, {41, 33'333'333}, {42, 33'333'334}};
    }
    std::vector<TItemRateio> RateioAreas(int) override { return {}; }
    TDateTime ProximoDiaUtil(TDateTime d) override {
        for (;;) {
            const int s = DayOfWeek(d);
            if (s != 1 && s != 7 && !(FeriadoSegunda && d == D(2026, 12, 14))) return d;
            d += 1;
        }
    }
    int NovaChave(const QString& g) override {
        Geradores.insert(g);
        return ++chave_;
    }

private:
    int chave_ = 0;
};

} // namespace

TEST(ImportacaoTitulos, NumerosDoArquivo) {
    struct Caso {
        const char* texto;
        const char* valor;
    };
    const Caso casos[] = {
        {"1.234,56", "1234.56"}, {"1234.56", "1234.56"},        {"1234,5", "1234.5"}, {"", "0"}, {"   ", "0"},
        {"2,00", "2"},           {"1.000.000,01", "1000000.01"}};
    for (const Caso& c : casos)
        EXPECT_EQ(NumeroImportacao(QString::fromLatin1(c.texto)), C(c.valor)) << c.texto;
    EXPECT_THROW(NumeroImportacao(u"12X"_s), EConvertError);
}

TEST(ImportacaoTitulos, ArquivoValido) {
    Resolvedor r;
    int ultimaLinha = 0;
    const auto t = LeArquivoTitulos(Linhas("titulos_validos.txt"), r, 1, D(2026, 12, 14),
                                    [&](int n) { ultimaLinha = n; });
    EXPECT_EQ(ultimaLinha, 6);
    ASSERT_EQ(t.size(), 2u);
    const TTituloImportado& a = t[0];
    EXPECT_EQ(a.PagarReceber, u"P"_s);
    EXPECT_EQ(a.Documento, u"NF 1001        "_s); // as read, blanks included
    EXPECT_EQ(a.DataEmissao, D(2026, 12, 5));
    EXPECT_EQ(a.DataLancamento, D(2026, 12, 14));
    EXPECT_EQ(a.ValorOriginal, C("1000"));
    EXPECT_EQ(a.QuantidadeParcelas, 2);
    EXPECT_EQ(a.DescricaoHistorico, u"ALUGUEL DEZEMBRO"_s);
    EXPECT_EQ(a.FK_Entidades, 100);
    EXPECT_EQ(a.FK_ContaCorrente, 1);
    EXPECT_EQ(a.FK_TipoPagamentoRecebimento, 6);
    EXPECT_EQ(a.FK_TipoCobranca, 7);
    EXPECT_EQ(a.FK_Bancos, 5);
    EXPECT_EQ(a.FK_Historicos, 70);
    EXPECT_EQ(a.FK_RateioCentroCusto, 30);
    EXPECT_FALSE(a.FK_RateioAreasEmpresa);
    // the history's class takes the whole total
    ASSERT_EQ(a.Classes.size(), 1u);
    EXPECT_EQ(a.Classes[0].FK_Item, 20);
    EXPECT_EQ(a.Classes[0].Valor, C("1000"));
    EXPECT_EQ(a.Classes[0].Percentual, CemPorCento);
    EXPECT_EQ(a.Classes[0].DebitoCredito, u"D"_s);
    EXPECT_EQ(a.Classes[0].Data, D(2026, 12, 5));
    EXPECT_EQ(a.Classes[0].FK_Empresas, 1);
    // three thirds of 1.000,00: 333,33 + 333,33 and the last centre takes the rest, 333,34
    ASSERT_EQ(a.CentrosCusto.size(), 3u);
    EXPECT_EQ(a.CentrosCusto[0].Valor, C("333.33"));
    EXPECT_EQ(a.CentrosCusto[1].Valor, C("333.33"));
    EXPECT_EQ(a.CentrosCusto[2].Valor, C("333.34"));
    EXPECT_EQ(a.CentrosCusto[2].FK_Item, 42);
    EXPECT_TRUE(a.Areas.empty());
    ASSERT_EQ(a.Parcelas.size(), 2u);
    const TParcelaImportada& p1 = a.Parcelas[0];
    EXPECT_EQ(p1.DocumentoParcela, u"1001/1"_s);
    EXPECT_EQ(p1.NumeroDaParcela, 1);
    EXPECT_EQ(p1.DataVencimento, D(2026, 12, 12)); // a Saturday
    EXPECT_EQ(p1.DataPrevisao, D(2026, 12, 14));   // the Monday after
    EXPECT_EQ(p1.DataPrazoMulta, D(2026, 12, 12)); // blank: the due date
    EXPECT_EQ(p1.DataPrazoDesconto, D(2026, 12, 12));
    EXPECT_EQ(p1.ValorParcela, C("500"));
    EXPECT_EQ(p1.PercentualMulta, C("2"));
    EXPECT_EQ(p1.PercentualJuros, C("1.5"));
    EXPECT_EQ(p1.PercentualDesconto, C("0.5"));
    EXPECT_EQ(p1.NumeroDocumento, u"BOLETO 1"_s);
    const TParcelaImportada& p2 = a.Parcelas[1];
    EXPECT_EQ(p2.DataVencimento, D(2027, 1, 11)); // "." as separator
    EXPECT_EQ(p2.DataPrevisao, D(2027, 1, 11));
    EXPECT_EQ(p2.DataPrazoMulta, D(2027, 1, 15));
    EXPECT_EQ(p2.DataPrazoDesconto, D(2027, 1, 8));

    const TTituloImportado& b = t[1];
    EXPECT_EQ(b.PagarReceber, u"R"_s);
    EXPECT_EQ(b.FK_Entidades, 101); // by CPF
    EXPECT_EQ(b.ValorOriginal, C("250.5"));
    // no match leaves the keys empty; history 0 is no history
    EXPECT_FALSE(b.FK_ContaCorrente);
    EXPECT_FALSE(b.FK_TipoCobranca);
    EXPECT_FALSE(b.FK_Bancos);
    EXPECT_FALSE(b.FK_Historicos);
    EXPECT_TRUE(b.Classes.empty());
    ASSERT_EQ(b.Parcelas.size(), 1u);
    EXPECT_EQ(b.Parcelas[0].ValorParcela, C("250.5"));
    EXPECT_TRUE(r.Geradores.count(u"G_TituloPagarReceber"_s));
    EXPECT_TRUE(r.Geradores.count(u"G_ParcPagarReceber"_s));
}

TEST(ImportacaoTitulos, SegundaFeriadoLevaATerca) {
    Resolvedor r;
    r.FeriadoSegunda = true;
    const auto t = LeArquivoTitulos(Linhas("titulos_validos.txt"), r, 1, D(2026, 12, 14));
    EXPECT_EQ(t[0].Parcelas[0].DataPrevisao, D(2026, 12, 15));
}

TEST(ImportacaoTitulos, FalhasInterrompem) {
    struct Caso {
        const char* arquivo;
        const char16_t* mensagem;
    };
    const Caso casos[] = {
        {"titulos_cnpj_desconhecido.txt", u"Cliente não localizado. Cnpj/Cpf: 99.888.777/0001-66 Linha: 5"},
        {"titulos_parcela_primeiro.txt", u"Parcela sem título anterior. Linha: 1"},
        {"titulos_lado_invalido.txt", u"Tipo de título inválido (P ou R). Linha: 3"},
        {"titulos_tipo_pagamento.txt", u"Tipo de pagamento/recebimento não cadastrado: 0. Linha: 1"},
    };
    for (const Caso& c : casos) {
        Resolvedor r;
        try {
            LeArquivoTitulos(Linhas(c.arquivo), r, 1, D(2026, 12, 14));
            ADD_FAILURE() << c.arquivo;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf16(c.mensagem)) << c.arquivo;
        }
    }
}

TEST(ImportacaoTitulos, LinhaCortadaRecusaOArquivo) {
    // A file copied halfway ends inside a line: the instalment's document "BOLETO 2" cut to
    // "BOLET", or a título line without its bank, would otherwise be taken as whole.
    const QStringList validas = Linhas("titulos_validos.txt");
    struct Caso {
        int linha;   // 1-based line cut
        int tamanho; // characters left
        const char16_t* mensagem;
    };
    const Caso casos[] = {
        {3, 93, u"Registro de parcela incompleto: a linha tem 93 caracteres e o registro tem 108. Linha: 3"},
        {3, 107,
         u"Registro de parcela incompleto: a linha tem 107 caracteres e o registro tem 108. Linha: 3"},
        {1, 226, u"Registro de título incompleto: a linha tem 226 caracteres e o registro tem 229. Linha: 1"},
        {5, 1, u"Registro de título incompleto: a linha tem 1 caracteres e o registro tem 229. Linha: 5"},
    };
    for (const Caso& c : casos) {
        QStringList l = validas.mid(0, c.linha);
        l.last().truncate(c.tamanho);
        Resolvedor r;
        try {
            LeArquivoTitulos(l, r, 1, D(2026, 12, 14));
            ADD_FAILURE() << c.linha << "/" << c.tamanho;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf16(c.mensagem));
        }
    }
    // a line longer than its record is read as it is
    QStringList longas = validas;
    for (QString& l : longas)
        l += u"   "_s;
    Resolvedor r;
    EXPECT_EQ(LeArquivoTitulos(longas, r, 1, D(2026, 12, 14)).size(), 2u);
}

TEST(ImportacaoTitulos, TipoDeRegistroQueNaoENumero) {
    Resolvedor r;
    EXPECT_THROW(LeArquivoTitulos({u"X"_s}, r, 1, D(2026, 12, 14)), EConvertError);
    try {
        LeArquivoTitulos({u"5 outro"_s, u"‰PNG"_s}, r, 1, D(2026, 12, 14));
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().endsWith(u" Linha: 2"_s)) << e.Message().toStdString();
    }
    // blank lines and other digits are skipped
    EXPECT_TRUE(LeArquivoTitulos({QString(), u"5 outro"_s}, r, 1, D(2026, 12, 14)).empty());
}

} // namespace teste_importacao_titulos
