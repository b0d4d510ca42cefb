// The host serving ServerLumetra: what a client's own SELECT through the generic provider can do
// to the connection thread that runs it.
#include "ServerTestSupport.h"
#include "platform/core/MemoriaCompartilhada.h"
#include <gtest/gtest.h>
#include <thread>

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

// A user whose requests fail again and again (a forged request sent in a loop) writes no more than
// his bound of lines a minute to the host's log; what is left out is counted in one line, written
// when his connection ends.
TEST(ServerHost, OneUsersFailuresGrowTheLogByABoundedNumberOfLines) {
    TServidorTeste s;
    const int antes = int(s.RegistroHost().size());
    {
        auto c = s.ConexaoLogada();
        auto m = Filho(*c, u"DmCadBancos"_s);
        for (int i = 0; i < 400; ++i) {
            TRemoteParams nenhum;
            try {
                m.AS_GetRecords(u"dspQueNaoExiste"_s, nenhum);
                ADD_FAILURE() << "a provider that does not exist answered";
            } catch (const ERemoteError&) {
            }
        }
    }
    // (the connection's end is written once its thread is done)
    while (s.Conexoes() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const QStringList linhas = s.RegistroHost().mid(antes);
    const int falhas = int(linhas.filter(u"dspQueNaoExiste"_s).size());
    // 120 lines of his in a minute (his login among them); the rest counted, in one line per
    // minute he went past the bound, written at the latest when his connection ended
    int omitidas = 0;
    const QStringList resumos = linhas.filter(u"ana: "_s).filter(u"linha(s) do registro omitida(s)"_s);
    for (const QString& r : resumos)
        omitidas += r.section(u": "_s, 1).section(u' ', 0, 0).toInt();
    EXPECT_FALSE(resumos.isEmpty()) << linhas.join(u"\n"_s).toStdString();
    EXPECT_LT(falhas, 400);
    EXPECT_EQ(falhas + omitidas, 400 + 1) << resumos.join(u"\n"_s).toStdString(); // and the connection's end
}

// A request's frame counts in the memory the requests being served share: with no room left, the
// frame is read through, refused with a message, and the connection goes on.
TEST(ServerHost, AFrameFindsNoRoomWhileOtherRequestsHoldTheMemory) {
    TServidorTeste s;
    auto c = s.ConexaoLogada();
    auto m = Filho(*c, u"DmCadBancos"_s);
    TRemoteParams nenhum;
    ASSERT_FALSE(m.AS_GetRecords(u"dspGenerico"_s, nenhum, u"select PK from BANCOS"_s).isEmpty());
    // (the last frame's room goes back once its reply is sent)
    while (MemoriaPedidosEmUso() != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    {
        // others hold all of it (and give it back only after the frame's wait)
        TReservaMemoriaPedido outros;
        ASSERT_TRUE(outros.Reserva(kMemoriaPedidosSimultaneos, 0));
        try {
            m.AS_GetRecords(u"dspGenerico"_s, nenhum, u"select PK from BANCOS"_s);
            ADD_FAILURE() << "a frame was read with no room left";
        } catch (const ERemoteError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf16(kServidorSemMemoriaPedido));
        }
    }
    EXPECT_TRUE(c->Connected());
    EXPECT_FALSE(m.AS_GetRecords(u"dspGenerico"_s, nenhum, u"select PK from BANCOS"_s).isEmpty());
    // and nothing stays counted
    while (MemoriaPedidosEmUso() != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace
