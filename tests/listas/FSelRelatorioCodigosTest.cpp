// The list-report selections of the registers: for each member, the parameter lines and the title
// handed to the report generator (recorded in place of the run) with the records of MARIA's
// company group or of a company outside any group; one real run into a text file.
#include "reports/FSelRelatorioCodigos.h"
#include "FixtureEmpresas.h"
#include "SaidaTextoTeste.h"
#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomComboBox.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "framework/LibFuncoesSelect.h"
#include "masterdata/FCadEmpresa.h"
#include "reports/LibAberturasRelatorios.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_f_sel_relatorio_codigos {

using namespace Qt::StringLiterals;

namespace {

// The recorder lambda fills this by position as {pk, t, p}, so the order of the fields has to
// match that list: layout key, title, parameter lines.
struct Execucao {
    int PkLayout = 0;
    QString Titulo;
    QStringList Parametros;
};

// Fixture that puts a recorder in place of the report run and adds known codes to the registers,
// so that the expected ranges can be written as constants. Cost centres, for instance, get codes
// 25 and 1 in group 10, and codes 7 and 40 in company 3 with no group.
class SelRelatorioCodigos : public EmpresasTeste {
protected:
    // The base set-up runs first, then the recorder is installed and the rows are inserted.
    // Several registers get their higher code first (25 before 1, 12 before 7, 8 before 3), so a
    // range taken from the order of insertion instead of the order of the codes would fail the
    // tests.
    void SetUp() override {
        EmpresasTeste::SetUp();
        // The lambda holds this fixture's address and the executor is set outside the fixture, so
        // it must be taken away again before the fixture is destroyed. The first argument, the
        // calling object, is not recorded.
        DefineExecutorSelRelatorio([this](QObject*, int pk, const QString& t, const QStringList& p) {
            Execucoes.push_back({pk, t, p});
        });
        // clang-format off
        const char16_t* linhas[] = {
            u"insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO) values (9001, 10, 25, 'VENDAS')",
            u"insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO) values (9002, 10, 1, 'ADMINISTRACAO')",
            u"insert into CENTROCUSTO (PK, FK_EMPRESAS, CODIGOCENTROCUSTO, DESCRICAO) values (9003, 3, 7, 'AVULSO')",
            u"insert into CENTROCUSTO (PK, FK_EMPRESAS, CODIGOCENTROCUSTO, DESCRICAO) values (9004, 3, 40, 'OUTRO AVULSO')",
            u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO) values (9001, 902, 'BANCO TESTE A')",
            u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO) values (9002, 903, 'BANCO TESTE B')",
            u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (9001, 9001, '0000', 'CENTRO')",
            u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (9002, 9001, 'Z''Z', 'APOSTROFO')",
            u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO) values (9001, 1, 9001, '1234', 'S')",
            u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO) values (9002, 1, 9001, '5678', 'S')",
            u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO) values (9003, 2, 9001, '9999', 'S')",
            u"insert into HISTORICO (PK, FK_GRUPOEMPRESAS, CODIGOHISTORICO, DESCRICAO) values (9001, 10, 12, 'ALUGUEL')",
            u"insert into HISTORICO (PK, FK_GRUPOEMPRESAS, CODIGOHISTORICO, DESCRICAO) values (9002, 10, 7, 'AGUA')",
            u"insert into CLASSFINANCEIRA (PK, FK_GRUPOEMPRESAS, CODIGOCLASSIFICACAO, DESCRICAO) values (9001, 10, '1.01', 'RECEITAS')",
            u"insert into CLASSFINANCEIRA (PK, FK_GRUPOEMPRESAS, CODIGOCLASSIFICACAO, DESCRICAO) values (9002, 10, '2.05', 'DESPESAS')",
            u"insert into CONDICAOPAGAMENTO (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO) values (9001, 10, 2, 'A VISTA')",
            u"insert into CONDICAOPAGAMENTO (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO) values (9002, 10, 9, '30 60')",
            u"insert into TIPOCOBRANCA (PK, CODIGO, DESCRICAO) values (9001, 8, 'CARTEIRA')",
            u"insert into TIPOCOBRANCA (PK, CODIGO, DESCRICAO) values (9002, 3, 'BANCO')",
            u"insert into ADMCARTAOCREDITO (PK, FK_GRUPOEMPRESAS, CODADMCARTAO, NOME) values (9001, 10, 4, 'REDE')",
        };
        // clang-format on
        for (const char16_t* l : linhas)
            Executa(QString::fromUtf16(l));
    }
    // Removes the executor before the base tears down: googletest builds a new fixture for each
    // test, and a recorder left behind would write into the destroyed one.
    void TearDown() override {
        DefineExecutorSelRelatorio(nullptr);
        EmpresasTeste::TearDown();
    }
    // The company outside any group, as the supervisor sees it.
    void EmpresaAvulsa() {
        // Company and group are set after the new connection. Nothing here goes back to the
        // previous user, so whatever runs later in the same test sees company 3 and group 0.
        Conecta(QString::fromUtf16(cenario::kChefe), QString::fromUtf16(cenario::kSenhaChefe),
                cenario::kPkChefe);
        Ambiente->PkEmpresa = cenario::kAvulsa;
        Ambiente->PkGrupoEmpresas = 0;
    }
    // Grows by one entry for each report run. A test that prints more than once clears it between
    // runs when it wants to look at a single run.
    std::vector<Execucao> Execucoes;
};

// Prints through each listed opener's definition without entering anything, so the range must come
// from the form's own initial codes: the lowest and the highest that the company in use can see.
// For the cost centres of group 10 that is 1 to 25, shown in the title as 000001 and 000025.
TEST_F(SelRelatorioCodigos, MembrosSemTocarNoFormulario) {
    struct Caso {
        const char16_t* abertura;
        // True to change to the company outside any group before the form is built.
        bool avulsa;
        QStringList parametros;
        const char16_t* titulo;
    };
    // The parameter lists are compared as whole lists, so the order of the lines counts as well as
    // their text. Account 9999 belongs to company 2, which is why the account range for company 1
    // ends at 5678. Numeric codes go unpadded into the parameters and with six digits into most of
    // the titles, while text codes are quoted only in the parameters.
    const Caso casos[] = {
        {u"AbreSelRelatorioCentroCusto",
         false,
         {u"FK_Empresas=1"_s, u"FK_GrupoEmpresas=10"_s, u"CodigoInicial=1"_s, u"CodigoFinal=25"_s},
         u"Relação de Centro de Custo - Codigos de:000001 ate:000025"},
        // quoted codes, the inner quote doubled so that the code stays one constant
        {u"AbreSelRelatorioAgencias",
         false,
         {u"FK_Empresas=1"_s, u"FK_GrupoEmpresas=10"_s, u"CodigoInicial='0000'"_s, u"CodigoFinal='Z''Z'"_s},
         u"Relação de Agências - Codigos de:0000 ate:Z'Z"},
        // only the company's accounts, also in a group, and no group line
        {u"AbreSelRelatorioContaCorrente",
         false,
         {u"FK_Empresas=1"_s, u"CodigoInicial='1234'"_s, u"CodigoFinal='5678'"_s},
         u"Relação de Contas Bancárias - Codigos de:1234 ate:5678"},
        {u"AbreSelRelatorioClassFinanceira",
         false,
         {u"FK_Empresas=1"_s, u"FK_GrupoEmpresas=10"_s, u"CodigoInicial='1.01'"_s, u"CodigoFinal='2.05'"_s},
         u"Relação Natureza Fiscal- Codigos de:1.01 ate:2.05"},
        {u"AbreSelRelatorioHistorico",
         false,
         {u"FK_Empresas=1"_s, u"FK_GrupoEmpresas=10"_s, u"CodigoInicial=7"_s, u"CodigoFinal=12"_s},
         u"Relação de Históricos - 000007 a 000012"},
        {u"AbreSelRelatorioAdmCartao",
         false,
         {u"FK_Empresas=1"_s, u"FK_GrupoEmpresas=10"_s, u"CodigoInicial=4"_s, u"CodigoFinal=4"_s},
         u"Relação de Administradora de Cartões - Codigos de:000004 ate:000004"},
        // an empty register: the whole range
        {u"AbreSelRelatorioAreas",
         false,
         {u"FK_Empresas=1"_s, u"FK_GrupoEmpresas=10"_s, u"CodigoInicial=0"_s, u"CodigoFinal=999999"_s},
         u"Relação de Areas Empresa - Codigos de:000000 ate:999999"},
        {u"AbreSelRelatorioCondicaoPagamento",
         false,
         {u"FK_Empresas=1"_s, u"FK_GrupoEmpresas=10"_s, u"CodigoInicial=2"_s, u"CodigoFinal=9"_s},
         u"Relação de Condição de Pagamento - Codigos de:000002 ate:000009"},
        {u"AbreSelRelatorioTipoCobranca",
         false,
         {u"CodigoInicial=3"_s, u"CodigoFinal=8"_s},
         u"Relação de Tipos de Cobrança"},
        // a company outside any group (last: the connection stays on it)
        {u"AbreSelRelatorioCentroCusto",
         true,
         {u"FK_Empresas=3"_s, u"FK_GrupoEmpresas=0"_s, u"CodigoInicial=7"_s, u"CodigoFinal=40"_s},
         u"Relação de Centro de Custo - Codigos de:000007 ate:000040"},
    };
    for (const Caso& c : casos) {
        if (c.avulsa) EmpresaAvulsa();
        // Empties the record so that the size check below counts this case's run alone.
        Execucoes.clear();
        // A new form for each case, built after any change of company, so that its lookups start
        // from the company then in use.
        TSelRelatorioCodigos f(nullptr, MembroSelRelatorio(c.abertura));
        ASSERT_TRUE(f.Imprime()) << Textos.join(u" / "_s).toStdString();
        // Fatal on purpose: the next lines index entry 0, which must exist. It also catches a
        // definition that prints twice.
        ASSERT_EQ(Execucoes.size(), 1u);
        EXPECT_EQ(Execucoes[0].Parametros, c.parametros) << QString::fromUtf16(c.abertura).toStdString();
        EXPECT_EQ(Execucoes[0].Titulo, QString::fromUtf16(c.titulo));
    }
    // the registers shared by all companies run from their lowest code to their highest
    struct Global {
        const char16_t* abertura;
        const char16_t* tabela;
        const char16_t* coluna;
        const char16_t* titulo;
        // Whether the company and group lines are expected before the two codes.
        bool linhasEmpresa;
    };
    // The bounds of these tables are queried instead of written down, so the expectation follows
    // whatever rows the test database holds besides the ones inserted above.
    const Global globais[] = {
        {u"AbreSelRelatorioBancos", u"BANCOS", u"CODIGOBANCO", u"Relação de Bancos - Codigos de:", true},
        {u"AbreImpressaoEmpresas", u"EMPRESAS", u"CODIGO", u"Listagem de Empresas - Codigos de:", false},
    };
    for (const Global& g : globais) {
        const int minimo = Conta(
            u"select min(%1) from %2"_s.arg(QString::fromUtf16(g.coluna), QString::fromUtf16(g.tabela)));
        const int maximo = Conta(
            u"select max(%1) from %2"_s.arg(QString::fromUtf16(g.coluna), QString::fromUtf16(g.tabela)));
        Execucoes.clear();
        TSelRelatorioCodigos f(nullptr, MembroSelRelatorio(g.abertura));
        ASSERT_TRUE(f.Imprime());
        QStringList esperado;
        // Company 3 and group 0, because the last case of the loop above changed the connection
        // and it was never changed back.
        if (g.linhasEmpresa) esperado << u"FK_Empresas=3"_s << u"FK_GrupoEmpresas=0"_s;
        esperado << u"CodigoInicial=%1"_s.arg(minimo) << u"CodigoFinal=%1"_s.arg(maximo);
        EXPECT_EQ(Execucoes.at(0).Parametros, esperado);
        // Both bounds are padded with zeros to six digits in the title, although the parameters
        // carry them plain: a highest code of 903 gives "CodigoFinal=903" but "ate:000903".
        EXPECT_EQ(
            Execucoes.at(0).Titulo,
            QString::fromUtf16(g.titulo) +
                u"%1 ate:%2"_s.arg(minimo, 6, 10, QLatin1Char('0')).arg(maximo, 6, 10, QLatin1Char('0')));
    }
}

TEST_F(SelRelatorioCodigos, LayoutDaPropriaDefinicao) {
    TSelRelatorioCodigos f(nullptr, MembroSelRelatorio(u"AbreSelRelatorioCentroCusto"));
    EXPECT_EQ(f.windowTitle(), u"Seleção para Impressão das Tabelas Centro Custo"_s);
    EXPECT_EQ(f.PkLayout(), 1000000017); // the delivered layout, first of its list
    // a layout of another definition is not offered
    f.DbLCLayout->AtribuiChave(1000000013);
    // Zero stands for no layout chosen: the key given to the lookup is not among those of this
    // definition, so the form must not report it as its layout.
    EXPECT_EQ(f.PkLayout(), 0);
    f.show();
    Fotografa(&f, u"SelRelatorioCentroCusto"_s);
}

// Checks the two steps together: the code is wrapped in quotes with its inner quote doubled, then
// put in place of :CodigoFinal inside sql itself. X'1 or 1=1 becomes 'X''1 or 1=1', so the words
// after the quote remain part of the compared text and do not become a condition.
TEST_F(SelRelatorioCodigos, AspaDentroDoCodigoFicaNumaConstante) {
    QString sql = u"select 1 from AGENCIAS where CODIGOAGENCIA <= :CodigoFinal"_s;
    bool vazio = false;
    ASSERT_TRUE(SubstituiParametros(sql, {u"CodigoFinal="_s + CodigoEntreAspas(u"X'1 or 1=1"_s)}, vazio));
    EXPECT_EQ(sql, u"select 1 from AGENCIAS where CODIGOAGENCIA <= 'X''1 or 1=1'"_s);
}

TEST_F(SelRelatorioCodigos, TextoDigitadoNaoChegaAoRelatorio) {
    // typed text names no row: it is refused and nothing is printed (neither the text nor a range
    // from 0 or to the other bound in its place)
    TSelRelatorioCodigos f(nullptr, MembroSelRelatorio(u"AbreSelRelatorioCondicaoPagamento"));
    // Setting the text directly leaves the field without any focus change, so the refusal has to
    // come from Imprime itself. The first form tests the lower bound and the second the upper one.
    f.DbLCCodigoInicial->Edit()->setText(u"1 or 1=1"_s);
    EXPECT_FALSE(f.Imprime());
    TSelRelatorioCodigos t(nullptr, MembroSelRelatorio(u"AbreSelRelatorioTipoCobranca"));
    t.DbLCCodigoFinal->Edit()->setText(u"8 or 1=1"_s);
    EXPECT_FALSE(t.Imprime());
    // The record is not cleared between the two forms, so this covers both attempts.
    EXPECT_TRUE(Execucoes.empty());
    EXPECT_TRUE(Textos.contains(u"Valor inválido para o campo."_s)) << Textos.join(u" / "_s).toStdString();
}

// A code the lookup refused on leaving it stays refused: a click on "Imprime" then prints
// nothing, not the range from 0 to the other bound.
TEST_F(SelRelatorioCodigos, CodigoRecusadoNaoImprimeDeZero) {
    // Unlike the tests that set the text directly, this one goes through real key and mouse
    // events, because the refusal under test happens when the focus leaves the lookup. The form
    // therefore has to be shown and activated first.
    TSelRelatorioCodigos f(nullptr, MembroSelRelatorio(u"AbreSelRelatorioCondicaoPagamento"));
    f.show();
    f.activateWindow();
    (void)QTest::qWaitForWindowActive(&f, 1000);
    f.DbLCCodigoInicial->SetFocus();
    // Selects the present code so that the typed digits replace it instead of being added to it.
    // 555 is neither of the inserted payment terms, 2 and 9.
    f.DbLCCodigoInicial->Edit()->selectAll();
    QTest::keyClicks(f.DbLCCodigoInicial->Edit(), u"555"_s);
    // Tab moves the focus away, which makes the lookup check its code and show the message
    // expected next.
    QTest::keyClick(f.DbLCCodigoInicial->Edit(), Qt::Key_Tab);
    EXPECT_TRUE(Textos.contains(u"Valor inválido para o campo."_s)) << Textos.join(u" / "_s).toStdString();
    QTest::mouseClick(f.BtnImprime, Qt::LeftButton);
    // On failure the message lists the parameters of the run that should not have taken place,
    // which shows the range that was used instead.
    EXPECT_TRUE(Execucoes.empty()) << (Execucoes.empty() ? std::string() : Execucoes.back().Parametros.join(u" "_s).toStdString());
}

// Text that is not a number must be refused in the history lookup too, with the refusal as the
// last message shown.
TEST_F(SelRelatorioCodigos, ComboDeHistoricoQueNaoENumero) {
    TSelRelatorioCodigos f(nullptr, MembroSelRelatorio(u"AbreSelRelatorioHistorico"));
    f.DbLCCodigoInicial->Edit()->setText(u"abc"_s);
    EXPECT_FALSE(f.Imprime());
    EXPECT_TRUE(Execucoes.empty());
    EXPECT_EQ(Textos.last(), u"Valor inválido para o campo."_s);
}

// The company list uses the same form class with a definition of its own, which changes the window
// title, the button captions, the rules of the lookups and even their object names.
TEST_F(SelRelatorioCodigos, ListaDeEmpresas) {
    TSelRelatorioCodigos f(nullptr, MembroSelRelatorio(u"AbreImpressaoEmpresas"));
    EXPECT_EQ(f.windowTitle(), u"Impressão Empresas"_s);
    EXPECT_EQ(f.BtnImprime->text(), u"&Imprime"_s);
    EXPECT_EQ(f.BtnCancela->text(), u"&Sair"_s);
    // both companies required, validated before printing; no layout editor at the layout lookup
    EXPECT_TRUE(f.DbLCCodigoInicial->Corvane()->Obrigatorio);
    EXPECT_TRUE(f.DbLCCodigoFinal->Corvane()->Obrigatorio);
    EXPECT_EQ(f.DbLCCodigoInicial->objectName(), u"DbLCBEmpresaInicial"_s);
    EXPECT_FALSE(f.DbLCLayout->BotaoAdicional());
}

// Every member of the definition table must have an opener registered under its name, and running
// one of them must bring up the form of that same member.
TEST_F(SelRelatorioCodigos, OpenersRegistrados) {
    RegistraAberturasRelatorios();
    for (const TMembroSelRelatorio& m : MembrosSelRelatorio())
        EXPECT_TRUE(AberturaRegistrada(QString::fromUtf16(m.Abertura)))
            << QString::fromUtf16(m.Abertura).toStdString();
    // Has to be changed together with the table when a member is added or removed.
    EXPECT_EQ(MembrosSelRelatorio().size(), 16u);
    bool aberta = false;
    // Queued before the opener is called, because the modal form keeps ExecutaAbertura from
    // returning. The timer fires inside the form's own event loop, looks at the form and closes
    // it.
    QTimer::singleShot(0, [&] {
        auto* sel = qobject_cast<TSelRelatorioCodigos*>(QApplication::activeModalWidget());
        // With no modal form of this type, aberta stays false and the check after the call fails.
        if (!sel) return;
        aberta = sel->objectName() == u"SelRelatorioTipoCobranca"_s;
        // Closing the form here is what lets ExecutaAbertura return; otherwise the test would wait
        // forever.
        sel->BtnCancela->click();
    });
    ExecutaAbertura(u"AbreSelRelatorioTipoCobranca"_s, nullptr);
    EXPECT_TRUE(aberta);
    // The registrations are not tied to this fixture, so they are cleared here to keep them from
    // reaching later tests.
    LimpaAberturas();
}

// The delivered layout of the cost centres printed to a text file for the group's two centres.
TEST_F(SelRelatorioCodigos, ImpressaoRealDosCentrosDeCusto) {
    // Takes out the recorder installed by SetUp, so that Imprime runs the report generator itself.
    DefineExecutorSelRelatorio(nullptr);
    QTemporaryDir dir;
    // Declared after the directory, so it is destroyed first, while the directory that holds its
    // file still exists.
    TSaidaTextoTeste saida(dir.filePath(u"centros.txt"_s));
    TSelRelatorioCodigos f(nullptr, MembroSelRelatorio(u"AbreSelRelatorioCentroCusto"));
    ASSERT_TRUE(f.Imprime());
    // A real run that succeeds must not have shown any message.
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" / "_s).toStdString();
    const QByteArray gerado = saida.Gerado();
    EXPECT_EQ(gerado, TSaidaTextoTeste::Esperado("relacao_centros_custo.txt", gerado));
}

// The company register's "Imprime" opens the company list by its opener's name, enabled while one
// is registered.
TEST_F(SelRelatorioCodigos, ImprimeDoCadastroDeEmpresas) {
    int chamadas = 0;
    RegistraAbertura(u"AbreImpressaoEmpresas"_s, [&](QWidget*, const QVariantList&) {
        ++chamadas;
        return QVariant();
    });
    {
        // This form lives in a block of its own, so it is gone before the opener is removed.
        TCadEmpresa f(nullptr);
        ASSERT_TRUE(f.Inicializa(cenario::kMatriz));
        EXPECT_TRUE(f.ToolBar->BotaoImprime->isEnabled());
        f.ToolBar->BotaoImprime->Click();
        EXPECT_EQ(chamadas, 1);
    }
    RemoveAbertura(u"AbreImpressaoEmpresas"_s);
    // A second form, built when the opener no longer exists, shows that the button's state depends
    // on the registration and not on the company loaded, which is the same in both.
    TCadEmpresa f(nullptr);
    ASSERT_TRUE(f.Inicializa(cenario::kMatriz));
    EXPECT_FALSE(f.ToolBar->BotaoImprime->isEnabled());
}

} // namespace

} // namespace teste_f_sel_relatorio_codigos
