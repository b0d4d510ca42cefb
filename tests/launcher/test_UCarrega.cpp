#include "tools/launcher/UCarrega.h"

#include "ArquivosTeste.h"
#include "FtpFalso.h"
#include "RedeTeste.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
const QDateTime kAgora = Quando("2025-01-31 14:25:30");

TEST(NomesLancador, ParametroComOuSemExtensao) {
    struct Caso {
        const char* parametro;
        const char* ini;
        const char* programa;
    };
    const Caso casos[] = {
        {"Lumetra", "LUMETRA.ini", "Lumetra"},
        {"Lumetra.exe", "LUMETRA.ini", "Lumetra"},
        {"LUMETRA.EXE", "LUMETRA.ini", "LUMETRA"},
        {"Lumetra.Exe", "LUMETRA.ini", "Lumetra"},
        {"", ".ini", ""},
    };
    for (const Caso& c : casos) {
        const TNomesLancador n = NomesLancador(QString::fromUtf8(c.parametro), u"/opt/corvane/Client"_s, kAgora);
        EXPECT_EQ(n.ArquivoIniSistema, QString::fromUtf8(c.ini)) << c.parametro;
        EXPECT_EQ(n.NomePrograma, QString::fromUtf8(c.programa)) << c.parametro;
        EXPECT_EQ(n.ArquivoSistema, u"/opt/corvane/Client/"_s + QString::fromUtf8(c.programa)) << c.parametro;
        EXPECT_EQ(n.ArquivoBackup, u"/opt/corvane/Client/"_s + QString::fromUtf8(c.programa) + u"_250131_142530.bak"_s)
            << c.parametro;
    }
}

TEST(NomesLancador, OIniEhAchadoSemDiferencaDeCaixa) {
    QTemporaryDir dir;
    EscreveArquivo(dir.filePath(u"Lumetra.ini"_s), "[Atualização]\n");
    EXPECT_EQ(NomesLancador(u"lumetra.exe"_s, dir.path(), kAgora).CaminhoIni, dir.filePath(u"Lumetra.ini"_s));
}

// One run of the launcher in a temporary folder, with everything it shows or starts recorded.
struct Lancamento {
    QTemporaryDir dir;
    QString Cliente() const { return dir.filePath(u"Client"_s); }
    QString Versao() const { return dir.filePath(u"Versao"_s); }
    QString Programa() const { return Cliente() + u"/Lumetra"_s; }
    QStringList iniciados, mensagens, aguardes, encerrados, perguntas;
    QList<int> esperas;
    QList<uint16_t> respostas;
    std::function<void(const QString&)> aoEncerrar;
    TAcoesLancador acoes;

    Lancamento() {
        QDir().mkpath(Cliente());
        QDir().mkpath(Versao());
        acoes.Mensagem = [this](const QString& t, int tipo) { mensagens << QString::number(tipo) + u":"_s + t; };
        acoes.Aguarde = [this](const QString& t, const std::function<bool()>& f) {
            aguardes << t;
            return f();
        };
        acoes.Inicia = [this](const QString& p) {
            iniciados << p;
            return true;
        };
        acoes.Espera = [this](int ms) { esperas << ms; };
        acoes.Encerra = [this](const QString& a) {
            encerrados << a;
            if (aoEncerrar) aoEncerrar(a);
            return true;
        };
        acoes.Agora = [] { return kAgora; };
        acoes.Dialogos.Pergunta = [this](const TPerguntaCopia& p) {
            perguntas << p.Texto;
            return respostas.isEmpty() ? uint16_t(rcNao) : respostas.takeFirst();
        };
    }
    void Ini(const QByteArray& conteudo, int modo = 0600) {
        EscreveArquivo(Cliente() + u"/Lumetra.ini"_s, conteudo, {}, modo);
    }
    void IniPasta() { Ini("[Atualização]\nPath=" + Versao().toUtf8() + "\n"); }
    bool Executa(const QString& parametro = u"Lumetra"_s) { return AtualizaEExecuta(parametro, Cliente(), acoes); }
    QString Backup() const { return Cliente() + u"/Lumetra_250131_142530.bak"_s; }
};

TEST(AtualizaEExecuta, PastaComVersaoMaisNovaSubstituiEGuardaBackup) {
    Lancamento l;
    l.IniPasta();
    EscreveArquivo(l.Programa(), "versao 1", Quando("2025-01-10 08:00:00"), 0755);
    EscreveArquivo(l.Versao() + u"/Lumetra"_s, "versao 2 maior", Quando("2025-01-20 08:00:00"), 0644);
    EXPECT_TRUE(l.Executa(u"Lumetra.exe"_s));
    EXPECT_EQ(LeArquivo(l.Programa()), "versao 2 maior");
    EXPECT_EQ(ModoArquivo(l.Programa()), 0755);
    EXPECT_EQ(LeArquivo(l.Backup()), "versao 1");
    EXPECT_EQ(l.encerrados, QStringList{l.Programa()}); // the file replaced, not every program of its name
    EXPECT_EQ(l.aguardes, QStringList{u"Atualizando versão Lumetra.exe."_s});
    EXPECT_EQ(l.esperas, QList<int>{2000});
    EXPECT_EQ(l.iniciados, QStringList{l.Programa()});
    EXPECT_TRUE(l.mensagens.isEmpty());
}

TEST(AtualizaEExecuta, SomenteVersaoEstritamenteMaisNovaAtualiza) {
    struct Caso {
        const char* nome;
        const char* local;  // time of the installed program; nullptr: missing
        const char* pasta;  // time of the folder copy; nullptr: missing
        bool atualiza;
    };
    const Caso casos[] = {
        {"mais nova", "2025-01-10 08:00:00", "2025-01-10 08:00:01", true},
        {"mesma data, outro tamanho", "2025-01-10 08:00:00", "2025-01-10 08:00:00", false},
        {"mais velha", "2025-01-10 08:00:00", "2025-01-09 23:59:59", false},
        {"programa ausente", nullptr, "2025-01-09 23:59:59", true},
        {"cópia da pasta ausente", "2025-01-10 08:00:00", nullptr, false},
    };
    for (const Caso& c : casos) {
        Lancamento l;
        l.IniPasta();
        if (c.local) EscreveArquivo(l.Programa(), "antigo", Quando(c.local), 0755);
        if (c.pasta) EscreveArquivo(l.Versao() + u"/Lumetra"_s, "novo, de outro tamanho", Quando(c.pasta), 0755);
        EXPECT_TRUE(l.Executa()) << c.nome;
        EXPECT_EQ(LeArquivo(l.Programa()), c.atualiza ? "novo, de outro tamanho" : "antigo") << c.nome;
        EXPECT_EQ(l.encerrados.size(), c.atualiza ? 1 : 0) << c.nome;
        EXPECT_EQ(QFileInfo::exists(l.Backup()), c.atualiza && c.local) << c.nome;
        EXPECT_EQ(l.iniciados, QStringList{l.Programa()}) << c.nome;
    }
}

TEST(AtualizaEExecuta, CopiaFinalRecusadaNaoIniciaOPrograma) {
    Lancamento l;
    l.IniPasta();
    EscreveArquivo(l.Programa(), "versao 1", Quando("2025-01-10 08:00:00"), 0755);
    EscreveArquivo(l.Versao() + u"/Lumetra"_s, "versao 2", Quando("2025-01-20 08:00:00"));
    // Something takes the program's name once the running copies are ended: nothing can be
    // written over it.
    l.aoEncerrar = [&](const QString&) {
        QFile::remove(l.Programa());
        QDir().mkpath(l.Programa() + u"/ocupado"_s);
    };
    l.respostas = {rcSim, rcNao};
    EXPECT_FALSE(l.Executa());
    const QString pergunta = l.Programa() + u" não pôde ser gravado.\rTentar novamente ?"_s;
    EXPECT_EQ(l.perguntas, (QStringList{pergunta, pergunta}));
    EXPECT_TRUE(l.iniciados.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(l.Backup()));
}

TEST(AtualizaEExecuta, SemPastaNemServidorIniciaSemRede) {
    Lancamento l;
    l.Ini("[Atualização]\nPath=\nServidorFTP=\n");
    EscreveArquivo(l.Programa(), "v1", {}, 0755);
    EXPECT_TRUE(l.Executa());
    EXPECT_EQ(l.iniciados, QStringList{l.Programa()});
    EXPECT_TRUE(l.mensagens.isEmpty());
    EXPECT_TRUE(l.aguardes.isEmpty());
}

TEST(AtualizaEExecuta, PastaSemCopiaNaoConsultaOFtp) {
    TFtpFalso ftp;
    Lancamento l;
    l.acoes.PortaFtp = ftp.Porta();
    l.Ini("[Atualização]\nPath=" + l.Versao().toUtf8() + "\nServidorFTP=127.0.0.1\nUsuarioFTP=atualiza\nSenhaFTP=segredo\n");
    EscreveArquivo(l.Programa(), "v1", {}, 0755);
    EXPECT_TRUE(l.Executa());
    EXPECT_EQ(l.iniciados, QStringList{l.Programa()});
    EXPECT_TRUE(ftp.Comandos().isEmpty());
}

TEST(AtualizaEExecuta, ProgramaAusenteMostraOCaminho) {
    const std::pair<const char*, const char*> casos[] = {{"Lumetra", "/Lumetra"}, {"", "/"}};
    for (const auto& [parametro, fim] : casos) {
        Lancamento l;
        EXPECT_FALSE(l.Executa(QString::fromUtf8(parametro)));
        EXPECT_EQ(l.mensagens, QStringList{u"1:Executável não localizado: \r"_s + l.Cliente() + QString::fromUtf8(fim)});
        EXPECT_TRUE(l.iniciados.isEmpty());
    }
}

// The FTP branch against the test's own server.
struct LancamentoFtp : Lancamento {
    TFtpFalso ftp;
    LancamentoFtp(const QByteArray& pasta = "versoes") {
        acoes.PortaFtp = ftp.Porta();
        Ini("[Atualização]\nServidorFTP=127.0.0.1\nUsuarioFTP=atualiza\nSenhaFTP=segredo\nPastaFTP=" + pasta + "\n");
        ftp.PoePasta(u"/versoes"_s);
    }
    void PoeVersao(const QByteArray& conteudo, const char* quando, int64_t corta = -1) {
        ftp.PoeArquivo(u"/versoes"_s, u"Lumetra"_s, {conteudo, Quando(quando), corta});
    }
    bool Enviou(const QString& comando) const {
        for (const QString& c : ftp.Comandos())
            if (c.startsWith(comando)) return true;
        return false;
    }
};

TEST(AtualizaPorFtp, VersaoMaisNovaEhBaixadaEmBinario) {
    LancamentoFtp l;
    EscreveArquivo(l.Programa(), "versao 1", Quando("2025-01-10 08:00:00"), 0750);
    QByteArray binario(70000, '\0');
    for (int i = 0; i < binario.size(); ++i) binario[i] = char(i * 7 + 13);
    binario[5] = '\r';
    binario[6] = '\n';
    l.PoeVersao(binario, "2025-01-20 08:00:00");
    EXPECT_TRUE(l.Executa());
    EXPECT_EQ(LeArquivo(l.Programa()), binario);
    EXPECT_EQ(ModoArquivo(l.Programa()), 0750);
    EXPECT_EQ(CarimboArquivo(l.Programa()), Quando("2025-01-20 08:00:00"));
    EXPECT_EQ(LeArquivo(l.Backup()), "versao 1");
    EXPECT_EQ(l.aguardes, QStringList{u"Download da versão Lumetra."_s});
    EXPECT_TRUE(l.encerrados.isEmpty());
    EXPECT_EQ(l.iniciados, QStringList{l.Programa()});
    EXPECT_TRUE(l.mensagens.isEmpty()) << l.mensagens.join(u'|').toStdString();
    const QStringList cmds = l.ftp.Comandos();
    // TLS is asked for before the login; the server here does not offer it.
    ASSERT_FALSE(cmds.isEmpty());
    EXPECT_TRUE(cmds.first().startsWith(u"AUTH"_s)) << cmds.join(u'|').toStdString();
    EXPECT_TRUE(cmds.indexOf(u"USER atualiza"_s) > 0);
    EXPECT_TRUE(l.Enviou(u"CWD versoes"_s));
    EXPECT_TRUE(l.Enviou(u"TYPE I"_s));
    EXPECT_TRUE(l.Enviou(u"RETR Lumetra"_s));
    EXPECT_EQ(QDir(l.Cliente()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u"Lumetra"_s, u"Lumetra.ini"_s, u"Lumetra_250131_142530.bak"_s}));
}

TEST(AtualizaPorFtp, MesmaDataNaoBaixa) {
    LancamentoFtp l;
    EscreveArquivo(l.Programa(), "versao 1", Quando("2025-01-20 08:00:00"), 0755);
    l.PoeVersao("versao 2, outro tamanho", "2025-01-20 08:00:00");
    EXPECT_TRUE(l.Executa());
    EXPECT_EQ(LeArquivo(l.Programa()), "versao 1");
    EXPECT_FALSE(l.Enviou(u"RETR"_s));
    EXPECT_TRUE(l.aguardes.isEmpty());
    EXPECT_EQ(l.iniciados, QStringList{l.Programa()});
}

TEST(AtualizaPorFtp, ProgramaAusenteEhBaixadoExecutavel) {
    LancamentoFtp l;
    l.PoeVersao("versao 2", "2025-01-20 08:00:00");
    EXPECT_TRUE(l.Executa());
    EXPECT_EQ(LeArquivo(l.Programa()), "versao 2");
    EXPECT_EQ(ModoArquivo(l.Programa()), 0755);
    EXPECT_FALSE(QFileInfo::exists(l.Backup()));
    EXPECT_EQ(l.iniciados, QStringList{l.Programa()});
}

TEST(AtualizaPorFtp, DownloadCortadoOuVazioNaoSubstitui) {
    const std::pair<QByteArray, int64_t> casos[] = {{QByteArray(50000, 'x'), 20000}, {QByteArray(50000, 'x'), 0}, {QByteArray(), -1}};
    for (const auto& [conteudo, corta] : casos) {
        LancamentoFtp l;
        EscreveArquivo(l.Programa(), "versao 1", Quando("2025-01-10 08:00:00"), 0755);
        l.PoeVersao(conteudo, "2025-01-20 08:00:00", corta);
        EXPECT_TRUE(l.Executa());
        EXPECT_EQ(LeArquivo(l.Programa()), "versao 1") << corta;
        EXPECT_FALSE(QFileInfo::exists(l.Backup())) << corta;
        ASSERT_EQ(l.mensagens.size(), 1) << corta;
        EXPECT_TRUE(l.mensagens[0].startsWith(u"1:"_s)) << corta;
        // The installed program is started all the same.
        EXPECT_EQ(l.iniciados, QStringList{l.Programa()}) << corta;
        EXPECT_EQ(QDir(l.Cliente()).entryList(QDir::Files | QDir::Hidden), (QStringList{u"Lumetra"_s, u"Lumetra.ini"_s}));
    }
}

TEST(AtualizaPorFtp, FalhasDoServidorSaoMostradasEOProgramaIniciado) {
    struct Caso {
        const char* nome;
        QByteArray ini;  // after the server's port is known
        bool servidor;
    };
    const Caso casos[] = {
        {"senha recusada", "UsuarioFTP=atualiza\nSenhaFTP=errada\nPastaFTP=versoes\n", true},
        {"pasta inexistente", "UsuarioFTP=atualiza\nSenhaFTP=segredo\nPastaFTP=naoexiste\n", true},
        {"servidor fora do ar", "UsuarioFTP=atualiza\nSenhaFTP=segredo\n", false},
    };
    for (const Caso& c : casos) {
        LancamentoFtp l;
        l.PoeVersao("versao 2", "2025-01-20 08:00:00");
        if (!c.servidor) l.acoes.PortaFtp = redeteste::PortaLivre();
        l.Ini("[Atualização]\nServidorFTP=127.0.0.1\n" + c.ini);
        EscreveArquivo(l.Programa(), "versao 1", Quando("2025-01-10 08:00:00"), 0755);
        EXPECT_TRUE(l.Executa()) << c.nome;
        EXPECT_EQ(LeArquivo(l.Programa()), "versao 1") << c.nome;
        ASSERT_EQ(l.mensagens.size(), 1) << c.nome;
        EXPECT_TRUE(l.mensagens[0].startsWith(u"1:Erro na atualização por FTP: "_s)) << l.mensagens[0].toStdString();
        EXPECT_EQ(l.iniciados, QStringList{l.Programa()}) << c.nome;
    }
}

TEST(AtualizaPorFtp, ArquivoAusenteNoServidorNaoFazNada) {
    LancamentoFtp l;
    EscreveArquivo(l.Programa(), "versao 1", Quando("2025-01-10 08:00:00"), 0755);
    EXPECT_TRUE(l.Executa());
    EXPECT_EQ(LeArquivo(l.Programa()), "versao 1");
    EXPECT_TRUE(l.mensagens.isEmpty()) << l.mensagens.join(u'|').toStdString();
    EXPECT_EQ(l.iniciados, QStringList{l.Programa()});
}

TEST(AtualizaPorFtp, ServidorComCaracteresDeEnderecoEhRecusado) {
    Lancamento l;
    l.Ini("[Atualização]\nServidorFTP=127.0.0.1/../x@y\n");
    EscreveArquivo(l.Programa(), "versao 1", {}, 0755);
    EXPECT_TRUE(l.Executa());
    ASSERT_EQ(l.mensagens.size(), 1);
    EXPECT_TRUE(l.mensagens[0].startsWith(u"1:Servidor FTP inválido"_s));
    EXPECT_EQ(l.iniciados, QStringList{l.Programa()});
}

TEST(AtualizaPorFtp, SenhaEmArquivoQueOutrosLeemNaoEhUsada) {
    LancamentoFtp l;
    l.Ini("[Atualização]\nServidorFTP=127.0.0.1\nUsuarioFTP=atualiza\nSenhaFTP=segredo\nPastaFTP=versoes\n", 0644);
    EscreveArquivo(l.Programa(), "versao 1", Quando("2025-01-10 08:00:00"), 0755);
    l.PoeVersao("versao 2", "2025-01-20 08:00:00");
    // Without a ~/.netrc of its own the login is refused.
    const QByteArray home = qgetenv("HOME");
    QTemporaryDir casa;
    qputenv("HOME", casa.path().toUtf8());
    EXPECT_TRUE(l.Executa());
    EXPECT_EQ(LeArquivo(l.Programa()), "versao 1");
    ASSERT_EQ(l.mensagens.size(), 2);
    EXPECT_TRUE(l.mensagens[0].startsWith(u"0:A senha do FTP (SenhaFTP) não é usada"_s));
    EXPECT_TRUE(l.mensagens[1].startsWith(u"1:Erro na atualização por FTP: "_s));
    EXPECT_EQ(l.iniciados, QStringList{l.Programa()});
    // With the password in the user's ~/.netrc the update goes through.
    EscreveArquivo(casa.filePath(u".netrc"_s), "machine 127.0.0.1 login atualiza password segredo\n", {}, 0600);
    l.Ini("[Atualização]\nServidorFTP=127.0.0.1\nUsuarioFTP=atualiza\nPastaFTP=versoes\n", 0644);
    l.mensagens.clear();
    EXPECT_TRUE(l.Executa());
    qputenv("HOME", home);
    EXPECT_EQ(LeArquivo(l.Programa()), "versao 2");
    EXPECT_TRUE(l.mensagens.isEmpty()) << l.mensagens.join(u'|').toStdString();
}

// The same against Debian's pyftpdlib, when it is installed.
TEST(AtualizaPorFtp, ContraPyftpdlib) {
    // Debian's package serves the system's interpreter, which may not be the first one found.
    QString python;
    for (const QString& p : {u"/usr/bin/python3"_s, QStandardPaths::findExecutable(u"python3"_s)}) {
        QProcess teste;
        teste.start(p, {u"-c"_s, u"import pyftpdlib"_s});
        if (teste.waitForFinished(10000) && teste.exitStatus() == QProcess::NormalExit && teste.exitCode() == 0) {
            python = p;
            break;
        }
    }
    if (python.isEmpty()) GTEST_SKIP() << "python3-pyftpdlib não instalado";
    QTemporaryDir raiz;
    EscreveArquivo(raiz.filePath(u"versoes/Lumetra"_s), "versao 2 do pyftpdlib", Quando("2025-01-20 08:00:00"));
    const int porta = redeteste::PortaLivre();
    QProcess servidor;
    servidor.start(python, {u"-m"_s, u"pyftpdlib"_s, u"-i"_s, u"127.0.0.1"_s, u"-p"_s, QString::number(porta),
                            u"-d"_s, raiz.path(), u"-u"_s, u"atualiza"_s, u"-P"_s, u"segredo"_s});
    ASSERT_TRUE(servidor.waitForStarted());
    bool pronto = false;
    for (int i = 0; i < 100 && !pronto; ++i) {
        QTcpSocket s;
        s.connectToHost(u"127.0.0.1"_s, quint16(porta));
        pronto = s.waitForConnected(100);
        if (!pronto) QThread::msleep(50);
    }
    ASSERT_TRUE(pronto);
    for (const char* local : {"2025-01-10 08:00:00", "2025-01-20 08:00:00"}) {
        Lancamento l;
        l.acoes.PortaFtp = porta;
        l.Ini("[Atualização]\nServidorFTP=127.0.0.1\nUsuarioFTP=atualiza\nSenhaFTP=segredo\nPastaFTP=versoes\n");
        EscreveArquivo(l.Programa(), "versao 1", Quando(local), 0755);
        EXPECT_TRUE(l.Executa());
        const bool maisNova = QByteArray(local) == "2025-01-10 08:00:00";
        EXPECT_EQ(LeArquivo(l.Programa()), maisNova ? "versao 2 do pyftpdlib" : "versao 1") << local;
        EXPECT_TRUE(l.mensagens.isEmpty()) << l.mensagens.join(u'|').toStdString();
        EXPECT_EQ(l.iniciados, QStringList{l.Programa()});
    }
    servidor.terminate();
    servidor.waitForFinished(3000);
}
} // namespace
