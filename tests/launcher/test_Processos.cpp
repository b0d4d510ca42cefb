#include "tools/launcher/Processos.h"

#include "ArquivosTeste.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_processos {

using namespace Qt::StringLiterals;

namespace {
// A folder laid out like /proc: each process with its executable link, its user and its
// command line.
struct ProcFalso {
    QTemporaryDir dir;
    void Poe(int pid, uid_t uid, const char* exe, const QByteArray& cmdline = {}) {
        const QString pasta = dir.filePath(QString::number(pid));
        QDir().mkpath(pasta);
        if (exe) QFile::link(QString::fromUtf8(exe), pasta + u"/exe"_s);
        EscreveArquivo(pasta + u"/status"_s, "Name:\tx\nUid:\t" + QByteArray::number(uid) + "\t" +
                                                 QByteArray::number(uid) + "\t0\t0\n");
        EscreveArquivo(pasta + u"/cmdline"_s, cmdline);
    }
    ProcFalso() {
        Poe(101, 1000, "/opt/corvane/Client/Lumetra");
        Poe(102, 1000, "/home/ana/LUMETRA");
        Poe(103, 0, "/opt/corvane/Client/Lumetra");  // another user's instance
        Poe(104, 1000, "/opt/corvane/Client/Lumetra (deleted)");
        Poe(105, 1000, "/usr/bin/bash");
        Poe(106, 0, nullptr, QByteArray("/opt/corvane/Server/scktsrvr\0--ini\0x.ini\0", 41));
        Poe(107, 1000, "/opt/corvane/Client/CorvaneBackup");
    }
};

struct Caso {
    const char* arquivo;
    std::set<int> terminados;
    std::set<int> mortos;  // still running after the grace period
};

TEST(EncerraProcesso, SomenteProcessosDoUsuarioQueCasam) {
    const Caso casos[] = {
        {"Lumetra", {101, 102, 104}, {102}},
        {"lumetra", {101, 102, 104}, {102}},
        {"/OPT/corvane/Client/Lumetra", {101, 104}, {}},
        {"/opt/corvane/Lumetra", {}, {}},
        {"bash", {105}, {}},
        {"scktsrvr", {}, {}},
        {"Outro", {}, {}},
    };
    for (const Caso& c : casos) {
        ProcFalso proc;
        std::set<int> term, kill;
        int esperas = 0;
        TAmbienteProcessos a;
        a.RaizProc = proc.dir.path();
        a.Usuario = 1000;
        a.Sinal = [&](pid_t p, int s) {
            (s == SIGTERM ? term : kill).insert(p);
            return 0;
        };
        a.Vivo = [](pid_t p) { return p == 102; };  // ignores SIGTERM
        a.Espera = [&](int ms) { esperas += ms; };
        EXPECT_EQ(EncerraProcesso(QString::fromUtf8(c.arquivo), a), !c.terminados.empty()) << c.arquivo;
        EXPECT_EQ(term, c.terminados) << c.arquivo;
        EXPECT_EQ(kill, c.mortos) << c.arquivo;
        EXPECT_EQ(esperas, c.mortos.empty() ? 0 : 5000) << c.arquivo;
    }
}

TEST(ContaProcessos, TodosOsUsuariosPeloNomeSemExtensao) {
    ProcFalso proc;
    TAmbienteProcessos a;
    a.RaizProc = proc.dir.path();
    const std::pair<const char*, int> casos[] = {{"LUMETRA", 4}, {"lumetra", 4}, {"scktsrvr", 1},
                                                 {"CorvaneBackup", 1}, {"Corvane", 0}, {"bash", 1}};
    for (const auto& [nome, n] : casos) EXPECT_EQ(ContaProcessos(QString::fromUtf8(nome), a), n) << nome;
}

// A program of one installation is told from a program of the same name in another folder, also
// when it runs as another user whose executable link is closed (only its command line shows).
TEST(ContaProcessosDoArquivo, SomenteOsDoCaminho) {
    ProcFalso proc;
    TAmbienteProcessos a;
    a.RaizProc = proc.dir.path();
    const std::pair<const char*, int> casos[] = {
        {"/opt/corvane/Client/Lumetra", 3},  {"/opt/corvane/Server/scktsrvr", 1},
        {"/srv/outra/Server/scktsrvr", 0},   {"/opt/corvane/Client/lumetra", 0},
        {"/home/ana/LUMETRA", 1},            {"", 0},
    };
    for (const auto& [caminho, n] : casos)
        EXPECT_EQ(ContaProcessosDoArquivo(QString::fromUtf8(caminho), a), n) << caminho;
}

TEST(EncerraProcesso, TerminaUmProcessoDeVerdadeComOMesmoNome) {
    QTemporaryDir dir;
    const QString sleep = QStandardPaths::findExecutable(u"sleep"_s);
    ASSERT_FALSE(sleep.isEmpty());
    const QString programa = dir.filePath(u"LumetraTeste"_s);
    ASSERT_TRUE(QFile::copy(sleep, programa));
    QProcess p;
    p.start(programa, {u"60"_s});
    ASSERT_TRUE(p.waitForStarted(-1));
    EXPECT_EQ(ContaProcessos(u"lumetrateste"_s), 1);
    EXPECT_TRUE(EncerraProcesso(u"lumetrateste"_s));
    EXPECT_TRUE(p.waitForFinished(-1)) << "o processo não terminou com o sinal";
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);  // ended by the signal
    EXPECT_EQ(ContaProcessos(u"lumetrateste"_s), 0);
}
} // namespace

} // namespace teste_processos
