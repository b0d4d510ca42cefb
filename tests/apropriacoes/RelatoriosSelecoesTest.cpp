// Every report definition or group a selection form names, on new databases:
//   - on a database made with the demonstration data, each one exists and each definition whose
//     selection is listed below runs its SQL, with the parameter lines that selection sends,
//     to the end without error; every one of them has a layout delivered with the system;
//   - on the company scenario, through the report generator and the server (the reading user),
//     the definitions of the ledger, the títulos with settlements, the títulos by seller, the
//     budget analyses and the classification crosses print their column titles and totals, and
//     the figures worked out by hand.
#include "FixtureEmpresas.h"
#include "analysis/Apropriacoes.h"
#include "analysis/ParametrosConsultas.h"
#include "db/CriaBancoDados.h"
#include "framework/LibFuncoesSelect.h"
#include "payables/ParametrosRelatorios.h"
#include "platform/core/Exceptions.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/Transaction.h"
#include "reports/LibDMGeradorRelatorios.h"
#include "tests/reports-server/SaidaTextoTeste.h"
#include "tests/support/ModeloBanco.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// ---------------------------------------------------------------------------------------------
// The demonstration database: built once per version of its scripts, copied for this program.

class DemonstracaoTeste : public ::testing::Test {
protected:
    // Runs once for the suite. It takes a template database identified by the text of its scripts
    // and copies it into a temporary folder, so the tests share one copy and the costly build is
    // skipped while the scripts stay the same.
    static void SetUpTestSuite() {
        GaranteAplicacao();
        // Held by pointer so that TearDownTestSuite can delete it at a known moment. The folder
        // and the database in it live exactly as long as this object, because QTemporaryDir
        // removes its directory when destroyed.
        pasta_ = new QTemporaryDir;
        // The digest covers the script texts in the order they are listed, so editing, adding or
        // reordering a script gives another key. An option below that changes the built database
        // without touching a script needs its own marker in the hash, or an older template would
        // still match.
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const QString& script : ScriptsBancoDados(true))
            hash.addData(LeScriptBancoDados(script).toUtf8());
        // the engine's default page cache (models before it kept the server's)
        hash.addData(QByteArrayLiteral("cache padrao"));
        // The result is the path of the template. The lambda builds a database at the provisional
        // path it receives, so it must write there and not to the final name.
        const QString modelo = modelobanco::Modelo(
            QString::fromUtf8(LUMETRA_BINARY_DIR "/tests/server/modelos"), u"demonstracao"_s, hash.result(),
            [](const QString& provisorio) {
                OpcoesCriacaoBanco o;
                // Without forced writes Firebird leaves flushing to the operating system, which
                // speeds up the build. A crash could damage the file, which is acceptable for a
                // database that can be built again from its scripts.
                o.escritaForcada = false;
                // Zero leaves the page cache at the engine's default. The marker added to the hash
                // above goes with this choice, so change both together.
                o.paginasCache = 0;
                o.dadosDemonstracao = true;
                CriaBancoDados(provisorio, o);
                return true;
            });
        // Tests work on this copy and not on the template, because one of them updates a layout
        // row and commits. Such a change is seen by the tests of this suite that run later, so a
        // test should not assume that layout texts are untouched.
        banco_ = pasta_->filePath(u"demonstracao.fdb"_s);
        ASSERT_TRUE(modelobanco::CopiaModelo(modelo, banco_));
    }
    static void TearDownTestSuite() {
        // Deleting the object also removes the database file. The pointer is still null if the
        // suite stopped before creating the folder, and deleting null does nothing.
        delete pasta_;
        pasta_ = nullptr;
    }
    void SetUp() override {
        // The database object is a plain member, so GoogleTest gives each test a fresh one, while
        // the file behind it is shared by the suite.
        db_.SetDatabaseName(banco_);
        db_.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
    }
    // The rows of `sql` read to the end (an error of the database throws).
    int Linhas(const QString& sql) {
        // The transaction is declared before the query, so the query is destroyed first and does
        // not outlive the transaction it points to. Keep this order; there is no commit because
        // the method is meant for reading.
        TCvTransaction t(db_);
        TCvQuery q;
        q.SetDatabase(&db_);
        q.SetTransaction(&t);
        q.SetSQL(sql);
        int n = 0;
        // Fetching to the last row matters as much as the count. Firebird can evaluate expressions
        // row by row, so a conversion or arithmetic error may appear at a late fetch and be missed
        // if the query were just opened.
        for (q.Open(); !q.Eof(); q.Next())
            ++n;
        q.Close();
        return n;
    }
    // Gives the first column of the first row, or an invalid QVariant when there are no rows.
    // Callers rely on that turning into 0 through toInt and into an empty string through toString,
    // so their checks for 0 or for empty text also cover a missing row.
    QVariant Valor(const QString& sql) {
        TCvTransaction t(db_);
        TCvQuery q;
        q.SetDatabase(&db_);
        q.SetTransaction(&t);
        q.SetSQL(sql);
        q.Open();
        // The value is taken out before Close, while the query still stands on its row.
        const QVariant v = q.Eof() ? QVariant() : q.Fields(0).AsVariant();
        q.Close();
        return v;
    }

    // The folder and the path belong to the suite and are set in SetUpTestSuite, while the
    // connection below belongs to a single test.
    static inline QTemporaryDir* pasta_ = nullptr;
    static inline QString banco_;
    TCvDataBase db_;
};

// The filters of the demonstration company (1, group 1) over the whole of 2026.
TFiltroConsulta Filtro(const QString& lado) {
    // The side is passed through as given; the tests here use 'R' and 'P'. Fields left alone keep
    // the defaults of TFiltroConsulta, and callers add an entity, a status or a code range on top.
    TFiltroConsulta f;
    f.Lado = lado;
    f.Empresa = 1;
    f.GrupoEmpresas = 1;
    f.Consolidado = true;
    // The issue period and the main period get the same bounds, so a report gets the whole year
    // whichever of the two it filters by.
    f.DataInicial = f.EmissaoInicial = EncodeDate(2026, 1, 1);
    f.DataFinal = f.EmissaoFinal = EncodeDate(2026, 12, 31);
    return f;
}

// Builds the lines shared by the three budget analyses, which differ in the names of their code
// bounds. Codes go in exactly as given, so a text code must bring its own quotes:
// sClassFinanInicial with '0' becomes sClassFinanInicial='0', while iAreaInicial with 0 becomes
// iAreaInicial=0.
QStringList Orcamento(const char* inicial, const char* final_, const QString& codigoInicial,
                      const QString& codigoFinal, const char* base) {
    // The company and the group must stay at positions 0 and 1, because
    // AnaliseOrcamentariaPrevistoRealizado overwrites those two entries by index to move the lines
    // to its own company group.
    return {u"iFK_Empresas=1"_s,   u"iFK_GrupoEmpresas=1"_s,
            QString::fromLatin1(inicial) + u"="_s + codigoInicial,
            QString::fromLatin1(final_) + u"="_s + codigoFinal,
            u"iMesInicial=01"_s,  u"iMesFinal=12"_s,
            u"iAnoInicial=2026"_s, u"iAnoFinal=2026"_s,
            u"sEmissaoOuVcto='"_s + QString::fromLatin1(base) + u"'"_s};
}

// The flag chooses the second dimension, areas or cost centres, and goes with the definition that
// is run: true with 150 and false with 138. The code ranges are wide on purpose, so that the
// demonstration rows are not cut by code.
TFiltroCruzamentoAprop Cruzamento(bool areas, int empresa, int grupo) {
    TFiltroCruzamentoAprop f;
    f.PkEmpresa = empresa;
    f.PkGrupoEmpresas = grupo;
    f.Areas = areas;
    f.SegundaInicial = u"0"_s;
    f.SegundaFinal = u"999999"_s;
    f.ClasseInicial = u"0"_s;
    f.ClasseFinal = u"99.99.999"_s;
    f.Inicial = EncodeDate(2026, 1, 1);
    f.Final = EncodeDate(2026, 12, 31);
    return f;
}

// No code range is set here, so the filter's defaults decide it. The same filter serves two
// definitions per dimension, for example 74 and 134 for cost centres.
TFiltroSaldoAprop Saldo(TDimensaoAprop d) {
    TFiltroSaldoAprop f;
    f.PkEmpresa = 1;
    f.PkGrupoEmpresas = 1;
    f.Dimensao = d;
    f.Inicial = EncodeDate(2026, 1, 1);
    f.Final = EncodeDate(2026, 12, 31);
    return f;
}

// The lines the other selections send (every bound open, every box ticked) for `empresa` of
// `grupo`: the account statement, the discounted bills, the accounting accounts, the
// reimbursements and their calculations, the commitment notes, the boletos and their batches.
std::vector<std::pair<int, QStringList>> LinhasSelecoes(int empresa, int grupo, int carteira) {
    // The company key goes into the lines of every definition below, whereas the group is used by
    // definition 111 alone and the wallet key by 181 alone.
    const QString e = QString::number(empresa);
    // 30.12.1899 is day zero of the Delphi date type, and these lines use it for a date bound left
    // open. The quotes are part of the value because the line's right side is put into SQL text.
    const QString vazia = u"'30.12.1899'"_s;
    // One list serves both 177 and 178, so a parameter added for one of them reaches the other as
    // well.
    const QStringList notas = {u"iFk_Empresas="_s + e, u"dInicial="_s + vazia, u"dFinal="_s + vazia,
                               u"iPkNotaEmpenho=0"_s, u"iFk_Entidades=0"_s, u"sPagarReceber='P'"_s,
                               u"sSituacao='T'"_s};
    // Definition 149 takes this list as it is, and 155 takes it with sApurados added at the end.
    const QStringList reembolsos = {u"iFK_Empresas="_s + e, u"iFK_Entidades=0"_s, u"iCodigoInicial=0"_s,
                                    u"iCodigoFinal=999999999"_s, u"dInicial="_s + vazia, u"dFinal="_s + vazia};
    // Each pair holds a definition and its complete parameter lines. Most date bounds are open,
    // but the account statement needs a real period, here the year 2026, and 201 also takes a base
    // date, 15.12.2026.
    return {
        {2,
         {u"iPkEmpresa="_s + e, u"iPkContaCorrente=0"_s, u"iPkTipoConta=0"_s, u"dInicial='01.01.2026'"_s,
          u"dFinal='31.12.2026'"_s, u"sExibeNaoCompensado='S'"_s, u"sExibeLctosFuturos='S'"_s}},
        {111,
         {u"iFK_Empresas="_s + e, u"iFK_GrupoEmpresas="_s + QString::number(grupo), u"sConsolidado='S'"_s,
          u"dVctoInicial="_s + vazia, u"dVctoFinal="_s + vazia, u"dEmissaoInicial="_s + vazia,
          u"dEmissaoFinal="_s + vazia, u"dDescontoInicial="_s + vazia, u"dDescontoFinal="_s + vazia,
          u"iFK_Lote=0"_s, u"iFK_Factory=0"_s, u"iFK_Cliente=0"_s, u"iFk_TipoPagamento=0"_s,
          u"iFK_ContaCorrente=0"_s, u"sStatusTitulo='T'"_s}},
        {130, {u"iFk_Empresas="_s + e}},
        {149, reembolsos},
        {155, reembolsos + QStringList{u"sApurados='T'"_s}},
        {177, notas},
        {178, notas},
        {181,
         {u"iFK_Empresas="_s + e, u"iFK_Carteira="_s + QString::number(carteira), u"iNumeroInicial=0"_s,
          u"iNumeroFinal=0"_s, u"iFK_Entidades=0"_s, u"iFK_GrupoClientes=0"_s, u"dEmissaoInicial="_s + vazia,
          u"dEmissaoFinal="_s + vazia, u"dVctoInicial="_s + vazia, u"dVctoFinal="_s + vazia}},
        {201,
         {u"iFK_Empresas="_s + e, u"dEmissaoInicial="_s + vazia, u"dEmissaoFinal="_s + vazia,
          u"dVctoInicial="_s + vazia, u"dVctoFinal="_s + vazia, u"dDataBase='15.12.2026'"_s, u"iFk_Entidades=0"_s,
          u"iFK_ContaCorrente=0"_s, u"iFk_Carteiras=0"_s, u"sVencidos='S'"_s, u"sAVencer='S'"_s,
          u"sBoletoGerado='S'"_s, u"sArquivoGerado='S'"_s, u"sEntradaConfirmada='S'"_s,
          u"sEntradaRejeitada='S'"_s, u"sCancelado='S'"_s, u"sLiquidado='S'"_s}},
        {331,
         {u"iFK_Empresas="_s + e, u"iFK_Lote=0"_s, u"iFK_Carteira=0"_s, u"iFK_ContaCorrente=0"_s,
          u"dInicial="_s + vazia, u"dFinal="_s + vazia, u"sTipo='T'"_s}},
    };
}

// In each row of the table below exactly one of the two numbers is non-zero. A selection that
// offers several reports has several rows, such as SelControleCheques with 50 and 80.
struct TDefinicaoSelecao {
    const char* selecao; // the selection form that names it
    int definicao;       // a report definition (or 0 with a group)
    int grupo;           // a report group whose definitions the selection offers (or 0)
};

// Every report definition and group the selection forms name.
const TDefinicaoSelecao kSelecoes[] = {
    {"SelRelatorioEmpresas", 3, 0},           {"SelRelatorioGrupoEntidades", 12, 0},
    {"SelRelatorioRegiao", 13, 0},            {"SelRelatorioCondicaoPagamento", 14, 0},
    {"SelRelatorioHistorico", 15, 0},         {"SelRelatorioAdmCartao", 16, 0},
    {"SelRelatorioCentroCusto", 17, 0},       {"SelRelatorioRateioCentroCusto", 18, 0},
    {"SelRelatorioAreas", 19, 0},             {"SelRelatorioRateioAreasEmpresa", 20, 0},
    {"SelRelatorioNivelAreas", 21, 0},        {"SelRelatorioBancos", 25, 0},
    {"SelRelatorioClassFinanceira", 26, 0},   {"SelRelatorioAgencias", 43, 0},
    {"SelRelatorioContaCorrente", 44, 0},     {"SelRelatorioTipoCobranca", 45, 0},
    {"SelRelExtratoConta", 2, 0},             {"SelConTitulosPagarReceber", 46, 0},
    {"SelRelDespesasFixas", 48, 0},           {"SelConBaixaTitulos", 49, 0},
    {"SelControleCheques", 50, 0},            {"SelControleCheques", 80, 0},
    {"SelRelControleCartao", 51, 0},
    {"SelConTitulosOcorrencias", 56, 0},      {"SelRelTitulosComBaixa", 58, 0},
    {"SelRelatorioDuplicatas", 60, 0},        {"SelConSaldoCentroCusto", 74, 0},
    {"SelConSaldoAreasEmpresa", 75, 0},       {"SelConSaldoClassFinanceira", 76, 0},
    {"SelRelRazaoAuxiliar", 42, 0},
    {"SelConPagRecCentroCusto", 108, 0},      {"SelConPagRecClassFinan", 109, 0},
    {"SelConPagRecAreas", 110, 0},            {"SelConDuplicatasDescontadas", 111, 0},
    {"SelConAnaliseOrcClassFinanceira", 119, 0}, {"SelConAnaliseOrcCentroCusto", 120, 0},
    {"SelConAnaliseOrcAreas", 121, 0},        {"SelRelTitulosPorVendedor", 122, 0},
    {"SelRelSaldoCreditosEntidades", 126, 0}, {"SelRelContasContabeis", 130, 0},
    {"SelConSaldoClassFinanceira", 133, 0},   {"SelConSaldoCentroCusto", 134, 0},
    {"SelConSaldoAreasEmpresa", 135, 0},      {"SelRelClassFinanceiraXCentroCusto", 138, 0},
    {"SelRelReembolsos", 149, 0},             {"SelRelClassFinanceiraXAreas", 150, 0},
    {"SelRelReembolsos", 155, 0},             {"SelRelNotasEmpenho", 177, 0},
    {"SelRelNotasEmpenho", 178, 0},           {"SelEmissaoBoletos", 181, 0},
    {"SelRelBoletos", 201, 0},                {"SelConBaixaTitulosVendedor", 202, 0},
    {"SelConCreditos", 223, 0},               {"SelRelPrazoMedioVencimento", 0, 4},
    {"SelRelContasPagarReceber", 0, 28},      {"SelRelLoteBoletos", 0, 33},
};

// Checks existence and text without running anything; the next test does the running. The checks
// are non-fatal, so one run lists the missing entries together instead of stopping at the first.
TEST_F(DemonstracaoTeste, CadaDefinicaoDasSelecoesExisteComSql) {
    for (const TDefinicaoSelecao& s : kSelecoes) {
        // Puts the table row into the failure message, for example "SelRelExtratoConta 2/0" for a
        // definition or "SelRelLoteBoletos 0/33" for a group.
        SCOPED_TRACE(std::string(s.selecao) + " " + std::to_string(s.definicao) + "/" + std::to_string(s.grupo));
        // A non-zero definition is looked up by its own key; otherwise the group is used. The row
        // with group 28 becomes FK_GRUPOSRELATORIOS = 28.
        const QString onde = s.definicao != 0 ? u"PK = %1"_s.arg(s.definicao)
                                              : u"FK_GRUPOSRELATORIOS = %1"_s.arg(s.grupo);
        // Trimming makes a text of blanks count as missing. For a group, one definition with SQL
        // is enough to pass, so the check does not show that its other definitions have any.
        EXPECT_GE(Valor(u"select count(*) from SELECTSRELATORIOS where "_s + onde +
                        u" and char_length(trim(TEXTOSQL)) > 0"_s)
                      .toInt(),
                  1);
    }
}

// The definitions of the selections: each runs on the demonstration data with the lines its
// selection sends, and each has a system layout.
TEST_F(DemonstracaoTeste, DefinicoesEntreguesRodamComOsParametrosDasSelecoes) {
    // The lowest client key is picked so that the choice is repeatable. A zero key stops the test,
    // since the ledger comparison at the end is about one real client.
    const int cliente = Valor(u"select min(PK) from ENTIDADES where CLIENTE = 'S'"_s).toInt();
    ASSERT_NE(cliente, 0);
    TFiltroConsulta razao = Filtro(u"R"_s);
    razao.Entidade = cliente;
    // Both status fields are set here so that the status conditions of definition 122 are
    // exercised; TitulosPorVendedorSoComVendedor runs the same report with the defaults.
    TFiltroConsulta vendedor = Filtro(u"R"_s);
    vendedor.StatusParcela = 1;
    vendedor.CodigoStatus = 1;
    // This single filter is handed to the three dimension reports 108, 109 and 110. It therefore
    // carries a numeric and a text code range, since classification codes such as 99.99.999 are
    // not numbers.
    TFiltroConsulta dimensao = Filtro(u"R"_s);
    dimensao.CodigoInicialNumero = 0;
    dimensao.CodigoFinalNumero = 999999;
    dimensao.CodigoInicialTexto = u"0"_s;
    dimensao.CodigoFinalTexto = u"99.99.999"_s;
    // This value is appended to the lines of definition 51 with no quotes added, so
    // DataLinhaRelatorio has to deliver the complete right side of a line.
    const QString vazia = DataLinhaRelatorio(DataVazia);
    TFiltroRelatorio titulos;
    titulos.Lado = u"R"_s;
    titulos.Empresa = 1;
    titulos.GrupoEmpresas = 1;
    titulos.Consolidado = true;
    titulos.DataBase = EncodeDate(2026, 12, 15);
    // Copied after the company, group and base date are filled in, so the side is the one
    // difference. A field set on titulos after this line would not reach the credits report.
    TFiltroRelatorio creditos = titulos;
    creditos.Lado = u"C"_s;
    // Unlike Cheques() further down, these lines close the bank range, 1 to 999, and the deposit
    // period, the year 2026. Definitions 50 and 80 thus also run with real bounds and not just
    // with open ones.
    const QStringList cheques = {
        u"FK_Empresas=1"_s, u"CodigoEntidade=0"_s, u"LancamentoInicial=''"_s, u"LancamentoFinal=''"_s,
        u"BancoInicial='1'"_s, u"BancoFinal='999'"_s, u"StatusInicial=''"_s, u"StatusFinal=''"_s,
        u"DataEmissaoInicial='30.12.1899'"_s, u"DataEmissaoFinal='30.12.1899'"_s,
        u"DataDepositoInicial='01.01.2026'"_s, u"DataDepositoFinal='31.12.2026'"_s,
        u"OcorrenciaInicial='30.12.1899'"_s, u"OcorrenciaFinal='30.12.1899'"_s};
    // The coalesce turns the null that min gives on an empty table into 0. The key ends up in the
    // iFK_Carteira line of definition 181.
    const int carteira = Valor(u"select coalesce(min(PK), 0) from CARTEIRASCONTACORRENTE"_s).toInt();
    struct Caso {
        int definicao;
        QStringList parametros;
    };
    // Definition 58 appears twice to run for receivables and payables. The budget analyses use "E"
    // for 119 and 121 and "V" for 120, so both values of sEmissaoOuVcto are substituted and
    // executed at least once.
    const Caso casos[] = {
        // the payables and receivables reports of the títulos selections (their layouts are the
        // installation's, but for 46)
        {46, ParametrosRelTitulos(titulos)},
        {56, ParametrosRelTitulosPorOcorrencia(titulos)},
        {49, ParametrosRelBaixaTitulos(titulos)},
        {202, ParametrosRelBaixaPorVendedor(titulos)},
        {223, ParametrosRelLancamentosCreditos(creditos)},
        {50, cheques},
        {80, cheques},
        {42, ParametrosRazaoAuxiliar(razao)},
        {58, ParametrosTitulosComBaixa(Filtro(u"R"_s))},
        {58, ParametrosTitulosComBaixa(Filtro(u"P"_s))},
        {122, ParametrosTitulosPorVendedor(vendedor)},
        {2801, ParametrosContasPagarReceber(Filtro(u"R"_s))},
        {401, ParametrosPrazoMedioVencimento(Filtro(u"R"_s))},
        {108, ParametrosPagRecDimensao(TDimensaoPagRec::CentroCusto, dimensao)},
        {109, ParametrosPagRecDimensao(TDimensaoPagRec::ClassFinan, dimensao)},
        {110, ParametrosPagRecDimensao(TDimensaoPagRec::Areas, dimensao)},
        {119, Orcamento("sClassFinanInicial", "sClassFinanFinal", u"'0'"_s, u"'99.99.999'"_s, "E")},
        {120, Orcamento("iCentroCustoInicial", "iCentroCustoFinal", u"0"_s, u"999999"_s, "V")},
        {121, Orcamento("iAreaInicial", "iAreaFinal", u"0"_s, u"999999"_s, "E")},
        {138, ParametrosCruzamentoApropriacao(Cruzamento(false, 1, 1))},
        {150, ParametrosCruzamentoApropriacao(Cruzamento(true, 1, 1))},
        {74, ParametrosSaldoApropriacao(Saldo(TDimensaoAprop::CentroCusto))},
        {75, ParametrosSaldoApropriacao(Saldo(TDimensaoAprop::Areas))},
        {76, ParametrosSaldoApropriacao(Saldo(TDimensaoAprop::ClassFinanceira))},
        {133, ParametrosSaldoApropriacao(Saldo(TDimensaoAprop::ClassFinanceira))},
        {134, ParametrosSaldoApropriacao(Saldo(TDimensaoAprop::CentroCusto))},
        {135, ParametrosSaldoApropriacao(Saldo(TDimensaoAprop::Areas))},
        {51,
         {u"FK_Empresas=1"_s, u"ADMInicial=0"_s, u"ADMFinal=999999"_s, u"DataEmissaoInicial="_s + vazia,
          u"DataEmissaoFinal="_s + vazia, u"DataDepositoInicial="_s + vazia, u"DataDepositoFinal="_s + vazia,
          u"CartaoCredito='S'"_s, u"CartaoDebito='S'"_s, u"cIncluiQuitados='S'"_s}},
        {126,
         {u"dData="_s + DataLinhaRelatorio(EncodeDate(2026, 12, 14)), u"iFK_Empresas=1"_s, u"iFK_Entidades=0"_s,
          u"iFK_GrupoCliente=0"_s, u"iFK_GrupoFornecedor=0"_s, u"iFK_TipoBloqueio=0"_s, u"iFK_TipoConceito=0"_s,
          u"sClienteFornecedor='C'"_s}},
    };
    // The fixed array is copied to a vector so that the cases from LinhasSelecoes can be appended
    // and go through the same loop.
    std::vector<Caso> todos(std::begin(casos), std::end(casos));
    for (const auto& [definicao, linhas] : LinhasSelecoes(1, 1, carteira))
        todos.push_back({definicao, linhas});
    for (const Caso& c : todos) {
        SCOPED_TRACE(c.definicao);
        // Counts system layouts alone, so a layout saved by a user cannot stand in for a delivered
        // one. The check is non-fatal, and the SQL of the definition is still run when its layout
        // is missing.
        EXPECT_GE(Valor(u"select count(*) from LAYOUTSCUSTOMIZADOS where FK_SELECTSRELATORIOS = %1 "
                        "and FLAGSISTEMA = 'S'"_s.arg(c.definicao))
                      .toInt(),
                  1);
        // The text is read afresh for each case because the substitution below changes it in
        // place. Definition 58 needs this, as its second run must start again from the text that
        // still has its parameters.
        QString sql = Valor(u"select TEXTOSQL from SELECTSRELATORIOS where PK = %1"_s.arg(c.definicao)).toString();
        // An empty text would make the run below meaningless. Being an ASSERT it ends the whole
        // test, so the definitions after it are not tried.
        ASSERT_FALSE(sql.isEmpty());
        // An output argument of the substitution, which is why a variable is needed; its value is
        // not looked at in this test.
        bool vazio = false;
        ASSERT_TRUE(SubstituiParametros(sql, c.parametros, vazio));
        // The exception is turned into a non-fatal failure with the substituted SQL beside the
        // message. A broken definition can then be reproduced by hand, and the loop goes on to the
        // next one.
        try {
            Linhas(sql);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().toStdString() << "\n" << sql.toStdString();
        }
    }
    // the ledger of the first client has a line for each título, settlement row and credit of
    // the client in 2026, counted here table by table
    QString razaoSql = Valor(u"select TEXTOSQL from SELECTSRELATORIOS where PK = 42"_s).toString();
    bool vazio = false;
    ASSERT_TRUE(SubstituiParametros(razaoSql, ParametrosRazaoAuxiliar(razao), vazio));
    // The ledger is run a second time because the loop above threw its row counts away.
    const int linhas = Linhas(razaoSql);
    // Without this check the comparison below would also pass as 0 equal to 0, for a ledger that
    // lists nothing and a client without rows.
    EXPECT_GT(linhas, 0);
    // The three counts use three different dates: issue date for títulos, settlement date for paid
    // rows and the credit's own date. With 3 títulos, 2 paid rows and 1 credit the ledger must
    // give 6 lines. The filter leaves IncluiCreditos at its default, so the sum holds just while
    // that default includes credits.
    EXPECT_EQ(linhas, Valor(u"select count(*) from TITULOPAGARRECEBER where FK_ENTIDADES = %1 and "
                                      "PAGARRECEBER = 'R' and FK_EMPRESAS = 1 and DATAEMISSAO between "
                                      "'2026-01-01' and '2026-12-31'"_s.arg(cliente))
                                          .toInt() +
                                    Valor(u"select count(*) from PARCELASPAGASBAIXA PB join BAIXAPAGARRECEBER B "
                                          "on B.PK = PB.FK_BAIXAPAGARRECEBER where PB.FK_ENTIDADES = %1 and "
                                          "B.FK_EMPRESAS = 1 and B.PAGARRECEBER = 'R' and B.DATABAIXA between '2026-01-01' and "
                                          "'2026-12-31'"_s.arg(cliente))
                                        .toInt() +
                                    Valor(u"select count(*) from CREDITOSENTIDADES where FK_ENTIDADES = %1 and "
                                          "FK_EMPRESAS = 1 and CLIENTEFORNECEDOR = 'C' and DATA between '2026-01-01' and "
                                          "'2026-12-31'"_s.arg(cliente))
                                        .toInt());
}

// The delivered layouts' script run again on a database that has them adds nothing and leaves a
// layout the user changed as the user left it.
TEST_F(DemonstracaoTeste, LayoutsEntreguesDeNovoNadaMudam) {
    // Packs six table counts into one string so that a single comparison covers them. The slashes
    // keep neighbours apart: 1 and 12 give 1/12, while 11 and 2 give 11/2. RDB$DATABASE is
    // Firebird's one-row system table, which makes the select return one row.
    const QString contagem =
        u"select (select count(*) from LAYOUTSCUSTOMIZADOS) || '/' || (select count(*) from ORDEMRELATORIO) || '/' || "
        "(select count(*) from AREASRELATORIO) || '/' || (select count(*) from CAMPOSRELATORIO) || '/' || "
        "(select count(*) from ACUMULADORESRELATORIO) || '/' || (select count(*) from SELECTSRELATORIOS) "
        "from RDB$DATABASE"_s;
    const QString antes = Valor(contagem).toString();
    const QString campo = u"select TEXTOFIXO from CAMPOSRELATORIO where PK = 1000020201"_s;
    // Proves that the row exists and still holds its delivered text before it is changed. With a
    // wrong key the update would touch nothing, and the last check would not be about a user's
    // change at all.
    ASSERT_TRUE(Valor(campo).toString().startsWith(u"Baixa"_s));
    {
        // The block ends the query and the transaction before the script runs, so no open
        // transaction of this test can hold a lock on the row.
        TCvTransaction t(db_);
        TCvQuery q;
        q.SetDatabase(&db_);
        q.SetTransaction(&t);
        q.SetSQL(u"update CAMPOSRELATORIO set TEXTOFIXO = 'Pagamento  Parcela' where PK = 1000020201"_s);
        q.ExecSQL();
        // The commit makes the change visible to the transaction in which the script runs. Without
        // it the script would meet the delivered text, and the test would not show that a user's
        // layout survives.
        t.Commit();
    }
    ExecuteSqlScript(db_, LeScriptBancoDados(u":/db/sql/137_layouts_relatorios_selecoes.sql"_s));
    // Equal counts show that nothing was duplicated or removed, but not that contents are
    // unchanged; the next check covers that for the edited field.
    EXPECT_EQ(Valor(contagem).toString(), antes);
    EXPECT_EQ(Valor(campo).toString(), u"Pagamento  Parcela"_s);
}


// ---------------------------------------------------------------------------------------------
// Through the report generator and the server, on the company scenario (company 1, group 10).

class RelatoriosSelecoes : public EmpresasTeste {
protected:
    // The base fixture is set up first and the output capture last. TearDown goes the other way,
    // so the capture is gone before the base fixture is taken down.
    void SetUp() override {
        EmpresasTeste::SetUp();
        ASSERT_TRUE(dir_.isValid());
        // The file name must be the same one that Imprime deletes before a run, otherwise text
        // from an earlier report could be read as the new one.
        saida_ = std::make_unique<TSaidaTextoTeste>(dir_.filePath(u"relatorio.txt"_s));
    }
    void TearDown() override {
        saida_.reset();
        EmpresasTeste::TearDown();
    }
    // The report of definition `definicao` through its delivered layout, as simplified lines.
    // `vazioAceito`: a report without rows may answer with the generator's message for that.
    QStringList Imprime(int definicao, const QStringList& parametros, bool vazioAceito = false) {
        // A test may print several reports through the same file. Removing it first means that a
        // report which writes nothing cannot pass on the lines of the one before.
        QFile::remove(dir_.filePath(u"relatorio.txt"_s));
        // Conta is used here to fetch a key and not a count. The check below treats 0 as no system
        // layout found.
        const int layout = Conta(
            u"select PK from LAYOUTSCUSTOMIZADOS where FK_SELECTSRELATORIOS = %1 and FLAGSISTEMA = 'S'"_s.arg(
                definicao));
        EXPECT_NE(layout, 0) << definicao;
        // Textos holds messages gathered while the code runs. Clearing it keeps a message from an
        // earlier step from being charged to this report.
        Textos.clear();
        QStringList avisos;
        try {
            ExecutaRelatorioCustomizado(nullptr, layout, u"Relatório %1"_s.arg(definicao), parametros);
        } catch (const Exception& e) {
            // An exception and the gathered messages end up in one list, so a report that fails in
            // either way is caught by the same check below.
            avisos << e.Message();
        }
        avisos << Textos;
        // Takes out exactly this one message, compared as a whole string, so any other text still
        // fails. If the generator's wording changes, this copy has to change with it.
        if (vazioAceito) avisos.removeAll(u"Resultado de relatorio localizado está vazio."_s);
        // Non-fatal, so the lines are still returned and the caller's own checks run too. The
        // definition number and the messages go into the failure text.
        EXPECT_TRUE(avisos.isEmpty()) << definicao << ": " << avisos.join(u" | "_s).toStdString();
        QStringList r;
        // The file is split at CRLF, and simplified() reduces column padding to single spaces. A
        // total padded with many blanks is thus compared as "Total: 500,00 0,00". Blank lines are
        // dropped, and an empty column leaves no trace in its line.
        for (const QString& l : QString::fromLatin1(saida_->Gerado()).split(u"\r\n"_s))
            if (!l.trimmed().isEmpty()) r << l.simplified();
        return r;
    }
    // In one transaction: a settlement's header and its paid rows must agree when it commits.
    void Executa(std::initializer_list<const char*> sqls) {
        // Wraps the statements in an anonymous Firebird block, which the server runs as one
        // statement: if one fails, none of them stays. A semicolon is added after each, so callers
        // pass their statements without one.
        QString bloco = u"execute block as begin\n"_s;
        for (const char* s : sqls)
            bloco += QString::fromLatin1(s) + u";\n"_s;
        // The qualified name is required here and in the other helpers, because this overload
        // hides the base method of the same name.
        EmpresasTeste::Executa(bloco + u"end"_s);
    }
    // A receivable título of ACME (client 300) issued on `emissao` with one instalment.
    void Titulo(int pk, const char* emissao, const char* vencimento, const char* valor) {
        // The document number comes from the key, so pk 310 gives T310. The first arg call fills
        // both places of %1; the next one then fills %2 and %3 together. Entity 300 is a fixed
        // reference, and the tests insert it before calling this.
        EmpresasTeste::Executa(
            u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, FK_ENTIDADES, DOCUMENTO, "
            "DESCRICAOHISTORICO, VALORORIGINAL, VALORTOTAL) values (%1, 1, 'R', '%2', 300, 'T%1', 'VENDA', %3, %3)"_s
                .arg(pk)
                .arg(QLatin1String(emissao), QLatin1String(valor)));
        // The instalment takes the key pk + 1, so callers leave gaps between títulos: 810 owns
        // instalment 811 and 820 owns 821. Tests that settle an instalment refer to it by that
        // number. It starts fully open, with the open value equal to the instalment value.
        EmpresasTeste::Executa(
            u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, "
            "DATAVENCIMENTO, VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (%1, %2, 1, 'T%2/1', "
            "'%3', %4, %4, %4, 'N')"_s.arg(pk + 1)
                .arg(pk)
                .arg(QLatin1String(vencimento), QLatin1String(valor)));
    }
    // Compares whole lines and not parts of them, so "Total: 200,00" does not match a line reading
    // "Total: 200,00 200,00". Expected texts must list each printed column, separated by single
    // spaces.
    static bool Tem(const QStringList& l, const QString& linha) { return l.contains(linha); }
    // The lines of the cheque selection with every bound open.
    static QStringList Cheques() {
        return {u"FK_Empresas=1"_s, u"CodigoEntidade=0"_s, u"LancamentoInicial=''"_s, u"LancamentoFinal=''"_s,
                u"BancoInicial=''"_s, u"BancoFinal=''"_s, u"StatusInicial=''"_s, u"StatusFinal=''"_s,
                u"DataEmissaoInicial='30.12.1899'"_s, u"DataEmissaoFinal='30.12.1899'"_s,
                u"DataDepositoInicial='30.12.1899'"_s, u"DataDepositoFinal='30.12.1899'"_s,
                u"OcorrenciaInicial='30.12.1899'"_s, u"OcorrenciaFinal='30.12.1899'"_s};
    }
    // Added to the failure messages so that a missing line is shown together with the report that
    // was actually printed.
    static std::string Texto(const QStringList& l) { return l.join(u'\n').toStdString(); }

    // Declared before the capture so that it is destroyed after it, and the folder still exists
    // while the capture is being released.
    QTemporaryDir dir_;
    std::unique_ptr<TSaidaTextoTeste> saida_;
};

// Differs from Filtro in using group 10 and in leaving the consolidation flag and the issue period
// at their defaults.
TFiltroConsulta FiltroCenario(const QString& lado) {
    TFiltroConsulta f;
    f.Lado = lado;
    f.Empresa = 1;
    f.GrupoEmpresas = 10;
    f.DataInicial = EncodeDate(2026, 1, 1);
    f.DataFinal = EncodeDate(2026, 12, 31);
    return f;
}

// Two títulos of the client, 300,00 on 01/03 and 200,00 on 15/03: both debits, the running
// balance 300,00 then 500,00, debits 500,00 and credits 0,00 in all.
TEST_F(RelatoriosSelecoes, RazaoAuxiliarSaldoCorrenteETotais) {
    Executa({"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR) "
             "values (300, 300, 'ACME LTDA', 1, 'S', 'N')"});
    Titulo(310, "2026-03-01", "2026-03-31", "300");
    Titulo(320, "2026-03-15", "2026-04-15", "200");
    TFiltroConsulta f = FiltroCenario(u"R"_s);
    f.Entidade = 300;
    // Limits the ledger to títulos and settlements, so the figures below depend just on the two
    // rows inserted above.
    f.IncluiCreditos = false;
    const QStringList l = Imprime(42, ParametrosRazaoAuxiliar(f));
    EXPECT_TRUE(Tem(l, u"Data Operacao Documento Historico Debito Credito Saldo"_s)) << Texto(l);
    EXPECT_TRUE(Tem(l, u"01/03/2026 TITULO T310 VENDA 300,00 0,00 300,00"_s)) << Texto(l);
    EXPECT_TRUE(Tem(l, u"15/03/2026 TITULO T320 VENDA 200,00 0,00 500,00"_s)) << Texto(l);
    // The total line has two figures, debits and credits; the running balance is not summed,
    // because its last row already gives the result.
    EXPECT_TRUE(Tem(l, u"Total: 500,00 0,00"_s)) << Texto(l);
}

// A classification amount of 100,00 over three areas of 10,00 each: 33,33, 33,34 and 33,33 by
// cumulative rounding (round(100 x 10/30) = 33,33; round(100 x 20/30) = 66,67, less 33,33;
// 100,00 less 66,67), which add up to 100,00; and 50,00 over cost centres of 70,00 and 30,00:
// 35,00 and 15,00.
TEST_F(RelatoriosSelecoes, CruzamentosRepartemAoCentavo) {
    Executa({"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR) "
             "values (300, 300, 'ACME LTDA', 1, 'S', 'N')",
             "insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
             "values (401, '01.01.001', 'VENDAS', 'S', 10)",
             "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (411, 1, 'NORTE', 'S', 10)",
             "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (412, 2, 'SUL', 'S', 10)",
             "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (413, 3, 'LESTE', 'S', 10)",
             "insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO, ATIVO) "
             "values (421, 10, 7, 'LOJA', 'S')",
             "insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO, ATIVO) "
             "values (422, 10, 8, 'FABRICA', 'S')"});
    // Títulos 500 and 510 are kept apart on purpose: the first gets areas alone and the second
    // cost centres alone. Each cross therefore has one título to split, and its total is that
    // título's value, 100,00 or 50,00.
    Titulo(500, "2026-03-01", "2026-03-31", "100");
    Titulo(510, "2026-03-02", "2026-03-31", "50");
    // The area values are weights and not amounts: they add up to 30 on a título of 100,00, so
    // each area takes 10/30 of the classification amount.
    Executa({"insert into APROPRIACAOCLASSFINANCEIRA (PK, FK_EMPRESAS, FK_TITULOPAGARRECEBER, FK_CLASSFINANCEIRA, "
             "VALOR, PERCENTUAL) values (431, 1, 500, 401, 100, 100)",
             "insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_TITULOPAGARRECEBER, FK_AREAS, VALOR) "
             "values (441, 1, 500, 411, 10)",
             "insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_TITULOPAGARRECEBER, FK_AREAS, VALOR) "
             "values (442, 1, 500, 412, 10)",
             "insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_TITULOPAGARRECEBER, FK_AREAS, VALOR) "
             "values (443, 1, 500, 413, 10)",
             "insert into APROPRIACAOCLASSFINANCEIRA (PK, FK_EMPRESAS, FK_TITULOPAGARRECEBER, FK_CLASSFINANCEIRA, "
             "VALOR, PERCENTUAL) values (432, 1, 510, 401, 50, 100)",
             "insert into APROPRIACAOCENTROCUSTO (PK, FK_EMPRESAS, FK_TITULOPAGARRECEBER, FK_CENTROCUSTO, VALOR) "
             "values (451, 1, 510, 421, 70)",
             "insert into APROPRIACAOCENTROCUSTO (PK, FK_EMPRESAS, FK_TITULOPAGARRECEBER, FK_CENTROCUSTO, VALOR) "
             "values (452, 1, 510, 422, 30)"});
    TFiltroCruzamentoAprop f;
    f.PkEmpresa = 1;
    f.PkGrupoEmpresas = 10;
    // Both bounds name the same classification, so the totals cannot pick up rows of another one.
    f.ClasseInicial = u"01.01.001"_s;
    f.ClasseFinal = u"01.01.001"_s;
    f.Inicial = EncodeDate(2026, 3, 1);
    f.Final = EncodeDate(2026, 3, 31);
    f.Areas = true;
    f.SegundaInicial = u"1"_s;
    f.SegundaFinal = u"3"_s;
    const QStringList areas = Imprime(150, ParametrosCruzamentoApropriacao(f));
    EXPECT_TRUE(Tem(areas, u"Classificacao Descricao Area Descricao Valor"_s)) << Texto(areas);
    EXPECT_TRUE(Tem(areas, u"01.01.001 VENDAS 1 NORTE 33,33"_s)) << Texto(areas);
    EXPECT_TRUE(Tem(areas, u"01.01.001 VENDAS 2 SUL 33,34"_s)) << Texto(areas);
    EXPECT_TRUE(Tem(areas, u"01.01.001 VENDAS 3 LESTE 33,33"_s)) << Texto(areas);
    EXPECT_TRUE(Tem(areas, u"Total: 100,00"_s)) << Texto(areas);

    // a range of one area prints that area's part only
    f.SegundaInicial = f.SegundaFinal = u"2"_s;
    // Area 2 must still get 33,34, its share among the three areas. If the range were applied
    // before the split, area 2 would be alone with 10/10 of the weight and the report would print
    // 100,00.
    const QStringList sul = Imprime(150, ParametrosCruzamentoApropriacao(f));
    EXPECT_TRUE(Tem(sul, u"Total: 33,34"_s)) << Texto(sul);

    // The filter is reused for cost centres, so the flag, the code range and the definition number
    // below change together; codes 7 and 8 would find no area here.
    f.Areas = false;
    f.SegundaInicial = u"7"_s;
    f.SegundaFinal = u"8"_s;
    // The weights 70 and 30 add up to 100, so the 50,00 splits as 50 x 70/100 = 35,00 and 50 x
    // 30/100 = 15,00.
    const QStringList centros = Imprime(138, ParametrosCruzamentoApropriacao(f));
    EXPECT_TRUE(Tem(centros, u"Classificacao Descricao Centro de Custo Descricao Valor"_s)) << Texto(centros);
    EXPECT_TRUE(Tem(centros, u"01.01.001 VENDAS 7 LOJA 35,00"_s)) << Texto(centros);
    EXPECT_TRUE(Tem(centros, u"01.01.001 VENDAS 8 FABRICA 15,00"_s)) << Texto(centros);
    EXPECT_TRUE(Tem(centros, u"Total: 50,00"_s)) << Texto(centros);
}

// Area 9 forecast at 100,00 for March 2026 and a título of March appropriated 80,00 to it: realised
// 80,00, difference -20,00, 80,00 % of the forecast.
TEST_F(RelatoriosSelecoes, AnaliseOrcamentariaPrevistoRealizado) {
    // The same forecast of 100,00 is stored once per dimension in three separate tables. The three
    // analyses can then share one data set and must print the same figures.
    Executa({"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR) "
             "values (300, 300, 'ACME LTDA', 1, 'S', 'N')",
             "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (309, 9, 'LOJA', 'S', 10)",
             "insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO, ATIVO) "
             "values (305, 10, 5, 'VENDAS', 'S')",
             "insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
             "values (303, '03.01.001', 'SERVICOS', 'S', 10)",
             "insert into PREVISAOAREAS (PK, FK_EMPRESAS, FK_AREAS, ANO, MES, VALORPREVISTO) "
             "values (601, 1, 309, 2026, 3, 100)",
             "insert into PREVISAOCENTROCUSTO (PK, FK_EMPRESAS, FK_CENTROCUSTO, ANO, MES, VALORPREVISTO) "
             "values (602, 1, 305, 2026, 3, 100)",
             "insert into PREVISAOCLASSFINANCEIRA (PK, FK_EMPRESAS, FK_CLASSFINANCEIRA, ANO, MES, VALORPREVISTO) "
             "values (603, 1, 303, 2026, 3, 100)"});
    // The título is issued in March but due on 30 April, and the expected rows are for 03/2026. An
    // analysis that placed it by due date would leave March with nothing realised and fail.
    Titulo(300, "2026-03-01", "2026-04-30", "80");
    Executa({"insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_TITULOPAGARRECEBER, FK_AREAS, VALOR, PERCENTUAL, "
             "DATA) values (611, 1, 300, 309, 80, 100, '2026-03-01')",
             "insert into APROPRIACAOCENTROCUSTO (PK, FK_EMPRESAS, FK_TITULOPAGARRECEBER, FK_CENTROCUSTO, VALOR, "
             "PERCENTUAL, DATA) values (612, 1, 300, 305, 80, 100, '2026-03-01')",
             "insert into APROPRIACAOCLASSFINANCEIRA (PK, FK_EMPRESAS, FK_TITULOPAGARRECEBER, FK_CLASSFINANCEIRA, "
             "VALOR, PERCENTUAL, DATA) values (613, 1, 300, 303, 80, 100, '2026-03-01')"});
    // Holds what differs between the three analyses: the names of the bounds, the range and the
    // one expected line.
    struct Caso {
        int definicao;
        const char *inicial, *final_;
        QString de, ate;
        const char* linha;
    };
    // The classification bounds carry quotes because they are text; '03.01.001' falls between '01'
    // and '09' in text order. The other two ranges are plain numbers around codes 9 and 5.
    const Caso casos[] = {
        {121, "iAreaInicial", "iAreaFinal", u"1"_s, u"99"_s, "9 LOJA 03/2026 100,00 80,00 -20,00 80,00"},
        {120, "iCentroCustoInicial", "iCentroCustoFinal", u"1"_s, u"99"_s,
         "5 VENDAS 03/2026 100,00 80,00 -20,00 80,00"},
        {119, "sClassFinanInicial", "sClassFinanFinal", u"'01'"_s, u"'09'"_s,
         "03.01.001 SERVICOS 03/2026 100,00 80,00 -20,00 80,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.definicao);
        // The helper writes company 1 and group 1 at the first two positions. They are replaced
        // below by the scenario's values, where the group is 10.
        QStringList p = Orcamento(c.inicial, c.final_, c.de, c.ate, "E");
        p[0] = u"iFK_Empresas=1"_s;
        p[1] = u"iFK_GrupoEmpresas=10"_s;
        const QStringList l = Imprime(c.definicao, p);
        EXPECT_TRUE(Tem(l, u"Codigo Descricao Mes Previsto Realizado Diferenca %"_s)) << Texto(l);
        EXPECT_TRUE(Tem(l, QString::fromLatin1(c.linha))) << Texto(l);
        // The total line has no percentage: 80,00 less 100,00 gives the -20,00, and the percentage
        // column ends with the detail rows.
        EXPECT_TRUE(Tem(l, u"Total: 100,00 80,00 -20,00"_s)) << Texto(l);
    }
}

// A título of 300,00 in two instalments of 100,00 and 200,00; the first settled 100,00 with
// 5,00 interest in a settlement of 10/03 (open value 0,00, settled). Each instalment's value counts
// once: 300,00 in all, 200,00 open, 100,00 paid, 5,00 interest.
TEST_F(RelatoriosSelecoes, TitulosComBaixasContamCadaParcelaUmaVez) {
    // Inserted by hand because Titulo makes a single instalment. The header's 105 has to match the
    // paid row, 100 of principal plus 5 of interest, which is why both are in one block.
    Executa({"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR) "
             "values (300, 300, 'ACME LTDA', 1, 'S', 'N')",
             "insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, FK_ENTIDADES, DOCUMENTO, "
             "DESCRICAOHISTORICO, VALORORIGINAL, VALORTOTAL) values (700, 1, 'R', '2026-03-01', 300, 'T700', "
             "'VENDA', 300, 300)",
             "insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, "
             "DATAVENCIMENTO, VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (701, 700, 1, "
             "'T700/1', '2026-03-10', 100, 100, 100, 'N')",
             "insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, "
             "DATAVENCIMENTO, VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (702, 700, 2, "
             "'T700/2', '2026-04-10', 200, 200, 200, 'N')",
             "insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATABAIXA, VALORPAGOBAIXA) "
             "values (710, 1, 'R', '2026-03-10', 105)",
             "insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, FK_ENTIDADES, "
             "VALORPARCELA, VALORPARCELAPAGO, VALORJUROS, VALORBAIXA, BAIXATOTAL) "
             "values (711, 710, 701, 300, 100, 100, 5, 105, 'S')"});
    TFiltroConsulta f = FiltroCenario(u"R"_s);
    const QStringList l = Imprime(58, ParametrosTitulosComBaixa(f));
    EXPECT_TRUE(Tem(l, u"Documento Vencimento Entidade Situacao Parcela Em Aberto Baixa Pago Juros Desc."_s))
        << Texto(l);
    // The instalment was inserted with 100 open, yet the line must show 0,00 and Liquidado. The
    // open value thus has to follow from the settlement and not from the figure first stored.
    EXPECT_TRUE(Tem(l, u"T700/1 10/03/2026 ACME LTDA Liquidado 100,00 0,00 10/03/2026 100,00 5,00 0,00"_s))
        << Texto(l);
    // The second instalment has no settlement, so it adds 200,00 to the value and to the open
    // column and nothing to paid or interest.
    EXPECT_TRUE(Tem(l, u"Total: 300,00 200,00 100,00 5,00 0,00"_s)) << Texto(l);
    // "Em Aberto" leaves the settled instalment out
    f.StatusTitulos = u'A';
    const QStringList abertos = Imprime(58, ParametrosTitulosComBaixa(f));
    EXPECT_TRUE(Tem(abertos, u"Total: 200,00 200,00 0,00 0,00 0,00"_s)) << Texto(abertos);
}

// Cheques 7 (150,50, bank 801) and 8 (49,50, bank 802) of the company: the bank range 801 to 801 lists
// the first, with its current status; both together 200,00.
TEST_F(RelatoriosSelecoes, ChequesPorFaixaDeBanco) {
    // The bank keys, 901 and 902, differ from the bank codes, 801 and 802. A range of 801 to 801
    // finds a cheque only if the report filters by code, so mixing up the two columns would show
    // here.
    Executa({"insert into BANCOS (PK, CODIGOBANCO, NOMEREDUZIDO, DESCRICAO, ATIVO) values (901, 801, 'B1', 'BANCO', 'S')",
             "insert into BANCOS (PK, CODIGOBANCO, NOMEREDUZIDO, DESCRICAO, ATIVO) values (902, 802, 'B2', 'BANCO', 'S')",
             "insert into CONTROLECHEQUE (PK, FK_EMPRESAS, FK_BANCOS, LANCAMENTO, AGENCIA, CONTA, CHEQUE, DATAEMISSAO, "
             "DATAPARADEPOSITO, VALOR) values (911, 1, 901, 7, '1234', '5678', '000123', '2026-03-01', '2026-03-10', 150.5)",
             "insert into CONTROLECHEQUE (PK, FK_EMPRESAS, FK_BANCOS, LANCAMENTO, AGENCIA, CONTA, CHEQUE, DATAEMISSAO, "
             "DATAPARADEPOSITO, VALOR) values (912, 1, 902, 8, '4321', '8765', '000456', '2026-03-02', '2026-03-20', 49.5)",
             "insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA) "
             "values (921, 911, 1, '2026-03-01')",
             "insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA) "
             "values (922, 912, 1, '2026-03-02')"});
    // Bank bounds are sent as quoted text, and an empty argument gives '', which leaves that end
    // of the range open. The other lines are open in both runs, so the bank range is the one
    // difference between them.
    const auto parametros = [](const char* bancoInicial, const char* bancoFinal) {
        return QStringList{u"FK_Empresas=1"_s, u"CodigoEntidade=0"_s, u"LancamentoInicial=''"_s,
                           u"LancamentoFinal=''"_s, u"BancoInicial='"_s + QLatin1String(bancoInicial) + u"'"_s,
                           u"BancoFinal='"_s + QLatin1String(bancoFinal) + u"'"_s, u"StatusInicial=''"_s,
                           u"StatusFinal=''"_s, u"DataEmissaoInicial='30.12.1899'"_s,
                           u"DataEmissaoFinal='30.12.1899'"_s, u"DataDepositoInicial='30.12.1899'"_s,
                           u"DataDepositoFinal='30.12.1899'"_s, u"OcorrenciaInicial='30.12.1899'"_s,
                           u"OcorrenciaFinal='30.12.1899'"_s};
    };
    const QStringList um = Imprime(50, parametros("801", "801"));
    EXPECT_TRUE(Tem(um, u"Lancamento Banco Agencia Conta Cheque Cliente Emissao Bom Para Situacao Valor"_s)) << Texto(um);
    // The cheque has no customer, so the Cliente column is empty and disappears when the spaces
    // are reduced. That is why the issue date follows the cheque number directly, although the
    // title line has Cliente between them.
    EXPECT_TRUE(Tem(um, u"7 801 1234 5678 000123 01/03/2026 10/03/2026 Entrada 150,50"_s)) << Texto(um);
    EXPECT_TRUE(Tem(um, u"Total: 150,50"_s)) << Texto(um);
    // With both bounds empty the two banks are listed: 150,50 + 49,50 = 200,00.
    const QStringList todos = Imprime(50, parametros("", ""));
    EXPECT_TRUE(Tem(todos, u"Total: 200,00"_s)) << Texto(todos);
}

// Two instalments of a título sold by JOAO (100,00 and 200,00) and one of a título without a
// seller: the report lists JOAO's two, 300,00 in all.
TEST_F(RelatoriosSelecoes, TitulosPorVendedorSoComVendedor) {
    Executa({"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR) "
             "values (300, 300, 'ACME LTDA', 1, 'S', 'N')",
             "insert into VENDEDOR (PK, CODIGO, NOME) values (801, 1, 'JOAO')"});
    // Títulos 810 and 820, of one instalment each, are linked to the seller below, and 830 is not.
    // Its 999 is chosen to be noticed: if it were listed, the total would be 1.299,00 and not
    // 300,00.
    Titulo(810, "2026-03-01", "2026-03-31", "100");
    Titulo(820, "2026-03-01", "2026-04-30", "200");
    Titulo(830, "2026-03-01", "2026-04-30", "999");
    Executa({"insert into VENDEDORNOTAFISCAL (PK, FK_TITULOPAGARRECEBER, FK_VENDEDOR, PERCENTUALCOMISSAO) "
             "values (811, 810, 801, 5)",
             "insert into VENDEDORNOTAFISCAL (PK, FK_TITULOPAGARRECEBER, FK_VENDEDOR, PERCENTUALCOMISSAO) "
             "values (821, 820, 801, 5)"});
    TFiltroConsulta f = FiltroCenario(u"R"_s);
    const QStringList l = Imprime(122, ParametrosTitulosPorVendedor(f));
    EXPECT_TRUE(Tem(l, u"Vendedor Documento Emissao Vencimento Cliente Situacao % Com. Valor Em Aberto"_s))
        << Texto(l);
    EXPECT_TRUE(Tem(l, u"JOAO T810/1 01/03/2026 31/03/2026 ACME LTDA Em Aberto 5,00 100,00 100,00"_s)) << Texto(l);
    // The two totals are value and open value. They are equal because nothing has been settled,
    // and the commission percentage is not summed.
    EXPECT_TRUE(Tem(l, u"Total: 300,00 300,00"_s)) << Texto(l);
}

// Every delivered definition runs through its system layout with the lines its selection
// sends, on the company scenario, with no message but the one of a report without rows; the
// ones with rows print their lines.
TEST_F(RelatoriosSelecoes, CadaDefinicaoEntregueImprime) {
    // Uses sides 'P' and 'F', whereas the demonstration test runs these same títulos and credits
    // definitions with 'R' and 'C'. Between the two tests both sides are run.
    TFiltroRelatorio titulos;
    titulos.Lado = u"P"_s;
    titulos.Empresa = 1;
    titulos.GrupoEmpresas = 10;
    titulos.DataBase = EncodeDate(2026, 12, 15);
    TFiltroRelatorio creditos = titulos;
    creditos.Lado = u"F"_s;
    // Starts from the shared lines with company 1 and group 10, and passes 0 as wallet key. The
    // definitions built from a filter are added after it.
    std::vector<std::pair<int, QStringList>> casos = LinhasSelecoes(1, 10, 0);
    casos.push_back({49, ParametrosRelBaixaTitulos(titulos)});
    casos.push_back({56, ParametrosRelTitulosPorOcorrencia(titulos)});
    casos.push_back({202, ParametrosRelBaixaPorVendedor(titulos)});
    casos.push_back({223, ParametrosRelLancamentosCreditos(creditos)});
    casos.push_back({80, Cheques()});
    for (const auto& [definicao, linhas] : casos) {
        SCOPED_TRACE(definicao);
        // The returned lines are ignored, since the checks inside Imprime are the test: a layout
        // must exist and no message may appear. The last argument accepts the message for an empty
        // result, because this test inserts no rows of its own.
        Imprime(definicao, linhas, true);
    }
}

// Account CC-1 with 1.000,00 credited in February; in March a debit of 250,00 and a credit of
// 100,50: balance before March 1.000,00, then 750,00 and 850,50; credits 100,50, debits 250,00.
TEST_F(RelatoriosSelecoes, ExtratoSaldoAnteriorCorrenteEFinal) {
    // Issue and clearing dates are equal in each movement, so the figures are the same whichever
    // of the two dates the statement goes by.
    Executa({"insert into BANCOS (PK, CODIGOBANCO, NOMEREDUZIDO, DESCRICAO, ATIVO) values (951, 801, 'BT', "
             "'BANCO TESTE', 'S')",
             "insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (952, 951, '0001', 'CENTRO')",
             "insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO) "
             "values (950, 1, 952, 'CC-1', 'S')",
             "insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DESCRICAOHISTORICO, DEBITOCREDITO, "
             "DATAEMISSAO, DATACOMPENSACAO, VALOR, VINCULADO, LANCAMENTO, DOCUMENTO) values (961, 1, 950, "
             "'DEPOSITO', 'C', '2026-02-01', '2026-02-01', 1000, 'N', 1, 'D0')",
             "insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DESCRICAOHISTORICO, DEBITOCREDITO, "
             "DATAEMISSAO, DATACOMPENSACAO, VALOR, VINCULADO, LANCAMENTO, DOCUMENTO) values (962, 1, 950, "
             "'ALUGUEL', 'D', '2026-03-05', '2026-03-05', 250, 'N', 2, 'D1')",
             "insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DESCRICAOHISTORICO, DEBITOCREDITO, "
             "DATAEMISSAO, DATACOMPENSACAO, VALOR, VINCULADO, LANCAMENTO, DOCUMENTO) values (963, 1, 950, "
             "'VENDA', 'C', '2026-03-10', '2026-03-10', 100.5, 'N', 3, 'D2')"});
    // The account is chosen by its key, 950, and not by its printed name CC-1. The period starts
    // on 1 March, which pushes the February deposit into the opening balance.
    const QStringList l =
        Imprime(2, {u"iPkEmpresa=1"_s, u"iPkContaCorrente=950"_s, u"iPkTipoConta=0"_s, u"dInicial='01.03.2026'"_s,
                    u"dFinal='31.03.2026'"_s, u"sExibeNaoCompensado='S'"_s, u"sExibeLctosFuturos='S'"_s});
    EXPECT_TRUE(Tem(l, u"Data Lancamento Documento Historico D/C Valor Saldo"_s)) << Texto(l);
    EXPECT_TRUE(Tem(l, u"Conta: CC-1 Banco: 801 BANCO TESTE Agencia: 0001 CENTRO"_s)) << Texto(l);
    EXPECT_TRUE(Tem(l, u"Saldo Anterior: 1.000,00"_s)) << Texto(l);
    EXPECT_TRUE(Tem(l, u"05/03/2026 2 D1 ALUGUEL D 250,00 750,00"_s)) << Texto(l);
    EXPECT_TRUE(Tem(l, u"10/03/2026 3 D2 VENDA C 100,50 850,50"_s)) << Texto(l);
    // The credits are those of the period, so the 1.000,00 of February is not among them. The
    // closing balance ties the figures together: 1.000,00 + 100,50 - 250,00 = 850,50.
    EXPECT_TRUE(Tem(l, u"Creditos: 100,50 Debitos: 250,00 Saldo Final: 850,50"_s)) << Texto(l);
}

// Cheques of ACME (100,00 and 50,25) and of BETA (20,00): a group per customer with its
// subtotal, 150,25 and 20,00, and 170,25 in all.
TEST_F(RelatoriosSelecoes, ChequesPorClienteSubtotais) {
    Executa({"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR) "
             "values (300, 300, 'ACME LTDA', 1, 'S', 'N')",
             "insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR) "
             "values (301, 301, 'BETA SA', 1, 'S', 'N')",
             "insert into BANCOS (PK, CODIGOBANCO, NOMEREDUZIDO, DESCRICAO, ATIVO) values (901, 801, 'B1', 'BANCO', 'S')"});
    // BETA's cheque comes first, with the lowest key and entry number. The order check at the end
    // would then fail if groups followed insertion or entry number.
    const struct {
        int pk, entidade, lancamento;
        const char* valor;
    } cheques[] = {{911, 301, 7, "20"}, {912, 300, 8, "100"}, {913, 300, 9, "50.25"}};
    for (const auto& c : cheques) {
        // The entry number fills each place of %3, so number 9 gives cheque 009 and issuer
        // EMITENTE 9. This makes the expected line below easy to trace to its row.
        EmpresasTeste::Executa(u"insert into CONTROLECHEQUE (PK, FK_EMPRESAS, FK_BANCOS, FK_ENTIDADES, LANCAMENTO, "
                               "AGENCIA, CONTA, CHEQUE, EMITENTE, DATAEMISSAO, DATAPARADEPOSITO, VALOR) values "
                               "(%1, 1, 901, %2, %3, '1234', '5678', '00%3', 'EMITENTE %3', '2026-03-01', "
                               "'2026-03-10', %4)"_s.arg(c.pk)
                                   .arg(c.entidade)
                                   .arg(c.lancamento)
                                   .arg(QLatin1String(c.valor)));
        // Gives each cheque its status row, with the key derived from the cheque's: 913 gets 923.
        // Status 1 is the one printed as Entrada in the expected line.
        EmpresasTeste::Executa(u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, "
                               "DATAOCORRENCIA) values (%1, %2, 1, '2026-03-01')"_s.arg(c.pk + 10)
                                   .arg(c.pk));
    }
    const QStringList l = Imprime(80, Cheques());
    EXPECT_TRUE(Tem(l, u"Lancamento Banco Agencia Conta Cheque Emitente Emissao Bom Para Situacao Valor"_s))
        << Texto(l);
    EXPECT_TRUE(Tem(l, u"Cliente: 300 ACME LTDA"_s)) << Texto(l);
    EXPECT_TRUE(Tem(l, u"9 801 1234 5678 009 EMITENTE 9 01/03/2026 10/03/2026 Entrada 50,25"_s)) << Texto(l);
    EXPECT_TRUE(Tem(l, u"Total do Cliente: 150,25"_s)) << Texto(l);
    EXPECT_TRUE(Tem(l, u"Cliente: 301 BETA SA"_s)) << Texto(l);
    EXPECT_TRUE(Tem(l, u"Total do Cliente: 20,00"_s)) << Texto(l);
    EXPECT_TRUE(Tem(l, u"Total Geral: 170,25"_s)) << Texto(l);
    // ACME's group comes first, by name
    EXPECT_LT(l.indexOf(u"Cliente: 300 ACME LTDA"_s), l.indexOf(u"Cliente: 301 BETA SA"_s)) << Texto(l);
}

// JOAO's título settled on 10/03 for 100,00 with 5,00 interest and MARIA's on 12/03 for 200,00:
// a group per seller with its subtotal (100,00 paid, 105,00 settled; 200,00 and 200,00) and
// 300,00 and 305,00 in all.
TEST_F(RelatoriosSelecoes, BaixasPorVendedorSubtotais) {
    Executa({"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR) "
             "values (300, 300, 'ACME LTDA', 1, 'S', 'N')",
             "insert into VENDEDOR (PK, CODIGO, NOME) values (801, 1, 'JOAO')",
             "insert into VENDEDOR (PK, CODIGO, NOME) values (802, 2, 'MARIA')"});
    Titulo(810, "2026-03-01", "2026-03-31", "100");
    Titulo(820, "2026-03-01", "2026-04-30", "200");
    // The paid rows point to instalments 811 and 821, which Titulo created from títulos 810 and
    // 820. Each settlement header is in the same block as its paid row, with the same amount: 105
    // with 100 + 5, and 200 with 200 + 0.
    Executa({"insert into VENDEDORNOTAFISCAL (PK, FK_TITULOPAGARRECEBER, FK_VENDEDOR, PERCENTUALCOMISSAO) "
             "values (812, 810, 801, 5)",
             "insert into VENDEDORNOTAFISCAL (PK, FK_TITULOPAGARRECEBER, FK_VENDEDOR, PERCENTUALCOMISSAO) "
             "values (822, 820, 802, 3)",
             "insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATABAIXA, VALORPAGOBAIXA) "
             "values (830, 1, 'R', '2026-03-10', 105)",
             "insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, FK_ENTIDADES, "
             "VALORPARCELA, VALORPARCELAPAGO, VALORJUROS, VALORBAIXA, BAIXATOTAL) "
             "values (831, 830, 811, 300, 100, 100, 5, 105, 'S')",
             "insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATABAIXA, VALORPAGOBAIXA) "
             "values (840, 1, 'R', '2026-03-12', 200)",
             "insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, FK_ENTIDADES, "
             "VALORPARCELA, VALORPARCELAPAGO, VALORJUROS, VALORBAIXA, BAIXATOTAL) "
             "values (841, 840, 821, 300, 200, 200, 0, 200, 'S')"});
    // No dates are set, so the period is whatever the filter's defaults give, and both March
    // settlements must fall within it.
    TFiltroRelatorio f;
    f.Lado = u"R"_s;
    f.Empresa = 1;
    f.GrupoEmpresas = 10;
    const QStringList l = Imprime(202, ParametrosRelBaixaPorVendedor(f));
    EXPECT_TRUE(Tem(l, u"Baixa Documento Vencimento Cliente % Com. Pago Valor Baixa"_s)) << Texto(l);
    EXPECT_TRUE(Tem(l, u"Vendedor: 1 JOAO"_s)) << Texto(l);
    // Pago is the principal and Valor Baixa includes the interest: 100,00 + 5,00 = 105,00. MARIA's
    // settlement has no interest, so her two subtotals are equal.
    EXPECT_TRUE(Tem(l, u"10/03/2026 T810/1 31/03/2026 ACME LTDA 5,00 100,00 105,00"_s)) << Texto(l);
    EXPECT_TRUE(Tem(l, u"Total do Vendedor: 100,00 105,00"_s)) << Texto(l);
    EXPECT_TRUE(Tem(l, u"Vendedor: 2 MARIA"_s)) << Texto(l);
    EXPECT_TRUE(Tem(l, u"Total do Vendedor: 200,00 200,00"_s)) << Texto(l);
    EXPECT_TRUE(Tem(l, u"Total Geral: 300,00 305,00"_s)) << Texto(l);
}

} // namespace
