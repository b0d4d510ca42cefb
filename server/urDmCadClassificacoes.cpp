/*
 * Builds the server modules that keep and consult areas, cost centres and financial classes, with
 * their yearly forecasts, their apportionment tables and the appropriations of amounts to them.
 * Each constructor goes in the same order: module name, transactions, queries on those
 * transactions, then providers on the queries, since each step takes the object made before it.
 * The SQL is assembled by the helpers at the top, which insert table, column and parameter names
 * as text and leave values as named parameters. Registers also pass their table and its own
 * columns to AtualizaTabela, while consultations do not. The providers of the appropriation
 * registers get a row check as well, which keeps them to manual entries.
 */
#include "server/urDmCadClassificacoes.h"

#include "platform/core/Exceptions.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibCadastrosComum.h"
#include "server/urDmCadastrosEntidades.h"

using namespace Qt::StringLiterals;
using cadastros::EscopoEmpresaGrupo;

namespace {

// The budget forecasts (and the registers whose forms edit them) keep what the user typed when
// their transaction must end untold.
constexpr auto kRetem = TTransactionAction::TACommitRetaining;

// The columns as a select list on `alias`.
QString Selecao(const QStringList& colunas, const QString& alias) {
    // Prefixes each name and joins with commas, so PK and ANO on P give "P.PK, P.ANO". The prefix
    // matters where joined tables also have a PK or a DESCRICAO, which would be ambiguous without
    // it.
    QStringList sel;
    for (const QString& c : colunas)
        sel << alias + u"."_s + c;
    return sel.join(u", "_s);
}

// A register navigated by `ordem` within the company or its group.
TCvQuery* Registro(TrDmAbstractLumetra& m, TCvTransaction* tr, const QString& nome, const QString& tabela,
                   const QString& ordem, const QStringList& colunas) {
    // The scope is applied twice: on X inside the navigation condition and on R for the row
    // itself. The navigation text is appended after arg has run, so nothing in it is taken for a
    // placeholder.
    auto* q = m.NovaQuery(nome, tr,
                          u"select %1\nfrom %2 R\nwhere "_s.arg(Selecao(colunas, u"R"_s), tabela) +
                              CondicaoTipoSelect(u"R"_s, tabela, ordem, EscopoEmpresaGrupo(u"X"_s)) +
                              u"\n  and "_s + EscopoEmpresaGrupo(u"R"_s));
    // The list that built the select is reused here, so a column added to the caller's list is
    // both read and declared for writing.
    m.AtualizaTabela(q, tabela, colunas);
    return q;
}

// Every month of one year of a forecast of the company; `itens` are the item's key columns.
TCvQuery* Previsao(TrDmAbstractLumetra& m, TCvTransaction* tr, const QString& nome, const QString& tabela,
                   const QStringList& itens) {
    // With the items FK_CENTROCUSTO and FK_CLASSFINANCEIRA the columns become PK, FK_EMPRESAS,
    // FK_CENTROCUSTO, FK_CLASSFINANCEIRA, ANO, MES, VALORPREVISTO.
    QStringList colunas = {u"PK"_s, u"FK_EMPRESAS"_s};
    colunas << itens << u"ANO"_s << u"MES"_s << u"VALORPREVISTO"_s;
    QString onde = u"P.FK_EMPRESAS = :FK_Empresas"_s;
    // Both %1 marks take the same name, so the parameter is called exactly like its column:
    // FK_AREAS gives "and P.FK_AREAS = :FK_AREAS". Each item adds one condition, and a parameter
    // left null matches no row.
    for (const QString& i : itens)
        onde += u" and P.%1 = :%1"_s.arg(i);
    auto* q = m.NovaQuery(nome, tr,
                          u"select %1\nfrom %2 P\nwhere %3 and P.ANO = :Ano\norder by P.MES"_s.arg(
                              Selecao(colunas, u"P"_s), tabela, onde));
    m.AtualizaTabela(q, tabela, colunas);
    return q;
}

// The analytic rows of one kind of appropriation (the procedure's two "S" arguments: include
// bank movements, include manual appropriations).
QString Analitico(const QString& procedimento, const QString& pkItem, const QString& pkApropriacao) {
    // Despite their names, pkItem and pkApropriacao hold no keys: the first is the name of the
    // parameter that takes the item's key, the second the name of the procedure's output column
    // with the appropriation's key. For areas they are iPkAreas and IPKAPROPRIACAOAREAS.
    return u"select NVALOR, DDATA, SDEBITOCREDITO, SNOMEENTIDADE, SDESCRICAOHISTORICO, "
           u"IPKTITULOPAGARRECEBER,\n"
           "  IPKBAIXAPAGARRECEBER, IPKMOVTOCONTACORRENTE, %3\n"
           "from %1(:iFk_Empresas, :iFk_GrupoEmpresas, :sTipoData, :dInicial, :dFinal, :%2,\n"
           "  :sIncluiInativos, 'S', 'S', :iFk_Entidade, :iFk_Historico, :iFk_TipoDocumento,\n"
           "  :sApenasTpDocNaoDefinido)"_s.arg(procedimento, pkItem, pkApropriacao);
}

// The list of a consultation: the items of the company or its group, one when its key is given,
// the inactive ones only when asked.
QString Consulta(const QString& colunas, const QString& tabela, const QString& juncao, const QString& pk,
                 const QString& ordem) {
    return u"select %1\nfrom %2 I%3\n"
           "where (I.FK_EMPRESAS = :Fk_Empresas or I.FK_GRUPOEMPRESAS = :Fk_GrupoEmpresas)\n"
           "  and (:%4 = 0 or I.PK = :%4)\n"
           "  and (:sIncluiInativos = 'S' or I.ATIVO = 'S')\n"
           "order by I.%5"_s.arg(colunas, tabela, juncao, pk, ordem);
}

// An appropriation register of one kind: navigation by date within the company.
TCvQuery* Apropriacao(TrDmAbstractLumetra& m, TCvTransaction* tr, const QString& nome, const QString& tabela,
                      const QString& item, const QString& tabelaItem, const QString& descricao) {
    // Only the appropriation's own columns belong here, because this list also goes to
    // AtualizaTabela. `item` is the one column whose name changes with the kind of appropriation.
    const QStringList colunas = {u"PK"_s,
                                 u"FK_PARCELASPAGASBAIXA"_s,
                                 u"FK_MOVTOCONTACORRENTE"_s,
                                 u"FK_TITULOPAGARRECEBER"_s,
                                 u"FK_EMPRESAS"_s,
                                 item,
                                 u"VALOR"_s,
                                 u"DATA"_s,
                                 u"DEBITOCREDITO"_s,
                                 u"DESCRICAOHISTORICO"_s,
                                 u"PERCENTUAL"_s};
    // Left joins keep a manual row, which has no settlement line and no título, in the result with
    // nulls in the joined columns. The settlement is reached in two steps, from its paid line PB
    // to its header B; the título is joined directly. That is why PAGARRECEBER comes back twice,
    // under two aliases. Unlike the other registers, the scope is the company alone, without the
    // group.
    auto* q =
        m.NovaQuery(nome, tr,
                    u"select %1,\n"
                    "  I.DESCRICAO as %4, PB.FK_BAIXAPAGARRECEBER, B.PAGARRECEBER as PagarReceberBaixa,\n"
                    "  T.PAGARRECEBER as PagarReceberTitulo\n"
                    "from %2 A\n"
                    "left join %3 I on I.PK = A.%5\n"
                    "left join PARCELASPAGASBAIXA PB on PB.PK = A.FK_PARCELASPAGASBAIXA\n"
                    "left join BAIXAPAGARRECEBER B on B.PK = PB.FK_BAIXAPAGARRECEBER\n"
                    "left join TITULOPAGARRECEBER T on T.PK = A.FK_TITULOPAGARRECEBER\n"
                    "where "_s.arg(Selecao(colunas, u"A"_s), tabela, tabelaItem, descricao, item) +
                        CondicaoTipoSelect(u"A"_s, tabela, u"DATA"_s, u"X.FK_EMPRESAS = :FK_EMPRESAS"_s) +
                        u"\n  and A.FK_EMPRESAS = :FK_EMPRESAS"_s);
    // The item's description and the settlement and título columns are left out of the list, as
    // they belong to other tables.
    m.AtualizaTabela(q, tabela, colunas);
    return q;
}

// Manual appropriations only: a row that a settlement line, a título or a bank movement wrote
// belongs to that origin, whose own form keeps it (those forms write through their own
// providers). The stored row decides, not what the client says it read.
void SoAvulsos(TCvDataSetProvider& p, const QString& tabela) {
    // The table name is captured by copy because the handler runs after this function has
    // returned, when the callers' temporary strings are gone. Tipo 2 gets only the check of the
    // new keys, Tipo 3 only that of the stored row, and Tipo 1 both, so a change can neither take
    // a row from its origin nor give it one.
    p.ValidaLinha = [tabela](const TLinhaAplicada& l) {
        // A row written here stays manual: it may not be tied to an origin, whose apportionment
        // would then no longer add up to its amount.
        if (l.Tipo == 1 || l.Tipo == 2)
            for (const char16_t* origem :
                 {u"FK_PARCELASPAGASBAIXA", u"FK_TITULOPAGARRECEBER", u"FK_MOVTOCONTACORRENTE"}) {
                // A null key or a 0 means no origin and passes; a key such as 15 is refused. A
                // result without a value is refused too, so a key that cannot be determined does
                // not count as absent.
                const std::optional<TChaveLida> k = l.ChaveDepois(QStringView(origem));
                if (!k || (!k->Nula && k->Valor != 0)) throw Exception(u"Este Lançamento não é Avulso."_s);
            }
        if (l.Tipo != 1 && l.Tipo != 3) return;
        const std::optional<qint64> pk = l.ChaveOriginal(u"PK");
        if (!pk || !l.Query->Database()) return;
        // The check reads in the transaction of the row's own query, so it sees what that
        // transaction has already written and not yet committed.
        TCvTransaction* t = l.Query->Transaction();
        // The suspension has to outlast s, which opens and closes on this same transaction. Being
        // declared before s, semFim is destroyed after it, also when the exception leaves the
        // lambda.
        const TSuspendeAutoStop semFim(t);
        TCvQuery s;
        s.SetDatabase(l.Query->Database());
        s.SetTransaction(t);
        // coalesce makes null and 0 the same here, matching the check of the new keys above. The
        // table name can only go in as text, since SQL takes no parameter in its place; the key
        // goes in as a parameter.
        s.SetSQL(u"select coalesce(FK_PARCELASPAGASBAIXA, 0), coalesce(FK_TITULOPAGARRECEBER, 0),\n"
                 "  coalesce(FK_MOVTOCONTACORRENTE, 0)\nfrom %1 where PK = :PK"_s.arg(tabela));
        s.ParamByName(u"PK").SetAsLargeInt(*pk);
        s.Open();
        // All three keys must be 0: 0, 0, 0 is manual, while 0, 42, 0 belongs to título 42 and is
        // refused. A row that is no longer there has no origin to protect and passes. The result
        // is kept in a variable so that the query is closed before the exception is thrown.
        const bool avulso = s.Eof() || (s.Fields(0).AsInteger() == 0 && s.Fields(1).AsInteger() == 0 &&
                                        s.Fields(2).AsInteger() == 0);
        s.Close();
        if (!avulso) throw Exception(u"Este Lançamento não é Avulso."_s);
    };
}

// The names that describe one kind of appropriation to the SQL builder below. The same value can
// stand for the kind that is missing or for a kind that filters.
struct TDimensao {
    QString Tabela;    // its appropriations
    QString Coluna;    // the item's key in them
    QString Parametro; // the filter on an item of it
};

// Parametro is written without the colon, which the SQL text adds. It is used only when the kind
// acts as a filter, so each list has the parameters of the two other kinds and not that of its
// own.
const TDimensao kClassFinanceira{u"APROPRIACAOCLASSFINANCEIRA"_s, u"FK_CLASSFINANCEIRA"_s,
                                 u"iPkClassFinanceira"_s};
const TDimensao kCentroCusto{u"APROPRIACAOCENTROCUSTO"_s, u"FK_CENTROCUSTO"_s, u"iPkCentroCusto"_s};
const TDimensao kAreas{u"APROPRIACAOAREAS"_s, u"FK_AREAS"_s, u"iPkAreas"_s};

// The títulos and the bank movements of no settlement of the company, issued in the period, that
// have no appropriation of the kind `falta` and, for each of the two other kinds whose key is
// not 0, an appropriation to that item.
QString LctosSemApropriacao(const TDimensao& falta, const TDimensao& outra1, const TDimensao& outra2) {
    // Writes the conditions for one branch of the union: `a` is the alias of the document and
    // `coluna` the appropriation column that points to it. Do not confuse `coluna` with the Coluna
    // of a kind, which points to the classified item.
    const auto condicoes = [&](const QString& a, const QString& coluna) {
        QString s =
            u"  and not exists (select 1 from %1 X where X.%2 = %3.PK)\n"_s.arg(falta.Tabela, coluna, a);
        // For cost centre as a filter on títulos this gives "(:iPkCentroCusto = 0 or exists
        // (select 1 from APROPRIACAOCENTROCUSTO X where X.FK_TITULOPAGARRECEBER = T.PK and
        // X.FK_CENTROCUSTO = :iPkCentroCusto))". The two filters are joined by "and", so with both
        // keys given a document needs both appropriations.
        for (const TDimensao* d : {&outra1, &outra2})
            s += u"  and (:%1 = 0 or exists (select 1 from %2 X where X.%3 = %4.PK and X.%5 = :%1))\n"_s.arg(
                d->Parametro, d->Tabela, coluna, a, d->Coluna);
        return s;
    };
    // Exactly one of the two keys is filled in each row, and that tells the reader the origin:
    // título 42 comes as 42, 0 and bank movement 42 as 0, 42. The branches match by position, so a
    // column added to one needs a counterpart in the other, as the blank that stands in for
    // PAGARRECEBER shows. Column names come from the first branch. There is no order by, so the
    // order of the rows is not defined.
    return u"select T.PK as FK_TituloPagarReceber, 0 as Fk_MovtoContaCorrente, T.DATAEMISSAO,\n"
           "  T.DESCRICAOHISTORICO, T.VALORTOTAL, T.PAGARRECEBER\n"
           "from TITULOPAGARRECEBER T\n"
           "where T.FK_EMPRESAS = :iFK_Empresas\n  and "_s +
           cadastros::LimiteData(u"T.DATAEMISSAO"_s, u">="_s, u"dEmissaoInicial"_s) + u"\n  and "_s +
           cadastros::LimiteData(u"T.DATAEMISSAO"_s, u"<="_s, u"dEmissaoFinal"_s) + u"\n"_s +
           condicoes(u"T"_s, u"FK_TITULOPAGARRECEBER"_s) +
           u"union all\n"
           "select 0, M.PK, M.DATAEMISSAO, M.DESCRICAOHISTORICO, M.VALOR, ' '\n"
           "from MOVTOCONTACORRENTE M\n"
           "where M.FK_EMPRESAS = :iFK_Empresas and M.FK_BAIXAPAGARRECEBER is null\n  and "_s +
           cadastros::LimiteData(u"M.DATAEMISSAO"_s, u">="_s, u"dEmissaoInicial"_s) + u"\n  and "_s +
           cadastros::LimiteData(u"M.DATAEMISSAO"_s, u"<="_s, u"dEmissaoFinal"_s) + u"\n"_s +
           condicoes(u"M"_s, u"FK_MOVTOCONTACORRENTE"_s);
}

} // namespace

// A plain register with one query and one provider, scoped and navigated by CODIGO through
// Registro.
TrDMCadNivelAreas::TrDMCadNivelAreas() {
    Name = u"DmCadNivelAreas"_s;
    trNivelAreas = NovaTransacao(u"trNivelAreas"_s, false);
    QNivelArea = Registro(*this, trNivelAreas, u"QNivelArea"_s, u"NIVELAREAS"_s, u"CODIGO"_s,
                          {u"PK"_s, u"FK_GRUPOEMPRESAS"_s, u"FK_EMPRESAS"_s, u"CODIGO"_s, u"DESCRICAO"_s});
    NovoProvider(u"dspCadNivelArea"_s, QNivelArea);
}

// The areas and their forecast have separate transactions, so ending one neither commits nor
// discards pending work in the other.
TrDMCadAreasEmpresa::TrDMCadAreasEmpresa() {
    Name = u"dmCadAreasEmpresa"_s;
    trAreasEmpresa = NovaTransacao(u"trAreasEmpresa"_s, true, kRetem);
    TrPrevisaoAreas = NovaTransacao(u"TrPrevisaoAreas"_s, true, kRetem);
    // The whole tree of areas at once (FK_AREASEMPRESA is the parent area).
    const QStringList colunas = {u"PK"_s,          u"FK_NIVELAREAS"_s,   u"FK_GRUPOEMPRESAS"_s,
                                 u"FK_EMPRESAS"_s, u"FK_AREASEMPRESA"_s, u"CODIGO"_s,
                                 u"DESCRICAO"_s,   u"ATIVO"_s,           u"DESCRITIVO"_s,
                                 u"RESPONSAVEL"_s};
    // Written out instead of using Registro, because that helper adds a navigation condition and
    // this query must return all areas in scope, inactive ones included. The parentheses around
    // the "or" keep the scope whole if another condition is added after it.
    QAreasEmpresa =
        NovaQuery(u"QAreasEmpresa"_s, trAreasEmpresa,
                  u"select %1,\n"
                  "  N.CODIGO as CODIGONIVELAREAS, N.DESCRICAO as DESCRICAONIVELAREAS\n"
                  "from AREAS A\n"
                  "left join NIVELAREAS N on N.PK = A.FK_NIVELAREAS\n"
                  "where (A.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS or A.FK_EMPRESAS = :FK_EMPRESAS)"_s.arg(
                      Selecao(colunas, u"A"_s)));
    // The level's code and description come from NIVELAREAS and are therefore not in the list of
    // columns to write.
    AtualizaTabela(QAreasEmpresa, u"AREAS"_s, colunas);
    NovoProvider(u"dspCadAreasEmpresa"_s, QAreasEmpresa);
    QPrevisaoAreas =
        Previsao(*this, TrPrevisaoAreas, u"QPrevisaoAreas"_s, u"PREVISAOAREAS"_s, {u"FK_AREAS"_s});
    NovoProvider(u"dspPrevisaoAreas"_s, QPrevisaoAreas);
}

// Three transactions keep the register, the forecast per cost centre and the forecast per cost
// centre and financial class independent of one another.
TrDMCadCentroCustos::TrDMCadCentroCustos() {
    Name = u"DmCadCentroCustos"_s;
    trCentroCustos = NovaTransacao(u"trCentroCustos"_s, true, kRetem);
    TrPrevisaoCentroCusto = NovaTransacao(u"TrPrevisaoCentroCusto"_s, true, kRetem);
    TrPrevisaoClassFinanceiraXCC = NovaTransacao(u"TrPrevisaoClassFinanceiraXCC"_s, true, kRetem);
    QCentroCustos =
        Registro(*this, trCentroCustos, u"QCentroCustos"_s, u"CENTROCUSTO"_s, u"CODIGOCENTROCUSTO"_s,
                 {u"PK"_s, u"CODIGOCENTROCUSTO"_s, u"FK_GRUPOEMPRESAS"_s, u"FK_EMPRESAS"_s, u"DESCRICAO"_s,
                  u"ATIVO"_s, u"LOCALIZACAO"_s, u"FK_ENTIDADES"_s, u"CODIGOCONTABIL"_s});
    NovoProvider(u"dspCadCentroCustos"_s, QCentroCustos);
    QPrevisaoCentroCusto = Previsao(*this, TrPrevisaoCentroCusto, u"QPrevisaoCentroCusto"_s,
                                    u"PREVISAOCENTROCUSTO"_s, {u"FK_CENTROCUSTO"_s});
    NovoProvider(u"dspPrevisaoCentroCusto"_s, QPrevisaoCentroCusto);
    // This forecast is keyed by two items, so the reader must set both FK_CENTROCUSTO and
    // FK_CLASSFINANCEIRA, besides the company and the year, to get its months.
    QPrevisaoClassFinanceiraXCC =
        Previsao(*this, TrPrevisaoClassFinanceiraXCC, u"QPrevisaoClassFinanceiraXCC"_s,
                 u"PREVISAOCLASSFINANCEIRAXCC"_s, {u"FK_CENTROCUSTO"_s, u"FK_CLASSFINANCEIRA"_s});
    NovoProvider(u"dspPrevisaoClassFinanceiraXCC"_s, QPrevisaoClassFinanceiraXCC);
}

TrDMCadClassifFinanceira::TrDMCadClassifFinanceira() {
    Name = u"DmCadClassifFinanceira"_s;
    trClassifFinanceira = NovaTransacao(u"trClassifFinanceira"_s);
    TrPrevisaoClassFinanceira = NovaTransacao(u"TrPrevisaoClassFinanceira"_s, true, kRetem);
    // TITULOGRUPO is kept by the database from the code; the register never writes it.
    const QStringList colunas = {
        u"PK"_s,        u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s, u"CODIGOCLASSIFICACAO"_s,
        u"DESCRICAO"_s, u"ATIVO"_s,       u"RECEITADESPESA"_s,   u"CUSTOINDIRETOPRODUCAO"_s};
    // PK 0 returns all classes in scope, any other value only that class and only if it is in
    // scope. There is no filter on ATIVO, so inactive classes appear too, unlike in the
    // consultation's default list.
    QClassifFinanceira =
        NovaQuery(u"QClassifFinanceira"_s, trClassifFinanceira,
                  u"select %1\nfrom CLASSFINANCEIRA C\n"
                  "where (:PK = 0 or C.PK = :PK)\n"
                  "  and (C.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS or C.FK_EMPRESAS = :FK_EMPRESAS)"_s.arg(
                      Selecao(colunas, u"C"_s)));
    AtualizaTabela(QClassifFinanceira, u"CLASSFINANCEIRA"_s, colunas);
    NovoProvider(u"dspCadClassifFinanceira"_s, QClassifFinanceira);
    // Runs in the register's own transaction, so the procedure also sees classes written there and
    // not yet committed. It is only read and has no table to update.
    QProxCodClassFinanceira =
        NovaQuery(u"QProxCodClassFinanceira"_s, trClassifFinanceira,
                  u"select P.CRESULT\n"
                  "from PROC_PROXCODIGOCLASSFINAN(:FK_Empresas, :FK_GrupoEmpresas, :cCodigoNivel) P"_s);
    NovoProvider(u"dspProxCodClassFinanceiro"_s, QProxCodClassFinanceira);
    QPrevisaoClassFinanceira = Previsao(*this, TrPrevisaoClassFinanceira, u"QPrevisaoClassFinanceira"_s,
                                        u"PREVISAOCLASSFINANCEIRA"_s, {u"FK_CLASSFINANCEIRA"_s});
    NovoProvider(u"dspPrevisaoClassFinanceira"_s, QPrevisaoClassFinanceira);
}

TrDMCadRateioAreas::TrDMCadRateioAreas() {
    Name = u"DmCadRateioAreas"_s;
    trRateioAreas = NovaTransacao(u"trRateioAreas"_s);
    // The header of the apportionment table. It shares one transaction with its percentage lines,
    // so both are committed or undone together.
    QRateioAreas = Registro(*this, trRateioAreas, u"QRateioAreas"_s, u"RATEIOAREASEMPRESA"_s, u"CODIGO"_s,
                            {u"PK"_s, u"FK_GRUPOEMPRESAS"_s, u"FK_EMPRESAS"_s, u"CODIGO"_s, u"DESCRICAO"_s});
    // In these lines FK_AREASEMPRESA is the area that receives the percentage, not a parent area
    // as in the AREAS table.
    const QStringList linhas = {u"PK"_s, u"FK_RATEIOAREASEMPRESA"_s, u"FK_AREASEMPRESA"_s,
                                u"PERCENTUALRATEIO"_s};
    QPercRateioAreas = NovaQuery(u"QPercRateioAreas"_s, trRateioAreas,
                                 u"select %1, A.CODIGO as CODIGOAREAS, A.DESCRICAO as DESCRICAOAREAS\n"
                                 "from PERCRATEIOAREASEMPRESA P\n"
                                 "left join AREAS A on A.PK = P.FK_AREASEMPRESA\n"
                                 "where P.FK_RATEIOAREASEMPRESA = :PK"_s.arg(Selecao(linhas, u"P"_s)));
    AtualizaTabela(QPercRateioAreas, u"PERCRATEIOAREASEMPRESA"_s, linhas);
    // The lines get no provider of their own: they are tied to the header by this link, and the
    // header's provider is the one created. The :PK in their query has the name of the header's
    // key column.
    LigaDetalhe(QPercRateioAreas, QRateioAreas, u"FK_RATEIOAREASEMPRESA"_s);
    NovoProvider(u"dspCadRateioAreas"_s, QRateioAreas);
}

// Built like the apportionment of areas, with header and lines in one transaction and a provider
// for the header only. The percentage column is named PERCENTUAL here, not PERCENTUALRATEIO.
TrDMCadRateioCentroCustos::TrDMCadRateioCentroCustos() {
    Name = u"DmCadRateioCentroCustos"_s;
    trRateioCentroCustos = NovaTransacao(u"trRateioCentroCustos"_s);
    QRateioCentroCustos =
        Registro(*this, trRateioCentroCustos, u"QRateioCentroCustos"_s, u"RATEIOCENTROCUSTO"_s, u"CODIGO"_s,
                 {u"PK"_s, u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s, u"CODIGO"_s, u"DESCRICAO"_s});
    const QStringList linhas = {u"PK"_s, u"FK_RATEIOCENTROCUSTO"_s, u"FK_CENTROCUSTO"_s, u"PERCENTUAL"_s};
    QPercRateioCentroCustos =
        NovaQuery(u"QPercRateioCentroCustos"_s, trRateioCentroCustos,
                  u"select %1, C.CODIGOCENTROCUSTO, C.DESCRICAO as DESCRICAOCENTROCUSTO\n"
                  "from PERCENTUALRATEIOCENTROCUSTO P\n"
                  "left join CENTROCUSTO C on C.PK = P.FK_CENTROCUSTO\n"
                  "where P.FK_RATEIOCENTROCUSTO = :PK"_s.arg(Selecao(linhas, u"P"_s)));
    AtualizaTabela(QPercRateioCentroCustos, u"PERCENTUALRATEIOCENTROCUSTO"_s, linhas);
    LigaDetalhe(QPercRateioCentroCustos, QRateioCentroCustos, u"FK_RATEIOCENTROCUSTO"_s);
    NovoProvider(u"dspCadRateioCentroCustos"_s, QRateioCentroCustos);
}

// The list and the analytic rows name the item's key differently: iPk_Areas in the first, iPkAreas
// in the second. A caller that fills both must use each name as it stands.
TRDmConAreas::TRDmConAreas() {
    Name = u"DMConAreas"_s;
    trConAreas = NovaTransacao(u"trConAreas"_s);
    QConAreas = NovaQuery(
        u"QConAreas"_s, trConAreas,
        Consulta(u"I.PK, I.CODIGO, I.DESCRICAO, I.ATIVO, N.DESCRICAO as NivelArea, I.FK_AREASEMPRESA"_s,
                 u"AREAS"_s, u"\nleft join NIVELAREAS N on N.PK = I.FK_NIVELAREAS"_s, u"iPk_Areas"_s,
                 u"CODIGO"_s));
    NovoProvider(u"dspConAreas"_s, QConAreas);
    QConAreasAnalitico =
        NovaQuery(u"QConAreasAnalitico"_s, trConAreas,
                  Analitico(u"PROC_AREASANALITICO"_s, u"iPkAreas"_s, u"IPKAPROPRIACAOAREAS"_s));
    NovoProvider(u"dspConAreasAnalitico"_s, QConAreasAnalitico);
}

// As with areas, the key parameters differ: iPk_CentroCusto for the list, iPkCentroCustos for the
// analytic rows. No join is passed, so the list reads CENTROCUSTO alone.
TRDmConCentroCustos::TRDmConCentroCustos() {
    Name = u"DmConCentroCustos"_s;
    trConCentroCustos = NovaTransacao(u"trConCentroCustos"_s);
    QConCentroCustos =
        NovaQuery(u"QConCentroCustos"_s, trConCentroCustos,
                  Consulta(u"I.PK, I.CODIGOCENTROCUSTO, I.DESCRICAO, I.ATIVO"_s, u"CENTROCUSTO"_s, {},
                           u"iPk_CentroCusto"_s, u"CODIGOCENTROCUSTO"_s));
    NovoProvider(u"dspConCentroCustos"_s, QConCentroCustos);
    QConCentroCustosAnalitico = NovaQuery(
        u"QConCentroCustosAnalitico"_s, trConCentroCustos,
        Analitico(u"PROC_CENTROCUSTOANALITICO"_s, u"iPkCentroCustos"_s, u"IPKAPROPRIACAOCENTROCUSTO"_s));
    NovoProvider(u"dspConCentroCustosAnalitico"_s, QConCentroCustosAnalitico);
}

// TITULOGRUPO, which the register does not write, is read here for display. The key parameters are
// iPk_ClassFinanceira for the list and iPkClassFinan for the analytic rows.
TRDmConClassifFinanceira::TRDmConClassifFinanceira() {
    Name = u"DmConClassifFinanceira"_s;
    trConClassifFinanceira = NovaTransacao(u"trConClassifFinanceira"_s);
    QConClassifFinanceira = NovaQuery(
        u"QConClassifFinanceira"_s, trConClassifFinanceira,
        Consulta(u"I.PK, I.CODIGOCLASSIFICACAO, I.DESCRICAO, I.ATIVO, I.TITULOGRUPO, I.RECEITADESPESA"_s,
                 u"CLASSFINANCEIRA"_s, {}, u"iPk_ClassFinanceira"_s, u"CODIGOCLASSIFICACAO"_s));
    NovoProvider(u"dspConClassifFinanceira"_s, QConClassifFinanceira);
    QConClassifFinanceiraAnalitica = NovaQuery(
        u"QConClassifFinanceiraAnalitica"_s, trConClassifFinanceira,
        Analitico(u"PROC_CLASSFINANANALITICA"_s, u"iPkClassFinan"_s, u"IPKAPROPRIACAOCLASSFINAN"_s));
    NovoProvider(u"dspConClassifFinanceiraAnalitica"_s, QConClassifFinanceiraAnalitica);
}

// The three registers and the three lists of unclassified documents share one transaction, so an
// appropriation written but not yet committed already takes its document out of the matching list
// when that list is read again.
TRDMCadApropriacoes::TRDMCadApropriacoes() {
    Name = u"DMCadApropriacoes"_s;
    TrApropriacoes = NovaTransacao(u"TrApropriacoes"_s);
    QApropAreas = Apropriacao(*this, TrApropriacoes, u"QApropAreas"_s, u"APROPRIACAOAREAS"_s, u"FK_AREAS"_s,
                              u"AREAS"_s, u"DescricaoAreas"_s);
    // The table given to SoAvulsos must be the one the query writes, because the check looks up
    // the row's PK in it; with another table it would judge an unrelated row.
    SoAvulsos(NovoProvider(u"dspApropAreas"_s, QApropAreas), u"APROPRIACAOAREAS"_s);
    QApropCentroCusto =
        Apropriacao(*this, TrApropriacoes, u"QApropCentroCusto"_s, u"APROPRIACAOCENTROCUSTO"_s,
                    u"FK_CENTROCUSTO"_s, u"CENTROCUSTO"_s, u"DescricaoCentroCusto"_s);
    SoAvulsos(NovoProvider(u"dspApropCentroCusto"_s, QApropCentroCusto), u"APROPRIACAOCENTROCUSTO"_s);
    QApropClassFinanceira =
        Apropriacao(*this, TrApropriacoes, u"QApropClassFinanceira"_s, u"APROPRIACAOCLASSFINANCEIRA"_s,
                    u"FK_CLASSFINANCEIRA"_s, u"CLASSFINANCEIRA"_s, u"DescricaoClassFinanceira"_s);
    SoAvulsos(NovoProvider(u"dspApropClassFinanceira"_s, QApropClassFinanceira), u"APROPRIACAOCLASSFINANCEIRA"_s);

    // The first argument is the kind that must be missing. The other two are filters joined by
    // "and", so swapping them does not change which documents are found.
    QLctosSemApropClassFinan = NovaQuery(u"QLctosSemApropClassFinan"_s, TrApropriacoes,
                                         LctosSemApropriacao(kClassFinanceira, kCentroCusto, kAreas));
    NovoProvider(u"dspLctosSemApropClassFinan"_s, QLctosSemApropClassFinan);
    QLctosSemApropCentroCusto = NovaQuery(u"QLctosSemApropCentroCusto"_s, TrApropriacoes,
                                          LctosSemApropriacao(kCentroCusto, kClassFinanceira, kAreas));
    NovoProvider(u"dspLctosSemApropCentroCusto"_s, QLctosSemApropCentroCusto);
    QLctosSemApropAreas = NovaQuery(u"QLctosSemApropAreas"_s, TrApropriacoes,
                                    LctosSemApropriacao(kAreas, kClassFinanceira, kCentroCusto));
    NovoProvider(u"dspLctosSemApropAreas"_s, QLctosSemApropAreas);
}
