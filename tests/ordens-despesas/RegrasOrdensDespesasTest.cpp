/*
 * Pins down the pure rules behind payment orders and fixed expenses by calling each function with
 * hand-worked inputs and comparing the results. No form or database is involved, and the tests
 * share no state, so they can run in any order. They cover the parsing of keys and months, the
 * texts and parameters of reports, the codes of the list filters, and the rounding and
 * apportionment of values.
 */
#include "payables/RegrasOrdensDespesas.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The parse result is dereferenced without a check, so pass only literals that parse, with a point
// before the decimals.
Currency Rs(const char* t) {
    return *Currency::FromString(QString::fromLatin1(t));
}

// Blank pieces and surrounding spaces are dropped, but one bad piece rejects the whole list, even
// after a valid key: "5;0" throws although 5 is fine. 99999999999 is refused because it does not
// fit a 32-bit int.
TEST(RegrasOrdens, ListaDeChavesSoDeInteiros) {
    EXPECT_EQ(ChavesListaOrdens(u"12;15;"), (QList<int>{12, 15}));
    EXPECT_EQ(ChavesListaOrdens(u" 7 ; ;9"), (QList<int>{7, 9}));
    EXPECT_TRUE(ChavesListaOrdens(u"").isEmpty());
    for (const char16_t* ruim : {u"12;1 or 1=1", u"3;abc", u"4;-2", u"5;0", u"6;2.5", u"99999999999"})
        EXPECT_THROW(ChavesListaOrdens(ruim), Exception) << QString::fromUtf16(ruim).toStdString();
}

TEST(RegrasOrdens, TituloDaEmissao) {
    EXPECT_EQ(TituloEmissaoOrdens(7, 7), u"Ordem de Pagamento 7"_s);
    EXPECT_EQ(TituloEmissaoOrdens(7, 9), u"Ordem de Pagamento 7 a 9"_s);
}

TEST(RegrasOrdens, DadosBancariosSoNoDepositoEParcelaSemBaixa) {
    EXPECT_TRUE(OrdemUsaDadosBancarios(5));
    for (int t : {0, 1, 4, 6, 7}) EXPECT_FALSE(OrdemUsaDadosBancarios(t)) << t;
    EXPECT_TRUE(ParcelaRecebeDadosOrdem(0));
    EXPECT_FALSE(ParcelaRecebeDadosOrdem(1));
}

// The list is compared in order. The two dates left unset, InicioVigenciaFinal and
// FimVigenciaInicial, still produce parameters, printed as 30.12.1899, the zero date.
TEST(RegrasDespesas, ParametrosDoRelatorio) {
    TFiltroRelDespesasFixas f;
    f.PkEmpresa = 1;
    f.CodigoInicial = 3;
    f.CodigoFinal = 12;
    f.CodigoEntidadeInicial = 100;
    f.CodigoEntidadeFinal = 250;
    f.InicioVigenciaInicial = EncodeDate(2026, 1, 5);
    f.FimVigenciaFinal = EncodeDate(2027, 12, 31);
    EXPECT_EQ(ParametrosRelDespesasFixas(f),
              (QStringList{u"FK_Empresas=1"_s, u"CodigoInicial=3"_s, u"CodigoFinal=12"_s,
                           u"CodigoEntidadeInicial=100"_s, u"CodigoEntidadeFinal=250"_s,
                           u"DataInicialInicioVigencia='05.01.2026'"_s, u"DataFinalInicioVigencia='30.12.1899'"_s,
                           u"DataInicialFimVigencia='30.12.1899'"_s, u"DataFinalFimVigencia='31.12.2027'"_s}));
    EXPECT_EQ(TituloRelDespesasFixas(3, 12), u"Relação de Despesas Fixas - Codigos de:3 ate:12"_s);
}

// Outer spaces are trimmed, but the month needs two digits from 01 to 12 and a slash, so "2/2026"
// and "02-2026" are refused.
TEST(RegrasDespesas, MesDaGeracao) {
    struct Case {
        const char16_t* texto;
        const char16_t* esperado; // null: refused
    };
    const Case cases[] = {{u"02/2026", u"02/2026"}, {u" 12/2025 ", u"12/2025"}, {u"13/2026", nullptr},
                          {u"00/2026", nullptr},     {u"2/2026", nullptr},      {u"  /    ", nullptr},
                          {u"02-2026", nullptr}};
    for (const Case& c : cases) {
        const auto r = MesAnoGeracao(c.texto);
        if (c.esperado)
            EXPECT_EQ(r.value_or(QString()), QString::fromUtf16(c.esperado));
        else
            EXPECT_FALSE(r.has_value()) << QString::fromUtf16(c.texto).toStdString();
    }
}

TEST(RegrasDespesas, DiaDeVencimento) {
    const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {28, true}, {31, true}, {32, false}, {-1, false}};
    for (const auto& [dia, valido] : cases) EXPECT_EQ(DiaVencimentoValido(dia), valido) << dia;
}

// The two filters map their indexes in opposite order: 1 means "N" for confirmation but "S" for
// fixed value. Reordering either group of options would silently swap the selection.
TEST(RegrasDespesas, FiltrosDaConfirmacao) {
    EXPECT_EQ(FiltroConfirmacao(0), u"T"_s);
    EXPECT_EQ(FiltroConfirmacao(1), u"N"_s);
    EXPECT_EQ(FiltroConfirmacao(2), u"S"_s);
    EXPECT_EQ(FiltroValorFixo(0), u"T"_s);
    EXPECT_EQ(FiltroValorFixo(1), u"S"_s);
    EXPECT_EQ(FiltroValorFixo(2), u"N"_s);
}

// The first number is the count of instalments, which must be exactly 1 (0 is refused too); the
// second is the count of settlements, which must be 0.
TEST(RegrasDespesas, ValorSoDeUmaParcelaSemBaixa) {
    EXPECT_TRUE(ValorDespesaAlteravel({1, 0}));
    EXPECT_FALSE(ValorDespesaAlteravel({2, 0}));
    EXPECT_FALSE(ValorDespesaAlteravel({1, 1}));
    EXPECT_FALSE(ValorDespesaAlteravel({0, 0}));
}

// 100.00 over three thirds became 333.3349 typed: taken to 333.33, split 111.11 / 111.11 / 111.11
// by hand (33.333333 % of 333.33 = 111.109999 -> 111.11; the last row takes the rest 111.11).
TEST(RegrasDespesas, ValorComMaisDeDuasCasasReescalonaAsApropriacoes) {
    TApropriacoes l(3);
    const TPercentual p[] = {33'333'333, 33'333'333, 33'333'334}; // 6 decimals
    for (int i = 0; i < 3; ++i) {
        l[i].Percentual = p[i];
        l[i].Valor = Rs("33.33");
    }
    l[2].Valor = Rs("33.34");
    EXPECT_EQ(NovoValorDespesa(Rs("333.3349")), Rs("333.33"));
    // A half cent rounds up.
    EXPECT_EQ(NovoValorDespesa(Rs("10.005")), Rs("10.01"));
    // The unrounded value is passed on purpose: the rows must add up to 333.33, so the function
    // has to round the total itself before splitting it.
    ReescalonaApropriacoes(l, Rs("333.3349"));
    EXPECT_EQ(l[0].Valor, Rs("111.11"));
    EXPECT_EQ(l[1].Valor, Rs("111.11"));
    EXPECT_EQ(l[2].Valor, Rs("111.11"));
    EXPECT_EQ(SomaValores(l), Rs("333.33"));
}

// Percentages that miss 100 % (two rows of 33.333333 and one of 33.333333) still add up to the
// título: 200.00 -> 66.67, 66.67, and the last row 66.66 instead of 66.67.
TEST(RegrasDespesas, ApropriacoesSomamOValorMesmoSemCemPorCento) {
    TApropriacoes l(3);
    // Valor stays at its default here, so the result can come only from the percentages and the
    // new total.
    for (auto& a : l) a.Percentual = 33'333'333;
    ReescalonaApropriacoes(l, Rs("200"));
    EXPECT_EQ(SomaValores(l), Rs("200"));
    EXPECT_EQ(l[0].Valor, Rs("66.67"));
    EXPECT_EQ(l[2].Valor, Rs("66.66"));
}

} // namespace
