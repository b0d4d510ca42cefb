// The transactions a module builds: what its default action says and what happens to a write
// still open when the module goes away.
#include "CenarioEmpresas.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "server/urDmAbstractLumetra.h"
#include "tests/server/casos/ServerTestSupport.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ModuloAbstrato, ATransactionKeepsItsDefaultActionAndStillRollsBackWithItsModule) {
    cenario::TCenarioEmpresas c;
    struct Caso {
        bool autoStop;
        TTransactionAction acao;
    };
    const Caso casos[] = {
        {true, TTransactionAction::TARollback},
        {false, TTransactionAction::TACommitRetaining}, // as the budget forecasts have it
    };
    int pk = 800;
    for (const Caso& caso : casos) {
        ++pk;
        {
            TrDmAbstractLumetra m;
            auto banco = std::make_shared<TCvDataBase>();
            banco->SetDatabaseName(c.Servidor().CaminhoBanco());
            banco->SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
            TCvTransaction* t = m.NovaTransacao(u"trPrevisao"_s, caso.autoStop, caso.acao);
            TCvQuery* q = m.NovaQuery(
                u"QPrevisao"_s, t,
                u"insert into GRUPOEMPRESAS (PK, CODIGO, DESCRICAO) values (:PK, :PK, 'ABERTA')"_s);
            m.SetDefaultDataBase(banco);
            EXPECT_EQ(t->DefaultAction(), caso.acao);
            EXPECT_EQ(t->AutoStopAction(),
                      caso.autoStop ? TAutoStopAction::saCommit : TAutoStopAction::saNone);
            q->ParamByName(u"PK").SetAsInteger(pk);
            t->StartTransaction();
            q->ExecSQL();
            // The module goes away with its transaction still open.
        }
        EXPECT_EQ(c.Conta(u"select count(*) from GRUPOEMPRESAS where PK = %1"_s.arg(pk)), 0) << pk;
    }
}

} // namespace
