#pragma once
// An installation into a temporary root from a temporary installer folder, with the outside
// commands, messages and operation texts recorded.
#include "tools/installer/FuncoesInstalador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>
#include <sys/stat.h>

struct Instalacao {
    QTemporaryDir dir;
    TAmbienteInstalacao A;
    QStringList comandos, mensagens, operacoes, perguntas;
    QList<uint16_t> respostas;
    // Output and exit code of a command, by its program and first argument ("systemctl
    // daemon-reload"), else by its program (default: code 0, no output).
    std::map<QString, TResultadoComando> saidas;
    // The port of this machine: taken by another program before the run, and whether a server the
    // run started (a program left running, a unit started at once) takes connections on it.
    bool portaOcupada = false;
    bool servidorAtende = true;
    bool servidorIniciado = false;
    // The signals the run sent ("pid:signal"); a process ends on one unless it resists. No signal
    // ever reaches a process of this machine.
    QStringList sinais;
    bool processoResiste = false;

    QString Raiz() const { return dir.filePath(QStringLiteral("raiz")); }
    QString Origem() const { return dir.filePath(QStringLiteral("origem")); }

    Instalacao() {
        ::umask(022);
        QDir().mkpath(Raiz());
        QDir().mkpath(Origem());
        QDir().mkpath(dir.filePath(QStringLiteral("proc")));
        A.Raiz = Raiz();
        A.PastaOrigem = Origem();
        A.PastaPessoal = QStringLiteral("/home/ana");
        A.UsuarioInvocador = QStringLiteral("ana");
        A.PastaPessoalInvocador = QStringLiteral("/home/ana");
        A.Processos.RaizProc = dir.filePath(QStringLiteral("proc"));
        A.Processos.Sinal = [this](pid_t pid, int sinal) {
            sinais << QString::number(pid) + u':' + QString::number(sinal);
            // an ended server lets its port go
            if (!processoResiste) {
                QDir(A.Processos.RaizProc + u'/' + QString::number(pid)).removeRecursively();
                servidorIniciado = false;
            }
            return 0;
        };
        A.Processos.Vivo = [this](pid_t pid) {
            return QFileInfo::exists(A.Processos.RaizProc + u'/' + QString::number(pid));
        };
        A.Processos.Espera = [](int) {};
        A.Executor = [this](const TComandoExterno& c) {
            QString linha = (c.Ambiente.isEmpty() ? QString() : c.Ambiente.join(u' ') + u' ') + c.Programa;
            for (const QString& a : c.Argumentos) linha += u' ' + a;
            if (!c.Espera) linha += QStringLiteral(" &");
            comandos << linha.replace(Raiz(), QStringLiteral("<raiz>"));
            if (!c.Espera || c.Argumentos.contains(QStringLiteral("--now"))) servidorIniciado = true;
            if (!c.Argumentos.isEmpty()) {
                const auto it = saidas.find(c.Programa + u' ' + c.Argumentos.first());
                if (it != saidas.end()) return it->second;
            }
            const auto it = saidas.find(c.Programa);
            if (it != saidas.end()) return it->second;
            // a program left running: a process this /proc does not show, so one that has ended
            return TResultadoComando{true, 0, {}, c.Espera ? 0 : 999999};
        };
        A.PortaAtende = [this](int) { return portaOcupada || (servidorIniciado && servidorAtende); };
        A.Mensagem = [this](const QString& t, int tipo) { mensagens << QString::number(tipo) + u':' + t; };
        A.Operacao = [this](const QString& t) { operacoes << t; };
        A.Dialogos.Pergunta = [this](const TPerguntaCopia& p) {
            perguntas << p.Titulo;
            return respostas.isEmpty() ? uint16_t(rcNao) : respostas.takeFirst();
        };
        A.Dialogos.Erro = [this](const QString& t) { mensagens << QStringLiteral("1:") + t; };
    }

    void Fonte(const QString& nome, const QByteArray& conteudo, int modo = 0644) {
        const QString c = Origem() + u'/' + nome;
        QFile f(c);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        f.close();
        ::chmod(QFile::encodeName(c).constData(), mode_t(modo));
    }
    // A process of another user already running, as /proc shows it.
    void ProcessoRodando(int pid, const QString& executavel) {
        const QString p = A.Processos.RaizProc + u'/' + QString::number(pid);
        QDir().mkpath(p);
        QFile::link(executavel, p + QStringLiteral("/exe"));
        QFile f(p + QStringLiteral("/status"));
        f.open(QIODevice::WriteOnly);
        f.write("Uid:\t0\t0\t0\t0\n");
    }
};
