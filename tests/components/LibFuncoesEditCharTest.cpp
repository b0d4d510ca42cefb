/*
 * Fixes the rules of masked text, where a picture mixes placeholders with literals such as '-' or
 * '('. Character positions count from 1, with 0 for "no such position", while a caret counts the
 * characters before it, so caret p stands in front of position p+1. The tests go from the class of
 * one placeholder to finding positions, adding and removing literals, and then to typing, erasing
 * and pasting, which depend on those rules. The functions take text and picture as values, so no
 * widget is created.
 */
#include "components/LibFuncoesEditChar.h"
#include "MensagensCapturadas.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(LibFuncoesEditChar, ClassesDosPlaceholders) {
    struct Case {
        QChar c;
        const char* picture;
        int pos;
        bool aceito;
    };
    // A placeholder of 9 also takes a blank, which is how an unfilled place is held. A and a take
    // accented letters, N and n take letters and digits but refuse '#', and X takes '#' as well.
    const Case cases[] = {
        {u'5', "99999-999", 1, true},  {u' ', "99999-999", 2, true}, {u'a', "99999-999", 1, false},
        {u'5', "99999-999", 6, false}, // a literal position accepts nothing
        {u'-', "99999-999", 6, false}, {u'Z', "AAA-999", 1, true},   {u'\u00C7', "AAA-999", 2, true},
        {u'\u00E3', "aaa", 1, true},   {u'1', "AAA-999", 1, false},  {u'1', "NN", 1, true},
        {u'k', "nn", 2, true},         {u'#', "NN", 1, false},       {u'#', "XX", 1, true},
        {u'5', "99", 3, false}, // beyond the picture
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaracterAceito(c.c, c.pos, QString::fromUtf8(c.picture)), c.aceito)
            << c.picture << " " << c.pos;
}

TEST(LibFuncoesEditChar, Posicoes) {
    const QString pic = u"(99)99999-9999"_s;
    EXPECT_EQ(PrimeiraPosicaoEditavel(pic), 2);
    EXPECT_EQ(UltimaPosicaoEditavel(pic), 14);
    // The search looks strictly before the given position: from the literal at 4 it finds 3, and
    // from 1 there is nothing left, hence 0.
    EXPECT_EQ(PosicaoEditavelAnterior(pic, 4), 3);
    EXPECT_EQ(PosicaoEditavelAnterior(pic, 1), 0);
    EXPECT_EQ(ProximaPosicaoEditavel(pic, 0), 2); // caret 0 stands on '(' which is skipped
    EXPECT_EQ(ProximaPosicaoEditavel(pic, 2), 5); // from after the 2nd digit over ')'
    // The search begins after the character the caret stands on. Caret 13 stands on position 14,
    // the last one, so nothing follows.
    EXPECT_EQ(ProximaPosicaoEditavel(pic, 13), 0);
    EXPECT_EQ(ProximoLiteral(pic, 1), 4);
    // The literal at 10 does not count as its own successor, and no other comes after it.
    EXPECT_EQ(ProximoLiteral(pic, 10), 0);
    EXPECT_EQ(CursorAntesDe(7, pic), 6);
    // Position 0 means none was found, and the caret then goes to the end of the text. The variant
    // below goes to the first editable place instead: position 2, so caret 1.
    EXPECT_EQ(CursorAntesDe(0, pic), 14);
    EXPECT_EQ(CursorAntesDeOuInicio(0, pic), 1);
    EXPECT_TRUE(PictureTemLiterais(pic));
    EXPECT_FALSE(PictureTemLiterais(u"XXXX"_s));
}

// Where typing goes when the caret lies beyond what was typed: in front of the first placeholder
// after the last filled one.
TEST(LibFuncoesEditChar, PrimeiraPosicaoLivre) {
    struct Case {
        const char* texto;
        const char* picture;
        // A full text, or a picture without placeholders, gives -1, since 0 is a valid caret. For
        // " 1." the last filled position is 2, the next placeholder is 4, and the caret before it
        // is 3.
        int cursor;
    };
    const Case cases[] = {
        {"  .   .   /    -  ", "99.999.999/9999-99", 0},  // blank CNPJ: its first digit
        {"11.2  .   /    -  ", "99.999.999/9999-99", 4},  // after the 3rd digit, past nothing
        {"11.222.333/    -  ", "99.999.999/9999-99", 11}, // over the slash
        {"11.222.333/0001-81", "99.999.999/9999-99", -1}, // full
        {"(  )     -    ", "(99)99999-9999", 1},          // a leading literal is skipped
        {"1 .   .   /    -  ", "99.999.999/9999-99", 1},
        {" 1.   .   /    -  ", "99.999.999/9999-99", 3}, // after a filled one, not the blank before it
        {"---", "---", -1},                              // literals only
    };
    for (const Case& c : cases)
        EXPECT_EQ(CursorPrimeiraPosicaoLivre(QString::fromLatin1(c.texto), QString::fromLatin1(c.picture)),
                  c.cursor)
            << c.texto;
}

TEST(LibFuncoesEditChar, PictureSoDeLiteraisAvisa) {
    MensagensCapturadas msgs;
    EXPECT_EQ(PrimeiraPosicaoEditavel(u"--"_s), 0);
    EXPECT_EQ(UltimaPosicaoEditavel(u"--"_s), 0);
    // Each of the two searches warns by itself, so a caller that asks for both ends of such a
    // picture produces two messages.
    ASSERT_EQ(msgs.Textos.size(), 2);
    EXPECT_EQ(msgs.Textos[0], u"A Picture:-- só contém literias"_s);
    EXPECT_EQ(msgs.Tipos[0], 1);
}

TEST(LibFuncoesEditChar, MascaraELiterais) {
    struct Case {
        // Names the function the case is meant for; manter matters only to "aplica" and "formata".
        const char* funcao;
        const char* entrada;
        const char* picture;
        bool manter;
        const char* esperado;
    };
    // Removing literals keeps one character for each placeholder, so "123" is padded to eight.
    // With manter false, a picture without literals leaves short text unpadded. In "formata" the
    // text is laid over the picture place by place: the '6' of 12345678 falls on the hyphen and is
    // lost, 7 and 8 follow it, and a blank fills the end.
    const Case cases[] = {
        {"vazio", "", "99999-999", false, "     -   "},
        {"vazio", "", "(99)99999-9999", false, "(  )     -    "},
        {"retira", "12345-678", "99999-999", false, "12345678"},
        {"retira", "123", "99999-999", false, "123     "},
        {"aplica", "12345678", "99999-999", false, "12345-678"},
        {"aplica", "123", "99999-999", false, "123  -   "},
        {"aplica", "AB", "XXXX", false, "AB"},
        {"aplica", "AB", "XXXX", true, "AB  "},
        // text set with literals: the character at the literal's place is lost
        {"formata", "12345678", "99999-999", false, "12345-78 "},
        {"formata", "abc", "", false, "abc"},
    };
    for (const Case& c : cases) {
        const QString e = QString::fromUtf8(c.entrada), p = QString::fromUtf8(c.picture);
        QString r;
        // The names are wrapped in QByteArray because == between two char pointers would compare
        // addresses, not text.
        if (QByteArray(c.funcao) == "vazio") r = TextoVazioPicture(p);
        if (QByteArray(c.funcao) == "retira") r = RetiraLiterais(e, p);
        if (QByteArray(c.funcao) == "aplica") r = AplicaPicture(e, p, c.manter);
        if (QByteArray(c.funcao) == "formata") r = FormataTexto(e, p, ecNormal, c.manter);
        EXPECT_EQ(r, QString::fromUtf8(c.esperado)) << c.funcao << " " << c.entrada;
    }
    EXPECT_EQ(AplicaCharCase(u"são"_s, ecUpperCase), u"SÃO"_s);
    EXPECT_EQ(AplicaCharCase(u"SÃO"_s, ecLowerCase), u"são"_s);
}

TEST(LibFuncoesEditChar, RegrasDeDeslocamento) {
    struct Case {
        const char* picture;
        int pos;
        bool insere;
        bool desloca;
    };
    // Shifting is judged inside the stretch up to the next literal, and each character must fit
    // the class of its neighbour. In AANN a letter may move right into N, but a digit from N may
    // not move left into A, so inserting is allowed and closing the gap is not. NNAA is the
    // reverse.
    const Case cases[] = {
        {"AAA-999", 1, true, true},   {"A9", 1, false, false},  {"AANN", 1, true, false},
        {"NNAA", 1, false, true},     {"AAXX", 1, true, false}, {"XXAA", 1, false, true},
        {"99999-999", 7, true, true}, {"9", 1, true, true},     {"a9X", 1, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PermiteInserir(c.pos, QString::fromUtf8(c.picture)), c.insere) << c.picture;
        EXPECT_EQ(PermiteDeslocarEsquerda(c.pos, QString::fromUtf8(c.picture)), c.desloca) << c.picture;
    }
}

TEST(LibFuncoesEditChar, EscreveApagaECola) {
    const QString cep = u"99999-999"_s;
    // insert mode shifts the segment and loses its last place
    EXPECT_EQ(EscreveCaracter(u"AB -   "_s, u"AAA-999"_s, u'Z', true, 1),
              u"ZAB-   "_s);
    // With insert mode off only the first place changes, and B stays where it was.
    EXPECT_EQ(EscreveCaracter(u"AB -   "_s, u"AAA-999"_s, u'Z', false, 1),
              u"ZB -   "_s);
    // mixed classes: overwrite
    EXPECT_EQ(EscreveCaracter(u"B1"_s, u"A9"_s, u'Z', true, 1),
              u"Z1"_s);
    EXPECT_EQ(ApagaTrecho(u"12345-678"_s, cep, 5, 1), u"1234 -678"_s);
    // The gap is closed within the segment only: 2345 moves left and a blank takes the fifth
    // place, while the 6 does not cross the hyphen.
    EXPECT_EQ(ApagaTrecho(u"12345-678"_s, cep, 1, 1), u"2345 -678"_s);
    // The four positions from 4 on include the hyphen, which is counted but stays. So 4, 5 and 6
    // go, and 78 moves left in its own segment.
    EXPECT_EQ(ApagaTrecho(u"12345-678"_s, cep, 4, 4), u"123  -78 "_s);
    // The digit cannot move into the letter's place, so erasing leaves a blank there.
    EXPECT_EQ(ApagaCaracter(u"B1"_s, u"A9"_s, 1), u" 1"_s);

    // Starts at a value no count can have, so the check below proves that the call wrote it.
    int pulados = -1;
    EXPECT_EQ(ColaTexto(TextoVazioPicture(cep), cep, u"12345678"_s, true, 1, pulados),
              u"12345-678"_s);
    // The pasted text has no hyphen, so one literal was stepped over. In the next call the text
    // brings its own and the count is 0.
    EXPECT_EQ(pulados, 1);
    EXPECT_EQ(ColaTexto(TextoVazioPicture(cep), cep, u"12345-678"_s, false, 1, pulados),
              u"12345-678"_s);
    EXPECT_EQ(pulados, 0);
    // no class test on paste
    EXPECT_EQ(ColaTexto(TextoVazioPicture(cep), cep, u"abcdefgh"_s, false, 1, pulados),
              u"abcde-fgh"_s);
    EXPECT_EQ(LimitaTamanho(u"abcdef"_s, 3), u"abc"_s);
    // A limit of 0 means no limit, not an empty text.
    EXPECT_EQ(LimitaTamanho(u"abcdef"_s, 0), u"abcdef"_s);
}

} // namespace
