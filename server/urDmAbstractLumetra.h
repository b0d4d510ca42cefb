#pragma once
// Base of the business modules and of the framework module: a remote data module whose queries,
// transactions and statements receive their database from the root that created it.
#include "platform/remote/RemoteDataModule.h"
#include <QObject>
#include <QString>
#include <memory>

#include "platform/firebird/Fwd.h"
#include "platform/firebird/Transaction.h"
class TCvDataSetProvider;

class TrDmAbstractLumetra : public TRemoteDataModule {
public:
    TrDmAbstractLumetra();
    ~TrDmAbstractLumetra() override;

    // Owner of the module's components (transactions, queries, update SQL, data sources), in
    // the order they were created.
    QObject& Componentes() { return *componentes_; }

    // The root's database: points every query, transaction and statement of the module at it.
    // The module keeps the database alive, so a child never outlives the database it uses.
    void SetDefaultDataBase(std::shared_ptr<TCvDataBase> banco);
    TCvDataBase* Banco() const { return banco_.get(); }
    // The framework module hands the database on to its own data modules here.
    virtual void SetaDataBase() {}

    // Builders with which a module reads as the table of its components. Components belong to
    // Componentes() and keep the order of creation.
    // A transaction read committed, record version, no wait; auto-stop commit unless
    // `autoStopCommit` is false (it then stays open after reads until a commit or rollback).
    // `acaoPadrao` is what the transaction's owner does when it must end it untold (rollback but
    // for the few that commit-retain); a transaction still open when its module goes away rolls
    // back whatever that action says.
    TCvTransaction* NovaTransacao(const QString& nome, bool autoStopCommit = true,
                                  TTransactionAction acaoPadrao = TTransactionAction::TARollback);
    TCvQuery* NovaQuery(const QString& nome, TCvTransaction* transacao, const QString& sql,
                        bool uniDirectional = true);
    // The four statements that write the query's rows back (empty texts for kinds not allowed).
    TCvUpdateSql* NovoUpdateSql(TCvQuery* query, const QString& insertSql, const QString& modifySql,
                                const QString& deleteSql, const QString& refreshSql = {});
    // The four statements of `tabela` for `query` (`colunas` starts with PK): insert and update of
    // the listed columns from parameters of the same names, delete by OLD_PK, refresh by PK.
    TCvUpdateSql* AtualizaTabela(TCvQuery* query, const QString& tabela, const QStringList& colunas);
    // Makes `detalhe` a detail of `mestre`: its parameters take the master's current row by name,
    // and its rows travel nested in the master's packets.
    fb::TDataSource* LigaDetalhe(TCvQuery* detalhe, TCvQuery* mestre, const QString& fieldLink = {});
    // A provider over a query; without a query, over the one named like the provider with its
    // leading "dsp" replaced by "Q" (any capitals).
    TCvDataSetProvider& NovoProvider(const QString& nome, TCvCustomQuery* query = nullptr);
    TCvCustomQuery* QueryPorNome(const QString& nome) const;

private:
    std::shared_ptr<TCvDataBase> banco_;
    // Declared after banco_: the components go first, then (perhaps) the database.
    std::unique_ptr<QObject> componentes_;
};

// Walks the module's own components from the last to the first: queries and stored procedures
// get the database, transactions get it as their default database. Components of data modules
// that the module owns in turn are left alone.
void AtribuiBancoDados(QObject& componentes, TCvDataBase* banco);
