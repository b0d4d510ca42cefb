// The rules of the appropriation forms alone: origin texts, the manual-row rule, where "Ir" leads,
// the analytic totals and origin texts, the filters of the postings without appropriation and
// the report lines.
#include "analysis/Apropriacoes.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The result of FromString is dereferenced without a check, so pass only literals it can parse,
// written with a decimal point as in "250.00".
Currency R(const char* v) {
    return *Currency::FromString(QString::fromLatin1(v));
}

// The first key that is set decides, in the order parcela, titulo, movimento: {7, 9, 0} reads as a
// settlement and {0, 9, 4} as a título entry. A row is manual only when all three are zero.
TEST(Apropriacoes, OrigemPelaPrimeiraChaveQueCasa) {
    struct Caso {
        qint64 parcela, titulo, movimento;
        const char16_t *ladoBaixa, *ladoTitulo, *texto;
        bool avulso;
    };
    // For a settlement only the letter R gives the Receber text. P and an empty side both give
    // Pagar, so a settlement whose side was not found still gets an origin text.
    const Caso casos[] = {
        {7, 0, 0, u"R", u"", u"Baixa Títulos Receber", false},
        {7, 0, 0, u"P", u"", u"Baixa Títulos Pagar", false},
        {7, 0, 0, u"", u"", u"Baixa Títulos Pagar", false},
        // a settlement row that also carries a título key stays a settlement row
        {7, 9, 0, u"R", u"P", u"Baixa Títulos Receber", false},
        {0, 9, 0, u"", u"R", u"Entrada Título Receber", false},
        {0, 9, 0, u"", u"P", u"Entrada Título Pagar", false},
        {0, 9, 4, u"", u"P", u"Entrada Título Pagar", false},
        {0, 0, 4, u"", u"", u"Movimento Conta Corrente", false},
        {0, 0, 0, u"", u"", u"Avulso", true},
    };
    for (const Caso& k : casos) {
        // The fourth member is the settlement's key, left at 0 here: the origin text has to come
        // out right from the other keys and the two sides alone.
        TOrigemApropriacao o{k.parcela,
                             k.titulo,
                             k.movimento,
                             0,
                             QString::fromUtf16(k.ladoBaixa),
                             QString::fromUtf16(k.ladoTitulo)};
        // The keys are streamed with no separator, so a failure in the case {7, 9, 0} shows as
        // "790".
        EXPECT_EQ(CalcOrigemApropriacao(o), QString::fromUtf16(k.texto))
            << k.parcela << k.titulo << k.movimento;
        EXPECT_EQ(LancamentoAvulso(o), k.avulso);
    }
}

// The order of keys is the one used for the origin text, but a settlement row opens with the key
// in baixa, not the one in parcela: {7, 9, 0, 31} must hand over 31, neither 7 nor 9.
TEST(Apropriacoes, IrDaApropriacao) {
    struct Caso {
        qint64 parcela, titulo, movimento, baixa;
        const char16_t *ladoBaixa, *ladoTitulo, *abertura;
        int chave;
    };
    const Caso casos[] = {
        {7, 9, 0, 31, u"R", u"P", u"AbreCadBaixaTitulosReceber", 31}, // never the título
        {7, 0, 0, 32, u"P", u"", u"AbreCadBaixaTitulosPagar", 32},
        {0, 9, 0, 0, u"", u"R", u"AbreCadTituloReceber", 9},
        {0, 9, 0, 0, u"", u"P", u"AbreCadTituloPagar", 9},
        {0, 0, 4, 0, u"", u"", u"AbreCadLancamentoContaCorrente", 4},
        {0, 0, 0, 0, u"", u"", u"", 0},
    };
    for (const Caso& k : casos) {
        const TDestinoIr d =
            DestinoIrApropriacao({k.parcela, k.titulo, k.movimento, k.baixa, QString::fromUtf16(k.ladoBaixa),
                                  QString::fromUtf16(k.ladoTitulo)});
        EXPECT_EQ(d.Abertura, QString::fromUtf16(k.abertura));
        // A chave of 0 marks the case with no destination, where the opening's name and the
        // argument list must both be empty.
        if (k.chave) {
            // the key alone: no presets for the movement
            ASSERT_EQ(d.Argumentos.size(), 1);
            // Reading element 0 relies on the size assertion just above, which leaves the test
            // when the list is empty.
            EXPECT_EQ(d.Argumentos[0].toLongLong(), k.chave);
        } else {
            EXPECT_TRUE(d.Vazio());
        }
    }
}

// The balance is credits minus debits and may be negative. In the last case the credits are 5.50 -
// 2.00 = 3.50, the X row makes debits of 10.00, and 3.50 - 10.00 = -6.50. A negative credit lowers
// the credits and is not moved to the debits. No rows at all give three zeros.
TEST(Apropriacoes, TotaisAnaliticos) {
    struct Caso {
        std::vector<TLinhaAnaliticaAprop> linhas;
        const char *creditos, *debitos, *saldo;
    };
    const Caso casos[] = {
        {{{R("100.00"), u"D"_s}, {R("250.00"), u"C"_s}}, "250.00", "100.00", "150.00"},
        {{}, "0.00", "0.00", "0.00"},
        // a row with another letter counts as a debit
        {{{R("10.00"), u"X"_s}, {R("5.50"), u"C"_s}, {R("-2.00"), u"C"_s}}, "3.50", "10.00", "-6.50"},
    };
    for (const Caso& k : casos) {
        const TTotaisAnaliticos t = TotaisAnaliticos(k.linhas);
        EXPECT_EQ(t.Creditos, R(k.creditos));
        EXPECT_EQ(t.Debitos, R(k.debitos));
        EXPECT_EQ(t.Saldo, R(k.saldo));
    }
}

// Here the row's own debit or credit letter picks the text, not the título's side. A settlement
// key wins over the título key, as with {5, 6}. The appropriation's key matters last: with no
// other key, 1 gives the manual text and 0 gives an empty one.
TEST(Apropriacoes, OrigemAnaliticaPorLetra) {
    struct Caso {
        const char16_t* dc;
        qint64 titulo, baixa, movimento, apropriacao;
        const char16_t* texto;
    };
    const Caso casos[] = {
        {u"D", 5, 6, 0, 1, u"Baixa Titulo Pagar"},
        {u"C", 5, 6, 0, 1, u"Baixa Receber"},
        {u"X", 5, 6, 0, 1, u""}, // another letter: cleared
        {u"D", 5, 0, 0, 1, u"Titulo Pagar"},
        {u"C", 5, 0, 0, 1, u"Titulo Receber"},
        {u"D", 0, 0, 8, 1, u"Movimento Conta Corrente"},
        {u"C", 0, 0, 8, 1, u"Movimento Conta Corrente"},
        {u"D", 0, 0, 0, 1, u"Lancamento Avulso de Áreas"},
        {u"C", 0, 0, 0, 1, u"Lancamento Avulso de Áreas"},
        {u"C", 0, 0, 0, 0, u""}, // no case: cleared
    };
    for (const Caso& k : casos) {
        // Order of the members: amount, letter, título, settlement, movement, appropriation. The
        // amount is the same in every case, since the text does not depend on it.
        TLinhaAnaliticaAprop l{R("1.00"),    QString::fromUtf16(k.dc), k.titulo, k.baixa, k.movimento,
                               k.apropriacao};
        // The manual text is handed in by the caller because it names the dimension. The other
        // texts must come out the same whatever is passed here.
        EXPECT_EQ(OrigemAnalitica(l, u"Lancamento Avulso de Áreas"_s), QString::fromUtf16(k.texto))
            << QString::fromUtf16(k.dc).toStdString() << k.titulo << k.baixa << k.movimento;
    }
}

TEST(Apropriacoes, IrDaAnaliticaPeloLadoDoTitulo) {
    // Stands in for the lookup of a título's side: 5 is receivable, 6 is payable, and any other
    // key gives an empty text.
    const auto lado = [](qint64 titulo) { return titulo == 5 ? u"R"_s : titulo == 6 ? u"P"_s : QString(); };
    struct Caso {
        const char16_t* dc;
        qint64 titulo, movimento;
        const char16_t* abertura;
        qint64 chave;
    };
    // In the first two cases the letter and the título's side disagree, and the side wins. In the
    // third the título is opened although a movement key is also set.
    const Caso casos[] = {
        {u"D", 5, 0, u"AbreCadTituloReceber", 5}, // a debit of a receivable título
        {u"C", 6, 0, u"AbreCadTituloPagar", 6},
        {u"C", 6, 8, u"AbreCadTituloPagar", 6},
        {u"D", 0, 8, u"AbreCadLancamentoContaCorrente", 8},
        {u"D", 0, 0, u"", 0}, // a manual row: nothing
    };
    for (const Caso& k : casos) {
        const TDestinoIr d =
            DestinoIrAnalitico({R("1.00"), QString::fromUtf16(k.dc), k.titulo, 0, k.movimento, 1}, lado);
        EXPECT_EQ(d.Abertura, QString::fromUtf16(k.abertura));
        // For the manual row the empty opening name checked above is the whole expectation. The
        // argument is read only where a key is expected.
        if (k.chave) {
            ASSERT_EQ(d.Argumentos.size(), 1);
            EXPECT_EQ(d.Argumentos[0].toLongLong(), k.chave);
        }
    }
}

// A filter is offered when its dimension is in use by the configuration and is not the one being
// queried. With ClassFinanceira and flags true, true, false, the class is dropped as the queried
// one, the areas because they are off, and only the cost centre is left.
TEST(Apropriacoes, FiltrosSemApropriacaoPorDimensaoEConfiguracao) {
    struct Caso {
        TDimensaoAprop dim;
        bool classe, centro, areas;
        bool vClasse, vCentro, vAreas;
    };
    using D = TDimensaoAprop;
    const Caso casos[] = {
        {D::ClassFinanceira, true, true, true, false, true, true},
        {D::CentroCusto, true, true, true, true, false, true},
        {D::Areas, true, true, true, true, true, false},
        {D::ClassFinanceira, true, true, false, false, true, false},
        {D::CentroCusto, false, true, true, false, false, true},
        {D::Areas, true, false, true, true, false, false},
        {D::Areas, false, false, false, false, false, false},
    };
    for (const Caso& k : casos) {
        const TFiltrosSemAprop f = FiltrosSemApropriacao(k.dim, k.classe, k.centro, k.areas);
        EXPECT_EQ(f.ClassFinanceira, k.vClasse) << int(k.dim);
        EXPECT_EQ(f.CentroCusto, k.vCentro) << int(k.dim);
        EXPECT_EQ(f.Areas, k.vAreas) << int(k.dim);
    }
    EXPECT_EQ(SufixoDimensao(D::ClassFinanceira), u"Class.Financeira"_s);
    EXPECT_EQ(SufixoDimensao(D::CentroCusto), u"Centro de Custo"_s);
    EXPECT_EQ(SufixoDimensao(D::Areas), u"Áreas"_s);
}

// The order of the lines is part of what is checked: index 2 holds the dimension, 5 the kind of
// date and 7 the switch for undefined document types.
TEST(Apropriacoes, LinhasDoRelatorioDeSaldo) {
    TFiltroSaldoAprop f;
    f.PkEmpresa = 1;
    f.PkGrupoEmpresas = 10;
    f.Dimensao = TDimensaoAprop::ClassFinanceira;
    // The quote inside the code must be doubled in the line, '01.0''2', or the text literal would
    // end early once placed in the SQL.
    f.CodigoClasse = u"01.0'2"_s;
    f.Inicial = EncodeDate(2026, 3, 1);
    f.Final = EncodeDate(2026, 3, 31);
    f.PorData = u'V';
    f.PkTipoDocumento = 4;
    EXPECT_EQ(ParametrosSaldoApropriacao(f).join(u"\n"_s),
              u"iFK_Empresas=1\niFK_GrupoEmpresas=10\nsCodigoRecebido='01.0''2'\ndInicial='01.03.2026'\n"
              "dFinal='31.03.2026'\nsPorData='V'\niFK_TipoDocumento=4\nsApenasTpDocNaoDefinido='N'"_s);
    // The same filter is reused, so the class code set earlier is still there. With Areas the
    // third line must carry the area's key instead.
    f.Dimensao = TDimensaoAprop::Areas;
    f.ChaveDimensao = 0;
    f.ApenasNaoDefinidos = true;
    f.PkTipoDocumento = 0;
    f.PorData = u'Z'; // never leaves the three letters
    EXPECT_EQ(ParametrosSaldoApropriacao(f)[2], u"iFK_Area=0"_s);
    // The letter Z set above falls back to B.
    EXPECT_EQ(ParametrosSaldoApropriacao(f)[5], u"sPorData='B'"_s);
    EXPECT_EQ(ParametrosSaldoApropriacao(f)[7], u"sApenasTpDocNaoDefinido='S'"_s);
    f.Dimensao = TDimensaoAprop::CentroCusto;
    f.ChaveDimensao = 70;
    EXPECT_EQ(ParametrosSaldoApropriacao(f)[2], u"iFK_CentroCusto=70"_s);
    EXPECT_EQ(TituloSaldoApropriacao(TDimensaoAprop::CentroCusto, u"01/03/26"_s, u"31/03/26"_s, u"Baixa"_s),
              u"Apropriação por Centro de Custo - 01/03/26 a 31/03/26 por Baixa"_s);
}

// PorData is not set here, so the closing line sPorData='E' shows the filter's default. Both
// ranges travel as quoted codes, while the company and group keys go unquoted.
TEST(Apropriacoes, LinhasDoRelatorioCruzado) {
    TFiltroCruzamentoAprop f;
    f.PkEmpresa = 1;
    f.PkGrupoEmpresas = 10;
    f.Areas = false;
    f.SegundaInicial = u"1"_s;
    f.SegundaFinal = u"9"_s;
    f.ClasseInicial = u"01.01.001"_s;
    f.ClasseFinal = u"02.09.999"_s;
    f.Inicial = EncodeDate(2026, 1, 1);
    f.Final = EncodeDate(2026, 12, 31);
    f.IncluiInativos = false;
    EXPECT_EQ(
        ParametrosCruzamentoApropriacao(f).join(u"\n"_s),
        u"FK_Empresas=1\nFK_GrupoEmpresas=10\niCCInicial='1'\niCCFinal='9'\nsClassInicial='01.01.001'\n"
        "sClassFinal='02.09.999'\nDataInicial='01.01.2026'\nDataFinal='31.12.2026'\nIncluiInativos='N'\n"
        "sPorData='E'"_s);
    // Only this flag changes, and with it the name of the second range's lines: iCCInicial becomes
    // iAreaInicial at the same index, with the same value.
    f.Areas = true;
    EXPECT_EQ(ParametrosCruzamentoApropriacao(f)[2], u"iAreaInicial='1'"_s);
    EXPECT_EQ(TituloCruzamentoApropriacao(true, u"01/01/26"_s, u"31/12/26"_s, u"Emissão"_s),
              u"Classificação Financeira X Área - 01/01/26 a 31/12/26 por Emissão"_s);
}

} // namespace
