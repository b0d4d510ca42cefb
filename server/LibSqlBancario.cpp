/*
 * Composes the insert, update, delete and refresh statements of a table from plain column lists
 * and attaches them to a query of a data module. Names are pasted into the SQL text as given,
 * while row values travel as parameters named after their columns. ApropriacoesDoMovimento uses
 * the same pattern to create three detail queries and hang them under a movement's query.
 */
#include "server/LibSqlBancario.h"

#include "platform/firebird/Query.h"
#include "server/LibSqlTitulos.h"
#include "server/urDmAbstractLumetra.h"

using namespace Qt::StringLiterals;

namespace bancario {

// With insere {PK, VALOR} and altera {VALOR}, table T gets "insert into T (PK, VALOR) values (:PK,
// :VALOR)" and "update T set VALOR = :VALOR where PK = :OLD_PK". When insere is empty, le has to
// name the columns, or the refresh would select nothing and be invalid SQL.
void Atualiza(TrDmAbstractLumetra& m, TCvQuery* q, const QString& tabela, const QStringList& insere,
              const QStringList& altera, const QString& exclui, const QStringList& le) {
    QStringList marcas, atribuicoes;
    for (const QString& c : insere)
        marcas.append(QLatin1Char(':') + c);
    for (const QString& c : altera)
        atribuicoes.append(c + u" = :"_s + c);
    m.NovoUpdateSql(
        q,
        insere.isEmpty() ? QString()
                         : u"insert into %1 (%2) values (%3)"_s.arg(tabela, insere.join(u", "_s), marcas.join(u", "_s)),
        altera.isEmpty() ? QString()
                         : u"update %1 set %2 where PK = :OLD_PK"_s.arg(tabela, atribuicoes.join(u", "_s)),
        exclui.isEmpty() ? u"delete from %1 where PK = :OLD_PK"_s.arg(tabela) : exclui,
        u"select %2 from %1 where PK = :PK"_s.arg(tabela, (le.isEmpty() ? insere : le).join(u", "_s)));
}

// modo is pasted as a quoted literal, not bound, so it must be a plain letter. The query needs
// FK_EMPRESAS besides PK to supply the old values.
QString ExcluiMovimento(const QString& modo) {
    return u"execute procedure P_CV_EXCLUIMOVIMENTO(:OLD_PK, :OLD_FK_EMPRESAS, '%1')"_s.arg(modo);
}

void ApropriacoesDoMovimento(TrDmAbstractLumetra& m, TCvTransaction* t, TCvQuery* mestre) {
    struct Lista {
        QString query, tabela, item, juncao, colunasItem;
    };
    const Lista listas[] = {
        {u"QApropriacaoClassFinanceira"_s, u"APROPRIACAOCLASSFINANCEIRA"_s, u"FK_CLASSFINANCEIRA"_s,
         u"left join CLASSFINANCEIRA I on I.PK = A.FK_CLASSFINANCEIRA"_s,
         u"I.CODIGOCLASSIFICACAO, I.DESCRICAO as DESCRICAOCLASSIFICACAO"_s},
        {u"QApropriacaoCentroCustos"_s, u"APROPRIACAOCENTROCUSTO"_s, u"FK_CENTROCUSTO"_s,
         u"left join CENTROCUSTO I on I.PK = A.FK_CENTROCUSTO"_s,
         u"I.CODIGOCENTROCUSTO, I.DESCRICAO as DESCRICAOCENTROCUSTO"_s},
        {u"QApropriacaoAreas"_s, u"APROPRIACAOAREAS"_s, u"FK_AREAS"_s, u"left join AREAS I on I.PK = A.FK_AREAS"_s,
         u"I.CODIGO as CODIGOAREAS, I.DESCRICAO as DESCRICAOAREAS"_s},
    };
    for (const Lista& l : listas) {
        const QStringList colunas = {u"PK"_s,   u"FK_MOVTOCONTACORRENTE"_s, u"FK_PARCELASPAGASBAIXA"_s,
                                     u"PERCENTUAL"_s, u"VALOR"_s, l.item, u"FK_EMPRESAS"_s, u"DATA"_s,
                                     u"DEBITOCREDITO"_s, u"DESCRICAOHISTORICO"_s};
        TCvQuery* q = m.NovaQuery(l.query, t,
                                  u"select %1,\n  %2\nfrom %3 A\n%4\n"
                                  "where A.FK_MOVTOCONTACORRENTE = :PK\norder by A.PK"_s.arg(
                                      ColunasCom(u"A"_s, colunas), l.colunasItem, l.tabela, l.juncao));
        m.AtualizaTabela(q, l.tabela, colunas);
        m.LigaDetalhe(q, mestre, u"FK_MOVTOCONTACORRENTE"_s);
    }
}

} // namespace bancario
