/*
 * Prepares the postal-code search on a separate database, which the module configures, makes its
 * default and shuts down itself.
 */
#include "server/LibDMCep.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/ServerConfig.h"
#include "platform/firebird/Transaction.h"

using namespace Qt::StringLiterals;

TDMCorreio::TDMCorreio() : TDMFramework(u"DMCorreio"_s) {
    TrCorreio = NovaTransacao(u"TrCorreio"_s);
    QCorreio = NovaQuery(u"QCorreio"_s, TrCorreio,
                         u"select * from P_PesquisarCep(:sCep)"_s);
    QGenericoCorreio = NovaQuery(u"QGenericoCorreio"_s, TrCorreio, QString());
    // The postal-code database is attached only when first used: a server without one still
    // serves everything else.
    auto banco = std::make_shared<TCvDataBase>();
    ConfiguraBancoDados(u"Correio"_s, *banco, true);
    // Taken before the move, which leaves banco empty; from then on dbCorreio is a plain pointer
    // without ownership.
    dbCorreio = banco.get();
    SetDefaultDataBase(std::move(banco));
}

TDMCorreio::~TDMCorreio() {
    // Queries close before their transaction, and the transaction ends before the connection.
    QCorreio->Close();
    QGenericoCorreio->Close();
    if (TrCorreio->Active()) TrCorreio->Rollback();
    if (dbCorreio->Connected()) dbCorreio->Close();
}
