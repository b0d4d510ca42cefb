/*
 * Produces the SQL shared by queries on títulos and their instalments: fragments that a caller
 * splices into its own select, and complete statements attached to a module's query.
 * AtualizaParcelas turns a column list, such as the one from ColunasParcela, into statements that
 * compute the open value inside the database. ApropriacoesDoTitulo creates three detail queries
 * and links each to the título's query. Aliases and column names enter the text unchanged, so they
 * must be valid identifiers.
 */
#include "server/LibSqlTitulos.h"

#include "platform/firebird/Query.h"
#include "server/CLibDataSetProvider.h"
#include "server/urDmAbstractLumetra.h"

using namespace Qt::StringLiterals;

QString ColunasCom(const QString& alias, const QStringList& colunas) {
    QStringList l;
    for (const QString& c : colunas)
        l << alias + u'.' + c;
    return l.join(u", "_s);
}

namespace {

// Gives ":PK, :VALOR" for {PK, VALOR}. An insert pairs columns and values by position, so this
// must receive the same list, in the same order, as the column part.
QString Marcadores(const QStringList& colunas) {
    QStringList l;
    for (const QString& c : colunas)
        l << u':' + c;
    return l.join(u", "_s);
}

QString Atribuicoes(const QStringList& colunas) {
    QStringList l;
    for (const QString& c : colunas)
        l << c + u" = :"_s + c;
    return l.join(u", "_s);
}

} // namespace

// The procedure takes the instalment's PK as its argument, so the join has nothing left to compare
// and uses 1 = 1. It is an inner join: an instalment for which the procedure returns no row drops
// out, while one whose status has no description stays. The instalment's table must come earlier
// in the FROM, and SA and SP must be free aliases.
QString JuncaoStatusAtual(const QString& aliasParcela) {
    return u"join PROC_STATUSATUALPARCTITULO(%1.PK) SA on 1 = 1\n"
           "left join STATUSPARCPAGARRECEBER SP on SP.PK = SA.FK_STATUS"_s.arg(aliasParcela);
}

// The subquery uses the alias HS, so aliasParcela must be a different name or the condition would
// compare the history with itself.
QString StatusAtualParcela(const QString& aliasParcela) {
    // The latest history row that has a status, by date with undated rows last, then the row
    // recorded last; open (1) without one. The history's index on the instalment serves it.
    return u"coalesce((select first 1 HS.FK_STATUSPARCPAGARRECEBER from HISTORICOPARCPAGARRECEBER HS\n"
           "    where HS.FK_PARCPAGARRECEBER = %1.PK and HS.FK_STATUSPARCPAGARRECEBER is not null\n"
           "    order by HS.DATA desc nulls last, HS.PK desc), 1)"_s.arg(aliasParcela);
}

void OcorrenciaFinalUnica(TCvDataSetProvider& provedor) {
    // which occurrence the other station wrote is not known here: the message without its list
    provedor.MensagensChaveUnica.insert(u"UQ_CV_OCORRENCIAFINALPARCELA"_s, u"Existem ocorrências de:"_s);
}

// Built on the first call and shared by reference; a caller that needs other columns works on a
// copy. FK_TITULOPAGARRECEBER is here for inserts, and AtualizaParcelas takes it out of the
// update.
const QStringList& ColunasParcela() {
    static const QStringList c = {u"PK"_s,
                                  u"FK_TITULOPAGARRECEBER"_s,
                                  u"FK_CONTACORRENTE"_s,
                                  u"FK_TIPOCOBRANCA"_s,
                                  u"FK_TIPOPAGAMENTORECEBIMENTO"_s,
                                  u"FK_BANCOS"_s,
                                  u"APROVADO"_s,
                                  u"DOCUMENTOPARCELA"_s,
                                  u"DATAVENCIMENTO"_s,
                                  u"VALORPARCELA"_s,
                                  u"NUMERODAPARCELA"_s,
                                  u"DATAPREVISAO"_s,
                                  u"VALORTOTAL"_s,
                                  u"PERCENTUALMULTA"_s,
                                  u"PERCENTUALJUROS"_s,
                                  u"DATAPRAZOMULTA"_s,
                                  u"PERCENTUALDESCONTO"_s,
                                  u"DATAPRAZODESCONTO"_s,
                                  u"NUMERODOCUMENTO"_s,
                                  u"CODIGOPAGAMENTO"_s,
                                  u"CODIGODEBARRAS"_s,
                                  u"IDENTIFICADORPAGAMENTO"_s,
                                  u"VALORABATIMENTO"_s,
                                  u"OBSERVACAO"_s};
    return c;
}

// An update's expressions read columns as they were before the change. When VALORTOTAL is among
// the written columns, the open value therefore takes the parameter :VALORTOTAL; reading the
// column would give the old total. When it is not written, the stored column is the right one.
void AtualizaParcelas(TrDmAbstractLumetra& m, TCvQuery* q, const QStringList& colunas, bool insereExclui,
                      const QString& condicao) {
    // Before its first settlement an instalment is open for its whole total; afterwards the
    // database keeps the open value from the settled parts.
    const QString emAberto =
        u"VALOREMABERTOPARCELA = iif(exists (select 1 from PARCELASPAGASBAIXA PB\n"
        "    where PB.FK_PARCELAPAGARRECEBER = PARCPAGARRECEBER.PK), VALOREMABERTOPARCELA, %1)"_s.arg(
            colunas.contains(u"VALORTOTAL"_s) ? u":VALORTOTAL"_s : u"VALORTOTAL"_s);
    QStringList alteradas = colunas;
    // An instalment stays in its título.
    alteradas.removeAll(u"FK_TITULOPAGARRECEBER"_s);
    QString modifica =
        u"update PARCPAGARRECEBER set %1,\n  %2\nwhere PK = :OLD_PK"_s.arg(Atribuicoes(alteradas), emAberto);
    // The condition follows an "and", which binds tighter than "or": one with a top-level "or"
    // must bring its own parentheses, or the update would reach rows other than :OLD_PK.
    if (!condicao.isEmpty()) modifica += u"\n  and "_s + condicao;
    QString insere, exclui;
    if (insereExclui) {
        // The open value starts as :VALORTOTAL even if colunas lacks that column, so a query that
        // inserts has to supply this parameter.
        insere = u"insert into PARCPAGARRECEBER (%1, VALOREMABERTOPARCELA) values (%2, :VALORTOTAL)"_s.arg(
            colunas.join(u", "_s), Marcadores(colunas));
        exclui = u"delete from PARCPAGARRECEBER where PK = :OLD_PK"_s;
    }
    // The open value is computed in SQL, so the refresh reads it back along with the written
    // columns.
    m.NovoUpdateSql(
        q, insere, modifica, exclui,
        u"select %1, VALOREMABERTOPARCELA from PARCPAGARRECEBER where PK = :PK"_s.arg(colunas.join(u", "_s)));
}

void ApropriacoesDoTitulo(TrDmAbstractLumetra& m, TCvTransaction* t, TCvQuery* mestre) {
    struct Lista {
        QString query, tabela, item, juncao, colunasItem;
    };
    const Lista listas[] = {
        {u"QApropriacaoCentroCusto"_s, u"APROPRIACAOCENTROCUSTO"_s, u"FK_CENTROCUSTO"_s,
         u"left join CENTROCUSTO I on I.PK = A.FK_CENTROCUSTO"_s,
         u"I.CODIGOCENTROCUSTO, I.DESCRICAO as DESCRICAOCENTROCUSTO"_s},
        {u"QApropriacaoAreas"_s, u"APROPRIACAOAREAS"_s, u"FK_AREAS"_s,
         u"left join AREAS I on I.PK = A.FK_AREAS"_s,
         u"I.CODIGO as CODIGOAREAS, I.DESCRICAO as DESCRICAOAREAS"_s},
        {u"QApropriacaoClassFinanceira"_s, u"APROPRIACAOCLASSFINANCEIRA"_s, u"FK_CLASSFINANCEIRA"_s,
         u"left join CLASSFINANCEIRA I on I.PK = A.FK_CLASSFINANCEIRA"_s,
         u"I.CODIGOCLASSIFICACAO, I.DESCRICAO as DESCRICAOCLASSIFICACAO"_s},
    };
    for (const Lista& l : listas) {
        // The título's own apportionment; the rows that apportion its settlements belong to them.
        TCvQuery* q = m.NovaQuery(
            l.query, t,
            u"select A.PK, A.FK_PARCELASPAGASBAIXA, A.FK_MOVTOCONTACORRENTE, A.FK_TITULOPAGARRECEBER,\n"
            "  A.FK_EMPRESAS, A.%1, A.VALOR, A.DATA, A.DEBITOCREDITO, A.DESCRICAOHISTORICO, A.PERCENTUAL,\n"
            "  %2\n"
            "from %3 A\n"
            "%4\n"
            "where A.FK_TITULOPAGARRECEBER = :PK and A.FK_PARCELASPAGASBAIXA is null\n"
            "  and A.FK_MOVTOCONTACORRENTE is null\n"
            "order by A.PK"_s.arg(l.item, l.colunasItem, l.tabela, l.juncao));
        // FK_PARCELASPAGASBAIXA and FK_MOVTOCONTACORRENTE are selected but not among the columns
        // to write. A row added here thus carries no settlement or movement link from the client,
        // matching the select's two "is null" tests.
        m.AtualizaTabela(q, l.tabela,
                       {u"PK"_s, u"FK_TITULOPAGARRECEBER"_s, u"FK_EMPRESAS"_s, l.item, u"VALOR"_s, u"DATA"_s,
                        u"DEBITOCREDITO"_s, u"DESCRICAOHISTORICO"_s, u"PERCENTUAL"_s});
        m.LigaDetalhe(q, mestre, u"FK_TITULOPAGARRECEBER"_s);
    }
}
