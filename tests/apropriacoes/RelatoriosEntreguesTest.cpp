// The report definitions of groups 28 and 4 and the layouts a new database delivers for definitions
// that had none (card sales 51, entity credit balances 126, the appropriation balances 74-76 and
// their analytic lists 133-135): each one runs through the report generator and the server to a
// text file with its column titles and totals; the classification balance and its analytic list,
// and the average due term, print the figures worked out by hand.
#include "FixtureEmpresas.h"
#include "analysis/Apropriacoes.h"
#include "platform/core/Exceptions.h"
#include "reports/LibDMGeradorRelatorios.h"
#include "tests/reports-server/SaidaTextoTeste.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Runs a delivered report from its definition number to lines of text that a test can compare.
// Executa finds the system layout of the definition, runs it with the given parameters, checks the
// messages it raised and returns what went to the output file; Simplifica then takes the column
// padding out. SetUp has to come first, since Executa reads the result through saida_, and
// successive runs within one test share one file and one message list, both emptied at the start
// of each run.
class RelatoriosEntregues : public EmpresasTeste {
protected:
    // The base SetUp runs first, so the output object is made once the base fixture is ready. A
    // fatal assertion here also keeps the test body from running, so no test goes on with saida_
    // still null.
    void SetUp() override {
        EmpresasTeste::SetUp();
        ASSERT_TRUE(dir_.isValid());
        // The file name must stay the same as the one Executa removes, otherwise the removal would
        // miss the file that saida_ works on.
        saida_ = std::make_unique<TSaidaTextoTeste>(dir_.filePath(u"relatorio.txt"_s));
    }
    // Undoes SetUp in reverse order: the output object goes before the base fixture is torn down
    // and before the temporary folder holding its file is deleted.
    void TearDown() override {
        saida_.reset();
        EmpresasTeste::TearDown();
    }
    // The report of definition `definicao` through its delivered layout, as text lines.
    QStringList Executa(int definicao, const QStringList& parametros, const QString& mensagem = {}) {
        // Several tests call Executa more than once on the same path. With the file removed first,
        // a run that is refused or prints nothing can't leave the lines of the previous report to
        // be read as its own.
        QFile::remove(dir_.filePath(u"relatorio.txt"_s));
        // The layout is looked up by its definition and not by a fixed key, and FLAGSISTEMA = 'S'
        // keeps the search to system layouts, so that one made by a user would not be taken for
        // the delivered one.
        const int layout = Conta(
            u"select PK from LAYOUTSCUSTOMIZADOS where FK_SELECTSRELATORIOS = %1 and FLAGSISTEMA = 'S'"_s.arg(
                definicao));
        // This check doesn't stop the run: with no layout found the call below is still made with
        // 0, and the failure names the definition concerned.
        EXPECT_NE(layout, 0) << definicao;
        // Textos is joined to the messages of this run further down, so anything left from an
        // earlier step would count against it.
        Textos.clear();
        QStringList avisos;
        try {
            ExecutaRelatorioCustomizado(nullptr, layout, u"Relatório %1"_s.arg(definicao), parametros);
        } catch (const Exception& e) {
            // The exception is kept as one more message, not passed on, so a caller that expects a
            // refusal can state its text in `mensagem` and still go on to examine the output.
            avisos << e.Message();
        }
        // Messages thrown and messages gathered in Textos end in one list, so the check below
        // holds whichever way the report reported its problem.
        avisos << Textos;
        // An empty `mensagem` demands a run with no message at all. A given one only has to occur
        // somewhere in the joined text, so other messages beside it don't fail the test.
        if (mensagem.isEmpty())
            EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u" | "_s).toStdString();
        else
            EXPECT_TRUE(avisos.join(u" | "_s).contains(mensagem)) << avisos.join(u" | "_s).toStdString();
        // The file is read as Latin-1 with CRLF line ends. Both checks above are non-fatal, so a
        // list comes back even after a failure, and the caller's own checks then work on whatever
        // was written.
        return QString::fromLatin1(saida_->Gerado()).split(u"\r\n"_s);
    }
    // Drops blank lines and turns each run of spaces into one, so expected lines can be written
    // without the column widths: "Total:      30,00   12,00" becomes "Total: 30,00 12,00". A
    // change of column width in a layout therefore doesn't break the tests, while a change in the
    // order of columns does.
    static QStringList Simplifica(const QStringList& linhas) {
        QStringList r;
        for (const QString& l : linhas)
            if (!l.trimmed().isEmpty()) r << l.simplified();
        return r;
    }
    // Builds the parameter lines for company 1 of group 10 over the whole of March 2026, changing
    // only the dimension. The dated appropriations that the tests insert, on 5 and 6 March, fall
    // inside this period; one dated outside it would need another filter.
    QStringList Apropriacao(TDimensaoAprop d) {
        TFiltroSaldoAprop f;
        f.PkEmpresa = 1;
        f.PkGrupoEmpresas = 10;
        f.Dimensao = d;
        f.Inicial = EncodeDate(2026, 3, 1);
        f.Final = EncodeDate(2026, 3, 31);
        return ParametrosSaldoApropriacao(f);
    }
    // Declared before saida_ because members are destroyed in reverse order: the folder outlives
    // the object that uses a file in it, even if TearDown did not get to run.
    QTemporaryDir dir_;
    std::unique_ptr<TSaidaTextoTeste> saida_;
};

// 30,00 credited to VENDAS and 12,00 debited to ALUGUEL in March: the balance 18,00.
TEST_F(RelatoriosEntregues, SaldoEAnaliticoDaClassificacaoComTotais) {
    // The classes 61 and 62 go in before the appropriations that refer to them. DEBITOCREDITO
    // decides the column: the 'C' row gives VENDAS a credit of 30,00 and the 'D' row gives ALUGUEL
    // a debit of 12,00, both stored as positive values.
    for (const char* sql :
         {"insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
          "values (61, '01.01.001', 'VENDAS', 'S', 10)",
          "insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
          "values (62, '02.01.001', 'ALUGUEL', 'S', 10)",
          "insert into APROPRIACAOCLASSFINANCEIRA (PK, FK_EMPRESAS, FK_CLASSFINANCEIRA, VALOR, DATA, DEBITOCREDITO) "
          "values (91, 1, 61, 30, '2026-03-05', 'C')",
          "insert into APROPRIACAOCLASSFINANCEIRA (PK, FK_EMPRESAS, FK_CLASSFINANCEIRA, VALOR, DATA, DEBITOCREDITO) "
          "values (92, 1, 62, 12, '2026-03-06', 'D')"})
        EmpresasTeste::Executa(QString::fromLatin1(sql));
    // text reports are written without accents, as the printers take them
    const QStringList saldo = Simplifica(Executa(76, Apropriacao(TDimensaoAprop::ClassFinanceira)));
    // On a string list, contains asks for an element equal to the whole text, not for a part of
    // one. Each expected line must therefore match from its first character to its last, so an
    // extra column or figure would fail it.
    EXPECT_TRUE(saldo.contains(u"Codigo Descricao Creditos Debitos Saldo"_s)) << saldo.join(u'\n').toStdString();
    EXPECT_TRUE(saldo.contains(u"01.01.001 VENDAS 30,00 0,00 30,00"_s)) << saldo.join(u'\n').toStdString();
    // The balance is credits less debits, so a class with debits alone prints a negative figure:
    // 0,00 - 12,00 = -12,00.
    EXPECT_TRUE(saldo.contains(u"02.01.001 ALUGUEL 0,00 12,00 -12,00"_s)) << saldo.join(u'\n').toStdString();
    // Each column is summed on its own, and the balances of the two classes agree with the column
    // totals: 30,00 - 12,00 = 18,00, the same as 30,00 + (-12,00).
    EXPECT_TRUE(saldo.contains(u"Total: 30,00 12,00 18,00"_s)) << saldo.join(u'\n').toStdString();

    // The analytic list takes the same parameters as the balance, so its two totals must equal the
    // credit and debit columns checked above. It prints them on separate lines, not on one
    // "Total:" line.
    const QStringList analitico = Simplifica(Executa(133, Apropriacao(TDimensaoAprop::ClassFinanceira)));
    EXPECT_TRUE(analitico.contains(u"Creditos: 30,00"_s)) << analitico.join(u'\n').toStdString();
    EXPECT_TRUE(analitico.contains(u"Debitos: 12,00"_s)) << analitico.join(u'\n').toStdString();
}

// A receivable título of ACME issued on 01/03/2026 with instalments of 100,00 due on 31/03 and of
// 200,00 due on 30/04, appropriated whole to cost centre 5, area 9 and class 03.01.001, and a
// manual appropriation of 50,00 to each of them.
void Seeds(const std::function<void(const QString&)>& executa) {

    // The rows follow their references: entity, título, instalments, then centre, area and class,
    // and last the appropriations. Those tied to the título (311 to 313) carry a percentage and
    // neither date nor sign, while the manual ones (321 and 322, for the centre and the area)
    // carry their own date and 'C' and name no título.
    for (const char* sql :
         {"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR) "
          "values (300, 300, 'ACME LTDA', 1, 'S', 'S')",
          "insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, FK_ENTIDADES, DOCUMENTO, "
          "DESCRICAOHISTORICO, VALORORIGINAL, VALORTOTAL) values (300, 1, 'R', '2026-03-01', 300, 'T300', 'VENDA', 300, 300)",
          "insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, DATAVENCIMENTO, "
          "VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (301, 300, 1, 'T300/1', '2026-03-31', 100, 100, 100, 'N')",
          "insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, DATAVENCIMENTO, "
          "VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (302, 300, 2, 'T300/2', '2026-04-30', 200, 200, 200, 'N')",
          "insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO, ATIVO) values (305, 10, 5, 'VENDAS', 'S')",
          "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (309, 9, 'LOJA', 'S', 10)",
          "insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
          "values (303, '03.01.001', 'SERVICOS', 'S', 10)",
          "insert into APROPRIACAOCENTROCUSTO (PK, FK_EMPRESAS, FK_TITULOPAGARRECEBER, FK_CENTROCUSTO, VALOR, PERCENTUAL) "
          "values (311, 1, 300, 305, 300, 100)",
          "insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_TITULOPAGARRECEBER, FK_AREAS, VALOR, PERCENTUAL) "
          "values (312, 1, 300, 309, 300, 100)",
          "insert into APROPRIACAOCLASSFINANCEIRA (PK, FK_EMPRESAS, FK_TITULOPAGARRECEBER, FK_CLASSFINANCEIRA, VALOR, "
          "PERCENTUAL) values (313, 1, 300, 303, 300, 100)",
          "insert into APROPRIACAOCENTROCUSTO (PK, FK_EMPRESAS, FK_CENTROCUSTO, VALOR, DATA, DEBITOCREDITO) "
          "values (321, 1, 305, 50, '2026-03-05', 'C')",
          "insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_AREAS, VALOR, DATA, DEBITOCREDITO) "
          "values (322, 1, 309, 50, '2026-03-05', 'C')"})
        executa(QString::fromLatin1(sql));
}

// Every other delivered layout (and the definitions 2801, 401, 108-110) runs to a text file with
// its titles and its totals line; the average term is the hand-worked (100 x 30 + 200 x 60) / 300.
TEST_F(RelatoriosEntregues, CadaLayoutEntregueImprime) {
    // The fixture's Executa, which runs a report, hides the base one, which runs SQL, so the base
    // class has to be named. Seeds is a free function with no access to the protected member,
    // hence the lambda that carries the call in.
    Seeds([this](const QString& sql) { EmpresasTeste::Executa(sql); });
    // One report to run: its definition, its parameter lines, and the title line as it reads after
    // Simplifica, with single spaces between the columns.
    struct Caso {
        int definicao;
        QStringList parametros;
        const char* titulos;
    };
    // The empty date in the form the parameter lines use. Given for both ends of a range it sets
    // no limit, which is why the instalments of March and April both appear in the totals expected
    // below.
    const QString vazia = DataLinhaRelatorio(DataVazia);
    // Parameters shared by the three receivables reports by dimension. Only the names of the code
    // range differ: 108 and 110 take iCodigoInicial and iCodigoFinal, while 109, whose class codes
    // are text such as 03.01.001, takes sCodigoInicial and sCodigoFinal. Both ends are left blank,
    // so every code is listed.
    const auto porDimensao = [&](const char* inicial, const char* final_) {
        return QStringList{u"Liquidado='S'"_s, u"Vencidos='S'"_s, u"AVencer='S'"_s,
                           u"DataEmissaoInicial="_s + vazia, u"DataEmissaoFinal="_s + vazia,
                           u"DataVencimentoInicial="_s + vazia, u"DataVencimentoFinal="_s + vazia,
                           u"DataBaixaInicial="_s + vazia, u"DataBaixaFinal="_s + vazia, u"FK_Empresas=1"_s,
                           u"FK_GrupoEmpresas=10"_s, u"PagarReceber='R'"_s, u"sConsolidado='N'"_s,
                           QString::fromLatin1(inicial) + u"="_s, QString::fromLatin1(final_) + u"="_s,
                           u"iFK_Entidades=0"_s, u"FK_TipoDocumento=0"_s, u"ApenasTpDocNaoDefinido='N'"_s};
    };
    const char* titulosDimensao = "Codigo Descricao Documento Emissao Vencimento Entidade Valor Em Aberto Situacao";
    // The appropriation reports look at March only, while 2801 is given the whole of 2026 so that
    // both instalments, due on 31/03 and 30/04, lie inside its period. The others get empty dates
    // and so have no period.
    const Caso casos[] = {
        {74, Apropriacao(TDimensaoAprop::CentroCusto), "Codigo Descricao Creditos Debitos Saldo"},
        {75, Apropriacao(TDimensaoAprop::Areas), "Codigo Descricao Creditos Debitos Saldo"},
        {134, Apropriacao(TDimensaoAprop::CentroCusto), "Codigo Descricao Data D/C Valor Entidade Historico"},
        {135, Apropriacao(TDimensaoAprop::Areas), "Codigo Descricao Data D/C Valor Entidade Historico"},
        {2801,
         {u"iFKEmpresas=1"_s, u"dDataInicial="_s + DataLinhaRelatorio(EncodeDate(2026, 1, 1)),
          u"dDataFinal="_s + DataLinhaRelatorio(EncodeDate(2026, 12, 31)), u"sAReceber='S'"_s, u"sRecebidos='S'"_s,
          u"sAPagar='S'"_s, u"sPagos='S'"_s},
         "Situacao Data Documento Entidade Valor"},
        {401,
         {u"iFK_Empresas=1"_s, u"dEmissaoInicial="_s + vazia, u"dEmissaoFinal="_s + vazia,
          u"dVencimentoInicial="_s + vazia, u"dVencimentoFinal="_s + vazia},
         "P/R Codigo Entidade Parcelas Valor Prazo Medio (dias)"},
        {108, porDimensao("iCodigoInicial", "iCodigoFinal"), titulosDimensao},
        {109, porDimensao("sCodigoInicial", "sCodigoFinal"), titulosDimensao},
        {110, porDimensao("iCodigoInicial", "iCodigoFinal"), titulosDimensao},
    };
    for (const Caso& c : casos) {
        // Puts the definition number into each failure message of this round, since the checks
        // below are the same lines for all the reports.
        SCOPED_TRACE(c.definicao);
        const QStringList l = Simplifica(Executa(c.definicao, c.parametros));
        EXPECT_TRUE(l.contains(QString::fromUtf8(c.titulos))) << l.join(u'\n').toStdString();
        // The closing line is worded differently from one kind of report to another, as with the
        // "Creditos:" line of the analytic lists, so any of the three openings will do. This
        // proves only that a totals line was printed; its figures are checked below for 108 alone.
        bool total = false;
        for (const QString& x : l)
            total = total || x.startsWith(u"Total:"_s) || x.startsWith(u"Creditos:"_s) ||
                    x.startsWith(u"A receber/recebido:"_s);
        EXPECT_TRUE(total) << l.join(u'\n').toStdString();
        // One line sums up the título: 'R', code 300, the entity, 2 instalments, 300,00 in all and
        // the average term. From issue on 01/03, 31/03 is 30 days off and 30/04 is 60, so (3.000 +
        // 12.000) / 300 = 50,0 days.
        if (c.definicao == 401) {
            EXPECT_TRUE(l.contains(u"R 300 ACME LTDA 2 300,00 50,0"_s)) << l.join(u'\n').toStdString();
        }
        // The total is 100,00 + 200,00, the same in the value and open columns because nothing has
        // been paid. The manual 50,00 of the centre is not in it: this report lists instalments,
        // and that appropriation belongs to none.
        if (c.definicao == 108) {
            EXPECT_TRUE(l.contains(u"Total: 300,00 300,00"_s)) << l.join(u'\n').toStdString();
        }
        // Definition 109 is left out because its code is text. The opening ends in a space so that
        // it matches the document number T300/1 whole, and not some longer number that begins the
        // same way.
        if (c.definicao == 108 || c.definicao == 110) {
            // the integer code of the cost centre (5) or area (9) is printed
            const QString codigo = c.definicao == 108 ? u"5 VENDAS T300/1 "_s : u"9 LOJA T300/1 "_s;
            bool achou = false;
            for (const QString& x : l)
                achou = achou || x.startsWith(codigo);
            EXPECT_TRUE(achou) << l.join(u'\n').toStdString();
        }
        Textos.clear();
    }
}

// Three receivable títulos of company 1 appropriated the same way over three cost centres, three
// classes and three areas, each split as its rows' values (hand-worked):
//  T1 3.000,00 in thirds (1.000,00 each), its one instalment in collection (status 4);
//  T2 845,37 at 50/50 (422,69 + 422,68), its instalment returned from collection (status 5);
//  T3 12.345.678,91 in thirds (4.115.226,30 + ,30 + ,31), instalments 6.000.000,00 and
//     6.345.678,91, and a third of 1,00 cancelled (status 8, not listed).
// Every report of the family prints each instalment split so that its parts add up to it, and the
// total of what is open, 12.349.524,28, whatever the dimension.
TEST_F(RelatoriosEntregues, PorDimensaoSomaCadaParcelaAoCentavo) {
    // Título 703 is worth 12.345.679,91: its three instalments 6.000.000,00 + 6.345.678,91 + 1,00,
    // the last being the cancelled one. Instalment 712 has two history rows, status 4 and a day
    // later status 5, so it is the later one that tells where it stands. Instalments 713 and 714
    // have no history and must be listed all the same.
    const char* sqls[] = {
        "insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR) values (700, 700, "
        "'ACME', 1, 'S', 'N')",
        "insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, FK_ENTIDADES, "
        "DOCUMENTO, "
        "DESCRICAOHISTORICO, VALORORIGINAL, VALORTOTAL) values (701, 1, 'R', '2026-03-01', 700, 'T1', 'T1', "
        "3000, 3000)",
        "insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, FK_ENTIDADES, "
        "DOCUMENTO, "
        "DESCRICAOHISTORICO, VALORORIGINAL, VALORTOTAL) values (702, 1, 'R', '2026-03-01', 700, 'T2', 'T2', "
        "845.37, 845.37)",
        "insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, FK_ENTIDADES, "
        "DOCUMENTO, "
        "DESCRICAOHISTORICO, VALORORIGINAL, VALORTOTAL) values (703, 1, 'R', '2026-03-01', 700, 'T3', 'T3', "
        "12345679.91, "
        "12345679.91)",
        "insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, "
        "DATAVENCIMENTO, "
        "VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (711, 701, 1, 'T1/1', "
        "'2026-03-31', 3000, 3000, "
        "3000, 'N')",
        "insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, "
        "DATAVENCIMENTO, "
        "VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (712, 702, 1, 'T2/1', "
        "'2026-03-31', 845.37, "
        "845.37, 845.37, 'N')",
        "insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, "
        "DATAVENCIMENTO, "
        "VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (713, 703, 1, 'T3/1', "
        "'2026-03-31', 6000000, "
        "6000000, 6000000, 'N')",
        "insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, "
        "DATAVENCIMENTO, "
        "VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (714, 703, 2, 'T3/2', "
        "'2026-04-30', 6345678.91, "
        "6345678.91, 6345678.91, 'N')",
        "insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, "
        "DATAVENCIMENTO, "
        "VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (715, 703, 3, 'T3/3', "
        "'2026-05-31', 1, 1, 1, 'N')",
        "insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) "
        "values (721, 711, 4, '2026-03-02')",
        "insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) "
        "values (722, 712, 4, '2026-03-02')",
        "insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) "
        "values (723, 712, 5, '2026-03-03')",
        "insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) "
        "values (724, 715, 8, '2026-03-02')",
        "insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO, ATIVO) values (731, "
        "10, 1, 'CA', 'S')",
        "insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO, ATIVO) values (732, "
        "10, 2, 'CB', 'S')",
        "insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO, ATIVO) values (733, "
        "10, 3, 'CC', 'S')",
        "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (731, 1, 'CA', 'S', 10)",
        "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (732, 2, 'CB', 'S', 10)",
        "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (733, 3, 'CC', 'S', 10)",
        "insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values "
        "(731, '1', 'CA', 'S', 10)",
        "insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values "
        "(732, '2', 'CB', 'S', 10)",
        "insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values "
        "(733, '3', 'CC', 'S', 10)",
    };
    // The array is in order of reference, parents before children, and has to be run from first to
    // last.
    for (const char* sql : sqls)
        EmpresasTeste::Executa(QString::fromLatin1(sql));
    // título, item, percentage, value
    const char* linhas[] = {"701, 731, 33.333333, 1000",
                            "701, 732, 33.333333, 1000",
                            "701, 733, 33.333334, 1000",
                            "702, 731, 50, 422.69",
                            "702, 732, 50, 422.68",
                            "703, 731, 33.333333, 4115226.30",
                            "703, 732, 33.333333, 4115226.30",
                            "703, 733, 33.333334, 4115226.31"};
    // Numbers the appropriations of the three tables from one counter: 8 rows in 3 tables take
    // keys 801 to 824. Each text in `linhas` is pasted as the last four values of the insert, so
    // its order must follow the column list. The same text serves the three tables because centre,
    // area and class were given the same keys, 731 to 733.
    int pk = 800;
    for (const char* l : linhas)
        for (const auto& [tabela, coluna] : {std::pair{"APROPRIACAOCENTROCUSTO", "FK_CENTROCUSTO"},
                                             std::pair{"APROPRIACAOAREAS", "FK_AREAS"},
                                             std::pair{"APROPRIACAOCLASSFINANCEIRA", "FK_CLASSFINANCEIRA"}})
            EmpresasTeste::Executa(
                u"insert into %1 (PK, FK_EMPRESAS, FK_TITULOPAGARRECEBER, %2, PERCENTUAL, VALOR) values (%3, 1, %4)"_s
                    .arg(QLatin1String(tabela), QLatin1String(coluna))
                    .arg(++pk)
                    .arg(QLatin1String(l)));
    const QString vazia = DataLinhaRelatorio(DataVazia);
    // As in the previous test, but with the ends of the code range passed in as well, so one
    // builder serves both the full listing and the run limited to centre 3. An empty text for both
    // ends lists every code.
    const auto parametros = [&](const char* inicial, const char* final_, const char* de, const char* ate) {
        return QStringList{u"Liquidado='S'"_s,
                           u"Vencidos='S'"_s,
                           u"AVencer='S'"_s,
                           u"DataEmissaoInicial="_s + vazia,
                           u"DataEmissaoFinal="_s + vazia,
                           u"DataVencimentoInicial="_s + vazia,
                           u"DataVencimentoFinal="_s + vazia,
                           u"DataBaixaInicial="_s + vazia,
                           u"DataBaixaFinal="_s + vazia,
                           u"FK_Empresas=1"_s,
                           u"FK_GrupoEmpresas=10"_s,
                           u"PagarReceber='R'"_s,
                           u"sConsolidado='N'"_s,
                           QString::fromLatin1(inicial) + u"="_s + QString::fromLatin1(de),
                           QString::fromLatin1(final_) + u"="_s + QString::fromLatin1(ate),
                           u"iFK_Entidades=0"_s,
                           u"FK_TipoDocumento=0"_s,
                           u"ApenasTpDocNaoDefinido='N'"_s};
    };
    // the start of a line (code, description, document) and its value and open value
    struct Parte {
        // Compared with the start of the line, so it holds code, description and document up to
        // the space after the instalment number.
        const char* inicio;
        const char* valores;
    };
    // T2 was appropriated to two items only, so it has no "3 CC" line here. Of T3/2, 6.345.678,91
    // / 3 leaves a cent over, which goes to the third item: ,30 + ,30 + ,31 = ,91. With its
    // 2.000.000,00 of T3/1, item 1 reaches 4.115.226,30, exactly what was appropriated to it.
    const Parte partes[] = {
        {"1 CA T1/1 ", "1.000,00 1.000,00"},
        {"2 CB T1/1 ", "1.000,00 1.000,00"},
        {"3 CC T1/1 ", "1.000,00 1.000,00"},
        {"1 CA T2/1 ", "422,69 422,69"},
        {"2 CB T2/1 ", "422,68 422,68"},
        {"1 CA T3/1 ", "2.000.000,00 2.000.000,00"},
        {"2 CB T3/1 ", "2.000.000,00 2.000.000,00"},
        {"3 CC T3/1 ", "2.000.000,00 2.000.000,00"},
        {"1 CA T3/2 ", "2.115.226,30 2.115.226,30"},
        {"2 CB T3/2 ", "2.115.226,30 2.115.226,30"},
        {"3 CC T3/2 ", "2.115.226,31 2.115.226,31"},
    };
    struct Caso {
        int definicao;
        QStringList parametros;
    };
    const Caso casos[] = {
        {108, parametros("iCodigoInicial", "iCodigoFinal", "", "")},
        {109, parametros("sCodigoInicial", "sCodigoFinal", "", "")},
        {110, parametros("iCodigoInicial", "iCodigoFinal", "", "")},
    };
    // The items have the same codes 1 to 3 and the same names in the three dimensions, so one
    // table of expected parts fits all three reports.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.definicao);
        const QStringList l = Simplifica(Executa(c.definicao, c.parametros));
        const QString texto = l.join(u'\n');
        // The sum is 3.000,00 + 845,37 + 12.345.678,91 = 12.349.524,28, without the cancelled
        // 1,00. A cent lost or counted twice in any split would show here.
        EXPECT_TRUE(l.contains(u"Total: 12.349.524,28 12.349.524,28"_s)) << texto.toStdString();
        for (const Parte& p : partes) {
            // Codes and amounts are searched for separately because dates and the entity stand
            // between them. The spaces round the amounts keep "1.000,00 1.000,00" from matching
            // the tail of a larger figure such as 11.000,00; the last one counts on the situation
            // column following the open value.
            bool achou = false;
            for (const QString& x : l)
                achou = achou || (x.startsWith(QString::fromLatin1(p.inicio)) &&
                                  x.contains(u" "_s + QString::fromLatin1(p.valores) + u" "_s));
            EXPECT_TRUE(achou) << p.inicio << p.valores << "\n" << texto.toStdString();
        }
        // The search runs over the whole text, so the cancelled instalment may not appear under
        // any item.
        EXPECT_FALSE(texto.contains(u"T3/3"_s)) << texto.toStdString();
    }
    // a range of codes leaves the other lines out but never changes a share
    const QStringList so3 = Simplifica(Executa(108, parametros("iCodigoInicial", "iCodigoFinal", "3", "3")));
    // Centre 3 alone has 1.000,00 of T1, nothing of T2 and 2.000.000,00 + 2.115.226,31 of T3,
    // which makes 4.116.226,31. If the range were applied before the split, the centre would be
    // seen as the only one and take each instalment whole.
    EXPECT_TRUE(so3.contains(u"Total: 4.116.226,31 4.116.226,31"_s)) << so3.join(u'\n').toStdString();
}

// Two receivable títulos appropriated in thirds over three cost centres, three classes and three
// areas (hand-worked): T901 12 instalments of 100,00 (400,00 to each third), T902 3 of 1.000,00
// (1.000,00 to each). Each instalment splits to the cent and the cent that a third cannot take
// goes round the centres, so that each centre ends with what was appropriated to it:
//  T901/1, /4, /7, /10: 33,34 33,33 33,33; /2, /5, /8, /11: 33,33 33,34 33,33; /3, /6, /9, /12:
//  33,33 33,33 33,34; T902/1: 333,34 333,33 333,33; /2: 333,33 333,34 333,33; /3: 333,33 333,33 333,34.
TEST_F(RelatoriosEntregues, PorDimensaoCadaCentroSomaOQueLheFoiApropriado) {
    EmpresasTeste::Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR) "
                           "values (950, 950, 'OMEGA', 1, 'S', 'N')"_s);
    // `valor` is the value of one instalment and `apropriado` what each centre receives of the
    // whole título. Both are whole amounts kept as text, because they go straight into the SQL,
    // and are multiplied by 100 where cents are compared.
    struct Titulo {
        int pk;
        int parcelas;
        const char* valor;
        const char* apropriado;
    };
    const Titulo titulos[] = {{901, 12, "100", "400"}, {902, 3, "1000", "1000"}};
    // One counter for all appropriation rows, raised before use: 3 items, 2 títulos and 3 tables
    // take keys 961 to 978.
    int pk = 960;
    for (const Titulo& t : titulos) {
        // The título is worth its instalments together: 100 x 12 = 1200 and 1000 x 3 = 3000, whose
        // thirds are the 400 and 1000 given above.
        const QString total = QString::number(QString::fromLatin1(t.valor).toInt() * t.parcelas);
        EmpresasTeste::Executa(
            u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, FK_ENTIDADES, DOCUMENTO, "
            "DESCRICAOHISTORICO, VALORORIGINAL, VALORTOTAL) values (%1, 1, 'R', '2026-03-01', 950, 'T%1', 'T%1', %2, %2)"_s
                .arg(t.pk)
                .arg(total));
        // The key joins título and number, 901 * 100 + 12 = 90112, so the two títulos can't
        // collide while they have fewer than 100 instalments. Due dates go month by month from
        // 2026-04-01, the twelfth falling on 2027-03-01. In the text each numbered mark is
        // replaced wherever it occurs, so one argument fills both the key and the document.
        for (int k = 1; k <= t.parcelas; ++k)
            EmpresasTeste::Executa(
                u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, "
                "DATAVENCIMENTO, VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (%1, %2, %3, "
                "'T%2/%3', '%4', %5, %5, %5, 'N')"_s.arg(t.pk * 100 + k)
                    .arg(t.pk)
                    .arg(k)
                    .arg(QDate(2026, 3, 1).addMonths(k).toString(u"yyyy-MM-dd"_s))
                    .arg(QLatin1String(t.valor)));
    }
    for (int c = 1; c <= 3; ++c) {
        // Gives CA, CB and CC for 1 to 3. With codes 41 to 43 and keys 941 to 943 repeated in the
        // three tables, the lines of the three reports begin alike and can be checked by the same
        // code.
        const QString nome = u"C"_s + QChar(u'A' + c - 1);
        EmpresasTeste::Executa(u"insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO, ATIVO) "
                               "values (%1, 10, %2, '%3', 'S')"_s.arg(940 + c).arg(40 + c).arg(nome));
        EmpresasTeste::Executa(u"insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
                               "values (%1, %2, '%3', 'S', 10)"_s.arg(940 + c).arg(40 + c).arg(nome));
        EmpresasTeste::Executa(u"insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, "
                               "FK_GRUPOEMPRESAS) values (%1, '%2', '%3', 'S', 10)"_s.arg(940 + c).arg(40 + c).arg(nome));
        // Each título gets one row per item and table. The third item carries 33.333334 so that
        // the percentages add up to exactly 100, while the values are equal thirds with no
        // remainder.
        for (const Titulo& t : titulos)
            for (const auto& [tabela, coluna] : {std::pair{"APROPRIACAOCENTROCUSTO", "FK_CENTROCUSTO"},
                                                 std::pair{"APROPRIACAOAREAS", "FK_AREAS"},
                                                 std::pair{"APROPRIACAOCLASSFINANCEIRA", "FK_CLASSFINANCEIRA"}})
                EmpresasTeste::Executa(u"insert into %1 (PK, FK_EMPRESAS, FK_TITULOPAGARRECEBER, %2, PERCENTUAL, "
                                       "VALOR) values (%3, 1, %4, %5, %6, %7)"_s.arg(QLatin1String(tabela), QLatin1String(coluna))
                                           .arg(++pk)
                                           .arg(t.pk)
                                           .arg(940 + c)
                                           .arg(c == 3 ? u"33.333334"_s : u"33.333333"_s)
                                           .arg(QLatin1String(t.apropriado)));
    }
    const QString vazia = DataLinhaRelatorio(DataVazia);
    // The filter names entity 950, so only the two títulos of OMEGA count towards the totals. The
    // range of codes is left open at both ends.
    const auto parametros = [&](const char* inicial, const char* final_) {
        return QStringList{u"Liquidado='S'"_s, u"Vencidos='S'"_s, u"AVencer='S'"_s,
                           u"DataEmissaoInicial="_s + vazia, u"DataEmissaoFinal="_s + vazia,
                           u"DataVencimentoInicial="_s + vazia, u"DataVencimentoFinal="_s + vazia,
                           u"DataBaixaInicial="_s + vazia, u"DataBaixaFinal="_s + vazia, u"FK_Empresas=1"_s,
                           u"FK_GrupoEmpresas=10"_s, u"PagarReceber='R'"_s, u"sConsolidado='N'"_s,
                           QString::fromLatin1(inicial) + u"="_s, QString::fromLatin1(final_) + u"="_s,
                           u"iFK_Entidades=950"_s, u"FK_TipoDocumento=0"_s, u"ApenasTpDocNaoDefinido='N'"_s};
    };
    // Cents of line (título, instalment, centre 1..3), by hand.
    const auto esperado = [](int titulo, int k, int c) {
        // The third rounded down, in cents: 100,00 gives 3333 and 1.000,00 gives 33333. Three of
        // them fall one cent short of the instalment.
        const int base = titulo == 901 ? 3333 : 33333;
        // The missing cent moves on by one centre with each instalment and starts again after
        // three. For T901/5, (5 - 1) % 3 = 1 equals c - 1 for centre 2, which gets 3334 while the
        // others get 3333, together 10000.
        return base + ((k - 1) % 3 == c - 1 ? 1 : 0);
    };
    // Picks out amounts with dotted thousands and two decimals, standing alone between spaces or
    // at the ends of the line, so codes, dates and document numbers don't match. The closing space
    // is only looked at, not consumed: the next amount needs it as its opening space, and in
    // "33,34 33,34" the second would otherwise be missed.
    const QRegularExpression dinheiro(u"(?:^| )(\\d{1,3}(?:\\.\\d{3})*,\\d{2})(?= |$)"_s);
    // Taking out dots and comma leaves the cents: "1.000,00" becomes 100000. This is right only
    // with exactly two decimals, which the expression above ensures. The text is taken by value
    // because remove changes it.
    const auto centavos = [](QString v) { return v.remove(u'.').remove(u',').toLongLong(); };
    struct Caso {
        int definicao;
        QStringList parametros;
    };
    const Caso casos[] = {
        {108, parametros("iCodigoInicial", "iCodigoFinal")},
        {109, parametros("sCodigoInicial", "sCodigoFinal")},
        {110, parametros("iCodigoInicial", "iCodigoFinal")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.definicao);
        const QStringList l = Simplifica(Executa(caso.definicao, caso.parametros));
        const std::string texto = l.join(u'\n').toStdString();
        // Sums are kept in whole cents so that they compare exactly. A key not yet seen starts at
        // 0, so a missing line shows up again below as a sum that is too small.
        std::map<std::pair<int, int>, qint64> porCentro;   // (título, centre) -> cents
        std::map<std::pair<int, int>, qint64> porParcela;  // (título, instalment) -> cents
        int linhas = 0;
        for (const Titulo& t : titulos)
            for (int k = 1; k <= t.parcelas; ++k)
                for (int c = 1; c <= 3; ++c) {
                    // The opening ends in a space, as in "41 CA T901/1 ", because without it the
                    // first instalment would also match T901/10, T901/11 and T901/12.
                    const QString inicio = u"%1 C%2 T%3/%4 "_s.arg(40 + c).arg(QChar(u'A' + c - 1)).arg(t.pk).arg(k);
                    const auto it = std::find_if(l.begin(), l.end(), [&](const QString& x) { return x.startsWith(inicio); });
                    // A missing line is recorded and skipped, so one run reports all the missing
                    // ones and the iterator at the end is not read.
                    if (it == l.end()) {
                        ADD_FAILURE() << inicio.toStdString() << "\n" << texto;
                        continue;
                    }
                    ++linhas;
                    QStringList valores;
                    for (auto m = dinheiro.globalMatch(*it); m.hasNext();)
                        valores << m.next().captured(1);
                    // Fatal, unlike the checks around it, because both elements are read next. It
                    // ends the whole test, including the reports still to be run.
                    ASSERT_EQ(valores.size(), 2) << it->toStdString();
                    EXPECT_EQ(centavos(valores[0]), esperado(t.pk, k, c)) << it->toStdString();
                    EXPECT_EQ(valores[1], valores[0]) << it->toStdString(); // still whole open
                    porCentro[{t.pk, c}] += centavos(valores[0]);
                    porParcela[{t.pk, k}] += centavos(valores[0]);
                }
        // 15 instalments, 12 + 3, each printed for 3 centres. Together with the exact openings
        // this means that each expected line was found.
        EXPECT_EQ(linhas, 45);
        // The same cents are added both ways. A centre of T901 takes the extra cent 4 times in 12:
        // 4 x 3334 + 8 x 3333 = 40000, its 400,00. The three parts of one instalment give 3334 +
        // 3333 + 3333 = 10000, its 100,00. A split that always gave the cent to the same centre
        // would pass the second check and fail the first.
        for (const Titulo& t : titulos) {
            for (int c = 1; c <= 3; ++c)
                EXPECT_EQ((porCentro[{t.pk, c}]), QString::fromLatin1(t.apropriado).toLongLong() * 100) << t.pk << " " << c;
            for (int k = 1; k <= t.parcelas; ++k)
                EXPECT_EQ((porParcela[{t.pk, k}]), QString::fromLatin1(t.valor).toLongLong() * 100) << t.pk << "/" << k;
        }
        // 1.200,00 of T901 and 3.000,00 of T902, all still open.
        EXPECT_TRUE(l.contains(u"Total: 4.200,00 4.200,00"_s)) << texto;
    }
}

// With no card sale and no entity credit the card-sale and credit-balance reports read their
// data through their delivered layouts and find nothing to print.
TEST_F(RelatoriosEntregues, CartoesECreditosSemDadosNadaImprimem) {
    // Only the message matters in this test, so the lines returned are ignored; Executa also
    // checks that a delivered layout exists for each definition. The filters are left wide, with
    // no dates, a broad range of ADM codes and both kinds of card, so that the empty result comes
    // from the data and not from the selection.
    const QString vazia = DataLinhaRelatorio(DataVazia);
    Executa(51, {u"FK_Empresas=1"_s, u"ADMInicial=0"_s, u"ADMFinal=999999"_s, u"DataEmissaoInicial="_s + vazia,
                 u"DataEmissaoFinal="_s + vazia, u"DataDepositoInicial="_s + vazia, u"DataDepositoFinal="_s + vazia,
                 u"CartaoCredito='S'"_s, u"CartaoDebito='S'"_s, u"cIncluiQuitados='S'"_s},
            u"Resultado de relatorio localizado está vazio."_s);
    // The credit balances are asked for at a fixed day, so the outcome doesn't depend on when the
    // test is run. The message is compared with its accent, since it doesn't pass through the text
    // output.
    Executa(126, {u"dData="_s + DataLinhaRelatorio(EncodeDate(2026, 12, 14)), u"iFK_Empresas=1"_s,
                  u"iFK_Entidades=0"_s, u"iFK_GrupoCliente=0"_s, u"iFK_GrupoFornecedor=0"_s,
                  u"iFK_TipoBloqueio=0"_s, u"iFK_TipoConceito=0"_s, u"sClienteFornecedor='C'"_s},
            u"Resultado de relatorio localizado está vazio."_s);
}

// A consolidated run of the receivables by cost centre reads every company of the group: MARIA,
// with the right on both companies of group 10, sees the títulos of both, as before; with the
// right on company 1 alone, or naming group 20 of which she holds no company, the run is refused
// and no título of a company outside her rights is printed.
struct CasoConsolidado {
    // Shown in the trace of a failure to tell which situation was running.
    const char* nome;
    bool soMatriz;  // MARIA's right on company 2 taken away
    int grupo;
    // Serves twice: it is the message Executa must find, and, being empty or not, it decides
    // whether the títulos are expected in the output.
    const char* mensagem;  // empty: the run prints
};

// The data sets one título in each of three companies: M801 in company 1, F802 in company 2 and
// S804 in company 4, which is created here inside the new group 20. Which of the three documents
// get printed tells which companies the run has read.
TEST_F(RelatoriosEntregues, ConsolidadoSoComDireitoEmTodasAsEmpresasDoGrupo) {
    for (const char* sql :
         {"insert into GRUPOEMPRESAS (PK, CODIGO, DESCRICAO) values (20, 20, 'GRUPO SUL')",
          "insert into EMPRESAS (PK, CODIGO, NOME, NOMEREDUZ, FK_GRUPOEMPRESAS) values (4, 4, 'SUL', 'SUL', 20)",
          "insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR) "
          "values (800, 800, 'CLIENTE UM', 1, 'S', 'N')",
          "insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, FK_ENTIDADES, DOCUMENTO, "
          "DESCRICAOHISTORICO, VALORORIGINAL, VALORTOTAL) values (801, 1, 'R', '2026-03-01', 800, 'M801', 'VENDA', 100, 100)",
          "insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, DATAVENCIMENTO, "
          "VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (801, 801, 1, 'M801/1', '2026-03-31', 100, 100, 100, 'N')",
          "insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, FK_ENTIDADES, DOCUMENTO, "
          "DESCRICAOHISTORICO, VALORORIGINAL, VALORTOTAL) values (802, 2, 'R', '2026-03-01', 800, 'F802', 'VENDA', 200, 200)",
          "insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, DATAVENCIMENTO, "
          "VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (802, 802, 1, 'F802/1', '2026-03-31', 200, 200, 200, 'N')",
          "insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, FK_ENTIDADES, DOCUMENTO, "
          "DESCRICAOHISTORICO, VALORORIGINAL, VALORTOTAL) values (804, 4, 'R', '2026-03-01', 800, 'S804', 'VENDA', 400, 400)",
          "insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, DATAVENCIMENTO, "
          "VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (804, 804, 1, 'S804/1', '2026-03-31', 400, 400, 400, 'N')"})
        EmpresasTeste::Executa(QString::fromLatin1(sql));
    const QString vazia = DataLinhaRelatorio(DataVazia);
    // Only the group changes from case to case. FK_Empresas stays at 1, a company MARIA holds in
    // every case, so a refusal can only come from the group; sConsolidado='S' is what widens the
    // run beyond that company.
    const auto parametros = [&](int grupo) {
        return QStringList{u"Liquidado='S'"_s, u"Vencidos='S'"_s, u"AVencer='S'"_s,
                           u"DataEmissaoInicial="_s + vazia, u"DataEmissaoFinal="_s + vazia,
                           u"DataVencimentoInicial="_s + vazia, u"DataVencimentoFinal="_s + vazia,
                           u"DataBaixaInicial="_s + vazia, u"DataBaixaFinal="_s + vazia, u"FK_Empresas=1"_s,
                           u"FK_GrupoEmpresas=%1"_s.arg(grupo), u"PagarReceber='R'"_s, u"sConsolidado='S'"_s,
                           u"iCodigoInicial="_s, u"iCodigoFinal="_s, u"iFK_Entidades=0"_s,
                           u"FK_TipoDocumento=0"_s, u"ApenasTpDocNaoDefinido='N'"_s};
    };
    const char* recusa = "Usuário sem direito a todas as empresas do grupo: o relatório consolidado não pode ser emitido.";
    // The order matters: the case that takes the right on company 2 away comes last, because the
    // deleted row is not put back. Placed earlier, it would make the case that has to print be
    // refused.
    const CasoConsolidado casos[] = {
        {"direito nas duas empresas do grupo", false, 10, ""},
        {"grupo de que nao tem empresa", false, 20, recusa},
        {"direito so na matriz", true, 10, recusa},
    };
    for (const CasoConsolidado& c : casos) {
        SCOPED_TRACE(c.nome);
        // MARIA connects again after the row is deleted, so the report runs in a session opened
        // when the right was already gone, not in one begun while she still had it.
        if (c.soMatriz) {
            EmpresasTeste::Executa(u"delete from EMPRESASUSUARIO where PK = 62"_s);
            Conecta(QString::fromUtf16(cenario::kMaria), QString::fromUtf16(cenario::kSenhaMaria), cenario::kPkMaria);
        }
        // For a refusal Executa requires the message and still returns the lines of the output, so
        // the text can be searched for documents that should not be there.
        const QString texto =
            Simplifica(Executa(108, parametros(c.grupo), QString::fromUtf8(c.mensagem))).join(u'\n');
        // True when the message is the empty text, which is how the table marks the case that
        // prints.
        const bool imprime = *c.mensagem == 0;
        // On a refusal not even M801 of her own company 1 may appear: the run is turned down as a
        // whole and not cut to the companies she holds.
        EXPECT_EQ(texto.contains(u"M801/1"_s), imprime) << texto.toStdString();
        EXPECT_EQ(texto.contains(u"F802/1"_s), imprime) << texto.toStdString();
        // Expected in no case: company 4 is outside group 10, and the run that names its own group
        // 20 is refused.
        EXPECT_FALSE(texto.contains(u"S804/1"_s)) << texto.toStdString();
        Textos.clear();
    }
}

} // namespace
