/*
 * Checks the bank rules as plain functions, without form or database: start columns of remittance
 * fields, renumbering after a save, the list of fields on offer, and the order of a cheque's
 * parts. Three of the tests run through tables that pair an input with its expected result, so a
 * new rule is best covered by one more row.
 */
#include "framework/LibRegrasBancarias.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A field starts at 1 plus the widths before it: for 2, 3, 5 that gives 1, then 1 + 2 = 3, then 3
// + 3 = 6. The last width moves nothing, which is why a lone 400 gives just 1.
TEST(PosicoesCamposRemessa, ComecaEmUmESomaOsTamanhos) {
    struct Caso {
        std::vector<int> tamanhos;
        std::vector<int> posicoes;
    };
    const Caso casos[] = {
        {{2, 3, 5}, {1, 3, 6}},
        {{}, {}},
        {{400}, {1}},
        {{1, 1, 1, 1}, {1, 2, 3, 4}},
        // a field without width takes no columns
        {{3, 0, 2}, {1, 4, 4}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(PosicoesCamposRemessa(c.tamanhos), c.posicoes);
}

// Keeps the list's own sequence and drops the keys, so a result shows the new order of each field
// at its old place in the list.
std::vector<int> Ordens(const std::vector<TOrdemCampoRemessa>& campos) {
    std::vector<int> r;
    for (const auto& c : campos)
        r.push_back(c.Ordem);
    return r;
}

// The saved field keeps its order, and a field that clashes with it moves down, pushing those
// after it. With 99 saved at 2, field 20 goes from 2 to 3 and field 30 from 3 to 4.
TEST(RenumeraCamposRemessa, OSalvoFicaNoLugarEOsSeguintesDescem) {
    struct Caso {
        const char* nome;
        std::vector<TOrdemCampoRemessa> campos; // as listed (by order)
        int salvo;
        std::vector<int> esperado;
    };
    // The list is renumbered but not sorted again: when 99 is listed after its twin, the result
    // reads 1, 3, 2, 4.
    const Caso casos[] = {
        // a new field (99) saved at order 2 among 1, 2, 3, listed before or after its twin
        {"novo antes do gemeo", {{10, 1}, {99, 2}, {20, 2}, {30, 3}}, 99, {1, 2, 3, 4}},
        {"novo depois do gemeo", {{10, 1}, {20, 2}, {99, 2}, {30, 3}}, 99, {1, 3, 2, 4}},
        // saved at the first place
        {"no inicio", {{99, 1}, {10, 1}, {20, 2}}, 99, {1, 2, 3}},
        // saved past the end: nothing moves
        {"no fim", {{10, 1}, {20, 2}, {99, 3}}, 99, {1, 2, 3}},
        // a field moved to an order already free keeps the others
        {"sem repeticao", {{10, 1}, {99, 2}, {20, 3}}, 99, {1, 2, 3}},
        // a key not in the list changes nothing
        {"ausente", {{10, 1}, {20, 1}}, 77, {1, 1}},
    };
    for (const Caso& c : casos) {
        // The function changes the list in place, so it gets a copy of the constant case.
        std::vector<TOrdemCampoRemessa> campos = c.campos;
        RenumeraCamposRemessa(campos, c.salvo);
        EXPECT_EQ(Ordens(campos), c.esperado) << c.nome;
    }
}

TEST(ListaCamposRemessa, ColunasECalculadosEmOrdemAlfabetica) {
    const QStringList lista = ListaCamposRemessa({u"VALOR"_s, u"NOSSONUMERO"_s, u"BAIRROBAIRRO"_s});
    EXPECT_TRUE(lista.contains(u"CalcBanco"_s));
    EXPECT_TRUE(lista.contains(u"ValorTotalBoletos"_s));
    EXPECT_TRUE(lista.contains(u"NOSSONUMERO"_s));
    // The size shows that the three columns and all the calculated fields are there, with none
    // dropped.
    EXPECT_EQ(lista.size(), 3 + CamposCalculadosRemessa().size());
    EXPECT_EQ(lista.first(), u"BAIRROBAIRRO"_s);
    // Neighbours are compared without regard to case because the columns are in capitals and the
    // calculated names are in mixed case.
    for (qsizetype i = 1; i < lista.size(); ++i)
        EXPECT_LE(lista[i - 1].compare(lista[i], Qt::CaseInsensitive), 0) << lista[i].toStdString();
}

TEST(ValidaPosicaoCheque, OrdemDasPartes) {
    // a model in order: 10 lines; value 2, words 4 and 5, payee 6, place/date 8 (columns 10, 30,
    // 34, 50), bom para 9
    const TModeloChequePosicoes base{10, 2, 4, 5, 6, 8, 10, 30, 34, 50, 9};
    struct Caso {
        const char* nome;
        TPosicaoCheque parte;
        TModeloChequePosicoes m;
        QString erro;
    };
    // Returns a copy of the base model with one value changed, so a refusal can be traced to that
    // value alone.
    auto com = [&](auto ajuste) {
        TModeloChequePosicoes m = base;
        ajuste(m);
        return m;
    };
    const Caso casos[] = {
        {"valor na ultima linha", TPosicaoCheque::LinhaValor, com([](auto& m) { m.LinhaValor = 10; }), {}},
        {"valor alem do cheque", TPosicaoCheque::LinhaValor, com([](auto& m) { m.LinhaValor = 11; }),
         u"Linha maior que o tamanho do cheque."_s},
        {"extenso1 na linha do valor", TPosicaoCheque::LinhaExtenso1,
         com([](auto& m) { m.LinhaExtenso1 = 2; }), u"Extenso1 deve ser abaixo do valor do cheque."_s},
        {"extenso1 abaixo", TPosicaoCheque::LinhaExtenso1, base, {}},
        {"extenso2 acima do 1", TPosicaoCheque::LinhaExtenso2, com([](auto& m) { m.LinhaExtenso2 = 3; }),
         u"Extenso2 deve ser abaixo do Extenso1 do cheque."_s},
        {"favorecido igual ao extenso2", TPosicaoCheque::LinhaFavorecido,
         com([](auto& m) { m.LinhaFavorecido = 5; }), u"Favorecido deve ser abaixo do Extenso2 do cheque."_s},
        {"local igual ao favorecido", TPosicaoCheque::LinhaLocalData,
         com([](auto& m) { m.LinhaLocalData = 6; }),
         u"Local/Data deve ser abaixo do Favorecido do cheque."_s},
        {"dia na coluna do local", TPosicaoCheque::ColunaDia, com([](auto& m) { m.ColunaDia = 10; }),
         u"Local deve ser antes do dia do cheque."_s},
        {"mes antes do dia", TPosicaoCheque::ColunaMes, com([](auto& m) { m.ColunaMes = 29; }),
         u"Dia deve ser antes do mês do cheque."_s},
        {"ano na coluna do mes", TPosicaoCheque::ColunaAno, com([](auto& m) { m.ColunaAno = 34; }),
         u"Mês deve ser antes do ano do cheque."_s},
        {"ano depois do mes", TPosicaoCheque::ColunaAno, base, {}},
        {"bom para 0 nao se imprime",
         TPosicaoCheque::LinhaBomPara,
         com([](auto& m) { m.LinhaBomPara = 0; }),
         {}},
        {"bom para na linha da data", TPosicaoCheque::LinhaBomPara, com([](auto& m) { m.LinhaBomPara = 8; }),
         u"Bom Para deve ser após Local/Data do cheque."_s},
        {"bom para abaixo", TPosicaoCheque::LinhaBomPara, base, {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ValidaPosicaoCheque(c.parte, c.m), c.erro) << c.nome;
}

} // namespace
