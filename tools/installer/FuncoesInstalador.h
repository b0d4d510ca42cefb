#pragma once
// What both wizards share: where files go (every path written lies under a root prefix), the
// outside commands (an argument list, no shell, through a runner), the installation folder kept
// in the user's settings file, desktop entries and systemd units.
#include "tools/launcher/CopiaArquivo.h"
#include "tools/launcher/Processos.h"

#include <QString>
#include <QStringList>
#include <functional>

struct TComandoExterno {
    QString Programa;
    QStringList Argumentos;
    bool Espera = true;             // false: started and left running
    QStringList Ambiente;           // "NOME=valor" added to the environment
};
struct TResultadoComando {
    bool Iniciado = false;
    int Codigo = -1;
    QByteArray Saida;
    qint64 Pid = 0; // a program left running: its process (0 when not known)
};
using TExecutor = std::function<TResultadoComando(const TComandoExterno&)>;
// Runs the command with QProcess: no shell, so nothing in an argument is ever interpreted.
TResultadoComando ExecutorReal(const TComandoExterno& Comando);

struct TAmbienteInstalacao {
    QString Raiz = QStringLiteral("/");   // every path written lies under it
    QString PastaOrigem;                   // the installer's own folder: the files to install
    TExecutor Executor;                    // default ExecutorReal
    TDialogosCopia Dialogos;               // questions of the copies
    std::function<void(const QString& Texto, int Tipo)> Mensagem;
    std::function<void(const QString& Texto)> Operacao;  // the installing page's one line
    bool Root = false;                     // run by the superuser: owners are set
    QString PastaPessoal;                  // home of the user running the installer
    QString UsuarioInvocador;              // the user who asked for it (sudo's caller) ...
    QString PastaPessoalInvocador;         // ... and that user's home: the desktop entry goes there
    TAmbienteProcessos Processos;          // where running processes are looked up
    // Whether a program of this machine takes connections on the port now (default: a connection
    // to 127.0.0.1 on it is accepted), and how long a server just started has to begin taking them.
    std::function<bool(int Porta)> PortaAtende;
    int PrazoServidorMs = 180000;
    // Where the systemd units of this system go (a path of this machine, never under Raiz).
    QString PastaUnidadesSystemd = QStringLiteral("/etc/systemd/system");

    // The defaults of this machine: superuser or not, homes, the caller behind sudo.
    static TAmbienteInstalacao DoSistema(const QString& PastaOrigem);

    QString NaRaiz(const QString& Caminho) const;  // the path on disk of an installed path
    TResultadoComando Executa(const QString& Programa, const QStringList& Argumentos, bool Espera = true,
                              const QStringList& Variaveis = {}) const;
    void Avisa(const QString& Texto, int Tipo) const;
    void MostraOperacao(const QString& Texto) const;
};

// Starts a program with its arguments and leaves it running.
TResultadoComando Executa(const TAmbienteInstalacao& A, const QString& Arquivo, const QStringList& Parametros);
// Whether a program of this machine takes connections on the port now.
bool PortaEmUso(const TAmbienteInstalacao& A, int Porta);
// Waits until a server just started takes connections on the port: true once it does; false when
// its process (Pid, when known) has ended without taking them or the environment's bound passed.
bool AguardaServidorAtender(const TAmbienteInstalacao& A, int Porta, qint64 Pid);
// Runs a program with its arguments (no shell) and waits for it to end.
TResultadoComando ExecutaEEspera(const TAmbienteInstalacao& A, const QString& Programa, const QStringList& Argumentos,
                                 const QStringList& Variaveis = {});
// Why a command waited for did not do its work ("chown terminou com o código 1: <its first line
// of output>"); empty when it ended with code 0.
QString FalhaDoComando(const QString& Programa, const TResultadoComando& R);

// The file-name part of a path up to, not including, its first ".".
QString NomeSemExtensao(const QString& Arquivo);

// The installation folder kept in the user's settings file; empty when none was kept.
QString ArquivoPastaInstalacao(const TAmbienteInstalacao& A);
QString LePastaInstalacao(const TAmbienteInstalacao& A);
// False, with the reason shown, when the settings file cannot be written.
bool GravaPastaInstalacao(const TAmbienteInstalacao& A, const QString& Pasta);
// The kept folder, else "/opt/corvane".
QString PastaInstalacaoInicial(const TAmbienteInstalacao& A);

// Copies a file of the installer's folder (Nome) to an installed path with the copy's questions.
// A file missing from the installer's folder is a failed copy, named in its own message: an
// installation whose files were not there must not end as if they had been copied.
bool CopiaDoInstalador(const TAmbienteInstalacao& A, const QString& Nome, const QString& Destino,
                       bool ConfirmaSubstituicao, bool PerguntaSeErro, bool BotaoIgnora);

// The Exec line of a desktop entry for a program and its arguments, quoted by the entry rules.
QString LinhaExec(const QString& Programa, const QStringList& Argumentos);
// Writes PastaAtalho + "/" + Nome + ".desktop" (paths installed, so under the root prefix), or
// NomeArquivo + ".desktop" when given; Extras are added lines ("Categories=X;"). An existing
// entry of that name is replaced. False when the folder cannot be made or the file written.
bool CriaAtalho(const TAmbienteInstalacao& A, const QString& Arquivo, const QString& PastaAtalho,
                const QString& PastaTrabalho, const QString& Nome, const QStringList& Parametros,
                const QStringList& Extras = {}, int Modo = 0644, const QString& NomeArquivo = {});
// Writes a text file under the root prefix with the given mode (made with it, never wider).
bool GravaArquivoInstalado(const TAmbienteInstalacao& A, const QString& Caminho, const QByteArray& Conteudo,
                           int Modo = 0644);
// Installs and enables a systemd unit (started at once when installing into the running system).
// False when the unit cannot be written or a systemctl command fails; Passo, when given, then
// names what failed (the unit's file, or the command).
bool InstalaServicoSystemd(const TAmbienteInstalacao& A, const QString& Nome, const QByteArray& Conteudo,
                           QString* Passo = nullptr);
// The autostart folder of every user's session, and the desktop folder of the invoking user
// (empty when that user has no home).
QString PastaInicializacao();
QString PastaDesktop(const TAmbienteInstalacao& A);
// Gives an installed path to a user when the installer runs as the superuser: false, with the
// reason shown, when chown fails.
bool DefineDono(const TAmbienteInstalacao& A, const QString& Caminho, const QString& Usuario);
// Whether a user account exists on this machine.
bool UsuarioExiste(const TAmbienteInstalacao& A, const QString& Usuario);

// The first parameter "BANCOCORVANE", in any letter case, picks the database wizard; anything
// else is the name of the system whose client and middleware are installed.
bool EhAssistenteBanco(const QString& Parametro);
