// The embedded engine beside a Firebird server of the machine, and a full disk under a database.
#include "FbTestSupport.h"

#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/FbInternal.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/Transaction.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

TEST(EmbeddedEngine, LocalFilesAndServerDatabases) {
    const std::pair<const char*, bool> casos[] = {
        {"/var/lib/lumetra/LUMETRA.FDB", true},
        {"dados/LUMETRA.FDB", true},
        {"LUMETRA", true}, // an alias
        {"/dados/com:dois-pontos.fdb", true},
        {"servidor:/var/lib/firebird/3.0/data/LUMETRA.FDB", false},
        {"servidor/3050:/var/lib/firebird/3.0/data/LUMETRA.FDB", false},
        {"127.0.0.1/3051:/tmp/x.fdb", false},
        {"localhost:LUMETRA", false},
        {"inet://servidor/LUMETRA", false},
    };
    for (const auto& [nome, local] : casos)
        EXPECT_EQ(fb::fbi::IsLocalDatabase(QString::fromUtf8(nome)), local) << nome;
}

// The security database of the machine's installation is held by its Firebird server when one
// runs, and another engine instance cannot lock it: the embedded engine uses the database itself
// instead, so statements that reach the security database work whether or not a server runs.
TEST(EmbeddedEngine, DatabaseIsItsOwnSecurityDatabase) {
    // In a folder with a space and a '#', which the engine's settings must take as they are.
    fbtest::TempDatabase banco({}, u"banco proprio #1.fdb"_s);
    TCvDataBase db;
    banco.Configure(db);
    db.Open();
    {
        TCvTransaction tr(db, TransactionMode::ReadOnly);
        TCvQuery q;
        q.SetDatabase(&db);
        q.SetTransaction(&tr);
        q.SetSQL(u"select trim(MON$SEC_DATABASE) from MON$DATABASE"_s);
        q.Open();
        EXPECT_EQ(q.Fields(0).AsString(), u"Self"_s);
    }
    // What an upgrade of the reading user's rights runs; it revokes in the security database too.
    EXPECT_NO_THROW(ExecuteSqlScript(db, u"REVOKE ALL ON ALL FROM USER LUMETRA_LEITOR;"_s));
}

// A write refused for a full disk says so in words the user can act on, and only those; the
// engine's English text stays in the whole message, for the log.
TEST(EmbeddedEngine, FullDiskIsToldInPortuguese) {
    fb::fbi::Status st;
    const intptr_t erros[] = {isc_arg_gds, isc_io_error, isc_arg_string, intptr_t("write"),
                              isc_arg_string, intptr_t("/dados/LUMETRA.FDB"), isc_arg_gds, isc_io_write_err,
                              isc_arg_unix, ENOSPC, isc_arg_end};
    st.get()->setErrors(erros);
    const EDatabaseError e = fb::fbi::ErrorFromStatus(st.get());
    EXPECT_EQ(e.Message(), u"O disco do banco de dados está cheio: a gravação foi recusada. Libere espaço no "
                           "disco e tente novamente."_s);
    EXPECT_TRUE(e.FullMessage().contains(u"/dados/LUMETRA.FDB"_s)) << e.FullMessage().toStdString();
    EXPECT_TRUE(e.HasGdsCode(isc_io_error));

    // Another I/O error keeps the engine's own text.
    fb::fbi::Status outro;
    const intptr_t semArquivo[] = {isc_arg_gds, isc_io_error, isc_arg_string, intptr_t("open"),
                                   isc_arg_string, intptr_t("/dados/X.FDB"), isc_arg_gds, isc_io_open_err,
                                   isc_arg_unix, ENOENT, isc_arg_end};
    outro.get()->setErrors(semArquivo);
    EXPECT_FALSE(fb::fbi::ErrorFromStatus(outro.get()).Message().contains(u"disco"_s));
}

} // namespace
