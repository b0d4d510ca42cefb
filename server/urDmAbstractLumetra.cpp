#include "server/urDmAbstractLumetra.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "server/CLibDataSetProvider.h"

using namespace Qt::StringLiterals;

// Only the database layer is used here: its field, parameter and type names need no prefix.
using namespace fb;

TrDmAbstractLumetra::TrDmAbstractLumetra() : componentes_(std::make_unique<QObject>()) {}

TrDmAbstractLumetra::~TrDmAbstractLumetra() {
    // Queries and transactions end before the database they use.
    componentes_.reset();
    banco_.reset();
}

void TrDmAbstractLumetra::SetDefaultDataBase(std::shared_ptr<TCvDataBase> banco) {
    banco_ = std::move(banco);
    AtribuiBancoDados(*componentes_, banco_.get());
}

void AtribuiBancoDados(QObject& componentes, TCvDataBase* banco) {
    const QObjectList& lista = componentes.children();
    for (qsizetype i = lista.size() - 1; i >= 0; --i) {
        QObject* c = lista[i];
        if (auto* q = qobject_cast<TCvCustomQuery*>(c))
            q->SetDatabase(banco);
        else if (auto* t = qobject_cast<TCvTransaction*>(c))
            t->SetDefaultDatabase(banco);
    }
}

TCvTransaction* TrDmAbstractLumetra::NovaTransacao(const QString& nome, bool autoStopCommit,
                                                   TTransactionAction acaoPadrao) {
    auto* t = new TCvTransaction(componentes_.get());
    t->setObjectName(nome);
    if (!autoStopCommit) t->SetAutoStopAction(TAutoStopAction::saNone);
    t->SetDefaultAction(acaoPadrao);
    return t;
}

TCvQuery* TrDmAbstractLumetra::NovaQuery(const QString& nome, TCvTransaction* transacao, const QString& sql,
                                         bool uniDirectional) {
    auto* q = new TCvQuery(componentes_.get());
    q->setObjectName(nome);
    q->SetTransaction(transacao);
    q->SetSQL(sql);
    q->SetUniDirectional(uniDirectional);
    return q;
}

TCvUpdateSql* TrDmAbstractLumetra::NovoUpdateSql(TCvQuery* query, const QString& insertSql,
                                                 const QString& modifySql, const QString& deleteSql,
                                                 const QString& refreshSql) {
    auto* u = new TCvUpdateSql(componentes_.get());
    u->setObjectName(u"upd"_s + query->objectName());
    u->SetInsertSQL(insertSql);
    u->SetModifySQL(modifySql);
    u->SetDeleteSQL(deleteSql);
    u->SetRefreshSQL(refreshSql);
    query->SetUpdateObject(u);
    return u;
}

TDataSource* TrDmAbstractLumetra::LigaDetalhe(TCvQuery* detalhe, TCvQuery* mestre, const QString& fieldLink) {
    auto* ds = new TDataSource(componentes_.get());
    ds->setObjectName(u"ds"_s + mestre->objectName());
    ds->SetDataSet(mestre);
    detalhe->SetDataSource(ds);
    detalhe->SetFieldLink(fieldLink);
    return ds;
}

TCvCustomQuery* TrDmAbstractLumetra::QueryPorNome(const QString& nome) const {
    for (QObject* c : componentes_->children()) {
        auto* q = qobject_cast<TCvCustomQuery*>(c);
        if (q && q->objectName().compare(nome, Qt::CaseInsensitive) == 0) return q;
    }
    return nullptr;
}

TCvDataSetProvider& TrDmAbstractLumetra::NovoProvider(const QString& nome, TCvCustomQuery* query) {
    if (!query && nome.startsWith(QLatin1String("dsp"), Qt::CaseInsensitive))
        query = QueryPorNome(QLatin1Char('Q') + nome.mid(3));
    if (!query) throw Exception(u"Consulta do provedor %1 não encontrada."_s.arg(nome));
    auto& p = AddProvider(std::make_unique<TCvDataSetProvider>(nome, query));
    return static_cast<TCvDataSetProvider&>(p);
}

TCvUpdateSql* TrDmAbstractLumetra::AtualizaTabela(TCvQuery* query, const QString& tabela,
                                           const QStringList& colunas) {
    QStringList marcas, atribuicoes;
    for (const QString& c : colunas) {
        marcas.append(QLatin1Char(':') + c);
        atribuicoes.append(c + u" = :"_s + c);
    }
    const QString lista = colunas.join(u", "_s);
    return NovoUpdateSql(query,
                         u"insert into %1 (%2) values (%3)"_s
                             .arg(tabela, lista, marcas.join(u", "_s)),
                         u"update %1 set %2 where PK = :OLD_PK"_s
                             .arg(tabela, atribuicoes.join(u", "_s)),
                         u"delete from %1 where PK = :OLD_PK"_s.arg(tabela),
                         u"select %2 from %1 where PK = :PK"_s.arg(tabela, lista));
}
