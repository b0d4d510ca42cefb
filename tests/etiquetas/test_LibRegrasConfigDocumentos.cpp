// The macro rules of the document templates.
#include "reports/LibRegrasConfigDocumentos.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks where VerificaMacros stops in a template text and which stretches TrechosMacros marks for
// colouring. The caller supplies the name check, so these rules know no data set. Positions count
// from 0 and point at the opening brackets of the macro at fault, with -1 when the text is valid;
// a lone closing pair is plain text.
TEST(RegrasConfigDocumentos, TabelaDeMacros) {
    const QStringList aliases = {u"NOME"_s, u"CODIGO"_s};
    // The name check the form gives the interpreter, reduced to the names alone.
    const auto valida = [&](const QString& e) { return aliases.contains(e.trimmed().toUpper()); };
    struct Caso {
        const char16_t* texto;
        bool valido;
        int posicao;
        bool vazia;
    };
    const Caso casos[] = {
        {u"texto sem macro", true, -1, false},      {u"Caro [[nome]], codigo [[CODIGO]].", true, -1, false},
        {u"Caro [[BAIRRO]]", false, 5, false},      {u"A [[NOME]] e [[]] fim", false, 13, true},
        {u"A [[NOME]] e [[NOME", false, 13, false}, {u"so fecha ]] aqui", true, -1, false},
    };
    for (const Caso& k : casos) {
        const TResultadoMacros r = VerificaMacros(QString::fromUtf16(k.texto), valida);
        EXPECT_EQ(r.Valido, k.valido) << QString::fromUtf16(k.texto).toStdString();
        EXPECT_EQ(r.Posicao, k.posicao) << QString::fromUtf16(k.texto).toStdString();
        EXPECT_EQ(r.MacroVazia, k.vazia) << QString::fromUtf16(k.texto).toStdString();
    }
}

TEST(RegrasConfigDocumentos, TrechosAzuisEInicioDaRecoloracao) {
    const QString t = u"Oi [[NOME]] e [[COD"_s;
    const auto trechos = TrechosMacros(t, 0);
    ASSERT_EQ(trechos.size(), 2u);
    // Each pair is start and length with the brackets included: [[NOME]] takes 3 to 10, and the
    // unclosed [[COD runs from 14 to the end of the text.
    EXPECT_EQ(trechos[0], std::make_pair(3, 8));
    EXPECT_EQ(trechos[1], std::make_pair(14, 5));
    EXPECT_EQ(TrechosMacros(t, 4).size(), 1u);
    // The nearest mark before 12 is the closing pair at 9. With no mark before the position, the
    // answer is 0.
    EXPECT_EQ(MarcaAnterior(t, 12), 9);
    EXPECT_EQ(MarcaAnterior(t, 6), 3);
    EXPECT_EQ(MarcaAnterior(t, 2), 0);
    EXPECT_EQ(NomeArquivoDocumento(12).toStdString(), std::string("Configuração de Documentos 12"));
}

} // namespace
