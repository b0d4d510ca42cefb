// The server's password check through the host in-process: one path of the same cost for every
// user name, one throttle for every check keyed by address and by (user, address), and limits on
// what a check accepts. Nothing here is timed: the throttle's clock and wait are replaced.
#include "ServerTestSupport.h"
#include "db/CriaBancoDados.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Script.h"
#include "platform/remote/RemoteServer.h"
#include "platform/remote/Transport.h"
#include "server/LibLoginServidor.h"
#include "server/LibSessoesUsuario.h"
#include "server/ModulosLumetra.h"
#include "server/ProviderPacket.h"
#include <QElapsedTimer>
#include <QMutex>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <latch>
#include <thread>

using namespace Qt::StringLiterals;
using namespace servertest;

namespace {

const QString kLocal = u"127.0.0.1"_s;
const QString kRecusa = QString::fromUtf16(kUsuarioSenhaNaoCadastrado);
const auto kAgora = TLoginThrottle::Clock::time_point{} + std::chrono::hours(5);

// The server's own check on the test database with a few users, a fixed clock, and waits that
// are written down instead of slept.
class LoginServidor : public ::testing::Test {
protected:
    void SetUp() override {
        servidor_ = std::make_unique<TServidorTeste>();
        DefineVerificaLogin(&VerificaSenhaUsuario);
        ThrottleSenhas().Clear();
        ThrottleSenhas().Configure(500, 30000);
        DefineRelogioLogin([] { return kAgora; });
        DefineEsperaLogin([this](int ms) { esperas_.append(ms); });
        TCvDataBase db;
        Conecta(db);
        ExecuteSqlScript(db, uR"(
INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) VALUES (50, 'MARIA', 50, 'S', 'S');
INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) VALUES (51, 'JOAO', 51, 'N', 'N');
INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) VALUES (52, 'PEDRO', 52, 'N', 'S');
INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) VALUES (53, 'BIA', 53, 'S', 'S');
)"_s);
        DefineSenhaUsuario(db, u"MARIA"_s, u"Certa1"_s);
        DefineSenhaUsuario(db, u"JOAO"_s, u"Certa1"_s);
        DefineSenhaUsuario(db, u"BIA"_s, u"Outra2"_s);
    }
    void TearDown() override {
        DefineRelogioLogin({});
        DefineEsperaLogin({});
        ThrottleSenhas().Clear();
        servidor_.reset();
    }
    void Conecta(TCvDataBase& db) const {
        db.SetDatabaseName(servidor_->CaminhoBanco());
        db.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
    }
    // The message of a refused login, or "(entrou)".
    QString Entra(const QString& usuario, const QString& senha) const {
        auto c = servidor_->Conexao();
        try {
            c->Login(usuario, senha);
        } catch (const ERemoteError& e) {
            return e.Message();
        }
        return u"(entrou)"_s;
    }
    std::unique_ptr<TServidorTeste> servidor_;
    QList<int> esperas_;
};

TEST_F(LoginServidor, MesmaVerificacaoParaQualquerNome) {
    struct Caso {
        const char* usuario;
        const char* senha;
    };
    const Caso casos[] = {
        {"MARIA", "errada"},   // known user, wrong password
        {"NINGUEM", "Certa1"}, // unknown user
        {"JOAO", "Certa1"},    // inactive user with the right password
        {"PEDRO", "qualquer"}, // user without a stored hash
        {"", "x"},
    };
    for (const auto& c : casos) {
        const QString usuario = QString::fromLatin1(c.usuario);
        const int antes = VerificacoesSenha();
        EXPECT_EQ(Entra(usuario, QString::fromLatin1(c.senha)), kRecusa) << c.usuario;
        // Exactly one verification of a hash, whoever the name names.
        EXPECT_EQ(VerificacoesSenha(), antes + 1) << c.usuario;
        EXPECT_EQ(FalhasLoginUsuario(usuario, kLocal), 1) << c.usuario;
    }
    const int antes = VerificacoesSenha();
    EXPECT_EQ(Entra(u"maria"_s, u"certa1"_s), u"(entrou)"_s);
    EXPECT_EQ(VerificacoesSenha(), antes + 1);
    EXPECT_EQ(FalhasLoginUsuario(u"MARIA"_s, kLocal), 0);
}

TEST_F(LoginServidor, NomeOuSenhaLongosRecusadosAntesDeConsultar) {
    const QString longo(5000, QChar(u'A'));
    const int antes = VerificacoesSenha();
    EXPECT_EQ(Entra(longo, u"x"_s), kRecusa);
    EXPECT_EQ(Entra(u"MARIA"_s, QString(kTamanhoMaximoSenha + 1, QChar(u'x'))), kRecusa);
    EXPECT_EQ(VerificacoesSenha(), antes); // refused before the database and the hash
    // Counted all the same, under a name cut to what a user can have.
    EXPECT_EQ(ThrottleSenhas().AddressFailures(kLocal), 2);
    // The same from the login of a user into a system.
    auto c = servidor_->Conexao();
    c->Login(u"MARIA"_s, u"Certa1"_s);
    TCvSharedConnection lib;
    lib.ParentConnection = c.get();
    lib.ChildName = u"DMLib"_s;
    TRemoteParams p{{u"iPkSistema"_s, TipoCampo::Integer, 3, 1},
                    {u"cNomeUsuario"_s, TipoCampo::String, longo, 1},
                    {u"cSenha"_s, TipoCampo::String, u"x"_s, 1}};
    try {
        lib.AS_GetRecords(u"dspDireitoSistema"_s, p);
        ADD_FAILURE() << "um nome de 5000 caracteres passou";
    } catch (const ERemoteError& e) {
        EXPECT_EQ(e.Message(), kRecusa);
    }
}

TEST_F(LoginServidor, DireitoSistemaPassaPeloMesmoThrottle) {
    auto c = servidor_->Conexao();
    c->Login(u"MARIA"_s, u"Certa1"_s);
    esperas_.clear();
    TCvSharedConnection lib;
    lib.ParentConnection = c.get();
    lib.ChildName = u"DMLib"_s;
    const auto confere = [&](const char* senha) {
        TRemoteParams p{{u"iPkSistema"_s, TipoCampo::Integer, 3, 1},
                        {u"cNomeUsuario"_s, TipoCampo::String, u"BIA"_s, 1},
                        {u"cSenha"_s, TipoCampo::String, QString::fromLatin1(senha), 1}};
        try {
            lib.AS_GetRecords(u"dspDireitoSistema"_s, p);
            return true;
        } catch (const ERemoteError&) {
            return false;
        }
    };
    EXPECT_FALSE(confere("um"));
    EXPECT_FALSE(confere("dois"));
    EXPECT_FALSE(confere("tres"));
    EXPECT_EQ(FalhasLoginUsuario(u"BIA"_s, kLocal), 3);
    EXPECT_EQ(ThrottleSenhas().AddressFailures(kLocal), 3);
    // Each guess waited what the failures before it asked, the right one included.
    EXPECT_TRUE(confere("Outra2"));
    EXPECT_EQ(esperas_, (QList<int>{500, 1000, 2000}));
    EXPECT_EQ(FalhasLoginUsuario(u"BIA"_s, kLocal), 0);
}

TEST_F(LoginServidor, FalhasDeOutroEnderecoNaoAtrasamOUsuario) {
    const QString longe = u"203.0.113.9"_s;
    {
        TCvDataBase db;
        Conecta(db);
        for (int i = 0; i < 6; ++i)
            EXPECT_FALSE(VerificaSenhaUsuario(db, u"MARIA"_s, u"chute"_s, longe).Ok);
    }
    EXPECT_EQ(ThrottleSenhas().DelayMs(u"MARIA"_s, longe, kAgora), 16000);
    EXPECT_EQ(ThrottleSenhas().DelayMs(u"MARIA"_s, kLocal, kAgora), 0);
    esperas_.clear();
    EXPECT_EQ(Entra(u"MARIA"_s, u"Certa1"_s), u"(entrou)"_s);
    EXPECT_TRUE(esperas_.isEmpty());
}

// One user's sessions are limited by the configuration; other users still log in, and a session
// that ends makes room again.
TEST_F(LoginServidor, SessoesDeUmUsuarioTemLimite) {
    servidor_->AcrescentaIni("SessoesPorUsuario=3\n");
    std::vector<std::unique_ptr<TCvSocketConnection>> abertas;
    for (int i = 0; i < 3; ++i) {
        abertas.push_back(servidor_->Conexao());
        ASSERT_EQ(abertas.back()->Login(u"MARIA"_s, u"Certa1"_s), 50);
    }
    EXPECT_EQ(SessoesDoUsuario(50), 3);
    EXPECT_EQ(Entra(u"maria"_s, u"Certa1"_s), MensagemLimiteSessoes(u"maria"_s, 3));
    EXPECT_EQ(Entra(u"BIA"_s, u"Outra2"_s), u"(entrou)"_s);
    abertas.back()->Close();
    abertas.pop_back();
    QString ultima;
    for (int i = 0; i < 40 && ultima != u"(entrou)"_s; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ultima = Entra(u"MARIA"_s, u"Certa1"_s);
    }
    EXPECT_EQ(ultima, u"(entrou)"_s);
    abertas.clear();
}

// A login waiting out the throttle of the password checks does not hold the server's stop.
TEST_F(LoginServidor, ParadaNaoEsperaOAtrasoDoLogin) {
    DefineEsperaLogin({}); // the throttle's own sleep
    DefineRelogioLogin({});
    ThrottleSenhas().Configure(20000, 30000);
    ThrottleSenhas().RecordFailure(u"MARIA"_s, kLocal, TLoginThrottle::Clock::now());
    std::atomic<bool> terminou{false};
    // connected before the stop begins; the stop answers the login or closes the connection
    auto conexao = servidor_->Conexao();
    std::thread login([&] {
        try {
            conexao->Login(u"MARIA"_s, u"Certa1"_s);
        } catch (const ERemoteError&) {
        } catch (const ERemoteLinkError&) {
        }
        terminou = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(terminou.load()); // still waiting its 20 s
    QElapsedTimer relogio;
    relogio.start();
    servidor_.reset();
    EXPECT_LT(relogio.elapsed(), 5000);
    login.join();
    EXPECT_TRUE(terminou.load());
    EXPECT_FALSE(ThrottleSenhas().IsShutdown()); // a later server in this process is served
}

// Twenty guesses of one user's password sent at the same moment on twenty attachments: each one
// waits what the guesses answered before it ask, exactly as if they had come one after another.
TEST_F(LoginServidor, PalpitesSimultaneosEsperamComoEmSequencia) {
    constexpr int kPalpites = 20;
    QMutex mutex;
    QList<int> esperas;
    DefineEsperaLogin([&](int ms) {
        QMutexLocker lock(&mutex);
        esperas.append(ms);
    });
    std::latch juntos(kPalpites);
    std::atomic<int> aceitos{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kPalpites; ++i)
        threads.emplace_back([&, i] {
            TCvDataBase db;
            Conecta(db);
            db.Open();
            juntos.arrive_and_wait();
            if (VerificaSenhaUsuario(db, u"MARIA"_s, u"chute%1"_s.arg(i), kLocal).Ok) ++aceitos;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(aceitos.load(), 0);
    EXPECT_EQ(FalhasLoginUsuario(u"MARIA"_s, kLocal), kPalpites);
    // the first goes at once; then 0.5 s doubling per guess up to the 30 s ceiling
    QList<int> esperadas{500, 1000, 2000, 4000, 8000, 16000};
    while (esperadas.size() < kPalpites - 1)
        esperadas.append(30000);
    std::sort(esperas.begin(), esperas.end());
    EXPECT_EQ(esperas, esperadas);
}

} // namespace
