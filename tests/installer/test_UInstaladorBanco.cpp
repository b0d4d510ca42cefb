#include "tools/installer/UInstaladorBanco.h"

#include "ArvoreInstalada.h"
#include "InstalacaoTeste.h"

#include <gtest/gtest.h>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
struct InstalacaoBanco : Instalacao {
    TOpcoesBanco O;
    InstalacaoBanco() {
        Fonte(u"Correio.FDB"_s, "banco do correio\n");
        Fonte(u"CorvaneBackup"_s, "programa de backup\n", 0755);
        Fonte(u"CorvaneUpdate"_s, "programa de atualizacao\n", 0755);
        O.Pasta = u"/opt/corvane"_s;
        O.CopiasAdicionais = {u"/mnt/copia1"_s, QString(), QString(), QString()};
        O.Horario1 = u"08:00"_s;
        O.Horario2 = u"18:30"_s;
        saidas[u"dpkg-query"_s] = {true, 1, "dpkg-query: no packages found matching firebird3.0-server\n"};
    }
};

TEST(InstalaBancoDados, ComFirebirdEBackup) {
    InstalacaoBanco i;
    EXPECT_TRUE(InstalaBancoDados(i.A, i.O));
    ComparaComFixture(i.Raiz(), u"banco"_s);
    EXPECT_EQ(i.comandos, (QStringList{u"dpkg-query -W -f=${Status} firebird3.0-server"_s,
                                       u"DEBIAN_FRONTEND=noninteractive apt-get install -y -q firebird3.0-server"_s,
                                       u"<raiz>/opt/corvane/Client/CorvaneBackup &"_s}));
    EXPECT_TRUE(i.mensagens.isEmpty()) << i.mensagens.join(u'|').toStdString();
    EXPECT_EQ(i.operacoes, (QStringList{u"Criando diretório do Banco de Dados."_s,
                                        u"Copiando Banco de Dados do Correio"_s,
                                        u"Executando o instalador do Firebird."_s, u"Criando diretório Client."_s,
                                        u"Copiando /opt/corvane/Client/CorvaneBackup"_s,
                                        u"Criando atalho no CorvaneBackup"_s, u"Cofigurando o Backup."_s,
                                        u"Copiando /opt/corvane/Client/CorvaneUpdate"_s, u"Instalação efetuada."_s}));
}

TEST(InstalaBancoDados, SemFirebirdTerminaDepoisDoCorreio) {
    InstalacaoBanco i;
    i.O.InstalaFirebird = false;
    EXPECT_TRUE(InstalaBancoDados(i.A, i.O));
    EXPECT_EQ(LeTudo(i.Raiz() + u"/opt/corvane/Data/Correio.FDB"_s), "banco do correio\n");
    // Neither the backup program nor the update program: they belong beside a database server.
    EXPECT_FALSE(QFileInfo::exists(i.Raiz() + u"/opt/corvane/Client"_s));
    EXPECT_FALSE(QFileInfo::exists(i.Raiz() + u"/etc/xdg/autostart/CorvaneBackup.desktop"_s));
    EXPECT_TRUE(i.comandos.isEmpty()) << i.comandos.join(u'|').toStdString();
    EXPECT_TRUE(i.mensagens.isEmpty()) << i.mensagens.join(u'|').toStdString();
    EXPECT_EQ(i.operacoes, (QStringList{u"Criando diretório do Banco de Dados."_s,
                                        u"Copiando Banco de Dados do Correio"_s, u"Instalação efetuada."_s}));
}

TEST(InstalaBancoDados, FirebirdJaInstaladoNaoChamaOApt) {
    InstalacaoBanco i;
    i.saidas[u"dpkg-query"_s] = {true, 0, "install ok installed"};
    EXPECT_TRUE(InstalaBancoDados(i.A, i.O));
    EXPECT_EQ(i.comandos.size(), 2);
    EXPECT_FALSE(i.comandos.join(u'|').contains(u"apt-get"_s));
}

TEST(InstalaBancoDados, AptQueFalhaParaNoFirebird) {
    InstalacaoBanco i;
    i.saidas[u"apt-get"_s] = {true, 100, "E: Unable to locate package\n"};
    EXPECT_FALSE(InstalaBancoDados(i.A, i.O));
    EXPECT_EQ(i.mensagens, QStringList{u"1:Ocorreram problemas na instalação do Firebird."_s});
    EXPECT_FALSE(QFileInfo::exists(i.Raiz() + u"/opt/corvane/Client"_s));
    EXPECT_EQ(i.operacoes.last(), u"Erro na Instalação."_s);
}

TEST(InstalaBancoDados, BackupComoServicoJaRodandoEComoSuperusuario) {
    {
        InstalacaoBanco i;
        i.O.BackupComoServico = true;
        i.A.Root = true;
        i.saidas[u"dpkg-query"_s] = {true, 0, "install ok installed"};
        EXPECT_TRUE(InstalaBancoDados(i.A, i.O));
        EXPECT_EQ(i.comandos, (QStringList{u"dpkg-query -W -f=${Status} firebird3.0-server"_s,
                                           u"id -u -- firebird"_s,
                                           u"chown -- firebird: <raiz>/opt/corvane/Data"_s,
                                           u"chown -- firebird: <raiz>/opt/corvane/Data/Correio.FDB"_s,
                                           u"systemctl --root=<raiz> enable corvanebackup.service"_s}));
        EXPECT_EQ(LeTudo(i.Raiz() + u"/etc/systemd/system/corvanebackup.service"_s),
                  "[Unit]\nDescription=CorvaneBackup (cópias do banco de dados)\nAfter=firebird3.0.service\n\n"
                  "[Service]\nType=simple\nWorkingDirectory=/opt/corvane/Client\n"
                  "ExecStart=/opt/corvane/Client/CorvaneBackup\nRestart=on-failure\n\n"
                  "[Install]\nWantedBy=multi-user.target\n");
    }
    {
        // A backup program already running is not started again; its entry and file are written.
        InstalacaoBanco i;
        i.saidas[u"dpkg-query"_s] = {true, 0, "install ok installed"};
        i.ProcessoRodando(777, u"/opt/corvane/Client/CorvaneBackup"_s);
        EXPECT_TRUE(InstalaBancoDados(i.A, i.O));
        EXPECT_EQ(i.comandos, QStringList{u"dpkg-query -W -f=${Status} firebird3.0-server"_s});
        EXPECT_TRUE(QFileInfo::exists(i.Raiz() + u"/etc/xdg/autostart/CorvaneBackup.desktop"_s));
        EXPECT_TRUE(QFileInfo::exists(i.Raiz() + u"/opt/corvane/Client/CorvaneBackup.ini"_s));
    }
}

TEST(InstalaBancoDados, CorreioRecusadoParaTudo) {
    InstalacaoBanco i;
    QDir().mkpath(i.Raiz() + u"/opt/corvane/Data"_s);
    QFile f(i.Raiz() + u"/opt/corvane/Data/Correio.FDB"_s);
    f.open(QIODevice::WriteOnly);
    f.write("em uso");
    f.close();
    i.respostas = {rcNao};
    EXPECT_FALSE(InstalaBancoDados(i.A, i.O));
    EXPECT_EQ(i.mensagens, (QStringList{u"1:Abortado pelo usuário."_s,
                                        u"1:Erro na cópia do Banco de Dados do Correio.\rVerifique se o banco está ativo."_s,
                                        u"1:Ocorreram problemas na instalação da Base de Dados"_s}));
    EXPECT_TRUE(i.comandos.isEmpty());
}

// A path made a plain file, so that nothing can be written below it (whoever runs the test).
void Bloqueia(const Instalacao& i, const QString& Caminho) {
    QDir().mkpath(QFileInfo(i.Raiz() + Caminho).absolutePath());
    QFile f(i.Raiz() + Caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("não é uma pasta\n");
}

// Every step that cannot do its work says so and ends the run as failed: a settings file, a
// missing file of the installer's folder, the autostart entry, the service, the program's start.
TEST(InstalaBancoDados, PassoQueNaoFazSeuTrabalhoEhRelatado) {
    struct Caso {
        const char* nome;
        std::function<void(InstalacaoBanco&)> prepara;
        QStringList mensagens;
        bool dadosCriados, backupInstalado;
    };
    const Caso casos[] = {
        {"pasta pessoal sem escrita",
         [](InstalacaoBanco& i) { Bloqueia(i, u"/home/ana/.config"_s); },
         {u"1:Não foi possível gravar o arquivo <raiz>/home/ana/.config/Corvane/InstaladorCorvane.ini."_s,
          u"1:Ocorreram problemas na instalação da Base de Dados"_s},
         true, false},
        {"correio ausente",
         [](InstalacaoBanco& i) { QFile::remove(i.Origem() + u"/Correio.FDB"_s); },
         {u"1:Arquivo \"<origem>/Correio.FDB\" não encontrado na pasta do instalador."_s,
          u"1:Erro na cópia do Banco de Dados do Correio.\rVerifique se o banco está ativo."_s,
          u"1:Ocorreram problemas na instalação da Base de Dados"_s},
         true, false},
        {"programa de backup ausente",
         [](InstalacaoBanco& i) { QFile::remove(i.Origem() + u"/CorvaneBackup"_s); },
         {u"1:Arquivo \"<origem>/CorvaneBackup\" não encontrado na pasta do instalador."_s,
          u"1:Erro na cópia de \"CorvaneBackup\".\rVerifique se o programa esta aberto."_s,
          u"1:Ocorreram problemas na Instalação do CorvaneBackup."_s},
         true, false},
        {"atualizador ausente",
         [](InstalacaoBanco& i) { QFile::remove(i.Origem() + u"/CorvaneUpdate"_s); },
         {u"1:Arquivo \"<origem>/CorvaneUpdate\" não encontrado na pasta do instalador."_s,
          u"1:Erro na cópia de \"CorvaneUpdate\"."_s},
         true, true},
        {"inicialização sem escrita",
         [](InstalacaoBanco& i) { Bloqueia(i, u"/etc/xdg/autostart"_s); },
         {u"1:Não foi possível criar o atalho do CorvaneBackup em \"/etc/xdg/autostart\"."_s,
          u"1:Ocorreram problemas na Instalação do CorvaneBackup."_s},
         true, true},
        {"serviço sem escrita",
         [](InstalacaoBanco& i) {
             i.O.BackupComoServico = true;
             Bloqueia(i, u"/etc/systemd/system"_s);
         },
         {u"1:Não foi possível instalar o serviço \"corvanebackup.service\" do CorvaneBackup."_s,
          u"1:Ocorreram problemas na Instalação do CorvaneBackup."_s},
         true, true},
        {"serviço que não habilita",
         [](InstalacaoBanco& i) {
             i.O.BackupComoServico = true;
             i.saidas[u"systemctl"_s] = {true, 1, "Failed to enable unit\n"};
         },
         {u"1:Erro na instalação do serviço \"corvanebackup.service\": systemctl terminou com o código 1: "
          u"Failed to enable unit."_s,
          u"1:Não foi possível instalar o serviço \"corvanebackup.service\" do CorvaneBackup."_s,
          u"1:Ocorreram problemas na Instalação do CorvaneBackup."_s},
         true, true},
        {"dados que não passam ao servidor do banco",
         [](InstalacaoBanco& i) {
             i.A.Root = true;
             i.saidas[u"chown"_s] = {true, 1, "chown: invalid user: 'firebird:'\n"};
         },
         {u"1:Não foi possível passar \"<raiz>/opt/corvane/Data\" ao usuário \"firebird\": chown terminou com o "
          u"código 1: chown: invalid user: 'firebird:'."_s},
         true, false},
        {"programa de backup que não inicia",
         [](InstalacaoBanco& i) { i.saidas[i.Raiz() + u"/opt/corvane/Client/CorvaneBackup"_s] = {false, -1, {}}; },
         {u"1:Não foi possível iniciar o CorvaneBackup."_s, u"1:Ocorreram problemas na Instalação do CorvaneBackup."_s},
         true, true},
    };
    for (const Caso& c : casos) {
        InstalacaoBanco i;
        i.saidas[u"dpkg-query"_s] = {true, 0, "install ok installed"};
        c.prepara(i);
        EXPECT_FALSE(InstalaBancoDados(i.A, i.O)) << c.nome;
        QStringList mensagens;
        for (QString m : i.mensagens) mensagens << m.replace(i.Raiz(), u"<raiz>"_s).replace(i.Origem(), u"<origem>"_s);
        EXPECT_EQ(mensagens, c.mensagens) << c.nome;
        EXPECT_EQ(i.operacoes.last(), u"Erro na Instalação."_s) << c.nome;
        EXPECT_EQ(QFileInfo::exists(i.Raiz() + u"/opt/corvane/Data"_s), c.dadosCriados) << c.nome;
        EXPECT_EQ(QFileInfo::exists(i.Raiz() + u"/opt/corvane/Client/CorvaneBackup"_s), c.backupInstalado) << c.nome;
    }
}

TEST(ConfiguraCorvaneBackup, ChavePorChaveGuardandoAsOutras) {
    InstalacaoBanco i;
    QDir().mkpath(i.Raiz() + u"/opt/corvane/Client"_s);
    QFile f(i.Raiz() + u"/opt/corvane/Client/CorvaneBackup.ini"_s);
    f.open(QIODevice::WriteOnly);
    f.write("[Paths]\nBaseDados=antiga\nOutraChave=fica\n[Email]\nDestino=ti@empresa.com.br\n");
    f.close();
    i.O.Horario1 = u"  :  "_s;
    i.O.Horario2 = u"22:00"_s;
    ASSERT_TRUE(ConfiguraCorvaneBackup(i.A, i.O));
    const QByteArray ini = LeTudo(i.Raiz() + u"/opt/corvane/Client/CorvaneBackup.ini"_s);
    EXPECT_TRUE(ini.contains("BaseDados=/opt/corvane/Data/BancoCorvane.FDB\n"));
    EXPECT_TRUE(ini.contains("OutraChave=fica\n"));
    EXPECT_TRUE(ini.contains("[Email]\nDestino=ti@empresa.com.br\n"));
    EXPECT_TRUE(ini.contains("Todos=22:00:00;"));
}

TEST(AgendamentoBackup, CadaHorarioPreenchido) {
    const std::tuple<const char*, const char*, const char*> casos[] = {
        {"08:00", "18:30", "08:00:00;18:30:00;"},
        {"  :  ", "22:00", "22:00:00;"},
        {"07:15", "  :  ", "07:15:00;"},
        {"  :  ", "  :  ", ""},
        {"", "", ""},
    };
    for (const auto& [h1, h2, todos] : casos)
        EXPECT_EQ(AgendamentoBackup(QString::fromLatin1(h1), QString::fromLatin1(h2)), QString::fromLatin1(todos));
}
} // namespace
