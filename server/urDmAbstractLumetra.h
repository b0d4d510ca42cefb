#pragma once
// Base of the business modules and of the framework module: a remote data module whose queries,
// transactions and statements receive their database from the root that created it.
#include "platform/remote/RemoteDataModule.h"
#include <QObject>
#include <memory>

class TCvDataBase;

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

private:
    std::shared_ptr<TCvDataBase> banco_;
    // Declared after banco_: the components go first, then (perhaps) the database.
    std::unique_ptr<QObject> componentes_;
};

// Walks the module's own components from the last to the first: queries and stored procedures
// get the database, transactions get it as their default database. Components of data modules
// that the module owns in turn are left alone.
void AtribuiBancoDados(QObject& componentes, TCvDataBase* banco);
