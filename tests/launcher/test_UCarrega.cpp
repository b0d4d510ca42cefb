#include "tools/launcher/UCarrega.h"

#include "tools/launcher/FtpAtualizacao.h"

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

// A server that does not answer SIZE nor announce the byte count: the size comes from the
// folder's listing, and without it nothing takes the program's place.
TEST(AtualizaPorFtp, ServidorSemTamanhoSoSubstituiODownloadConferido) {
    struct Caso {
        const char* nome;
        int64_t corta;         // bytes sent of 50.000 (-1: all)
        bool corteConfirmado;  // the cut transfer answered "226"
        bool lista;            // the listing gives the size
        bool substitui;
    };
    const Caso casos[] = {
        {"inteiro, tamanho pela listagem", -1, false, true, true},
        {"cortado com 426", 20000, false, true, false},
        {"cortado com 426, sem listagem", 20000, false, false, false},
        {"cortado e dado como completo", 20000, true, true, false},
        {"inteiro, sem listagem", -1, false, false, false},
    };
    QByteArray novo(50000, '\0');
    for (int i = 0; i < novo.size(); ++i) novo[i] = char(i * 31 + 7);
    for (const Caso& c : casos) {
        LancamentoFtp l;
        EscreveArquivo(l.Programa(), "versao 1", Quando("2025-01-10 08:00:00"), 0755);
        TFtpFalso::TArquivo a{novo, Quando("2025-01-20 08:00:00"), c.corta};
        a.InformaTamanho = false;
        a.Lista = c.lista;
        a.CorteConfirmado = c.corteConfirmado;
        l.ftp.PoeArquivo(u"/versoes"_s, u"Lumetra"_s, a);
        EXPECT_TRUE(l.Executa()) << c.nome;
        EXPECT_EQ(LeArquivo(l.Programa()), c.substitui ? novo : QByteArray("versao 1")) << c.nome;
        // Only a verified download takes the server's date: a refused one leaves the program
        // older than the server's copy, to be fetched again at the next run.
        EXPECT_EQ(CarimboArquivo(l.Programa()), Quando(c.substitui ? "2025-01-20 08:00:00" : "2025-01-10 08:00:00"))
            << c.nome;
        EXPECT_EQ(QFileInfo::exists(l.Backup()), c.substitui) << c.nome;
        if (c.substitui) {
            EXPECT_TRUE(l.mensagens.isEmpty()) << c.nome << " " << l.mensagens.join(u'|').toStdString();
        } else {
            ASSERT_EQ(l.mensagens.size(), 1) << c.nome;
            EXPECT_TRUE(l.mensagens[0].startsWith(u"1:"_s)) << c.nome;
            EXPECT_TRUE(l.mensagens[0].endsWith(u"O programa não foi substituído."_s)) << l.mensagens[0].toStdString();
        }
        // Without a size to check it against, nothing is downloaded at all.
        EXPECT_EQ(l.Enviou(u"RETR"_s), c.lista) << c.nome;
        EXPECT_EQ(l.iniciados, QStringList{l.Programa()}) << c.nome;
        const QStringList arquivos = c.substitui
                                         ? QStringList{u"Lumetra"_s, u"Lumetra.ini"_s, u"Lumetra_250131_142530.bak"_s}
                                         : QStringList{u"Lumetra"_s, u"Lumetra.ini"_s};
        EXPECT_EQ(QDir(l.Cliente()).entryList(QDir::Files | QDir::Hidden), arquivos) << c.nome;
    }
}

TEST(AtualizaPorFtp, TamanhoNaListagem) {
    struct Caso {
        const char* listagem;
        int64_t tamanho;  // -1: none
    };
    const Caso casos[] = {
        {"-rw-r--r--    1 ftp      ftp         50000 Jan 20 08:00 Lumetra\r\n", 50000},
        {"-rwxr-xr-x 1 1001 1001 123456789012 Dec 31  2024 Lumetra\n", 123456789012},
        {"01-20-25  08:00AM                50000 Lumetra\r\n", 50000},
        {"-rw-r--r--    1 ftp      ftp         50000 Jan 20 08:00 versoes/Lumetra\r\n", 50000},
        // another file, a folder, a link, a name that only begins alike
        {"-rw-r--r--    1 ftp      ftp         50000 Jan 20 08:00 Outro\r\n", -1},
        {"drwxr-xr-x    2 ftp      ftp          4096 Jan 20 08:00 Lumetra\r\n", -1},
        {"01-20-25  08:00AM       <DIR>          Lumetra\r\n", -1},
        {"lrwxrwxrwx    1 ftp      ftp            12 Jan 20 08:00 Lumetra -> /tmp/x\r\n", -1},
        {"-rw-r--r--    1 ftp      ftp         50000 Jan 20 08:00 Lumetra.bak\r\n", -1},
        {"total 8\r\n-rw-r--r--    1 ftp      ftp         777 Jan 20 08:00 Lumetra\r\n", 777},
        {"", -1},
        {"Lumetra\r\n", -1},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TamanhoNaListagem(c.listagem, u"Lumetra"_s).value_or(-1), c.tamanho) << c.listagem;
}

// A run killed half-way leaves its hidden temporary file beside the program; the next run
// removes it, but not the file of a run still going, nor anything else.
TEST(AtualizaEExecuta, TemporariosAbandonadosSaoRemovidos) {
    Lancamento l;
    l.Ini("[Atualização]\n");
    EscreveArquivo(l.Programa(), "versao 1", {}, 0755);
    const QStringList abandonados{u".Lumetra.Ab12Cd"_s, u".Lumetra_250130_101010.bak.Xy98Zz"_s};
    for (const QString& a : abandonados) EscreveArquivo(l.Cliente() + u'/' + a, "meio download", {}, 0600);
    const QStringList alheios{u".Lumetra.ini.Ab12Cd"_s, u"Lumetra.Ab12Cd"_s, u".Outro.Ab12Cd"_s, u".Lumetra.Ab12"_s};
    for (const QString& a : alheios) EscreveArquivo(l.Cliente() + u'/' + a, "outro", {}, 0600);
    TArquivoTemporario emCurso(l.Cliente(), u"Lumetra"_s);
    ASSERT_TRUE(emCurso.Valido());
    EXPECT_TRUE(l.Executa());
    for (const QString& a : abandonados) EXPECT_FALSE(QFileInfo::exists(l.Cliente() + u'/' + a)) << a.toStdString();
    for (const QString& a : alheios) EXPECT_TRUE(QFileInfo::exists(l.Cliente() + u'/' + a)) << a.toStdString();
    EXPECT_TRUE(QFileInfo::exists(emCurso.Caminho()));
    EXPECT_EQ(l.iniciados, QStringList{l.Programa()});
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
        if (teste.waitForFinished(-1) && teste.exitStatus() == QProcess::NormalExit && teste.exitCode() == 0) {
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
    ASSERT_TRUE(servidor.waitForStarted(-1));
    bool pronto = false;
    // it listens once the interpreter has loaded it: wait for that, or for it to end
    while (!pronto && servidor.state() == QProcess::Running) {
        QTcpSocket s;
        s.connectToHost(u"127.0.0.1"_s, quint16(porta));
        pronto = s.waitForConnected(100);
        if (!pronto) QThread::msleep(50);
    }
    ASSERT_TRUE(pronto) << "o servidor FTP terminou sem escutar";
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
    servidor.waitForFinished(-1);
}
} // namespace
