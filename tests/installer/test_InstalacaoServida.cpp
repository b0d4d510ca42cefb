// The client and middleware wizard run for real into a folder of the test's own while another
// host of the machine (a scktsrvr of another folder, on another port) already runs: the
// installation's own host is started, takes connections, serves both server libraries, and a
// printed form's layout is read through it as the client reads it; a host that cannot start is
// named in the final message. Nothing outside the test's folders and ports is touched: the hosts
// are processes of the test, ended with it.
#include "Espera.h"
#include "RedeTeste.h"

#include "platform/firebird/Database.h"
#include "platform/firebird/Script.h"
#include "platform/remote/RegistryFile.h"
#include "platform/remote/RemoteServer.h"
#include "reports/FuncoesImpressaoFormulario.h"
#include "server/corvane/ModulosCorvaneEmpresarial.h"
#include "tools/installer/UInstaladorClientMiddleware.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/prctl.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kScktsrvr = QString::fromUtf8(LUMETRA_BINARY_DIR "/apps/scktsrvr/scktsrvr");
const QString kAdmin = QString::fromUtf8(LUMETRA_BINARY_DIR "/apps/lumetra-admin/lumetra-admin");
const QString kBibliotecas = QString::fromUtf8(LUMETRA_BINARY_DIR "/server");
constexpr char16_t kProgIdLumetra[] = u"ServerLumetra.rDmLumetra";
constexpr char16_t kClassIdLumetra[] = u"{C5740ED1-3AE7-4A59-988F-1063684911E3}";

// A host process of the test: ended (and waited for) with it, and with the test program.
struct ProcessoDoTeste {
    QProcess processo;
    explicit ProcessoDoTeste(const QString& programa, const QStringList& argumentos) {
        processo.setProcessChannelMode(QProcess::MergedChannels);
        processo.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        processo.start(programa, argumentos);
        espera::Inicia(processo);
    }
    ~ProcessoDoTeste() {
        if (processo.state() == QProcess::NotRunning) return;
        processo.terminate();
        espera::Termina(processo);
    }
};

int Roda(const QString& programa, const QStringList& argumentos, QString* saida = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!espera::Inicia(p) || !espera::Termina(p)) return -1;
    if (saida) *saida = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void ConfiguraConexao(TCvSocketConnection& c, int porta, const QString& progId, const QString& classId) {
    c.Address = u"127.0.0.1"_s;
    c.Port = porta;
    c.ServerName = progId;
    c.ServerGUID = classId;
    c.Tls.TrustedCertificateFile = redeteste::Certificate().Cert;
}

// Whether a host takes a connection to its root module; waits for it while the process runs.
bool HostAtende(QProcess& processo, int porta) {
    return espera::Ate(
        [&] {
            TCvSocketConnection c;
            ConfiguraConexao(c, porta, QString::fromUtf16(kProgIdLumetra),
                             QString::fromUtf16(kClassIdLumetra));
            try {
                c.Open();
                return true;
            } catch (const ERemoteLinkError&) {
                return false;
            }
        },
        [&] { return processo.state() == QProcess::NotRunning; });
}

// Another host of the machine, as the several-hosts setup runs them: the build's scktsrvr with
// its own folder, registry and port, serving the system's library.
class OutroHost {
public:
    explicit OutroHost(int porta = redeteste::PortaLivre()) : porta_(porta) {
        const QString ini = dir_.filePath(u"ServerLumetra.ini"_s);
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        f.write(
            u"[SocketServer]\r\nEndereco=127.0.0.1\r\nPorta=%1\r\nArquivoRegistro=%2\r\nCertificado=%3\r\n"
            "ChavePrivada=%4\r\n[Server]\r\nServerName=%5\r\n"_s.arg(porta_)
                .arg(dir_.filePath(u"registry.ini"_s), redeteste::Certificate().Cert,
                     redeteste::Certificate().Key, dir_.filePath(u"OUTRO.FDB"_s))
                .toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        registrada_ = Roda(kScktsrvr,
                           {u"--ini"_s, ini, u"--register"_s, kBibliotecas + u"/libServerLumetra.so"_s}) == 0;
        if (registrada_) host_ = std::make_unique<ProcessoDoTeste>(kScktsrvr, QStringList{u"--ini"_s, ini});
    }
    int Porta() const { return porta_; }
    // Runs and takes connections (waits for them as long as it runs).
    bool Atende() { return registrada_ && host_ && HostAtende(host_->processo, porta_); }
    QString Saida() { return host_ ? QString::fromLocal8Bit(host_->processo.readAll()) : QString(); }

private:
    QTemporaryDir dir_;
    int porta_;
    bool registrada_ = false;
    std::unique_ptr<ProcessoDoTeste> host_;
};

// The wizard's run into the test's folder: the installer's folder holds the build's host and
// both libraries; commands run for real, and the host the wizard leaves running is a process of
// the test.
struct InstalacaoNaMaquina {
    QTemporaryDir dir;
    TAmbienteInstalacao A;
    TOpcoesClientMiddleware O;
    QStringList mensagens, operacoes;
    std::vector<std::unique_ptr<ProcessoDoTeste>> iniciados;

    QString Servidor() const { return O.Pasta + u"/Server"_s; }

    InstalacaoNaMaquina() {
        const QString origem = dir.filePath(u"origem"_s);
        QDir().mkpath(origem);
        for (const QString& f : {kScktsrvr, kBibliotecas + u"/libServerLumetra.so"_s,
                                 kBibliotecas + u"/libServerCorvaneEmpresarial.so"_s})
            QFile::copy(f, origem + u'/' + QFileInfo(f).fileName());
        A.Raiz = u"/"_s; // every path below lies in the test's folder
        A.PastaOrigem = origem;
        A.PastaPessoal = A.PastaPessoalInvocador = dir.filePath(u"home/ana"_s);
        A.UsuarioInvocador = u"ana"_s;
        A.Root = false;
        A.Mensagem = [this](const QString& t, int tipo) { mensagens << QString::number(tipo) + u':' + t; };
        A.Operacao = [this](const QString& t) { operacoes << t; };
        A.Dialogos.Pergunta = [this](const TPerguntaCopia& p) {
            mensagens << u"pergunta:"_s + p.Titulo;
            return uint16_t(rcNao);
        };
        A.Dialogos.Erro = [this](const QString& t) { mensagens << u"1:"_s + t; };
        A.Executor = [this](const TComandoExterno& c) {
            if (c.Espera) return ExecutorReal(c);
            iniciados.push_back(std::make_unique<ProcessoDoTeste>(c.Programa, c.Argumentos));
            QProcess& p = iniciados.back()->processo;
            return TResultadoComando{p.error() != QProcess::FailedToStart, 0, {}, p.processId()};
        };
        O.NomeSistema = u"Lumetra"_s;
        O.Pasta = dir.filePath(u"srv/corvane"_s);
        O.Client = false; // the desktop entries go to the machine's menus: not here
        O.Middleware = true;
        O.Porta = redeteste::PortaLivre();
        O.NomeServidor = u"localhost"_s;
        O.IpServidor = u"127.0.0.1"_s;
        O.BaseCorvane = dir.filePath(u"Data/LUMETRA.FDB"_s);
        O.BaseCorreio = BaseCorreioPadrao(O.Pasta);
    }

    // The server's certificate and key where the installed configuration names them, as the
    // administrator makes them (the wizard makes none).
    void Certificado() {
        QDir().mkpath(Servidor());
        QFile::copy(redeteste::Certificate().Cert, Servidor() + u"/servidor.pem"_s);
        QFile::copy(redeteste::Certificate().Key, Servidor() + u"/servidor.key"_s);
        QFile(Servidor() + u"/servidor.key"_s)
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

// A text layout of the payment order in the demonstration's first company, key 9001.
const char* const kLayoutNoHost[] = {
    "insert into CONFIGURACAOFORMULARIOS (PK, FK_EMPRESAS, FK_FINALIDADEFORMULARIO, "
    "FK_CONFIGURACAOFORMULARIOS, "
    "CODIGO, DESCRICAO, GRAFICO, TAMANHOFORMULARIO, LINHASPORPOLEGADA, LOOPVARIAVEL, EJECTNOFINAL, "
    "NUMERODEVIAS, "
    "LINHAFOLHA, COLUNAFOLHA) values (9001, 1, 14, 0, 901, 'ORDEM NO HOST INSTALADO', 'N', 33, 8, 'N', 'N', "
    "1, 5, 40)",
    "insert into LOOPFORMULARIOS (PK, FK_CONFIGURACAOFORMULARIOS, FK_TIPOLOOP, LINHAINICIAL, LINHAFINAL) "
    "values "
    "(9001, 9001, 1, 0, 0)",
    "insert into FILTROSLOOPFORMULARIOS (PK, FK_LOOPFORMULARIOS, FK_TABELASDISPONIVEIS, FILTRO) values "
    "(9001, 9001, "
    "1303, 'CODIGO > 0')",
    "insert into CAMPOSFORMULARIOSELECIONADOS (PK, FK_LOOPFORMULARIOS, LINHA, COLUNA, TEXTOFIXO, OCORRENCIA, "
    "FK_AREALOOPIMPRIMIR, FK_FORMATOIMPRESSAOCAMPO) values (9001, 9001, 2, 10, 'ORDEM:', 1, 1, 1)",
};

TEST(InstalacaoServida, OHostInstaladoServeAsDuasBibliotecasAoLadoDeOutroHost) {
    OutroHost outro;
    ASSERT_TRUE(outro.Atende()) << outro.Saida().toStdString();

    InstalacaoNaMaquina i;
    i.Certificado();
    // The database the installed configuration names: the demonstration's, with a layout.
    QDir().mkpath(QFileInfo(i.O.BaseCorvane).absolutePath());
    QString saida;
    ASSERT_EQ(Roda(kAdmin, {u"create-database"_s, i.O.BaseCorvane, u"--demo"_s}, &saida), 0)
        << saida.toStdString();
    {
        TCvDataBase db;
        db.SetDatabaseName(i.O.BaseCorvane);
        db.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
        for (const char* sql : kLayoutNoHost)
            ExecuteSqlScript(db, QString::fromUtf8(sql) + u';');
        db.Close();
    }

    ASSERT_TRUE(InstalaClienteServidor(i.A, i.O)) << i.mensagens.join(u'|').toStdString();
    EXPECT_EQ(i.operacoes.last(), u"Instalação efetuada."_s);
    EXPECT_TRUE(i.mensagens.isEmpty()) << i.mensagens.join(u'|').toStdString();
    // The other host did not keep this installation's from starting, and still serves.
    ASSERT_EQ(i.iniciados.size(), 1u);
    EXPECT_TRUE(outro.Atende()) << outro.Saida().toStdString();

    // Both libraries registered, from the installation's folder.
    const TRegistryFile registro(i.Servidor() + u"/registry.ini"_s);
    const auto lumetra =
        registro.Find(QString::fromUtf16(kProgIdLumetra), QString::fromUtf16(kClassIdLumetra));
    ASSERT_TRUE(lumetra.has_value());
    EXPECT_EQ(lumetra->Library, i.Servidor() + u"/libServerLumetra.so"_s);
    const auto formularios =
        registro.Find(QString::fromUtf16(kProgIdRaizCorvane), QString::fromUtf16(kClassIdRaizCorvane));
    ASSERT_TRUE(formularios.has_value());
    EXPECT_EQ(formularios->Library, i.Servidor() + u"/libServerCorvaneEmpresarial.so"_s);

    // Both served by the host the wizard started: the printed form's layout read as the client
    // reads it, over the forms' connection beside the system's.
    {
        TCvSocketConnection sistema;
        ConfiguraConexao(sistema, i.O.Porta, QString::fromUtf16(kProgIdLumetra),
                         QString::fromUtf16(kClassIdLumetra));
        ASSERT_GT(sistema.Login(u"DEMO"_s, u"DEMO"_s), 0);
        TCvSharedConnection lib;
        lib.ParentConnection = &sistema;
        lib.ChildName = u"DMLib"_s;
        TCvSocketConnection loja;
        ConfiguraConexao(loja, i.O.Porta, QString::fromUtf16(kProgIdRaizCorvane),
                         QString::fromUtf16(kClassIdRaizCorvane));
        ASSERT_GT(loja.Login(u"DEMO"_s, u"DEMO"_s), 0);
        const auto fonte = CriaFonteFormulariosServidor(&loja, &lib);
        TLayoutFormulario layout;
        ASSERT_TRUE(fonte->LeLayout(9001, layout));
        EXPECT_EQ(layout.Pk, 9001);
        EXPECT_EQ(layout.FkFinalidadeFormulario, 14);
        EXPECT_FALSE(layout.Grafico);
        EXPECT_EQ(layout.TamanhoFormulario, 33);
        EXPECT_EQ(layout.LinhasPorPolegada, 8);
        EXPECT_EQ(layout.LinhaFolha, 5);
        EXPECT_EQ(layout.ColunaFolha, 40);
        ASSERT_EQ(layout.Loops.size(), 1u);
        ASSERT_EQ(layout.Loops[0].Campos.size(), 1u);
        EXPECT_EQ(layout.Loops[0].Campos[0].TextoFixo, u"ORDEM:"_s);
        EXPECT_EQ(layout.Loops[0].Campos[0].Linha, 2);
        EXPECT_EQ(layout.Loops[0].Campos[0].Coluna, 10);
        ASSERT_EQ(layout.Loops[0].Filtros.size(), 1u);
        EXPECT_EQ(layout.Loops[0].Filtros[0].FkTabelasDisponiveis, 1303);
        EXPECT_EQ(layout.Loops[0].Filtros[0].Filtro, u"CODIGO > 0"_s);
        loja.Close();
        lib.Close();
        sistema.Close();
    }
    EXPECT_EQ(i.iniciados[0]->processo.state(), QProcess::Running);
}

// A host of this installation that cannot take connections is a failed step, named in the final
// message with its cause; the other host of the machine goes on serving.
TEST(InstalacaoServida, HostQueNaoAtendeEhNomeadoNoFim) {
    struct Caso {
        const char* nome;
        bool portaDoOutro; // the installation is given the port the other host listens on
        bool certificado;
        const char16_t* aviso; // the start of the message shown
        bool iniciado;         // whether the wizard started a process
    };
    const Caso casos[] = {
        {"porta já atendida pelo outro host", true, true,
         u"1:A porta <porta> deste computador já é usada por outro programa", false},
        {"sem o certificado do servidor", false, false,
         u"1:O servidor de aplicação \"<servidor>/scktsrvr\" foi "
         u"iniciado, mas não atende na porta <porta>",
         true},
    };
    OutroHost outro;
    ASSERT_TRUE(outro.Atende()) << outro.Saida().toStdString();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        InstalacaoNaMaquina i;
        if (c.portaDoOutro) i.O.Porta = outro.Porta();
        if (c.certificado) i.Certificado();
        EXPECT_FALSE(InstalaClienteServidor(i.A, i.O));
        EXPECT_EQ(
            i.operacoes.last(),
            u"Ocorreram erros na instalação: início do servidor de aplicação na porta %1."_s.arg(i.O.Porta));
        ASSERT_EQ(i.mensagens.size(), 1) << i.mensagens.join(u'|').toStdString();
        EXPECT_TRUE(i.mensagens[0].startsWith(QString::fromUtf16(c.aviso)
                                                  .replace(u"<porta>"_s, QString::number(i.O.Porta))
                                                  .replace(u"<servidor>"_s, i.Servidor())))
            << i.mensagens[0].toStdString();
        EXPECT_EQ(i.iniciados.size(), c.iniciado ? 1u : 0u);
        EXPECT_TRUE(outro.Atende()) << outro.Saida().toStdString();
    }
}

} // namespace
