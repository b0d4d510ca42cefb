#pragma once
// The root module: the object a client connection creates first. It owns the connection's
// database and creates a new child module on every read of one of its 71 properties.
#include "platform/remote/RemoteDataModule.h"
#include <memory>

#include "platform/firebird/Fwd.h"

class TrDmLumetra : public TRemoteDataModule, public IRootModule {
public:
    // Reads the server configuration file; throws when it is missing.
    TrDmLumetra();
    ~TrDmLumetra() override;

    TCvDataBase& dbPadraoCorvane() { return *db_; }
    const std::shared_ptr<TCvDataBase>& BancoCompartilhado() const { return db_; }

    // A new child for the property (any capitals), with the root's database and session.
    std::unique_ptr<TRemoteDataModule> CriaModuloFilho(const QString& propriedade);

    IRootModule* AsRoot() noexcept override { return this; }
    std::unique_ptr<IRemoteModule> CreateChild(const QString& name, QString& error) noexcept override;
    TLoginResult Login(const QString& user, const QString& password,
                       const QString& address) noexcept override;
    void WatchClient(std::shared_ptr<const std::atomic<bool>> gone) noexcept override {
        Session()->ClientGone = std::move(gone);
    }

private:
    // The companies the user may work in, kept in the session (see LibEscopoEmpresa).
    void LeEmpresasNoLogin() noexcept;
    std::shared_ptr<TCvDataBase> db_;
    // The connection's second attachment, as the database user that may only read: the generic
    // queries of the framework module run there.
    std::shared_ptr<TCvDataBase> dbLeitura_;
};
