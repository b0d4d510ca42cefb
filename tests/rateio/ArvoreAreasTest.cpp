#include "masterdata/ArvoreAreas.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The tree written as text: "Texto(filho,filho)" per node, siblings separated by ",".
QString Forma(const std::vector<TNoArea>& Nos) {
    QStringList partes;
    for (const TNoArea& n : Nos)
        partes << (n.Filhos.empty() ? n.Texto : n.Texto + u"("_s + Forma(n.Filhos) + u")"_s);
    return partes.join(u","_s);
}

TEST(ArvoreAreas, DoPaiZeroParaBaixoOrdenadaPorTexto) {
    const std::vector<TAreaArvore> areas = {
        {1, 0, true, u"Vendas"_s},  {2, 0, true, u"Administração"_s}, {3, 1, true, u"Varejo"_s},
        {4, 1, true, u"Atacado"_s}, {5, 3, true, u"Loja Centro"_s},   {6, 2, true, u"Contábil"_s},
    };
    EXPECT_EQ(Forma(MontaArvoreAreas(areas)),
              u"Administração(Contábil),Vendas(Atacado,Varejo(Loja Centro))"_s);
}

TEST(ArvoreAreas, SemNivelNoTopoComSeusFilhos) {
    const std::vector<TAreaArvore> areas = {
        {1, 0, true, u"Raiz"_s}, {2, 1, false, u"Solta"_s}, {3, 2, true, u"Debaixo"_s}};
    EXPECT_EQ(Forma(MontaArvoreAreas(areas)), u"Raiz,Solta(Debaixo)"_s);
}

TEST(ArvoreAreas, PaiInexistenteOuLacoFicamFora) {
    // 3 hangs from a missing area; 4 and 5 are each other's parent; 6 is its own parent
    const std::vector<TAreaArvore> areas = {{1, 0, true, u"A"_s},
                                            {3, 99, true, u"Orfa"_s},
                                            {4, 5, true, u"L1"_s},
                                            {5, 4, true, u"L2"_s},
                                            {6, 6, true, u"Propria"_s}};
    EXPECT_EQ(Forma(MontaArvoreAreas(areas)), u"A"_s);
}

TEST(ArvoreAreas, VazioSemNos) {
    EXPECT_TRUE(MontaArvoreAreas({}).empty());
}

TEST(ArvoreAreas, PaiQueFechariaLaco) {
    // 1 > 2 > 3 (1 at the top); 7 and 8 form a stored loop
    const std::vector<TAreaArvore> areas = {{1, 0, true, u"A"_s},  {2, 1, true, u"B"_s},
                                            {3, 2, true, u"C"_s},  {4, 0, true, u"D"_s},
                                            {7, 8, true, u"L1"_s}, {8, 7, true, u"L2"_s}};
    struct Caso {
        int Area, NovoPai;
        bool Aceito;
    };
    const Caso casos[] = {
        {3, 1, true},  // a higher ancestor
        {2, 4, true},  // another branch
        {1, 0, true},  // to the top
        {1, 3, false}, // its own grandchild
        {1, 2, false}, // its own child
        {2, 2, false}, // itself
        {4, 7, false}, // a parent on a stored loop
        {0, 1, true},  // a new area (no key yet) under an existing one
    };
    for (const Caso& c : casos)
        EXPECT_EQ(PaiAreaAceitavel(areas, c.Area, c.NovoPai), c.Aceito) << c.Area << " <- " << c.NovoPai;
}

} // namespace
