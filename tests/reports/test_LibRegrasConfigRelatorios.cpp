#include "reports/LibRegrasConfigRelatorios.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(RegrasConfigRelatorios, ColunasPorOrientacaoECompactacao) {
    struct Case {
        bool paisagem, compactado;
        int colunas;
    };
    const Case cases[] = {{false, false, 79}, {true, false, 111}, {false, true, 131}, {true, true, 191}};
    for (const auto& c : cases)
        EXPECT_EQ(ColunasLayout(c.paisagem, c.compactado), c.colunas);
}

TEST(RegrasConfigRelatorios, CombosTemAliasesECamposMDOrdenados) {
    EXPECT_EQ(NomesCombosCampos({u"NOME"_s, u"CODIGO"_s}, {}), (QStringList{u"CODIGO"_s, u"NOME"_s}));
    EXPECT_EQ(NomesCombosCampos({u"NOME"_s, u"CODIGO"_s}, {u"Cor"_s, u" peso "_s}),
              (QStringList{u"CODIGO"_s, u"MD_COR"_s, u"MD_PESO"_s, u"NOME"_s}));
}

TEST(RegrasConfigRelatorios, NomesAceitosNasFormulas) {
    const QStringList aliases{u"CODIGO"_s, u"VALOR"_s};
    const QStringList acumuladores{u"TOTAL"_s};
    struct Case {
        const char* nome;
        bool expressao, ordem;
    };
    const Case cases[] = {
        {"VALOR", true, true},          {"valor", true, true},  // either case
        {"TOTAL", true, false},         {"total", true, false}, // accumulators, not in sort formulas
        {"MD_COR", false, false},                               // user-defined fields only in the combos
        {"DESCONHECIDO", false, false},
    };
    for (const auto& c : cases) {
        const QString nome = QString::fromUtf8(c.nome);
        EXPECT_EQ(NomeAceitoExpressao(nome, aliases, acumuladores), c.expressao) << c.nome;
        EXPECT_EQ(NomeAceitoOrdem(nome, aliases), c.ordem) << c.nome;
    }
}

TEST(RegrasConfigRelatorios, PerguntasDeExclusaoDaOrdem) {
    EXPECT_EQ(PerguntaExclusaoOrdem(true),
              u"\"Campo de Ordenação\" e \"Ordenação Calculada\" são mutuamente exclusivos.\r"
              "Gostaria de eliminar \"Ordenação Calculada\"?"_s);
    EXPECT_EQ(PerguntaExclusaoOrdem(false),
              u"\"Campo de Ordenação\" e \"Ordenação Calculada\" são mutuamente exclusivos.\r"
              "Gostaria de eliminar \"Campo de Ordenação\"?"_s);
}

TEST(RegrasConfigRelatorios, QuebraSoNosTiposInicioEFimDeQuebra) {
    struct Case {
        int tipo;
        bool temQuebra, marcada;
        const char* recusa;
        bool limpa;
    };
    const Case cases[] = {
        {3, true, true, "", false},
        {5, true, true, "", false},
        {3, false, false, "Campo Quebra obrigatório se Tipo=Inicio/Fim de Quebra.", false},
        {5, false, false, "Campo Quebra obrigatório se Tipo=Inicio/Fim de Quebra.", false},
        {3, true, false, "Somente serão aceitos campos definidos como \"Quebra\"", false},
        {4, true, true, "Campo Quebra desnecessário se Tipo da Área não for Inicio/Fim de Quebra.", true},
        {1, true, false, "Campo Quebra desnecessário se Tipo da Área não for Inicio/Fim de Quebra.", true},
        {4, false, false, "", false},
        {7, false, false, "", false},
    };
    for (const auto& c : cases) {
        bool limpa = !c.limpa;
        EXPECT_EQ(VerificaQuebraArea(c.tipo, c.temQuebra, c.marcada, limpa), QString::fromUtf8(c.recusa))
            << c.tipo;
        EXPECT_EQ(limpa, c.limpa) << c.tipo;
    }
    for (int tipo = 1; tipo <= 7; ++tipo)
        EXPECT_EQ(AreaUsaQuebra(tipo), tipo == 3 || tipo == 5) << tipo;
}

TEST(RegrasConfigRelatorios, LinhaNaoPassaDaAlturaDaArea) {
    EXPECT_EQ(VerificaLinhaCampo(1, 1), QString());
    EXPECT_EQ(VerificaLinhaCampo(3, 3), QString());
    EXPECT_EQ(VerificaLinhaCampo(2, 1), u"Linha maior que a altura em linhas da area."_s);
}

TEST(RegrasConfigRelatorios, ReposicionaCampos) {
    using V = std::vector<TPosicaoCampo>;
    struct Case {
        const char* nome;
        V antes;
        bool linhas;
        int deslocamento, linhaDe, linhaAte, colunaDe, colunaAte;
        V depois;
    };
    const Case cases[] = {
        // +2 lines in 1..3: each of lines 1, 2, 3 moves once (1 becomes 3 and is not moved again)
        {"linhas",
         {{1, 1}, {2, 5}, {3, 1}, {4, 1}, {999, 1}},
         true,
         2,
         1,
         3,
         0,
         999,
         {{3, 1}, {4, 5}, {5, 1}, {4, 1}, {999, 1}}},
        // line 999 keeps its line even when the range covers it
        {"linha999", {{998, 1}, {999, 1}}, true, 1, 0, 999, 0, 999, {{999, 1}, {999, 1}}},
        // columns move on line 999 too
        {"colunas", {{1, 10}, {999, 10}, {2, 30}}, false, 5, 0, 999, 0, 20, {{1, 15}, {999, 15}, {2, 30}}},
        // Reduzir takes away; both limits are inclusive
        {"reduzir", {{2, 10}, {3, 10}, {5, 10}}, true, -1, 3, 5, 10, 10, {{2, 10}, {2, 10}, {4, 10}}},
        {"foraDaFaixa", {{1, 1}}, true, 3, 2, 9, 0, 999, {{1, 1}}},
    };
    for (const auto& c : cases) {
        V campos = c.antes;
        ReposicionaCampos(campos, c.linhas, c.deslocamento, c.linhaDe, c.linhaAte, c.colunaDe, c.colunaAte);
        ASSERT_EQ(campos.size(), c.depois.size()) << c.nome;
        for (size_t i = 0; i < campos.size(); ++i) {
            EXPECT_EQ(campos[i].Linha, c.depois[i].Linha) << c.nome << " " << i;
            EXPECT_EQ(campos[i].Coluna, c.depois[i].Coluna) << c.nome << " " << i;
        }
    }
}
