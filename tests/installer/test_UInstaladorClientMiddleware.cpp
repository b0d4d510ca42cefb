#include "tools/installer/UInstaladorClientMiddleware.h"

#include "ArvoreInstalada.h"
#include "InstalacaoTeste.h"

#include <gtest/gtest.h>
#include <functional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
struct InstalacaoLumetra : Instalacao {
    TOpcoesClientMiddleware O;
    InstalacaoLumetra() {
        Fonte(u"Lumetra"_s, "programa Lumetra\n", 0755);
        Fonte(u"CorvaneStart"_s, "lancador\n", 0755);
        Fonte(u"scktsrvr"_s, "servidor de sockets\n", 0755);
        Fonte(u"libServerLumetra.so"_s, "biblioteca do servidor\n", 0755);
        Fonte(u"libServerCorvaneEmpresarial.so"_s, "biblioteca dos formularios\n", 0755);
        O.NomeSistema = u"Lumetra"_s;
        O.Pasta = u"/opt/corvane"_s;
        O.NomeServidor = u"SRV01"_s;
        O.IpServidor = u"192.168.0.10"_s;
        O.CaminhoAtualizacao = CaminhoAtualizacaoDoServidor(u"SRV01"_s);
        O.BaseCorvane = BaseCorvanePadrao(O.Pasta);
        O.BaseCorreio = BaseCorreioPadrao(O.Pasta);
    }
};

TEST(InstalaClienteServidor, ClienteComOsPadroes) {
    InstalacaoLumetra i;
    EXPECT_TRUE(InstalaClienteServidor(i.A, i.O));
    ComparaComFixture(i.Raiz(), u"cliente"_s);
    EXPECT_TRUE(i.comandos.isEmpty()) << i.comandos.join(u'|').toStdString();
    EXPECT_TRUE(i.mensagens.isEmpty()) << i.mensagens.join(u'|').toStdString();
    EXPECT_EQ(i.operacoes, (QStringList{u"Criando diretório do sistema."_s, u"Copiando arquivos."_s,
                                        u"Criando atalho no menu iniciar."_s, u"Criando atalho no desktop."_s,
                                        u"Criando pasta no menu iniciar."_s, u"Instalação efetuada."_s}));
}

TEST(InstalaClienteServidor, MiddlewareComoServico) {
    InstalacaoLumetra i;
    i.O.Client = false;
    i.O.Middleware = true;
    i.O.SocketComoServico = true;
    EXPECT_TRUE(InstalaClienteServidor(i.A, i.O));
    ComparaComFixture(i.Raiz(), u"middleware"_s);
    EXPECT_EQ(i.comandos, (QStringList{
                              u"<raiz>/opt/corvane/Server/scktsrvr --registry <raiz>/opt/corvane/Server/registry.ini "
                              u"--register <raiz>/opt/corvane/Server/libServerLumetra.so"_s,
                              u"<raiz>/opt/corvane/Server/scktsrvr --registry <raiz>/opt/corvane/Server/registry.ini "
                              u"--register <raiz>/opt/corvane/Server/libServerCorvaneEmpresarial.so"_s,
                              u"systemctl --root=<raiz> enable scktsrvr.service"_s,
                          }));
    EXPECT_TRUE(i.mensagens.isEmpty()) << i.mensagens.join(u'|').toStdString();
}

TEST(InstalaClienteServidor, ComoSuperusuarioOsDonosEOUsuarioDoServidor) {
    InstalacaoLumetra i;
    // Into this system (no root prefix), with every path inside the test's folder.
    i.A.Raiz = u"/"_s;
    i.A.PastaPessoal = i.Raiz() + u"/home/root"_s;
    i.A.PastaUnidadesSystemd = i.Raiz() + u"/etc/systemd/system"_s;
    i.A.Root = true;
    i.O.Pasta = i.Raiz() + u"/srv/corvane"_s;
    i.O.Client = false;
    i.O.Middleware = true;
    i.O.SocketComoServico = true;
    i.saidas[u"id"_s] = {true, 1, {}};
    ASSERT_TRUE(InstalaClienteServidor(i.A, i.O));
    EXPECT_EQ(i.comandos, (QStringList{
                              u"<raiz>/srv/corvane/Server/scktsrvr --registry <raiz>/srv/corvane/Server/registry.ini "
                              u"--register <raiz>/srv/corvane/Server/libServerLumetra.so"_s,
                              u"<raiz>/srv/corvane/Server/scktsrvr --registry <raiz>/srv/corvane/Server/registry.ini "
                              u"--register <raiz>/srv/corvane/Server/libServerCorvaneEmpresarial.so"_s,
                              u"id -u -- lumetra"_s,
                              u"useradd --system --no-create-home --home-dir <raiz>/srv/corvane/Server --shell "
                              u"/usr/sbin/nologin lumetra"_s,
                              u"chown -- lumetra: <raiz>/srv/corvane/Server/ServerLumetra.ini"_s,
                              u"systemctl daemon-reload"_s,
                              u"systemctl enable --now scktsrvr.service"_s,
                          }));
    // the unit lies in the test's folder, not in this machine's systemd
    EXPECT_TRUE(QFileInfo::exists(i.Raiz() + u"/etc/systemd/system/scktsrvr.service"_s));
}

TEST(InstalaClienteServidor, SemServicoOServidorRodaComoQuemPediu) {
    InstalacaoLumetra i;
    i.A.Root = true;
    i.O.Middleware = true;
    ASSERT_TRUE(InstalaClienteServidor(i.A, i.O));
    EXPECT_EQ(i.comandos, (QStringList{
                              u"<raiz>/opt/corvane/Server/scktsrvr --registry <raiz>/opt/corvane/Server/registry.ini "
                              u"--register <raiz>/opt/corvane/Server/libServerLumetra.so"_s,
                              u"<raiz>/opt/corvane/Server/scktsrvr --registry <raiz>/opt/corvane/Server/registry.ini "
                              u"--register <raiz>/opt/corvane/Server/libServerCorvaneEmpresarial.so"_s,
                              u"chown -- ana: <raiz>/opt/corvane/Server/ServerLumetra.ini"_s,
                              u"runuser -u ana -- <raiz>/opt/corvane/Server/scktsrvr --ini "
                              u"<raiz>/opt/corvane/Server/ServerLumetra.ini &"_s,
                              u"chown -- ana: <raiz>/home/ana/Desktop/Lumetra.desktop"_s,
                          }));
}

TEST(InstalaClienteServidor, OSuperusuarioSemSudoIniciaOServidorComAContaDele) {
    InstalacaoLumetra i;
    i.A.Root = true;
    i.A.UsuarioInvocador = u"root"_s;
    i.A.PastaPessoal = i.A.PastaPessoalInvocador = u"/root"_s;
    i.O.Client = false;
    i.O.Middleware = true;
    i.saidas[u"id"_s] = {true, 1, {}};
    ASSERT_TRUE(InstalaClienteServidor(i.A, i.O)) << i.mensagens.join(u'|').toStdString();
    EXPECT_EQ(i.comandos, (QStringList{
                              u"<raiz>/opt/corvane/Server/scktsrvr --registry <raiz>/opt/corvane/Server/registry.ini "
                              u"--register <raiz>/opt/corvane/Server/libServerLumetra.so"_s,
                              u"<raiz>/opt/corvane/Server/scktsrvr --registry <raiz>/opt/corvane/Server/registry.ini "
                              u"--register <raiz>/opt/corvane/Server/libServerCorvaneEmpresarial.so"_s,
                              u"id -u -- lumetra"_s,
                              u"useradd --system --no-create-home --home-dir /opt/corvane/Server --shell "
                              u"/usr/sbin/nologin lumetra"_s,
                              u"chown -- lumetra: <raiz>/opt/corvane/Server/ServerLumetra.ini"_s,
                              u"runuser -u lumetra -- <raiz>/opt/corvane/Server/scktsrvr --ini "
                              u"<raiz>/opt/corvane/Server/ServerLumetra.ini &"_s,
                          }));
    EXPECT_TRUE(i.mensagens.isEmpty()) << i.mensagens.join(u'|').toStdString();
}

// A step that cannot do its work is reported with its reason and the run ends as failed.
TEST(InstalaClienteServidor, PassoQueNaoFazSeuTrabalhoEhRelatado) {
    struct Caso {
        const char* nome;
        bool client, middleware;
        std::function<void(InstalacaoLumetra&)> prepara;
        QStringList mensagens;
        const char16_t* passo; // the failed step the final message names
    };
    const Caso casos[] = {
        {"pasta pessoal sem escrita",
         true,
         false,
         [](InstalacaoLumetra& i) {
             QDir().mkpath(i.Raiz() + u"/home/ana"_s);
             QFile f(i.Raiz() + u"/home/ana/.config"_s);
             f.open(QIODevice::WriteOnly);
         },
         {u"1:Não foi possível gravar o arquivo <raiz>/home/ana/.config/Corvane/InstaladorCorvane.ini."_s},
         u"pasta de instalação nas configurações do usuário"},
        {"lançador ausente",
         true,
         false,
         [](InstalacaoLumetra& i) { QFile::remove(i.Origem() + u"/CorvaneStart"_s); },
         {u"1:Arquivo \"<origem>/CorvaneStart\" não encontrado na pasta do instalador."_s,
          u"1:Erro na cópia de \"CorvaneStart\".\rVerifique se há sistemas abertos."_s,
          u"1:Erro ao copiar arquivos"_s},
         u"cópia dos arquivos"},
        {"programa ausente",
         true,
         false,
         [](InstalacaoLumetra& i) { QFile::remove(i.Origem() + u"/Lumetra"_s); },
         {u"1:Arquivo \"<origem>/Lumetra\" não encontrado na pasta do instalador."_s,
          u"1:Erro na cópia de \"Lumetra\".\rVerifique se há sistemas abertos."_s,
          u"1:Erro ao copiar arquivos"_s},
         u"cópia dos arquivos"},
        {"servidor de sockets ausente",
         false,
         true,
         [](InstalacaoLumetra& i) { QFile::remove(i.Origem() + u"/scktsrvr"_s); },
         {u"1:Arquivo \"<origem>/scktsrvr\" não encontrado na pasta do instalador."_s,
          u"1:Erro na cópia de \"scktsrvr\".\rVerifique se há sistemas abertos."_s,
          u"1:Erro ao copiar arquivos"_s},
         u"cópia dos arquivos"},
        {"biblioteca do servidor ausente",
         false,
         true,
         [](InstalacaoLumetra& i) { QFile::remove(i.Origem() + u"/libServerLumetra.so"_s); },
         {u"1:Arquivo \"<origem>/libServerLumetra.so\" não encontrado na pasta do instalador."_s,
          u"1:Erro na cópia de \"libServerLumetra.so\".\rVerifique se há sistemas abertos."_s,
          u"1:Erro ao copiar arquivos"_s},
         u"cópia dos arquivos"},
        {"biblioteca dos formulários ausente",
         false,
         true,
         [](InstalacaoLumetra& i) { QFile::remove(i.Origem() + u"/libServerCorvaneEmpresarial.so"_s); },
         {u"1:Arquivo \"<origem>/libServerCorvaneEmpresarial.so\" não encontrado na pasta do instalador."_s,
          u"1:Erro na cópia de \"libServerCorvaneEmpresarial.so\".\rVerifique se há sistemas abertos."_s,
          u"1:Erro ao copiar arquivos"_s},
         u"cópia dos arquivos"},
        {"servidor que não inicia",
         false,
         true,
         [](InstalacaoLumetra& i) {
             i.A.Root = true;
             i.saidas[u"runuser"_s] = {false, -1, {}};
         },
         {u"1:Não foi possível iniciar o servidor de aplicação \"<raiz>/opt/corvane/Server/scktsrvr\"."_s},
         u"início do servidor de aplicação na porta 211"},
        {"serviço que não habilita",
         false,
         true,
         [](InstalacaoLumetra& i) {
             i.O.SocketComoServico = true;
             i.saidas[u"systemctl"_s] = {true, 1, {}};
         },
         {u"1:Erro na instalação do serviço \"scktsrvr.service\": systemctl terminou com o código 1."_s,
          u"1:Não foi possível instalar o serviço \"scktsrvr.service\" do servidor de aplicação."_s},
         u"serviço scktsrvr.service do servidor de aplicação (systemctl enable scktsrvr.service)"},
        {"systemd que não relê a unidade nova",
         false,
         true,
         [](InstalacaoLumetra& i) {
             // Into this system, every path inside the test's folder.
             i.A.Raiz = u"/"_s;
             i.A.PastaPessoal = i.Raiz() + u"/home/root"_s;
             i.A.PastaUnidadesSystemd = i.Raiz() + u"/etc/systemd/system"_s;
             i.O.Pasta = i.Raiz() + u"/opt/corvane"_s;
             i.O.SocketComoServico = true;
             i.saidas[u"systemctl daemon-reload"_s] = {true, 1, "Failed to reload daemon: Access denied\n"};
         },
         {u"1:Erro na instalação do serviço \"scktsrvr.service\": systemctl terminou com o código 1: Failed "
          u"to reload daemon: Access denied."_s,
          u"1:Não foi possível instalar o serviço \"scktsrvr.service\" do servidor de aplicação."_s},
         u"serviço scktsrvr.service do servidor de aplicação (systemctl daemon-reload)"},
        {"usuário do servidor que não é criado",
         false,
         true,
         [](InstalacaoLumetra& i) {
             i.A.Root = true;
             i.A.UsuarioInvocador = u"root"_s;
             i.A.PastaPessoal = i.A.PastaPessoalInvocador = u"/root"_s;
             i.saidas[u"id"_s] = {true, 1, {}};
             i.saidas[u"useradd"_s] = {true, 9, "useradd: group lumetra exists\n"};
         },
         {u"1:Não foi possível criar o usuário \"lumetra\" do servidor de aplicação: useradd terminou com o "
          u"código 9: useradd: group lumetra exists."_s},
         u"criação do usuário lumetra do servidor de aplicação"},
        {"configuração do servidor que não passa a quem o roda",
         false,
         true,
         [](InstalacaoLumetra& i) {
             i.A.Root = true;
             i.saidas[u"chown"_s] = {true, 1, "chown: invalid user: 'ana:'\n"};
         },
         {u"1:Não foi possível passar \"<raiz>/opt/corvane/Server/ServerLumetra.ini\" ao usuário \"ana\": chown "
          u"terminou com o código 1: chown: invalid user: 'ana:'."_s},
         u"dono da configuração do servidor (ServerLumetra.ini, usuário ana)"},
        {"servidor iniciado que não atende na sua porta",
         false,
         true,
         [](InstalacaoLumetra& i) { i.servidorAtende = false; },
         {u"1:O servidor de aplicação \"<raiz>/opt/corvane/Server/scktsrvr\" foi iniciado, mas não atende na "
          u"porta "
          u"211: veja o seu arquivo de log e o certificado e a chave nomeados em "
          u"\"<raiz>/opt/corvane/Server/ServerLumetra.ini\"."_s},
         u"início do servidor de aplicação na porta 211"},
        {"porta já usada por outro programa",
         false,
         true,
         [](InstalacaoLumetra& i) { i.portaOcupada = true; },
         {u"1:A porta 211 deste computador já é usada por outro programa: o servidor de aplicação "
          u"\"<raiz>/opt/corvane/Server/scktsrvr\" não pode atendê-la. Escolha outra porta."_s},
         u"início do servidor de aplicação na porta 211"},
    };
    for (const Caso& c : casos) {
        InstalacaoLumetra i;
        i.O.Client = c.client;
        i.O.Middleware = c.middleware;
        c.prepara(i);
        EXPECT_FALSE(InstalaClienteServidor(i.A, i.O)) << c.nome;
        QStringList mensagens;
        for (QString m : i.mensagens) mensagens << m.replace(i.Raiz(), u"<raiz>"_s).replace(i.Origem(), u"<origem>"_s);
        EXPECT_EQ(mensagens, c.mensagens) << c.nome;
        EXPECT_EQ(i.operacoes.last(),
                  u"Ocorreram erros na instalação: "_s + QString::fromUtf16(c.passo) + u'.')
            << c.nome;
        // Nothing after the failed step: no menu entry announces a system that is not there.
        EXPECT_FALSE(QFileInfo::exists(i.Raiz() + u"/usr/local/share/applications/corvane-Lumetra.desktop"_s))
            << c.nome;
    }
}

// A source file the installing user cannot read is told as the source's, not as a destination
// that could not be written.
TEST(InstalaClienteServidor, FonteSemLeituraEhNomeadaComoFonte) {
    if (::geteuid() == 0) GTEST_SKIP() << "o superusuário lê qualquer arquivo";
    InstalacaoLumetra i;
    i.Fonte(u"Lumetra"_s, "programa Lumetra\n", 0);
    EXPECT_FALSE(InstalaClienteServidor(i.A, i.O));
    QStringList mensagens;
    for (QString m : i.mensagens) mensagens << m.replace(i.Origem(), u"<origem>"_s);
    EXPECT_EQ(mensagens,
              (QStringList{u"1:Arquivo \"<origem>/Lumetra\" da pasta do instalador não pode ser lido por este usuário."_s,
                           u"1:Erro na cópia de \"Lumetra\".\rVerifique se há sistemas abertos."_s,
                           u"1:Erro ao copiar arquivos"_s}));
}

TEST(InstalaClienteServidor, ReexecucaoPartindoDoQueFoiConfigurado) {
    InstalacaoLumetra i;
    i.O.Middleware = true;
    i.O.Porta = 21100;
    i.O.BaseCorvane = u"servidor/3050:/var/lib/firebird/3.0/data/LUMETRA.FDB"_s;
    ASSERT_TRUE(InstalaClienteServidor(i.A, i.O));
    const QByteArray cliente = LeTudo(i.Raiz() + u"/opt/corvane/Client/Lumetra.ini"_s);
    const QByteArray servidor = LeTudo(i.Raiz() + u"/opt/corvane/Server/ServerLumetra.ini"_s);

    // A second run over the same folder starts from the files, not from empty fields.
    TOpcoesClientMiddleware o;
    o.NomeSistema = u"Lumetra"_s;
    o.Pasta = u"/opt/corvane"_s;
    o.Middleware = true;
    o.BaseCorvane = BaseCorvanePadrao(o.Pasta);
    o.BaseCorreio = BaseCorreioPadrao(o.Pasta);
    ASSERT_TRUE(LeIniCliente(i.A, o));
    ASSERT_TRUE(LeIniServidor(i.A, o));
    EXPECT_EQ(o.NomeServidor, u"SRV01"_s);
    EXPECT_EQ(o.IpServidor, u"192.168.0.10"_s);
    EXPECT_EQ(o.Porta, 21100);
    EXPECT_EQ(o.CaminhoAtualizacao, u"/mnt/SRV01/Arquivos Comuns/Versao"_s);
    EXPECT_EQ(o.BaseCorvane, u"servidor/3050:/var/lib/firebird/3.0/data/LUMETRA.FDB"_s);
    i.respostas = {rcSim, rcSim, rcSim, rcSim};
    // the host the first run started still runs: the second finds it
    i.ProcessoRodando(4321, i.Raiz() + u"/opt/corvane/Server/scktsrvr"_s);
    ASSERT_TRUE(InstalaClienteServidor(i.A, o)) << i.mensagens.join(u'|').toStdString();
    EXPECT_EQ(LeTudo(i.Raiz() + u"/opt/corvane/Client/Lumetra.ini"_s), cliente);
    EXPECT_EQ(LeTudo(i.Raiz() + u"/opt/corvane/Server/ServerLumetra.ini"_s), servidor);

    TOpcoesClientMiddleware outra = o;
    outra.Pasta = u"/srv/outra"_s;
    EXPECT_FALSE(LeIniCliente(i.A, outra));
    EXPECT_FALSE(LeIniServidor(i.A, outra));
}

// A re-run over this installation's running server (its files, program and port just replaced):
// the old server is ended and started again with the new ones, which take the new port.
TEST(InstalaClienteServidor, ServidorJaRodandoEReiniciadoComOsArquivosNovos) {
    InstalacaoLumetra i;
    i.O.Client = false;
    i.O.Middleware = true;
    i.O.Porta = 22200;
    i.ProcessoRodando(4321, u"/opt/corvane/Server/scktsrvr"_s);
    ASSERT_TRUE(InstalaClienteServidor(i.A, i.O)) << i.mensagens.join(u'|').toStdString();
    EXPECT_EQ(i.sinais, QStringList{u"4321:15"_s});
    ASSERT_EQ(i.comandos.size(), 3) << i.comandos.join(u'|').toStdString();
    EXPECT_EQ(i.comandos.last(), u"<raiz>/opt/corvane/Server/scktsrvr --ini <raiz>/opt/corvane/Server/ServerLumetra.ini &"_s);
    EXPECT_TRUE(i.operacoes.contains(u"Encerrando o servidor de aplicação em execução."_s));
    EXPECT_EQ(i.operacoes.last(), u"Instalação efetuada."_s);
}

// The running server cannot be ended (another user's, signals refused): the run does not end as
// installed, and names the step.
TEST(InstalaClienteServidor, ServidorQueNaoEncerraNomeiaOPasso) {
    InstalacaoLumetra i;
    i.O.Client = false;
    i.O.Middleware = true;
    i.O.Porta = 22200;
    i.processoResiste = true;
    i.ProcessoRodando(4321, u"/opt/corvane/Server/scktsrvr"_s);
    EXPECT_FALSE(InstalaClienteServidor(i.A, i.O));
    EXPECT_EQ(i.sinais, (QStringList{u"4321:15"_s, u"4321:9"_s}));
    EXPECT_EQ(i.comandos.size(), 2) << i.comandos.join(u'|').toStdString(); // the registrations only
    ASSERT_EQ(i.mensagens.size(), 1);
    EXPECT_TRUE(i.mensagens[0].startsWith(u"1:Não foi possível encerrar o servidor de aplicação"_s))
        << i.mensagens[0].toStdString();
    EXPECT_EQ(i.operacoes.last(),
              u"Ocorreram erros na instalação: início do servidor de aplicação na porta 22200."_s);
}

// Another host of the machine (another installation's folder, as the README's several hosts run)
// is not this installation's: the new one is started all the same.
TEST(InstalaClienteServidor, OutroHostDaMaquinaNaoImpedeOInicioDoDestaInstalacao) {
    InstalacaoLumetra i;
    i.O.Client = false;
    i.O.Middleware = true;
    i.ProcessoRodando(4321, u"/srv/outra/Server/scktsrvr"_s);
    i.ProcessoRodando(4322, u"/usr/local/bin/scktsrvr"_s);
    ASSERT_TRUE(InstalaClienteServidor(i.A, i.O)) << i.mensagens.join(u'|').toStdString();
    ASSERT_EQ(i.comandos.size(), 3) << i.comandos.join(u'|').toStdString();
    EXPECT_EQ(i.comandos.last(), u"<raiz>/opt/corvane/Server/scktsrvr --ini <raiz>/opt/corvane/Server/ServerLumetra.ini &"_s);
}

// Entries of the menus that could not be written do not end the run, but its last message says
// which were not made, and the run does not count as a success.
TEST(InstalaClienteServidor, EntradasNaoCriadasSaoNomeadasNoFim) {
    InstalacaoLumetra i;
    QDir().mkpath(i.Raiz() + u"/usr/local/share"_s);
    QFile bloqueio(i.Raiz() + u"/usr/local/share/applications"_s);  // a file where the folder goes
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    EXPECT_FALSE(InstalaClienteServidor(i.A, i.O));
    EXPECT_EQ(i.operacoes.last(), u"Ocorreram erros na instalação: pasta no menu de programas."_s);
    EXPECT_TRUE(QFileInfo::exists(i.Raiz() + u"/opt/corvane/Client/Lumetra"_s));  // what was done stays
}

// The desktop entry that cannot be given to the user who asked (chown refused) is named at the end.
TEST(InstalaClienteServidor, AtalhoSemDonoENomeadoNoFim) {
    InstalacaoLumetra i;
    i.A.Root = true;
    i.saidas[u"chown"_s] = {false, -1, {}};
    EXPECT_FALSE(InstalaClienteServidor(i.A, i.O));
    EXPECT_EQ(i.mensagens, QStringList{u"1:Não foi possível passar \""_s + i.Raiz() +
                                       u"/home/ana/Desktop/Lumetra.desktop\" ao usuário \"ana\": chown não pôde ser "
                                       u"executado."_s});
    EXPECT_EQ(i.operacoes.last(), u"Ocorreram erros na instalação: dono do atalho no desktop."_s);
}

TEST(InstalaClienteServidor, CopiaRecusadaParaMasOIniDoClienteEhGravado) {
    InstalacaoLumetra i;
    QDir().mkpath(i.Raiz() + u"/opt/corvane/Client"_s);
    QFile f(i.Raiz() + u"/opt/corvane/Client/Lumetra"_s);
    f.open(QIODevice::WriteOnly);
    f.write("versao instalada\n");
    f.close();
    i.respostas = {rcNao};
    i.O.Middleware = true;
    EXPECT_FALSE(InstalaClienteServidor(i.A, i.O));
    EXPECT_EQ(i.perguntas, QStringList{u"Arquivo já existe."_s});
    EXPECT_EQ(i.mensagens, (QStringList{u"1:Abortado pelo usuário."_s,
                                        u"1:Erro na cópia de \"Lumetra\".\rVerifique se há sistemas abertos."_s,
                                        u"1:Erro ao copiar arquivos"_s}));
    EXPECT_EQ(LeTudo(i.Raiz() + u"/opt/corvane/Client/Lumetra"_s), "versao instalada\n");
    EXPECT_TRUE(QFileInfo::exists(i.Raiz() + u"/opt/corvane/Client/Lumetra.ini"_s));
    EXPECT_FALSE(QFileInfo::exists(i.Raiz() + u"/opt/corvane/Server"_s));
    EXPECT_EQ(i.operacoes.last(), u"Ocorreram erros na instalação: cópia dos arquivos."_s);
    EXPECT_TRUE(i.comandos.isEmpty());
}

TEST(InstalaClienteServidor, RegistroQueFalhaParaAInstalacao) {
    InstalacaoLumetra i;
    i.O.Client = false;
    i.O.Middleware = true;
    i.saidas[i.Raiz() + u"/opt/corvane/Server/scktsrvr"_s] = {true, 1, {}};
    EXPECT_FALSE(InstalaClienteServidor(i.A, i.O));
    EXPECT_EQ(i.mensagens, QStringList{u"1:Erro ao registrar Dlls"_s});
    EXPECT_FALSE(QFileInfo::exists(i.Raiz() + u"/opt/corvane/Server/ServerLumetra.ini"_s));
}

TEST(InstalaClienteServidor, FonteEntregueVaiParaAsFontesLocais) {
    InstalacaoLumetra i;
    i.Fonte(u"COURCOMP.TTF"_s, "fonte");
    ASSERT_TRUE(InstalaClienteServidor(i.A, i.O));
    EXPECT_EQ(LeTudo(i.Raiz() + u"/usr/local/share/fonts/COURCOMP.TTF"_s), "fonte");
    EXPECT_EQ(i.comandos, QStringList{u"fc-cache -f <raiz>/usr/local/share/fonts"_s});
}

TEST(InstalaClienteServidor, PastaDoDesktopDasConfiguracoesDoUsuario) {
    InstalacaoLumetra i;
    QDir().mkpath(i.Raiz() + u"/home/ana/.config"_s);
    QFile f(i.Raiz() + u"/home/ana/.config/user-dirs.dirs"_s);
    f.open(QIODevice::WriteOnly);
    f.write("# gerado\nXDG_DESKTOP_DIR=\"$HOME/Área de Trabalho\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
    f.close();
    ASSERT_TRUE(InstalaClienteServidor(i.A, i.O));
    EXPECT_TRUE(QFileInfo::exists(i.Raiz() + u"/home/ana/Área de Trabalho/Lumetra.desktop"_s));
}

TEST(NomesClientMiddleware, DerivadosDoSistemaEDaPasta) {
    EXPECT_EQ(IniCliente(u"Lumetra"_s), u"Lumetra.ini"_s);
    EXPECT_EQ(BibliotecaServidor(u"Lumetra"_s), u"libServerLumetra.so"_s);
    EXPECT_EQ(IniServidor(u"Lumetra"_s), u"ServerLumetra.ini"_s);
    EXPECT_EQ(BaseCorvanePadrao(u"/srv/sistemas"_s), u"LocalHost:/srv/sistemas/Data/BancoCorvane.FDB"_s);
    EXPECT_EQ(BaseCorreioPadrao(u"/srv/sistemas"_s), u"LocalHost:/srv/sistemas/Data/Correio.FDB"_s);
    EXPECT_EQ(CaminhoAtualizacaoDoServidor(u" SRV01 "_s), u"/mnt/SRV01/Arquivos Comuns/Versao"_s);
    EXPECT_EQ(CaminhoAtualizacaoLocal(u"/opt/corvane"_s), u"/opt/corvane/Arquivos Comuns/Versao"_s);
}
} // namespace
