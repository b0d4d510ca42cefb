// The host serving ServerLumetra: what a client's own SELECT through the generic provider can do
// to the connection thread that runs it.
#include "ServerTestSupport.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace servertest;

namespace {

TCvSharedConnection Filho(TCvSocketConnection& pai, const QString& nome) {
    TCvSharedConnection s;
    s.ParentConnection = &pai;
    s.ChildName = nome;
    return s;
}

// Just under the 64 KB the generic providers accept.
constexpr int kBytes = 64 * 1024 - 64;

QString Repete(const QString& inicio, const QString& termo, const QString& fim) {
    QString s = inicio;
    while (s.size() + termo.size() + fim.size() <= kBytes)
        s += termo;
    return s + fim;
}

TEST(ServerHost, DeepestStatementsDoNotCrashTheServer) {
    // The shapes that take most of the engine's stack for their size: each term of a chain of
    // concatenations (the deepest measured, 27 MB at 64 KB) or of ANDs is one more level of its
    // recursion. (Nested parentheses take the engine's memory rather than its stack, by the
    // square of their depth: they are kept out of here.)
    struct Case {
        const char* forma;
        QString sql;
    };
    const Case cases[] = {
        {"and", Repete(u"select PK from BANCOS where 1=1"_s, u" and 1=1"_s, {})},
        {"concatenacao", Repete(u"select 1"_s, u"||1"_s, u" from BANCOS"_s)},
    };
    TServidorTeste s;
    auto c = s.ConexaoLogada();
    auto m = Filho(*c, u"DmCadBancos"_s);
    for (const auto& k : cases) {
        ASSERT_LE(k.sql.size(), kBytes);
        TRemoteParams nenhum;
        // Answered or refused with a message; the connection stays up.
        try {
            m.AS_GetRecords(u"dspGenerico"_s, nenhum, k.sql);
        } catch (const ERemoteError&) {
        }
        EXPECT_TRUE(c->Connected()) << k.forma;
    }
    // And the server is still there for someone else.
    auto outra = s.ConexaoLogada();
    auto bancos = Filho(*outra, u"DmCadBancos"_s);
    TRemoteParams nenhum;
    EXPECT_FALSE(bancos.AS_GetRecords(u"dspGenerico"_s, nenhum, u"select PK from BANCOS"_s).isEmpty());
}

} // namespace
