#include "server/LibDMCep.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/ServerConfig.h"
#include "platform/firebird/Transaction.h"

TDMCorreio::TDMCorreio() : TDMFramework(QStringLiteral("DMCorreio")) {
    TrCorreio = NovaTransacao(QStringLiteral("TrCorreio"));
    QCorreio = NovaQuery(QStringLiteral("QCorreio"), TrCorreio,
                         QStringLiteral("select * from P_PesquisarCep(:sCep)"));
    QGenericoCorreio = NovaQuery(QStringLiteral("QGenericoCorreio"), TrCorreio, QString());
    // The postal-code database is attached only when first used: a server without one still
    // serves everything else.
    auto banco = std::make_shared<TCvDataBase>();
    ConfiguraBancoDados(QStringLiteral("Correio"), *banco, true);
    dbCorreio = banco.get();
    SetDefaultDataBase(std::move(banco));
}

TDMCorreio::~TDMCorreio() {
    QCorreio->Close();
    QGenericoCorreio->Close();
    if (TrCorreio->Active()) TrCorreio->Rollback();
    if (dbCorreio->Connected()) dbCorreio->Close();
}
