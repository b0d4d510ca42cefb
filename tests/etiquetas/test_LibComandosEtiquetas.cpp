// The label-printer command streams, byte by byte against records written out by hand from the
// EPL2 and DPL record layouts.
#include "reports/LibComandosEtiquetas.h"

#include "platform/core/Exceptions.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Common measures for both printers. Column n (from 0) of a field lands at margin + column + n ×
// width, so column 20 becomes 28, 300 and 572 across three labels.
TLayoutEtiqueta Layout(int Padrao, int Colunas) {
    TLayoutEtiqueta l;
    l.FkPadraoEtiqueta = Padrao;
    l.Colunas = Colunas;
    l.Largura = 272;
    l.MargemEsquerda = 8;
    l.Altura = 184;
    l.EspacoEntreCarreiras = 24;
    l.Temperatura = 7;
    return l;
}

TCampoEtiqueta Texto(double Linha, double Coluna) {
    TCampoEtiqueta c;
    c.Linha = Linha;
    c.Coluna = Coluna;
    c.Fonte = 2;
    return c;
}

// Comparing as UTF-8 std::string lets gtest print the command text readably when a test fails.
std::string S(const QString& t) {
    return t.toStdString();
}

// Runs a whole job and returns one string for each call the generator makes to its output
// callback. The inner lambda ignores the field, so a record gives the same value to all of its
// fields.
QStringList Gera(const TLayoutEtiqueta& l, const std::vector<std::pair<QString, int>>& registros) {
    QStringList envios;
    TComandosEtiquetas g(l, [&](const QString& t) { envios << t; });
    for (const auto& [valor, qtde] : registros)
        g.Adiciona(qtde, [&](const TCampoEtiqueta&) { return valor; });
    // A row still short of columns has to wait here, since a later Adiciona could have filled its
    // remaining columns.
    g.Finaliza();
    return envios;
}

// Eltron header for the measures set by Layout: D7 is Temperatura 7, and Q184,24 is Altura 184
// with EspacoEntreCarreiras 24.
const QString H3 = u"\r\nN\r\nJF\r\nD7\r\nS2\r\nQ184,24\r\n"_s;

// Quantities 2, 2 and 4 run on across the rows: A A B, then B C C, then C C. A row may mix
// records, and as no two of these rows are equal each goes out alone with P1.
TEST(ComandosEtiquetas, EltronQuantidadesEmLinhasDeTresColunas) {
    TLayoutEtiqueta l = Layout(PadraoEltron, 3);
    l.Campos.push_back(Texto(10, 20));
    const QStringList e = Gera(l, {{u"A"_s, 2}, {u"B"_s, 2}, {u"C"_s, 4}});
    const QStringList esperado = {
        H3 + u"A028,10,0,2,1,1,N,\"A\"\r\nA300,10,0,2,1,1,N,\"A\"\r\nA572,10,0,2,1,1,N,\"B\"\r\nP1\r\n"_s,
        H3 + u"A028,10,0,2,1,1,N,\"B\"\r\nA300,10,0,2,1,1,N,\"C\"\r\nA572,10,0,2,1,1,N,\"C\"\r\nP1\r\n"_s,
        H3 + u"A028,10,0,2,1,1,N,\"C\"\r\nA300,10,0,2,1,1,N,\"C\"\r\nP1\r\n"_s,
    };
    // The sizes must match before the loop, because it indexes both lists with the same counter.
    ASSERT_EQ(e.size(), esperado.size());
    for (int i = 0; i < e.size(); ++i)
        EXPECT_EQ(S(e[i]), S(esperado[i])) << i;
}

// Equal full rows are sent once with a repeat count: 7 labels in 2 columns are 3 full rows (P3)
// and one label left over (P1).
TEST(ComandosEtiquetas, SeteEtiquetasEmDuasColunas) {
    TLayoutEtiqueta l = Layout(PadraoEltron, 2);
    l.Campos.push_back(Texto(10, 20));
    const QStringList e = Gera(l, {{u"X"_s, 7}});
    ASSERT_EQ(e.size(), 2);
    EXPECT_EQ(S(e[0]), S(H3 + u"A028,10,0,2,1,1,N,\"X\"\r\nA300,10,0,2,1,1,N,\"X\"\r\nP3\r\n"_s));
    EXPECT_EQ(S(e[1]), S(H3 + u"A028,10,0,2,1,1,N,\"X\"\r\nP1\r\n"_s));
}

// Same split as on Eltron, with the count in Q0003 and Q0001. In 121100000300015X the tail is row
// 0030, column 0015 and the data; the second label is at 0515, which is 15 + 500.
TEST(ComandosEtiquetas, DatamaxSeteEtiquetasEmDuasColunas) {
    TLayoutEtiqueta l = Layout(PadraoDatamax, 2);
    l.Temperatura = 10;
    l.Largura = 500;
    l.MargemEsquerda = 0;
    TCampoEtiqueta c = Texto(30, 15);
    c.SubTipoFonte = 0;
    l.Campos.push_back(c);
    const QStringList e = Gera(l, {{u"X"_s, 7}});
    const QString h = u"\x02L\r\n\x02m\r\n\x02Q\r\nH10\r\nD11\r\n"_s;
    ASSERT_EQ(e.size(), 2);
    EXPECT_EQ(S(e[0]), S(h + u"121100000300015X\r\n121100000300515X\r\nQ0003\r\nE\r\n"_s));
    EXPECT_EQ(S(e[1]), S(h + u"121100000300015X\r\nQ0001\r\nE\r\n"_s));
}

// With both height and gap at zero the Q command is left out instead of being written as Q0,0.
// Cabecalho returns its text, so the generator needs no output callback here.
TEST(ComandosEtiquetas, CabecalhoEltronSemAlturaNemEspacoNaoTemQ) {
    TLayoutEtiqueta l = Layout(PadraoEltron, 1);
    l.Altura = 0;
    l.EspacoEntreCarreiras = 0;
    TComandosEtiquetas g(l, {});
    EXPECT_EQ(S(g.Cabecalho()), "\r\nN\r\nJF\r\nD7\r\nS2\r\n");
}

// One item of each kind, alone on a one-column layout at margin 8 (Eltron) or 0 (Datamax).
struct CasoItem {
    const char* nome;
    int formato;
    const char16_t* valor;
    bool visivel;
    int fonte;
    // Expected record for each printer. An empty string means the item must produce no command at
    // all.
    const char* eltron;
    const char* datamax;
};

// Position is row 40, column 50: Eltron writes x 058 (8 + 50), Datamax 00400050. Datamax bar codes
// use a capital letter when the text is shown and a small one when hidden, where Eltron ends in B
// or N. EAN picks its symbol by data length, 13 or 8. In the PDF417 record C and W stand for 12
// and 32. The literal split before CD keeps those letters out of the \x03 escape.
const CasoItem casosItens[] = {
    {"texto", FormatoTexto, u"RUA 1", false, 2, "A058,40,1,2,1,1,N,\"RUA 1\"\r\n",
     "221100500400050RUA 1\r\n"},
    {"memo como texto", FormatoMemo, u"L1\r\nL2", false, 3, "A058,40,1,3,1,1,N,\"L1 L2\"\r\n",
     "231100500400050L1 L2\r\n"},
    // STX starts a DPL command and TAB, ESC or DEL change what the printer reads: they become blanks
    {"controles do dado viram brancos", FormatoTexto, u"JOSE\x02SILVA\tLTDA\x1b\x7f", false, 2,
     "A058,40,1,2,1,1,N,\"JOSE SILVA LTDA\"\r\n", "221100500400050JOSE SILVA LTDA\r\n"},
    {"controle no codigo de barras", FormatoCode128, u"AB\x02\r\x03" u"CD", true, 0,
     "B058,40,1,1,2,5,32,B,\"AB   CD\"\r\n", "2E6503200400050AB   CD\r\n"},
    {"fonte 10 nao cabe num digito", FormatoTexto, u"X", false, 10, "A058,40,1,10,1,1,N,\"X\"\r\n",
     "2#1100500400050X\r\n"},
    {"aspas e barra escapadas", FormatoTexto, u"A\"B\\C", false, 2, "A058,40,1,2,1,1,N,\"A\\\"B\\\\C\"\r\n",
     "221100500400050A\"B\\C\r\n"},
    {"EAN de 13", FormatoEAN, u"7891234567895", true, 0, "B058,40,1,E30,2,5,32,B,\"7891234567895\"\r\n",
     "2F65032004000507891234567895\r\n"},
    {"EAN de 8", FormatoEAN, u"12345670", false, 0, "B058,40,1,E80,2,5,32,N,\"12345670\"\r\n",
     "2g650320040005012345670\r\n"},
    {"UPC", FormatoUPC, u"012345678905", true, 0, "B058,40,1,UA0,2,5,32,B,\"012345678905\"\r\n",
     "2B6503200400050012345678905\r\n"},
    {"Code 39", FormatoCode39, u"ABC", false, 0, "B058,40,1,3,2,5,32,N,\"ABC\"\r\n",
     "2a6503200400050ABC\r\n"},
    {"Code 128", FormatoCode128, u"ABC", true, 0, "B058,40,1,1,2,5,32,B,\"ABC\"\r\n",
     "2E6503200400050ABC\r\n"},
    {"2 de 5", FormatoI2of5, u"1234", false, 0, "B058,40,1,2,2,5,32,N,\"1234\"\r\n",
     "2d65032004000501234\r\n"},
    {"PostNet", FormatoPostNet, u"12345", true, 0, "B058,40,1,P,2,5,32,B,\"12345\"\r\n",
     "2P650320040005012345\r\n"},
    {"zeros ficam de fora", FormatoEAN, u"0000", true, 0, "", ""},
    {"vazio fica de fora", FormatoCode128, u"", true, 0, "", ""},
    {"PDF417", FormatoPdf417, u"ABC", false, 0, "b58,40,P,12,32,0,0,p000,000,00,0,1,6,4,0,0,1,\"ABC\"\r\n",
     "2zCW00000400050F0000000ABC\r\n"},
};

TEST(ComandosEtiquetas, UmItemDeCadaTipo) {
    for (const CasoItem& k : casosItens) {
        for (int padrao : {PadraoEltron, PadraoDatamax}) {
            TLayoutEtiqueta l = Layout(padrao, 1);
            l.MargemEsquerda = padrao == PadraoEltron ? 8 : 0;
            TCampoEtiqueta c;
            c.Linha = 40;
            c.Coluna = 50;
            // The same 90 degrees is written as 1 in the Eltron records and as a leading 2 in the
            // Datamax ones.
            c.Rotacao = 90;
            c.FkFormatoImpressaoCampo = k.formato;
            c.Fonte = k.fonte;
            c.SubTipoFonte = 5;
            c.Altura = k.formato == FormatoPdf417 && padrao == PadraoDatamax ? 32 : 32;
            c.Comprimento = 12;
            c.LarguraBarraFina = 2;
            c.LarguraBarraLarga = padrao == PadraoEltron ? 5 : 6;
            // Replaces the 2 set above, so the Datamax bar codes carry wide 6 and narrow 5 as the
            // pair 65, while Eltron writes 2,5.
            if (padrao == PadraoDatamax) c.LarguraBarraFina = 5;
            c.CodBarrasVisivel = k.visivel;
            l.Campos.push_back(c);
            TComandosEtiquetas g(l, {});
            // fromUtf16 without a length stops at the first zero unit, so a table value may hold
            // other control characters but not U+0000.
            const QString valor = QString::fromUtf16(k.valor);
            // Positions count from 1, and Etiqueta returns only the item records, with no header
            // or print command around them.
            const QString t = g.Etiqueta(1, [&](const TCampoEtiqueta&) { return valor; });
            EXPECT_EQ(S(t), padrao == PadraoEltron ? k.eltron : k.datamax) << k.nome << " padrao " << padrao;
        }
    }
}

struct CasoObjeto {
    int tipo;
    const char* eltron;
    const char* datamax;
};

const CasoObjeto casosObjetos[] = {
    {1, "GG018,20,\"I0000042\"\r\n", "1Y1100000200018I0000042\r\n"},
    {2, "", ""},
    {3, "LO18,20,100,3\r\n", "1X1100000200018l01000003\r\n"},
    {4, "LO18,20,3,40\r\n", "1X1100000200018l00030040\r\n"},
    {5, "X18,20,3,58,60\r\n", "1X1100000200018b0040004000030003\r\n"},
    {6, "X18,20,3,118,60\r\n", "1X1100000200018b0100004000030003\r\n"},
    {7, "", ""},
};

TEST(ComandosEtiquetas, ObjetosDesenhados) {
    for (const CasoObjeto& k : casosObjetos) {
        for (int padrao : {PadraoEltron, PadraoDatamax}) {
            TLayoutEtiqueta l = Layout(padrao, 1);
            TImagemEtiqueta o;
            o.Pk = 42;
            o.FkTipoImagem = k.tipo;
            o.Esquerda = 10;
            o.Topo = 20;
            o.Largura = 100;
            o.Altura = 40;
            o.EspessuraLinha = 3;
            l.Imagens.push_back(o);
            l.MargemEsquerda = padrao == PadraoEltron ? 8 : 8;
            TComandosEtiquetas g(l, {});
            EXPECT_EQ(S(g.Etiqueta(1, {})), padrao == PadraoEltron ? k.eltron : k.datamax)
                << "tipo " << k.tipo << " padrao " << padrao;
        }
    }
}

// Each measure is rounded before the sum: 8 + 20 + 272 = 300. Rounding only the total of 7.5 +
// 19.6 + 271.5 = 298.6 would give 299 and fail.
TEST(ComandosEtiquetas, MedidasArredondadas) {
    TLayoutEtiqueta l = Layout(PadraoEltron, 2);
    l.MargemEsquerda = 7.5; // 8
    l.Largura = 271.5;      // 272
    l.Campos.push_back(Texto(9.5, 19.6));
    TComandosEtiquetas g(l, {});
    EXPECT_EQ(S(g.Etiqueta(2, [](const TCampoEtiqueta&) { return u"Z"_s; })), "A300,10,0,2,1,1,N,\"Z\"\r\n");
}

// One character holds 0 to 35: digits up to 9, then letters from A for 10 to Z for 35.
TEST(ComandosEtiquetas, DigitoDatamax) {
    const std::pair<int, const char*> casos[] = {{0, "0"}, {9, "9"}, {10, "A"}, {15, "F"}, {35, "Z"}};
    for (const auto& [n, d] : casos)
        EXPECT_EQ(S(TComandosEtiquetas::DigitoDatamax(n)), d) << n;
}

// The constructor itself refuses the layout, so no command can be sent with a column count of
// zero.
TEST(ComandosEtiquetas, ColunasAbaixoDeUmRecusadas) {
    TLayoutEtiqueta l = Layout(PadraoEltron, 0);
    EXPECT_THROW(TComandosEtiquetas(l, {}), Exception);
}

// With numbering on, the value is asked for again at each label, so rows differ and cannot be
// merged: 5 labels in 2 columns go out as three sends, each with P1. Without it, the two full rows
// would be equal and share one P2.
TEST(ComandosEtiquetas, EtiquetasNumeradasSaemUmaAUma) {
    TLayoutEtiqueta l = Layout(PadraoEltron, 2);
    l.Campos.push_back(Texto(0, 0));
    QStringList envios;
    TComandosEtiquetas g(l, [&](const QString& t) { envios << t; });
    // Set before Adiciona, which already asks for values while it fills the rows.
    g.NumeraCadaEtiqueta = true;
    g.Adiciona(5, [&](const TCampoEtiqueta&) { return QString::number(g.NumeroEtiqueta()); });
    g.Finaliza();
    ASSERT_EQ(envios.size(), 3);
    EXPECT_EQ(S(envios[0]), S(H3 + u"A008,0,0,2,1,1,N,\"1\"\r\nA280,0,0,2,1,1,N,\"2\"\r\nP1\r\n"_s));
    EXPECT_EQ(S(envios[1]), S(H3 + u"A008,0,0,2,1,1,N,\"3\"\r\nA280,0,0,2,1,1,N,\"4\"\r\nP1\r\n"_s));
    EXPECT_EQ(S(envios[2]), S(H3 + u"A008,0,0,2,1,1,N,\"5\"\r\nP1\r\n"_s));
}

} // namespace
