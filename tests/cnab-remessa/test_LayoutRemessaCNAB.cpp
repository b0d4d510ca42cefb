// The remittance writer alone, with small layouts written here and the report interpreter as its
// formula language: the lines, the counters, the variables, the file's bytes and its two-step write.
#include "banking/FGeraRemessaCNAB.h"
#include "collection/LayoutRemessaCNAB.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/CvInterpretador.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TFieldDef Def(const char* nome, TFieldType tipo, int tamanho = 0, int casas = 0) {
    TFieldDef d;
    d.Name = QString::fromLatin1(nome);
    d.DataType = tipo;
    d.Size = tamanho;
    d.Precision = casas ? 18 : 0;
    d.Scale = casas;
    return d;
}

struct Boleto {
    int pk;
    const char16_t* valor;
    const char16_t* nossoNumero;
    int diasProtesto;
    const char16_t* cliente;
};

// A boleto list with a few of the columns of the provider.
void Boletos(TClientDataSet& ds, std::initializer_list<Boleto> linhas) {
    ds.FieldDefs() = {Def("PK", ftInteger),
                      Def("VALOR", ftBCD, 0, 2),
                      Def("NOSSONUMERO", ftString, 20),
                      Def("DIASPARAPROTESTO", ftInteger),
                      Def("NOMECLIENTE", ftString, 60),
                      Def("PERCMULTA", ftBCD, 0, 4),
                      Def("DATAVENCIMENTO", ftDate),
                      Def("CODIGOCARTEIRA", ftString, 5),
                      Def("CODIGOINSTRUCAO1", ftString, 5),
                      Def("FORMAEMISSAOBOLETO", ftString, 1)};
    ds.CreateDataSet();
    for (const Boleto& b : linhas) {
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(b.pk);
        ds.FieldByName(u"VALOR")->SetAsString(QString::fromUtf16(b.valor));
        ds.FieldByName(u"NOSSONUMERO")->SetAsString(QString::fromUtf16(b.nossoNumero));
        ds.FieldByName(u"DIASPARAPROTESTO")->SetAsInteger(b.diasProtesto);
        ds.FieldByName(u"NOMECLIENTE")->SetAsString(QString::fromUtf16(b.cliente));
        ds.FieldByName(u"PERCMULTA")->SetAsString(u"2.5"_s);
        ds.FieldByName(u"DATAVENCIMENTO")->SetAsDateTime(EncodeDate(2024, 2, 15));
        ds.FieldByName(u"CODIGOCARTEIRA")->SetAsString(u"9"_s);
        ds.FieldByName(u"CODIGOINSTRUCAO1")->SetAsString(u"6"_s);
        ds.FieldByName(u"FORMAEMISSAOBOLETO")->SetAsString(u"B"_s);
        ds.Post();
    }
    ds.First();
}

TCampoRemessaCNAB Calc(const QString& formula) {
    return {0, 0, {}, {}, formula};
}
TCampoRemessaCNAB Campo(const QString& nome) {
    return {0, 0, nome, {}, {}};
}
TCampoRemessaCNAB Fixo(const QString& texto) {
    return {0, 0, {}, texto, {}};
}

TAreaRemessaCNAB Area(int tipo, int linha, std::vector<TCampoRemessaCNAB> campos,
                      const QString& filtro = {}) {
    int ordem = 0;
    for (auto& c : campos)
        c.Ordem = ++ordem;
    return {tipo, linha, filtro, std::move(campos)};
}

class Remessa : public ::testing::Test {
protected:
    TAvaliadorRemessaCNAB Avaliador() { return AvaliadorInterpretador(interpretador_); }
    TContextoRemessaCNAB Contexto() {
        TContextoRemessaCNAB c;
        c.Data = u"31/01/24"_s;
        c.Hora = u"14:30:05"_s;
        c.CodigoLoteRemessa = u"7"_s;
        c.SequencialDia = 3;
        c.Conta = {{u"CONTACORRENTE"_s, u"12345"_s},
                   {u"CODIGOBANCO"_s, u"237"_s},
                   {u"IDENTIFICACAOEMPRESA"_s, u"ABC123"_s},
                   {u"NOMEBENEFICIARIO"_s, u"SOCIEDADE"_s}};
        return c;
    }
    // Writes every row of ds as the form does; answers the lines.
    QStringList Escreve(TGeradorRemessaCNAB& g, TClientDataSet& ds) {
        g.DefineDados(&ds);
        g.Inicia();
        ds.First();
        g.EscreveCabecalhos();
        for (ds.First(); !ds.Eof(); ds.Next())
            g.EscreveDetalhes();
        g.EscreveRodapes();
        return g.Linhas();
    }
    TCvInterpretador interpretador_;
};

// Header, one detail and a trailer over three boletos: five lines numbered 1 to 5; the trailer
// counts three records in the batch and the sum of the three values.
TEST_F(Remessa, HeaderDetailsAndTrailerCountTheirLines) {
    TClientDataSet ds;
    Boletos(ds, {{1, u"100.00", u"11", 0, u"ANA"},
                 {2, u"250.50", u"12", 0, u"BIA"},
                 {3, u"49.49", u"13", 0, u"CAU"}});
    TLayoutRemessaCNAB l;
    l.Areas = {
        Area(5, 3,
             {Fixo(u"9"_s), Calc(u"StrZero(NUMEROSEQUENCIAL, 6, 0)"_s),
              Calc(u"StrZero(NUMEROREGISTRONOLOTE, 6, 0)"_s),
              Calc(u"StrZero(VALORTOTALBOLETOS * 100, 12, 0)"_s)}),
        Area(1, 1, {Fixo(u"0"_s), Calc(u"StrZero(NUMEROSEQUENCIAL, 6, 0)"_s)}),
        Area(3, 2, {Fixo(u"1"_s), Calc(u"StrZero(NUMEROSEQUENCIAL, 6, 0)"_s), Campo(u"NOSSONUMERO"_s)})};
    TGeradorRemessaCNAB g(l, Avaliador(), Contexto());
    EXPECT_EQ(Escreve(g, ds), (QStringList{u"0000001"_s, u"100000211"_s, u"100000312"_s, u"100000413"_s,
                                           u"9000005000003000000039999"_s}));
    EXPECT_EQ(g.ContadorRegistros(), 5);
    EXPECT_EQ(g.TotalValores(), Currency::FromRaw(3999900));
}

// Every record of a CNAB file has one length. A layout whose formula writes a line of another
// length (here the detail of 229 characters in a 240 file, then one of 252) stops the run with the
// line, its area and both lengths; a layout of equal lines passes.
TEST_F(Remessa, ALineOfAnotherLengthStopsTheRun) {
    TClientDataSet ds;
    Boletos(ds, {{1, u"100.00", u"11", 0, u"ANA"}, {2, u"250.50", u"12", 0, u"BIA"}});
    struct Case {
        int detalhe;          // characters the detail writes after its 8-character number
        const char* mensagem; // nullptr: passes
    } const cases[] = {
        {232, nullptr},
        {221, "A linha 2 do arquivo (área Detalhe, linha 2 do layout) tem 229 caracteres, e a primeira linha "
              "tem 240: "
              "num arquivo CNAB todos os registros têm o mesmo tamanho. Corrija o layout de remessa; o "
              "arquivo não foi "
              "gerado."},
        {244, "A linha 2 do arquivo (área Detalhe, linha 2 do layout) tem 252 caracteres, e a primeira linha "
              "tem 240: "
              "num arquivo CNAB todos os registros têm o mesmo tamanho. Corrija o layout de remessa; o "
              "arquivo não foi "
              "gerado."},
    };
    for (const Case& c : cases) {
        TLayoutRemessaCNAB l;
        l.Areas = {
            Area(1, 1, {Fixo(u"0"_s), Calc(u"Replicate(\"A\", 239)"_s)}),
            Area(3, 2, {Calc(u"StrZero(NUMEROSEQUENCIAL, 8, 0)"_s), Fixo(QString(c.detalhe, u'D'))}),
            Area(5, 3, {Fixo(u"9"_s), Fixo(QString(233, u' ')), Calc(u"StrZero(NUMEROSEQUENCIAL, 6, 0)"_s)})};
        TGeradorRemessaCNAB g(l, Avaliador(), Contexto());
        const QStringList linhas = Escreve(g, ds);
        ASSERT_EQ(linhas.size(), 4);
        ASSERT_EQ(linhas.first().size(), 240);
        if (!c.mensagem) {
            EXPECT_NO_THROW(g.VerificaTamanhoLinhas());
            continue;
        }
        try {
            g.VerificaTamanhoLinhas();
            ADD_FAILURE() << c.detalhe;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.mensagem));
        }
    }
    // a trailer one character short is named as the file's trailer, on its own line
    TLayoutRemessaCNAB l;
    l.Areas = {Area(1, 1, {Fixo(QString(10, u'0'))}), Area(3, 2, {Fixo(QString(10, u'1'))}),
               Area(5, 3, {Fixo(QString(9, u'9'))})};
    TGeradorRemessaCNAB g(l, Avaliador(), Contexto());
    Escreve(g, ds);
    try {
        g.VerificaTamanhoLinhas();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(u"A linha 4 do arquivo (área Trailer de Arquivo, linha 3 do "
                                           u"layout) tem 9 caracteres, e a primeira "
                                           "linha tem 10"_s))
            << e.Message().toStdString();
    }
    // a character beyond the plane is one byte of the file, and counts as one
    TLayoutRemessaCNAB u;
    u.Areas = {Area(1, 1, {Fixo(u"0AB"_s)}), Area(5, 2, {Fixo(u"9\U0001F600B"_s)})};
    TGeradorRemessaCNAB h(u, Avaliador(), Contexto());
    Escreve(h, ds);
    EXPECT_NO_THROW(h.VerificaTamanhoLinhas());
    EXPECT_EQ(ConteudoRemessa(h.Linhas()), QByteArray("0AB\r\n9?B\r\n"));
}

// A layout whose fields declare a bank's record of 400 positions but whose every formula writes one
// character short: all lines alike at 399, and still refused, at the first line, with its length.
// The same layout writing 400 passes; so does one declaring 240 and writing 240.
TEST_F(Remessa, EveryLineOneShortOfTheDeclaredRecordIsRefused) {
    TClientDataSet ds;
    Boletos(ds, {{1, u"100.00", u"11", 0, u"ANA"}, {2, u"250.50", u"12", 0, u"BIA"}});
    // fields sized as the bank publishes them (1 + 393 + 6), the middle one written short or whole
    const auto layout = [](int escritos, int declarado) {
        const auto campo = [](const QString& texto, int tamanho) { return TCampoRemessaCNAB{0, tamanho, {}, texto, {}}; };
        const auto seq = [](int tamanho) {
            return TCampoRemessaCNAB{0, tamanho, {}, {}, u"StrZero(NUMEROSEQUENCIAL, 6, 0)"_s};
        };
        const int meio = declarado - 7;
        TLayoutRemessaCNAB l;
        l.Areas = {Area(1, 1, {campo(u"0"_s, 1), campo(QString(escritos - 7, u'H'), meio), seq(6)}),
                   Area(3, 2, {campo(u"1"_s, 1), campo(QString(escritos - 7, u'D'), meio), seq(6)}),
                   Area(5, 3, {campo(u"9"_s, 1), campo(QString(escritos - 7, u' '), meio), seq(6)})};
        return l;
    };
    EXPECT_EQ(TamanhoRegistroCNAB(layout(399, 400)), 400);
    EXPECT_EQ(TamanhoRegistroCNAB(layout(240, 240)), 240);
    TLayoutRemessaCNAB semTamanhos;
    semTamanhos.Areas = {Area(1, 1, {Fixo(u"0"_s)})};
    EXPECT_EQ(TamanhoRegistroCNAB(semTamanhos), 0);
    {
        TGeradorRemessaCNAB g(layout(399, 400), Avaliador(), Contexto());
        const QStringList linhas = Escreve(g, ds);
        ASSERT_EQ(linhas.size(), 4);
        for (const QString& l : linhas)
            ASSERT_EQ(l.size(), 399);
        try {
            g.VerificaTamanhoLinhas();
            ADD_FAILURE();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"A linha 1 do arquivo (área Header de Arquivo, linha 1 do layout) tem 399 "
                                   "caracteres, e o layout é de registros de 400 posições. Corrija o layout de "
                                   "remessa; o arquivo não foi gerado."_s);
        }
    }
    for (const int tamanho : {400, 240}) {
        TGeradorRemessaCNAB g(layout(tamanho, tamanho), Avaliador(), Contexto());
        Escreve(g, ds);
        EXPECT_NO_THROW(g.VerificaTamanhoLinhas()) << tamanho;
    }
    // sizes declared one short of the bank's record in every area (239 and 399): the record is
    // still the kind's, and the lines written at the declared sizes are refused
    EXPECT_EQ(TamanhoRegistroCNAB(layout(239, 239)), 240);
    EXPECT_EQ(TamanhoRegistroCNAB(layout(399, 399)), 400);
    EXPECT_EQ(TamanhoRegistroCNAB(layout(444, 444)), 0);
    for (const int tamanho : {239, 399}) {
        TGeradorRemessaCNAB g(layout(tamanho, tamanho), Avaliador(), Contexto());
        Escreve(g, ds);
        try {
            g.VerificaTamanhoLinhas();
            ADD_FAILURE() << tamanho;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"A linha 1 do arquivo (área Header de Arquivo, linha 1 do layout) tem %1 "
                                   "caracteres, e o layout é de registros de %2 posições. Corrija o layout de "
                                   "remessa; o arquivo não foi gerado."_s.arg(tamanho).arg(tamanho + 1));
        }
    }
    // a detail one over in a declared 240 file is named as the detail
    TLayoutRemessaCNAB l = layout(240, 240);
    l.Areas[1].Campos[1].TextoFixo += u'X';
    TGeradorRemessaCNAB g(l, Avaliador(), Contexto());
    Escreve(g, ds);
    try {
        g.VerificaTamanhoLinhas();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(u"A linha 2 do arquivo (área Detalhe, linha 2 do layout) tem 241 "
                                           "caracteres, e o layout é de registros de 240 posições."_s))
            << e.Message().toStdString();
    }
}

// A bank's short header (BRB's, 39 positions that count the file's records before the details)
// declared field by field: the header is written at its declared size and the records of 400 pass;
// the same header written one short of what it declares, one declared as half the record or more
// (a slip, not a short record), or a short trailer are refused. QTDTOTALBOLETOS is the count the
// run was given before the first line.
TEST_F(Remessa, AShortHeaderDeclaredFieldByFieldPasses) {
    TClientDataSet ds;
    Boletos(ds, {{1, u"100.00", u"11", 0, u"ANA"}, {2, u"250.50", u"12", 0, u"BIA"}});
    const auto campo = [](const QString& texto, int tamanho) {
        return TCampoRemessaCNAB{0, tamanho, {}, texto, {}};
    };
    const auto calc = [](const QString& formula, int tamanho) {
        return TCampoRemessaCNAB{0, tamanho, {}, {}, formula};
    };
    const auto layout = [&](int escritoCabecalho, int declaradoCabecalho, int rodape) {
        TLayoutRemessaCNAB l;
        l.Areas = {Area(1, 1,
                        {campo(u"DCB001075"_s, 9),
                         campo(QString(escritoCabecalho - 15, u'H'), declaradoCabecalho - 15),
                         calc(u"StrZero(QTDTOTALBOLETOS + 1, 6, 0)"_s, 6)}),
                   Area(3, 2,
                        {campo(u"01"_s, 2), campo(QString(392, u'D'), 392),
                         calc(u"StrZero(NUMEROSEQUENCIAL, 6, 0)"_s, 6)}),
                   Area(5, 3,
                        {campo(u"9"_s, 1), campo(QString(rodape - 7, u' '), rodape - 7),
                         calc(u"StrZero(NUMEROSEQUENCIAL, 6, 0)"_s, 6)})};
        return l;
    };
    const auto contexto = [this] {
        TContextoRemessaCNAB c = Contexto();
        c.QtdTitulos = 2;
        return c;
    };
    {
        TGeradorRemessaCNAB g(layout(39, 39, 400), Avaliador(), contexto());
        const QStringList linhas = Escreve(g, ds);
        ASSERT_EQ(linhas.size(), 4);
        EXPECT_EQ(linhas[0], u"DCB001075"_s + QString(24, u'H') + u"000003"_s);
        EXPECT_EQ(linhas[1].size(), 400);
        EXPECT_EQ(linhas[3].size(), 400);
        EXPECT_EQ(CabecalhoCurto(g.Layout().Areas[0], 400), 39);
        EXPECT_NO_THROW(g.VerificaTamanhoLinhas());
    }
    struct Caso {
        int escrito, declarado, rodape;
        const char* mensagem;
    } const casos[] = {
        {38, 39, 400,
         "A linha 1 do arquivo (área Header de Arquivo, linha 1 do layout) tem 38 caracteres, e o layout é "
         "de registros de 400 posições. Corrija o layout de remessa; o arquivo não foi gerado."},
        {200, 200, 400,
         "A linha 1 do arquivo (área Header de Arquivo, linha 1 do layout) tem 200 caracteres, e o layout é "
         "de registros de 400 posições. Corrija o layout de remessa; o arquivo não foi gerado."},
        {39, 39, 39,
         "A linha 4 do arquivo (área Trailer de Arquivo, linha 3 do layout) tem 39 caracteres, e o layout é "
         "de registros de 400 posições. Corrija o layout de remessa; o arquivo não foi gerado."},
    };
    for (const Caso& c : casos) {
        TGeradorRemessaCNAB g(layout(c.escrito, c.declarado, c.rodape), Avaliador(), contexto());
        Escreve(g, ds);
        try {
            g.VerificaTamanhoLinhas();
            ADD_FAILURE() << c.escrito << " " << c.declarado;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.mensagem));
        }
    }
    // a header with a field of no declared size is no declared short record
    TAreaRemessaCNAB semTamanho = layout(39, 39, 400).Areas[0];
    semTamanho.Campos[1].Tamanho = 0;
    EXPECT_EQ(CabecalhoCurto(semTamanho, 400), -1);
    // only a file header may be short
    TAreaRemessaCNAB detalhe = layout(39, 39, 400).Areas[0];
    detalhe.Tipo = 3;
    EXPECT_EQ(CabecalhoCurto(detalhe, 400), -1);
}

// A detail whose filter is false writes nothing for that boleto; filters are compared upper-cased.
TEST_F(Remessa, AFalseFilterWritesNoLine) {
    TClientDataSet ds;
    Boletos(ds, {{1, u"100.00", u"11", 0, u"ANA"}, {2, u"250.50", u"12", 0, u"BIA"}});
    TLayoutRemessaCNAB l;
    l.Areas = {Area(3, 1, {Campo(u"NOSSONUMERO"_s)}, u"VALOR > 200"_s),
               Area(5, 2, {Calc(u"StrZero(NUMEROREGISTRONOLOTE, 3, 0)"_s)})};
    TGeradorRemessaCNAB g(l, Avaliador(), Contexto());
    g.DefineDados(&ds);
    g.Inicia();
    ds.First();
    EXPECT_EQ(g.EscreveDetalhes(), 0);
    ds.Next();
    EXPECT_EQ(g.EscreveDetalhes(), 1);
    g.EscreveRodapes();
    EXPECT_EQ(g.Linhas(), (QStringList{u"12"_s, u"001"_s}));
    EXPECT_EQ(g.TotalValores(), Currency::FromRaw(2505000));
}

// Two detail areas for every boleto count every value twice, as the stored layouts expect.
TEST_F(Remessa, TwoDetailAreasCountEachValueTwice) {
    TClientDataSet ds;
    Boletos(ds, {{1, u"100.00", u"11", 0, u"ANA"}, {2, u"0.25", u"12", 0, u"BIA"}});
    TLayoutRemessaCNAB l;
    l.Areas = {Area(3, 1, {Fixo(u"P"_s)}), Area(3, 2, {Fixo(u"Q"_s)}),
               Area(5, 3, {Calc(u"VALORTOTALBOLETOS"_s)})};
    TGeradorRemessaCNAB g(l, Avaliador(), Contexto());
    EXPECT_EQ(Escreve(g, ds), (QStringList{u"P"_s, u"Q"_s, u"P"_s, u"Q"_s, u"200.5"_s}));
    EXPECT_EQ(g.ContadorLote(), 4);
}

// A CAMPO found inside the writer's list of names is a formula (VALOR inside VALORTOTALBOLETOS,
// DIASPARAPROTESTO inside QTDEDIASPARAPROTESTO); NOMECLIENTE is found nowhere: the column's text.
// Plain decimal columns are written with "," and dates as dd/mm/yyyy.
TEST_F(Remessa, ACampoInsideTheListOfNamesIsAFormula) {
    TClientDataSet ds;
    Boletos(ds, {{1, u"150.50", u"11", 5, u"JOSÉ"}});
    struct Case {
        const char16_t* campo;
        const char16_t* esperado;
    };
    const Case cases[] = {{u"VALOR", u"       150.50000"},    {u"DIASPARAPROTESTO", u"         5.00000"},
                          {u"NOMECLIENTE", u"JOSÉ"},          {u"PERCMULTA", u"2,5"},
                          {u"DATAVENCIMENTO", u"15/02/2024"}, {u"CONTACORRENTE", u"12345"},
                          {u"DATAPROCESSAMENTO", u"31/01/24"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.campo).toStdString());
        TLayoutRemessaCNAB l;
        l.Areas = {Area(3, 1, {Campo(QString::fromUtf16(c.campo))})};
        TGeradorRemessaCNAB g(l, Avaliador(), Contexto());
        EXPECT_EQ(Escreve(g, ds), QStringList{QString::fromUtf16(c.esperado)});
    }
}

// A CAMPO naming a column the list lacks ends the run with the dataset's error.
TEST_F(Remessa, AnUnknownColumnIsAnError) {
    TClientDataSet ds;
    Boletos(ds, {{1, u"1.00", u"11", 0, u"ANA"}});
    TLayoutRemessaCNAB l;
    l.Areas = {Area(3, 1, {Campo(u"NAOEXISTE"_s)})};
    TGeradorRemessaCNAB g(l, Avaliador(), Contexto());
    EXPECT_ANY_THROW(Escreve(g, ds));
}

// The resolver's table: quoted texts, numbers in 3, 2 and 16 positions, '#' on overflow, an
// unknown name empty.
TEST_F(Remessa, VariablesFollowTheResolverTable) {
    TClientDataSet ds;
    Boletos(ds, {{1, u"150.50", u"11", 5, u"ANA"}});
    TGeradorRemessaCNAB g({}, Avaliador(), Contexto());
    g.DefineDados(&ds);
    struct Case {
        const char16_t* nome;
        const char16_t* valor;
    };
    const Case cases[] = {
        {u"DataProcessamento", u"\"31/01/24\""},
        {u"HORAPROCESSAMENTO", u"\"14:30:05\""},
        {u"CODIGOLOTEREMESSA", u"7"},
        {u"NUMEROSEQUENCIAL", u"0"},
        {u"NUMEROREGISTRONOLOTE", u"0"},
        {u"VALORTOTALBOLETOS", u"0"},
        {u"NUMERODACARTEIRA", u"  9"},
        {u"CODIGOINSTRUCAO1", u" 6"},
        {u"QTDEDIASPARAPROTESTO", u" 5"},
        {u"CODIGOBANCO", u"\"237\""},
        {u"IDENTIFICACAOEMPRESA", u"\"ABC123\""},
        {u"DIGITOCONTA", u"\"\""},
        {u"FORMAEMISSAOBOLETO", u"\"B\""},
        {u"NOMEBENEFICIARIO", u"\"SOCIEDADE\""},
        {u"CIDADEBENEFICIARIO", u"\"\""},
        {u"VALOR", u"       150.50000"},
        {u"DIASPARAPROTESTO", u"         5.00000"},
        {u"PK", u"         1.00000"},
        {u"NOMECLIENTE", u"\"ANA\""},
        {u"DATAVENCIMENTO", u"\"15/02/2024\""},
        {u"NAOEXISTE", u""},
        {u"PROTESTODIASUTEIS", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.Valor(QString::fromUtf16(c.nome)), QString::fromUtf16(c.valor))
            << QString::fromUtf16(c.nome).toStdString();

    // too wide for its positions: as many '#'
    ds.Edit();
    ds.FieldByName(u"CODIGOCARTEIRA")->SetAsString(u"1234"_s);
    ds.FieldByName(u"CODIGOINSTRUCAO1")->SetAsString(u"123"_s);
    ds.FieldByName(u"VALOR")->SetAsString(u"123456789012.5"_s);
    ds.Post();
    EXPECT_EQ(g.Valor(u"NUMERODACARTEIRA"_s), u"###"_s);
    EXPECT_EQ(g.Valor(u"CODIGOINSTRUCAO1"_s), u"##"_s);
    EXPECT_EQ(g.Valor(u"VALOR"_s), QString(16, u'#'));
}

// The value total is exact: 0,10 + 0,20 is 0.3.
TEST_F(Remessa, TheValueTotalIsExact) {
    TClientDataSet ds;
    Boletos(ds, {{1, u"0.10", u"11", 0, u"ANA"}, {2, u"0.20", u"12", 0, u"BIA"}});
    TLayoutRemessaCNAB l;
    l.Areas = {Area(3, 1, {Fixo(u"D"_s)})};
    TGeradorRemessaCNAB g(l, Avaliador(), Contexto());
    Escreve(g, ds);
    EXPECT_EQ(g.Valor(u"VALORTOTALBOLETOS"_s), u"0.3"_s);
}

// Of kinds 1, 2, 4 and 5 only the first area by LINHA is written; the batch header resets the
// batch counter; the order of the stored areas does not matter.
TEST_F(Remessa, OnlyTheFirstAreaOfAKindIsWritten) {
    TClientDataSet ds;
    Boletos(ds, {{1, u"1.00", u"11", 0, u"ANA"}});
    TLayoutRemessaCNAB l;
    l.Areas = {Area(1, 9, {Fixo(u"H2"_s)}),
               Area(1, 1, {Fixo(u"H1"_s)}),
               Area(2, 2, {Calc(u"\"L\" || StrZero(NUMEROREGISTRONOLOTE, 1, 0)"_s)}),
               Area(2, 3, {Fixo(u"L2"_s)}),
               Area(4, 5, {Calc(u"StrZero(NUMEROREGISTRONOLOTE, 1, 0)"_s)}),
               Area(4, 6, {Fixo(u"T2"_s)}),
               Area(5, 7, {Calc(u"StrZero(NUMEROSEQUENCIAL, 1, 0)"_s)}),
               Area(3, 4, {Fixo(u"D"_s)})};
    TGeradorRemessaCNAB g(l, Avaliador(), Contexto());
    EXPECT_EQ(Escreve(g, ds), (QStringList{u"H1"_s, u"L0"_s, u"D"_s, u"1"_s, u"5"_s}));
}

// The payments writer: kinds 1, 3 and 5 only, one detail per row without filter, its own names,
// and a CAMPO naming one of them evaluated like a formula.
TEST_F(Remessa, PaymentsWriteKindsOneThreeAndFive) {
    TClientDataSet ds;
    Boletos(ds, {{1, u"1.00", u"11", 0, u"ANA"}, {2, u"2.00", u"12", 0, u"BIA"}});
    TContextoRemessaCNAB c = Contexto();
    c.QtdTitulos = 2;
    c.TotalPago = Currency::FromRaw(30055); // 3.0055 is paid as 3.01
    TLayoutRemessaCNAB l;
    l.Areas = {Area(1, 1, {Campo(u"CODIGOSEQUENCIALDIA"_s), Calc(u"DATAGERACAO || HORAGERACAO"_s)}),
               Area(2, 2, {Fixo(u"LOTE"_s)}),
               Area(3, 3, {Campo(u"NOSSONUMERO"_s), Calc(u"StrZero(NUMEROSEQUENCIAL, 2, 0)"_s)}, u"false"_s),
               Area(4, 4, {Fixo(u"FIMLOTE"_s)}),
               Area(5, 5,
                    {Campo(u"QTDTOTALTITULOS"_s), Fixo(u"/"_s), Campo(u"VALORTOTALPAGO"_s), Fixo(u"/"_s),
                     Campo(u"IDENTIFICACAOEMPRESA"_s)})};
    TGeradorRemessaCNAB g(l, Avaliador(), c, TModoRemessaCNAB::Pagamentos);
    EXPECT_EQ(Escreve(g, ds),
              (QStringList{u"0000331/01/2414:30:05"_s, u"1102"_s, u"1203"_s, u"2/3.01/ABC123"_s}));
    EXPECT_EQ(g.Valor(u"VALOR"_s), u"         2.00000"_s);
}

TEST(NomeRemessa, DefaultNames) {
    EXPECT_EQ(NomePadraoRemessa(u"237"_s, u"9"_s, EncodeDate(2024, 1, 31), u"14:30:05"_s),
              u"Remessa_237_009_240131_143005.txt"_s);
    EXPECT_EQ(NomePadraoRemessa(u"1"_s, QString(), EncodeDate(2024, 1, 31), u"09:00:00"_s),
              u"Remessa_001__240131_090000.txt"_s);
    EXPECT_EQ(NomeRemessaPagamentos(EncodeDate(2025, 3, 5), 1), u"PG050301.REM"_s);
    EXPECT_EQ(NomeRemessaPagamentos(EncodeDate(2025, 12, 31), 12), u"PG311212.REM"_s);
}

TEST(NomeRemessa, NamesWithAPathOrAForbiddenCharacterAreRefused) {
    struct Case {
        const char16_t* nome;
        bool valido;
    };
    const Case cases[] = {{u"Remessa_237_009_240131_143005.txt", true},
                          {u"CB0101.REM", true},
                          {u"", false},
                          {u"   ", false},
                          {u"../x.txt", false},
                          {u"..", false},
                          {u"a..b", false},
                          {u"dir/x.txt", false},
                          {u"dir\\x.txt", false},
                          {u"/etc/passwd", false},
                          {u"c:x.txt", false},
                          {u"a*b", false},
                          {u"a?b", false},
                          {u"a\"b", false},
                          {u"a<b", false},
                          {u"a>b", false},
                          {u"a|b", false},
                          {u"a\nb", false}};
    for (const Case& c : cases)
        EXPECT_EQ(NomeArquivoRemessaValido(QString::fromUtf16(c.nome)), c.valido)
            << QString::fromUtf16(c.nome).toStdString();
}

// One byte per character in Windows-1252, "?" for what it lacks, CR LF after every line.
TEST(ConteudoRemessa, WindowsCodePageWithCrLf) {
    EXPECT_EQ(ConteudoRemessa({u"Aç€"_s, u"ĉ✓😀"_s}), QByteArray("A\xE7\x80\r\n???\r\n"));
    EXPECT_EQ(ConteudoRemessa({}), QByteArray());
    // a line break or other control character stored in the data cannot end or alter a record
    EXPECT_EQ(ConteudoRemessa({u"RUA A\r\nCASA\t2\x02\x7f|"_s}), QByteArray("RUA A  CASA 2  |\r\n"));
}

// The file appears only when confirmed; dropped, it leaves nothing in the folder.
TEST(ArquivoRemessa, WrittenInTwoSteps) {
    QTemporaryDir dir;
    const QString caminho = dir.filePath(u"R.txt"_s);
    {
        TArquivoRemessa a(caminho);
        a.Prepara("X\r\n");
        EXPECT_FALSE(QFile::exists(caminho));
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    {
        TArquivoRemessa a(caminho);
        a.Prepara("Y\r\n");
        a.Confirma();
    }
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Y\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"R.txt"_s});
    TArquivoRemessa semPasta(dir.filePath(u"nao/existe/R.txt"_s));
    EXPECT_ANY_THROW(semPasta.Prepara("Z"));
}

} // namespace
