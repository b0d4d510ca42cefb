// The server's password check through the host in-process: one path of the same cost for every
// user name, one throttle for every check keyed by address and by (user, address), and limits on
// what a check accepts. Nothing here is timed: the throttle's clock and wait are replaced.
#include "ServerTestSupport.h"
#include "db/CriaBancoDados.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Script.h"
#include "platform/remote/RemoteServer.h"
#include "platform/remote/Transport.h"
#include "server/LibLoginServidor.h"
#include "server/LibSessoesUsuario.h"
#include "server/ModulosLumetra.h"
#include "server/ProviderPacket.h"
#include "tests/support/SenhaTeste.h"
#include <QElapsedTimer>
#include <QFileInfo>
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

// A client that speaks the wire itself, so that it can go away in the middle of a call.
class TClienteCru {
public:
    explicit TClienteCru(int porta) {
        TTlsOptions tls;
        tls.PlainTcp = true;
        stream_ = TStream::Connect(u"127.0.0.1"_s, uint16_t(porta), tls);
    }
    void Envia(TMsg msg, const QByteArray& payload) { stream_->WriteFrame(uint8_t(msg), payload); }
    QByteArray Chama(TMsg msg, const QByteArray& payload) {
        Envia(msg, payload);
        uint8_t tipo = 0;
        QByteArray resposta;
        if (!stream_->ReadFrame(tipo, resposta, kMaxFrameBeforeLogin)) throw ERemoteLinkError(u"fechou"_s);
        if (TMsg(tipo) == TMsg::ReplyError) {
            TWireReader r(resposta);
            throw ReadError(r);
        }
        return resposta;
    }
    // Connects to ServerLumetra and logs in; the key of the framework module.
    uint32_t EntraNoDMLib(const QString& usuario, const QString& senha) {
        TWireWriter c;
        c.Str(u"ServerLumetra.rDmLumetra"_s);
        c.Str(u"{C5740ED1-3AE7-4A59-988F-1063684911E3}"_s);
        Chama(TMsg::Connect, c.Data());
        TWireWriter l;
        l.Str(usuario);
        l.Str(senha);
        Chama(TMsg::Login, l.Data());
        TWireWriter f;
        f.Str(u"DMLib"_s);
        const QByteArray resposta = Chama(TMsg::OpenChild, f.Data());
        TWireReader r(resposta);
        return r.U32();
    }

private:
    std::unique_ptr<TStream> stream_;
};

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
        senhateste::Define(db, u"MARIA"_s, u"Certa1"_s);
        senhateste::Define(db, u"JOAO"_s, u"Certa1"_s);
        senhateste::Define(db, u"BIA"_s, u"Outra2"_s);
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

// A database the server cannot open is no wrong password: the user reads what happened, the
// host's log keeps the engine's cause, and neither throttle counts a guess, so the first login
// once the database is back goes through at once.
TEST_F(LoginServidor, BancoQueNaoAbreNaoEhSenhaErrada) {
    const QString pasta = QFileInfo(servidor_->CaminhoBanco()).absolutePath();
    EscreveIniTeste(pasta, pasta + u"/nao-existe/BANCO.FDB"_s);
    for (int vez = 0; vez < 3; ++vez) {
        const QString msg = Entra(u"MARIA"_s, u"Certa1"_s);
        EXPECT_EQ(msg, QString::fromUtf16(kBancoDadosNaoAberto) +
                           u": o arquivo não foi encontrado ou não é um banco de dados (chave ServerName da "
                           "seção [Server] de ServerLumetra.ini)."_s);
    }
    EXPECT_EQ(FalhasLoginUsuario(u"MARIA"_s, kLocal), 0);
    EXPECT_EQ(ThrottleSenhas().AddressFailures(kLocal), 0);
    const QString registro = servidor_->RegistroHost().join(u'\n');
    EXPECT_TRUE(registro.contains(u"não verificado"_s)) << registro.toStdString();
    EXPECT_TRUE(registro.contains(u"nao-existe/BANCO.FDB"_s)) << registro.toStdString();
    EXPECT_FALSE(registro.contains(u"login recusado"_s)) << registro.toStdString();

    EscreveIniTeste(pasta, servidor_->CaminhoBanco());
    EXPECT_EQ(Entra(u"MARIA"_s, u"Certa1"_s), u"(entrou)"_s);
    EXPECT_TRUE(esperas_.isEmpty());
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
    for (int i = 0; i < 2400 && ultima != u"(entrou)"_s; ++i) {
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
    EXPECT_LT(relogio.elapsed(), 15000); // not the 20 s the login had left to wait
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

// One name guessed from many addresses at once: no more than 30 verifications in a minute,
// while the user's own login from an address where she logged in before goes through at once.
TEST_F(LoginServidor, PalpitesDeMuitosEnderecosTemLimitePorUsuario) {
    auto agora = kAgora;
    DefineRelogioLogin([&] { return agora; });
    TCvDataBase db;
    Conecta(db);
    db.Open();
    const QString casa = u"10.1.1.1"_s;
    ASSERT_TRUE(VerificaSenhaUsuario(db, u"MARIA"_s, u"Certa1"_s, casa).Ok);
    const QString excesso = QString::fromUtf16(kMuitasTentativasUsuario);
    const int antes = VerificacoesSenha();
    int semVerificar = 0;
    for (int rodada = 0; rodada < 3; ++rodada)
        for (int i = 0; i < 32; ++i) {
            const TLoginResult r = VerificaSenhaUsuario(db, u"maria"_s, u"chute%1"_s.arg(rodada),
                                                        u"198.51.100.%1"_s.arg(i + 1));
            EXPECT_FALSE(r.Ok);
            if (r.Message == excesso) ++semVerificar;
        }
    EXPECT_EQ(VerificacoesSenha() - antes, 30);
    EXPECT_EQ(semVerificar, 3 * 32 - 30);
    esperas_.clear();
    EXPECT_TRUE(VerificaSenhaUsuario(db, u"MARIA"_s, u"Certa1"_s, casa).Ok);
    EXPECT_TRUE(esperas_.isEmpty()); // no wait at all for her
    // Another user is not held back by MARIA's guesses.
    EXPECT_TRUE(VerificaSenhaUsuario(db, u"BIA"_s, u"Outra2"_s, u"10.2.2.2"_s).Ok);
    // From an address she never used, the bound holds for her too, until the minute is over.
    const TLoginResult nova = VerificaSenhaUsuario(db, u"MARIA"_s, u"Certa1"_s, u"10.9.9.9"_s);
    EXPECT_FALSE(nova.Ok);
    EXPECT_EQ(nova.Message, excesso);
    EXPECT_TRUE(nova.Message.endsWith(kRecusa)); // what the login form shows as it comes
    agora += std::chrono::seconds(61);
    EXPECT_TRUE(VerificaSenhaUsuario(db, u"MARIA"_s, u"Certa1"_s, u"10.9.9.9"_s).Ok);
}

// Checks queued in the throttle by clients that then close their connections end with them:
// their threads, sockets and places among the user's sessions are free within a second.
TEST_F(LoginServidor, VerificacaoNaFilaTerminaComSuaConexao) {
    DefineEsperaLogin({}); // the throttle's own sleep
    DefineRelogioLogin({});
    servidor_->AcrescentaIni("SessoesPorUsuario=2\n");
    std::vector<std::unique_ptr<TClienteCru>> clientes;
    std::vector<uint32_t> modulos;
    for (int i = 0; i < 2; ++i) {
        clientes.push_back(std::make_unique<TClienteCru>(servidor_->Porta()));
        modulos.push_back(clientes.back()->EntraNoDMLib(u"MARIA"_s, u"Certa1"_s));
    }
    // BIA's next check from here waits 20 s; the second one waits for the first.
    ThrottleSenhas().Configure(20000, 30000);
    ThrottleSenhas().RecordFailure(u"BIA"_s, kLocal, TLoginThrottle::Clock::now());
    for (size_t i = 0; i < clientes.size(); ++i) {
        TWireWriter w;
        w.U32(modulos[i]);
        w.Str(u"dspDireitoSistema"_s);
        WriteParams(w, {{u"iPkSistema"_s, TipoCampo::Integer, 3, 1},
                        {u"cNomeUsuario"_s, TipoCampo::String, u"BIA"_s, 1},
                        {u"cSenha"_s, TipoCampo::String, u"chute"_s, 1}});
        w.Str(QString());
        w.I32(-1);
        w.Bool(false);
        clientes[i]->Envia(TMsg::GetRecords, w.Data());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(servidor_->Conexoes(), 2);
    QElapsedTimer relogio;
    relogio.start();
    clientes.clear();
    while (servidor_->Conexoes() > 0 && relogio.elapsed() < 120000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(servidor_->Conexoes(), 0);
    EXPECT_LT(relogio.elapsed(), 15000); // not the 20 s the first check had left to wait
    // Both of MARIA's places are free again (BIA's failure does not slow this address now).
    ThrottleSenhas().Clear();
    auto a = servidor_->Conexao();
    auto b = servidor_->Conexao();
    EXPECT_NO_THROW(a->Login(u"MARIA"_s, u"Certa1"_s));
    EXPECT_NO_THROW(b->Login(u"MARIA"_s, u"Certa1"_s));
}

// A user whose password is right but who has no right to this system (not a supervisor, linked
// neither to the system nor to one of its groups) does not get a connection, nor becomes the user
// of one through the rights check; once linked to the system he logs in.
TEST_F(LoginServidor, SemDireitoAoSistemaNaoEntra) {
    TCvDataBase db;
    Conecta(db);
    DefineSenhaUsuario(db, u"PEDRO"_s, u"Certa1"_s);
    const QString semDireito = QString::fromUtf16(kUsuarioSemDireitoSistema);
    EXPECT_EQ(Entra(u"PEDRO"_s, u"Certa1"_s), semDireito);
    EXPECT_EQ(SessoesDoUsuario(52), 0);

    // Through the rights check of a connection already open: the row says 'N' and the connection
    // keeps its own user.
    auto c = servidor_->Conexao();
    ASSERT_EQ(c->Login(u"MARIA"_s, u"Certa1"_s), 50);
    TCvSharedConnection lib;
    lib.ParentConnection = c.get();
    lib.ChildName = u"DMLib"_s;
    TRemoteParams p{{u"iPkSistema"_s, TipoCampo::Integer, 3, 1},
                    {u"cNomeUsuario"_s, TipoCampo::String, u"PEDRO"_s, 1},
                    {u"cSenha"_s, TipoCampo::String, u"Certa1"_s, 1}};
    TClientDataSet linha;
    linha.SetData(lib.AS_GetRecords(u"dspDireitoSistema"_s, p));
    ASSERT_EQ(linha.RecordCount(), 1);
    EXPECT_EQ(linha.FieldByName(u"CDIREITOSISTEMA"_s)->AsString().trimmed(), u"N"_s);
    EXPECT_EQ(SessoesDoUsuario(52), 0);
    EXPECT_EQ(SessoesDoUsuario(50), 1);

    ExecuteSqlScript(db, u"INSERT INTO USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) "
                         "VALUES (70, 52, 3, 'N');"_s);
    EXPECT_EQ(Entra(u"PEDRO"_s, u"Certa1"_s), u"(entrou)"_s);
}

} // namespace

// Many clients logging in at once: each login builds its connection's root module and reads the
// session limit from the configuration file while the others do the same. The configuration file
// was fixed when the host started; every login enters, and every session is given back.
TEST(LoginsSimultaneos, TodosEntramEDevolvemSuasSessoes) {
    TServidorTeste servidor;
    ThrottleSenhas().Clear();
    {
        TCvDataBase db;
        db.SetDatabaseName(servidor.CaminhoBanco());
        db.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
        ExecuteSqlScript(
            db,
            u"INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) VALUES (50, 'MARIA', 50, 'S', 'S');"_s);
        senhateste::Define(db, u"MARIA"_s, u"Certa1"_s);
    }
    servidor.AcrescentaIni("SessoesPorUsuario=64\n");
    constexpr int kClientes = 24;
    constexpr int kRodadas = 3;
    std::atomic<int> entraram{0};
    QMutex mutex;
    QStringList erros;
    std::latch largada(kClientes);
    std::vector<std::thread> clientes;
    for (int i = 0; i < kClientes; ++i)
        clientes.emplace_back([&, i] {
            largada.arrive_and_wait();
            for (int r = 0; r < kRodadas; ++r) {
                try {
                    auto c = servidor.Conexao();
                    // a few with the password check's slow hash, most without
                    if (i % 6 == 0)
                        c->Login(u"MARIA"_s, u"Certa1"_s);
                    else
                        c->Login(u"ana"_s, u"segredo"_s);
                    TCvSharedConnection lib;
                    lib.ParentConnection = c.get();
                    lib.ChildName = u"DMLib"_s;
                    lib.Open();
                    lib.Close();
                    ++entraram;
                } catch (const Exception& e) {
                    QMutexLocker trava(&mutex);
                    erros.append(e.Message());
                }
            }
        });
    for (std::thread& t : clientes)
        t.join();
    EXPECT_EQ(entraram.load(), kClientes * kRodadas) << erros.join(u'\n').toStdString();
    // the connections' threads end after their clients close
    for (int i = 0; i < 100 && (SessoesDoUsuario(50) != 0 || SessoesDoUsuario(7) != 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(SessoesDoUsuario(50), 0);
    EXPECT_EQ(SessoesDoUsuario(7), 0);
}
