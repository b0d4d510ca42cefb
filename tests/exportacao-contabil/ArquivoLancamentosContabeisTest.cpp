// The export file against golden files (Windows-1252, CR LF), the values formulas see, the file
// name of a layout, the safe replacement of an existing file and the checking sheet's lines.
#include "analysis/ArquivoLancamentosContabeis.h"
#include "platform/core/Exceptions.h"
#include "reports/CvInterpretador.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks the way from accounting entries to the export file and to the checking sheet. A layout
// holds areas of fields, each field with one source: an entry field, a fixed text or a formula.
// LinhasArquivoLancamentos turns layout and entries into lines, with the interpreter for the
// formulas, and GravaArquivoLancamentos writes those lines to the folder. The tests read the file
// back as raw bytes, so encoding and line ends are compared too. A file that cannot be opened
// reads as empty.
QByteArray Le(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The folder comes from the source tree and not from the working directory, so the tests can be
// started from anywhere. A missing fixture reads as empty bytes.
QByteArray Fixture(const char16_t* nome) {
    return Le(QStringLiteral(LUMETRA_SOURCE_DIR) + u"/tests/fixtures/exportacao-contabil/"_s +
              QString::fromUtf16(nome));
}

// The text in valor is converted and dereferenced at once, so it must be a number with a decimal
// point, such as 1234.5. Documento is seven blanks, the width of its column on the checking sheet.
TLancamentoContabil Entrada(QDate data, const QString& debito, const QString& credito, const char* valor,
                            const QString& historico) {
    TLancamentoContabil l;
    l.Data = FromQDate(data);
    l.Lote = 7;
    l.Documento = u"       "_s;
    l.ContaDebito = debito;
    l.ContaCredito = credito;
    l.Valor = *Currency::FromString(QString::fromLatin1(valor));
    l.Historico = historico;
    l.CNPJEmpresa = u"12.345.678/0001-95"_s;
    return l;
}

// This helper and the next two each fill one source and leave the other two empty.
TCampoLayoutLancamento Campo(int ordem, const QString& campo) {
    return {ordem, campo, {}, {}};
}
TCampoLayoutLancamento Fixo(int ordem, const QString& texto) {
    return {ordem, {}, texto, {}};
}
TCampoLayoutLancamento Formula(int ordem, const QString& formula) {
    return {ordem, {}, {}, formula};
}

// The folder sub/pasta does not exist yet, so each call also proves that missing folders are
// created. The bytes are read before the temporary folder goes away at the end of the function.
// When nothing was written the result is empty, and the flag tells that apart from an empty file.
QByteArray Grava(const TLayoutLancamento& layout, const TListaLancamentos& lista, bool* gravou = nullptr) {
    QTemporaryDir dir;
    TCvInterpretador interpretador;
    const QString pasta = dir.filePath(u"sub/pasta"_s);
    const bool g = GravaArquivoLancamentos(pasta, u"lctos.txt"_s,
                                           LinhasArquivoLancamentos(layout, lista, interpretador));
    if (gravou) *gravou = g;
    return Le(QDir(pasta).filePath(u"lctos.txt"_s));
}

TEST(ArquivoLancamentosContabeis, DateFixedTextAndValueFormula) {
    TLayoutLancamento layout;
    layout.Areas = {{3, {Campo(1, u"Data"_s), Fixo(2, u";"_s), Formula(3, u"Valor"_s)}}};
    TListaLancamentos lista;
    // The later day is added first on purpose, so the order of the calls is not the order of the
    // dates.
    lista.Lancamento(Entrada(QDate(2026, 11, 6), u"1"_s, u"2"_s, "0.01", u"B"_s));
    lista.Lancamento(Entrada(QDate(2026, 11, 5), u"1"_s, u"2"_s, "1234.5", u"A"_s));
    EXPECT_EQ(Grava(layout, lista), Fixture(u"exemplo-data-valor.txt"));
}

TEST(ArquivoLancamentosContabeis, ThreeAreasInWindows1252WithCrLf) {
    TLayoutLancamento layout;
    // The areas are listed as 3, 1, 2, and field names are found in any case, as
    // contacreditoreduzido shows.
    layout.Areas = {
        {3,
         {Campo(1, u"Data"_s), Fixo(2, u";"_s), Campo(3, u"ContaDebito"_s), Fixo(4, u";"_s),
          Campo(5, u"ContaCredito"_s), Fixo(6, u";"_s), Campo(7, u"Valor"_s), Fixo(8, u";"_s),
          Campo(9, u"Historico"_s), Fixo(10, u";"_s), Formula(11, u"ContaDebitoReduzido"_s), Fixo(12, u";"_s),
          Campo(13, u"contacreditoreduzido"_s)}},
        {1, {Fixo(1, u"CABECALHO"_s), Formula(2, u"CNPJEmpresa"_s)}},
        {2, {Fixo(1, u"LOTE "_s), Campo(2, u"Lote"_s)}},
    };
    TListaLancamentos lista;
    TLancamentoContabil b = Entrada(QDate(2026, 11, 6), u"4.2.1"_s, u"1.1.1"_s, "-5", u"Desconto - NF 11"_s);
    b.ContaCreditoReduzido = u"421"_s;
    lista.Lancamento(std::move(b));
    TLancamentoContabil a =
        Entrada(QDate(2026, 11, 5), u"1.1.1"_s, u"1.2.7"_s, "1234.5", u"Recbto - Ação 10"_s);
    a.ContaDebitoReduzido = u"11"_s;
    lista.Lancamento(std::move(a));
    const QByteArray arquivo = Grava(layout, lista);
    EXPECT_EQ(arquivo, Fixture(u"tres-areas.txt"));
    // In Windows-1252 each of the two accented letters is one byte; in UTF-8 each would take two,
    // and this search would fail.
    EXPECT_TRUE(arquivo.contains("A\xE7\xE3o"));
}

TEST(ArquivoLancamentosContabeis, NoEntriesAndNoHeaderAreasWriteNoFile) {
    TLayoutLancamento layout;
    layout.Areas = {{3, {Campo(1, u"Data"_s)}}};
    TListaLancamentos lista;
    bool gravou = true;
    EXPECT_TRUE(Grava(layout, lista, &gravou).isEmpty());
    // The flag started as true, so false can only come from the call.
    EXPECT_FALSE(gravou);
}

TEST(ArquivoLancamentosContabeis, LayoutWithoutEntryAreaWritesOnlyItsHeaderLines) {
    TLayoutLancamento layout;
    layout.Areas = {{2, {Fixo(1, u"LOTE"_s)}}, {1, {Campo(1, u"Historico"_s)}}};
    TListaLancamentos lista;
    lista.Lancamento(Entrada(QDate(2026, 11, 5), u"1"_s, u"2"_s, "1", u"PRIMEIRO"_s));
    lista.Lancamento(Entrada(QDate(2026, 11, 4), u"1"_s, u"2"_s, "1", u"ULTIMO"_s));
    // Area 1 comes before area 2 although the layout lists them the other way round. Its field
    // takes the entry with the earliest date, the 4th, which was added last. Without an area 3, no
    // line per entry is written.
    EXPECT_EQ(Grava(layout, lista), QByteArray("ULTIMO\r\nLOTE\r\n"));
}

TEST(ArquivoLancamentosContabeis, AFieldThatIsNoEntryFieldIsAnError) {
    TLayoutLancamento layout;
    layout.Areas = {{3, {Campo(1, u"ValorTotal"_s)}}};
    TListaLancamentos lista;
    lista.Lancamento(Entrada(QDate(2026, 11, 5), u"1"_s, u"2"_s, "1", u"A"_s));
    TCvInterpretador i;
    // An unknown field in a layout stops the export, unlike an unknown name in a formula, which
    // just gives empty text in the next test.
    EXPECT_THROW(LinhasArquivoLancamentos(layout, lista, i), Exception);
}

TEST(ArquivoLancamentosContabeis, ValuesFormulasSee) {
    TLancamentoContabil l = Entrada(QDate(2026, 11, 5), u"1.1.1"_s, u"2"_s, "-12.3456", u"X"_s);
    l.PkOrigem = 42;
    // Numbers reach the interpreter with five decimals, padded on the left to 16 characters, and
    // texts and dates arrive in quotes. A blank text is therefore still a pair of quotes, while an
    // unknown name gives nothing at all.
    struct {
        const char16_t* nome;
        const char16_t* valor;
    } casos[] = {
        {u"Valor", u"       -12.34560"},
        {u"Lote", u"         7.00000"},
        {u"pkorigem", u"        42.00000"},
        {u"Data", u"\"05/11/2026\""},
        {u"ContaDebito", u"\"1.1.1\""},
        {u"Origem", u"\"\""},
        {u"ValorTotal", u""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValorFormulaLancamento(&l, QString::fromUtf16(c.nome)), QString::fromUtf16(c.valor))
            << QString::fromUtf16(c.nome).toStdString();
    // Without an entry a name still gives a value of its kind, so a formula for the file name can
    // be worked out before any entry exists.
    EXPECT_EQ(ValorFormulaLancamento(nullptr, u"Valor"_s), u"         0.00000"_s);
    EXPECT_EQ(ValorFormulaLancamento(nullptr, u"Data"_s), u"\"\""_s);
    EXPECT_EQ(ValorFormulaLancamento(nullptr, u"Historico"_s), u"\"\""_s);
    // A field written directly takes no padding and no trailing zeros, and its decimal mark is a
    // comma.
    EXPECT_EQ(TextoCampoLancamento(l, u"Valor"_s), u"-12,3456"_s);
    EXPECT_EQ(TextoCampoLancamento(l, u"PkOrigem"_s), u"42"_s);
}

TEST(ArquivoLancamentosContabeis, FileNameOfTheLayout) {
    TCvInterpretador i;
    TLayoutLancamento semFormula;
    // With no formula the name is built from the two dates of the period, with hyphens where a
    // date would have slashes.
    EXPECT_EQ(NomeArquivoLancamentos(semFormula, nullptr, QDate(2026, 11, 1), QDate(2026, 11, 30), i),
              u"Lctos Contabeis - 01-11-2026 a 30-11-2026.txt"_s);
    TLancamentoContabil l = Entrada(QDate(2026, 11, 5), u"1"_s, u"2"_s, "1", u"A"_s);
    TLayoutLancamento formula;
    // the quotes go, and what a file name cannot hold goes too
    formula.NomeArquivo = u"\"LCTO\" || Data || \".txt\""_s;
    EXPECT_EQ(NomeArquivoLancamentos(formula, &l, QDate(2026, 11, 1), QDate(2026, 11, 30), i),
              u"LCTO05112026.txt"_s);
    formula.NomeArquivo = u"\"../../etc/x.txt\""_s;
    EXPECT_EQ(NomeArquivoLancamentos(formula, &l, QDate(2026, 11, 1), QDate(2026, 11, 30), i),
              u".etcx.txt"_s);
}

TEST(ArquivoLancamentosContabeis, ReplacesTheOldFileAndLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(GravaArquivoLancamentos(dir.path(), u"a.txt"_s, {u"ANTIGO"_s}));
    // the new text replaces the old file whole
    ASSERT_TRUE(GravaArquivoLancamentos(dir.path(), u"a.txt"_s, {u"NOVO"_s}));
    EXPECT_EQ(Le(dir.filePath(u"a.txt"_s)), QByteArray("NOVO\r\n"));
    // a folder that cannot be created: an error, nothing written
    QFile bloqueio(dir.filePath(u"arquivo"_s));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    EXPECT_THROW(GravaArquivoLancamentos(dir.filePath(u"arquivo/sub"_s), u"a.txt"_s, {u"X"_s}), Exception);
    // no temporary file is left beside the export
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(ArquivoLancamentosContabeis, CheckingSheet) {
    QStringList linhas;
    // The sheet hands over its lines one by one through the callback, so it can be checked without
    // a printer. The list is captured by reference and has to outlive the sheet.
    TPlanilhaConferencia planilha({QDateTime(QDate(2026, 12, 14), QTime(9, 5, 3)), QDate(2026, 11, 1),
                                   QDate(2026, 11, 30), TFiltroContas::ComContas},
                                  [&linhas](const QString& l) { linhas << l; });
    planilha.Inicio();
    planilha.Grupo(u"  === Recebimentos Dinheiro/Dep.Conta/Deb.Aut. ==="_s);
    planilha.Lancamento(Entrada(QDate(2026, 11, 15), u"1.1.1"_s, u"1.2.7"_s, "100", u"Recbto - NF 10"_s));
    planilha.Lancamento(Entrada(QDate(2026, 11, 15), u"4.2.1"_s, u"1.1.1"_s, "-5", u"Desconto - NF 10"_s));
    QString texto;
    for (const QString& l : linhas)
        texto += l + u"\r\n"_s;
    EXPECT_EQ(QStringEncoder(QStringEncoder::Latin1).encode(texto), Fixture(u"planilha-conferencia.txt"));
}

TEST(ArquivoLancamentosContabeis, CheckingSheetFilterLines) {
    TCabecalhoPlanilha c{QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), QDate(2026, 1, 1), QDate(2026, 1, 31),
                         TFiltroContas::SemContas};
    EXPECT_EQ(CabecalhoPlanilhaConferencia(c)[3], u"Somente Lançamentos \"SEM\" Contas Definidas"_s);
    c.Filtro = TFiltroContas::Todos;
    EXPECT_EQ(CabecalhoPlanilhaConferencia(c).size(), 4);
}

} // namespace
