#include "tools/launcher/Processos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
struct TProcesso {
    pid_t Pid = 0;
    QString Executavel;  // full path of the executable, or empty when it cannot be read
    QString Nome;        // the executable's file name (from the command line when the link is closed)
    QString Comando;     // the command line's program, when the link is closed
    std::optional<uid_t> Usuario;
};

QByteArray LeArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString LeLink(const QString& caminho) {
    char buf[4096];
    const ssize_t n = ::readlink(QFile::encodeName(caminho).constData(), buf, sizeof buf - 1);
    return n > 0 ? QFile::decodeName(QByteArray(buf, n)) : QString();
}

// The real user of a process, from the "Uid:" line of its status.
std::optional<uid_t> UsuarioDe(const QString& pasta) {
    const QByteArray status = LeArquivo(pasta + u"/status"_s);
    for (const QByteArray& linha : status.split('\n')) {
        if (!linha.startsWith("Uid:")) continue;
        const QList<QByteArray> campos = linha.mid(4).simplified().split(' ');
        bool ok = false;
        const uint uid = campos.value(0).toUInt(&ok);
        if (ok) return uid_t(uid);
    }
    return std::nullopt;
}

QList<TProcesso> Processos(const TAmbienteProcessos& a) {
    QList<TProcesso> r;
    const QStringList entradas = QDir(a.RaizProc).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entradas) {
        bool ok = false;
        const int pid = e.toInt(&ok);
        if (!ok || pid <= 0 || pid == ::getpid()) continue;
        const QString pasta = a.RaizProc + u'/' + e;
        TProcesso p;
        p.Pid = pid;
        p.Executavel = LeLink(pasta + u"/exe"_s);
        // A program file replaced while it runs is shown with this mark.
        if (p.Executavel.endsWith(u" (deleted)"_s)) p.Executavel.chop(10);
        if (!p.Executavel.isEmpty()) {
            p.Nome = QFileInfo(p.Executavel).fileName();
        } else {
            // Another user's process: its executable link is closed, its command line is not.
            const QByteArray cmd = LeArquivo(pasta + u"/cmdline"_s);
            p.Comando = QFile::decodeName(cmd.left(cmd.indexOf('\0')));
            p.Nome = QFileInfo(p.Comando).fileName();
            if (p.Nome.isEmpty()) p.Nome = QString::fromLocal8Bit(LeArquivo(pasta + u"/comm"_s)).trimmed();
        }
        p.Usuario = UsuarioDe(pasta);
        r << p;
    }
    return r;
}

bool VivoPadrao(const QString& raiz, pid_t pid) {
    const QByteArray stat = LeArquivo(raiz + u'/' + QString::number(pid) + u"/stat"_s);
    if (stat.isEmpty()) return false;
    // The state follows the command name in parentheses; a zombie has ended already.
    const qsizetype fim = stat.lastIndexOf(')');
    return !(fim >= 0 && fim + 2 < stat.size() && (stat[fim + 2] == 'Z' || stat[fim + 2] == 'X'));
}
} // namespace

bool EncerraProcesso(const QString& Arquivo, const TAmbienteProcessos& a) {
    if (Arquivo.isEmpty()) return false;
    const bool porNome = QFileInfo(Arquivo).fileName() == Arquivo;
    // The kernel shows a process's executable by its real path: a path given through a link to
    // the folder is resolved the same way.
    QString caminho = Arquivo;
    if (!porNome) {
        const QString real = QFileInfo(Arquivo).canonicalFilePath();
        if (!real.isEmpty()) caminho = real;
    }
    const auto sinal = a.Sinal ? a.Sinal : [](pid_t p, int s) { return ::kill(p, s); };
    const auto vivo = a.Vivo ? a.Vivo : [raiz = a.RaizProc](pid_t p) { return VivoPadrao(raiz, p); };
    const auto espera = a.Espera ? a.Espera : [](int ms) { QThread::msleep(ulong(ms)); };
    QList<pid_t> terminados;
    for (const TProcesso& p : Processos(a)) {
        if (!p.Usuario || *p.Usuario != a.Usuario || p.Executavel.isEmpty()) continue;
        const QString& alvo = porNome ? p.Nome : p.Executavel;
        if (alvo.compare(caminho, Qt::CaseInsensitive) != 0) continue;
        if (sinal(p.Pid, SIGTERM) == 0) terminados << p.Pid;
    }
    for (int passado = 0; passado < a.PrazoTermino; passado += 100) {
        if (std::none_of(terminados.begin(), terminados.end(), vivo)) break;
        espera(100);
    }
    for (pid_t pid : terminados)
        if (vivo(pid)) sinal(pid, SIGKILL);
    return !terminados.isEmpty();
}

bool ProcessoVivo(pid_t Pid, const TAmbienteProcessos& a) {
    return a.Vivo ? a.Vivo(Pid) : VivoPadrao(a.RaizProc, Pid);
}

int ContaProcessos(const QString& Nome, const TAmbienteProcessos& a) {
    int n = 0;
    for (const TProcesso& p : Processos(a)) {
        const QString semExtensao = p.Nome.section(u'.', 0, 0);
        if (!semExtensao.isEmpty() && semExtensao.toUpper() == Nome.toUpper()) ++n;
    }
    return n;
}

namespace {
// The processes (of any user) whose executable is the file Caminho.
QList<pid_t> ProcessosDoArquivo(const QString& Caminho, const TAmbienteProcessos& a) {
    QList<pid_t> r;
    if (Caminho.isEmpty()) return r;
    const QString real = QFileInfo(Caminho).canonicalFilePath();
    const QString caminho = real.isEmpty() ? Caminho : real;
    for (const TProcesso& p : Processos(a)) {
        // another user's process shows only its command line: its program's path, when absolute
        const QString& arquivo = p.Executavel.isEmpty() ? p.Comando : p.Executavel;
        if (arquivo == caminho || (p.Executavel.isEmpty() && arquivo == Caminho)) r << p.Pid;
    }
    return r;
}
} // namespace

int ContaProcessosDoArquivo(const QString& Caminho, const TAmbienteProcessos& a) {
    return int(ProcessosDoArquivo(Caminho, a).size());
}

bool EncerraProcessosDoArquivo(const QString& Caminho, const TAmbienteProcessos& a) {
    const auto sinal = a.Sinal ? a.Sinal : [](pid_t p, int s) { return ::kill(p, s); };
    const auto vivo = a.Vivo ? a.Vivo : [raiz = a.RaizProc](pid_t p) { return VivoPadrao(raiz, p); };
    const auto espera = a.Espera ? a.Espera : [](int ms) { QThread::msleep(ulong(ms)); };
    const QList<pid_t> alvos = ProcessosDoArquivo(Caminho, a);
    for (pid_t pid : alvos)
        sinal(pid, SIGTERM);
    for (int passado = 0; passado < a.PrazoTermino; passado += 100) {
        if (std::none_of(alvos.begin(), alvos.end(), vivo)) return true;
        espera(100);
    }
    for (pid_t pid : alvos)
        if (vivo(pid)) sinal(pid, SIGKILL);
    espera(100);
    return std::none_of(alvos.begin(), alvos.end(), vivo);
}
