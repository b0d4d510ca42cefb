#pragma once
// The root module of ServerCorvaneEmpresarial: the object a client connection names by
// "ServerCorvaneEmpresarial.RDMCorvaneEmpresarial". It owns the connection's database (the one
// of ServerLumetra.ini), checks the login as ServerLumetra does and creates the printed-form
// children.
#include "platform/remote/RemoteDataModule.h"
#include <memory>

#include "platform/firebird/Fwd.h"

class TRDMCorvaneEmpresarial : public TRemoteDataModule, public IRootModule {
public:
    TRDMCorvaneEmpresarial();
    ~TRDMCorvaneEmpresarial() override;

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
    std::shared_ptr<TCvDataBase> db_;
};
