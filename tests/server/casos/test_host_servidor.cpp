// The host serving ServerLumetra: what a client's own SELECT through the generic provider can do
// to the connection thread that runs it.
#include "ServerTestSupport.h"
#include "platform/core/MemoriaCompartilhada.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteDataProvider.h"
#include "platform/firebird/Script.h"
#include "platform/remote/Transport.h"
#include "tests/support/SenhaTeste.h"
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

// A session that logged in and opened the banks' module speaking the wire itself, so that it can
// send a frame's header and stop there.
std::unique_ptr<TStream> SessaoCrua(int porta, const QString& usuario, const QString& senha) {
    TTlsOptions tls;
    tls.PlainTcp = true;
    auto st = TStream::Connect(u"127.0.0.1"_s, uint16_t(porta), tls);
    const auto chama = [&](TMsg msg, const QByteArray& payload) {
        st->WriteFrame(uint8_t(msg), payload);
        uint8_t tipo = 0;
        QByteArray resposta;
        if (!st->ReadFrame(tipo, resposta, kMaxFrameBeforeLogin)) throw ERemoteLinkError(u"fechou"_s);
        if (TMsg(tipo) == TMsg::ReplyError) {
            TWireReader r(resposta);
            throw ReadError(r);
        }
        return resposta;
    };
    TWireWriter c;
    c.Str(u"ServerLumetra.rDmLumetra"_s);
    c.Str(u"{C5740ED1-3AE7-4A59-988F-1063684911E3}"_s);
    chama(TMsg::Connect, c.Data());
    TWireWriter l;
    l.Str(usuario);
    l.Str(senha);
    chama(TMsg::Login, l.Data());
    TWireWriter f;
    f.Str(u"DmCadBancos"_s);
    chama(TMsg::OpenChild, f.Data());
    return st;
}

// Four clerks whose 64 sessions each send the header of a 32 MB save and nothing more hold no
// room for the bytes that never came: meanwhile another clerk logs in, reads and saves at once.
TEST(ServerHost, HeadersOfLargeFramesHoldNoRoomFromOthers) {
    TServidorTeste s;
    ExecuteSqlScript(s.Anexo(), uR"(
INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) VALUES (81, 'CAIXA1', 81, 'N', 'S');
INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) VALUES (82, 'CAIXA2', 82, 'N', 'S');
INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) VALUES (83, 'CAIXA3', 83, 'N', 'S');
INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) VALUES (84, 'CAIXA4', 84, 'N', 'S');
INSERT INTO USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) VALUES (91, 81, 3, 'N');
INSERT INTO USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) VALUES (92, 82, 3, 'N');
INSERT INTO USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) VALUES (93, 83, 3, 'N');
INSERT INTO USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) VALUES (94, 84, 3, 'N');
)"_s);
    for (int u = 1; u <= 4; ++u)
        senhateste::Define(s.Anexo(), u"CAIXA%1"_s.arg(u), u"Caixa1"_s);
    constexpr int kSessoes = 64; // 16 of each, the bound of one user's sessions
    constexpr uint32_t kQuadro = 32u << 20;
    std::vector<std::unique_ptr<TStream>> presas;
    for (int i = 0; i < kSessoes; ++i) {
        presas.push_back(SessaoCrua(s.Porta(), u"CAIXA%1"_s.arg(i % 4 + 1), u"Caixa1"_s));
        presas.back()->WriteRaw(EncodeFrameHeader(uint8_t(TMsg::ApplyUpdates), kQuadro));
    }
    // Every header read: each frame holds at least the room of its first bytes.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (MemoriaPedidosEmUso() < qint64(kSessoes) * 64 * 1024 && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // what they hold is what a frame's first read takes, not what their headers announce
    EXPECT_LE(MemoriaPedidosEmUso(), qint64(kSessoes) * 64 * 1024);

    const auto inicio = std::chrono::steady_clock::now();
    auto c = s.ConexaoLogada();
    auto m = Filho(*c, u"DmCadBancos"_s);
    TRemoteDataProvider prov(&m, u"dspBancos"_s);
    TClientDataSet ds;
    ds.SetProvider(&prov);
    ds.Params().CreateParam(ftInteger, u"PK"_s).SetAsInteger(0);
    ds.Open();
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(777);
    ds.FieldByName(u"CODIGOBANCO")->SetAsInteger(777);
    ds.FieldByName(u"DESCRICAO")->SetAsString(u"BANCO NOVO"_s);
    ds.Post();
    EXPECT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(s.Conta(u"select count(*) from BANCOS where PK = 777"_s), 1);
    // at once: well within the wait a frame gives others to leave it room
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(10));
    presas.clear();
    while (s.Conexoes() > 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace
