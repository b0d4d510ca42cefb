#include "masterdata/CodigoClassFinanceira.h"

#include <QStringList>
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_codigo_class_financeira {

using namespace Qt::StringLiterals;

namespace {

TEST(CodigoClassFinanceira, SegmentosComMascara99_99_999) {
    struct Caso {
        const char16_t* Codigo;
        bool Valido;
    };
    const Caso casos[] = {
        {u"01.02.003", true},                         // complete
        {u"01.  .   ", true},                         // only the first level: a first-level group
        {u"01.02.   ", true},                         // a second-level group
        {u"  .02.   ", false},                        // blank first level, second filled
        {u"  .02.003", false}, {u"1 .  .   ", false}, // first level with one digit and one blank
        {u" 1.  .   ", false}, {u"01.2 .   ", false}, // second level typed in part
        {u"01.02.0  ", true},                         // third level typed in part: not looked at
        {u"01.  .003", true},                         // third level after a blank one: not looked at
        {u"  .  .   ", true},                         // nothing typed
    };
    for (const Caso& c : casos)
        EXPECT_EQ(SegmentosClassFinanceiraValidos(QString::fromUtf16(c.Codigo)), c.Valido)
            << QString::fromUtf16(c.Codigo).toStdString();
}

TEST(CodigoClassFinanceira, PrimeiroBranco) {
    EXPECT_EQ(PrimeiroBrancoCodigo(u"01.  .   "_s), 3);
    EXPECT_EQ(PrimeiroBrancoCodigo(u"01.02.   "_s), 6);
    EXPECT_EQ(PrimeiroBrancoCodigo(u"01.02.003"_s), -1);
}

TEST(CodigoClassFinanceira, CodigoExibido) {
    EXPECT_EQ(CodigoNivelExibido(u"01.  .   "_s), u"01"_s);
    EXPECT_EQ(CodigoNivelExibido(u"01.02.   "_s), u"01.02"_s);
    EXPECT_EQ(CodigoNivelExibido(u"01.02.003"_s), u"01.02.003"_s);
    EXPECT_EQ(CodigoNivelExibido(u" 01.02"_s), u"01.02"_s);
}

QString Forma(const std::vector<TNoNivelClass>& Nos) {
    QStringList partes;
    for (const TNoNivelClass& n : Nos)
        partes << (n.Filhos.empty() ? n.Texto : n.Texto + u"("_s + Forma(n.Filhos) + u")"_s);
    return partes.join(u","_s);
}

TEST(CodigoClassFinanceira, NiveisRaizesEFilhosDaUltimaRaiz) {
    // code order, as the picker reads them
    const std::vector<TGrupoClass> grupos = {
        {1, u"01.  .   "_s, u"RECEITAS"_s}, {2, u"01.02.   "_s, u"SERVICOS"_s},
        {3, u"01.01.   "_s, u"VENDAS"_s},   {4, u"02.  .   "_s, u"DESPESAS"_s},
        {5, u"02.01.   "_s, u"PESSOAL"_s},
    };
    EXPECT_EQ(Forma(MontaNiveisClass(grupos)),
              u"01 - RECEITAS(01.01 - VENDAS,01.02 - SERVICOS),02 - DESPESAS(02.01 - PESSOAL)"_s);
}

TEST(CodigoClassFinanceira, GrupoSemRaizAntesFicaFora) {
    const std::vector<TGrupoClass> grupos = {{2, u"01.02.   "_s, u"SERVICOS"_s},
                                             {4, u"02.  .   "_s, u"DESPESAS"_s}};
    EXPECT_EQ(Forma(MontaNiveisClass(grupos)), u"02 - DESPESAS"_s);
}

TEST(CodigoClassFinanceira, CodigoSemNiveis) {
    for (const QString& c : {u"01"_s, u"01."_s}) {
        const std::vector<TGrupoClass> grupos = {{1, c, u"X"_s}};
        EXPECT_THROW(MontaNiveisClass(grupos), ESemNiveisClass) << c.toStdString();
    }
    try {
        MontaNiveisClass({{1, u"01"_s, u"X"_s}});
    } catch (const ESemNiveisClass& e) {
        EXPECT_STREQ(e.what(), "Não há níveis no Código da Classificação Financeira");
    }
}

} // namespace

} // namespace teste_codigo_class_financeira
