#pragma once
// Running processes read from /proc: ending every process of a program, counting them.
#include <QString>
#include <functional>
#include <sys/types.h>

// What the process routines look at and how they act; a test hands in a folder laid out like
// /proc and records the signals instead of sending them.
struct TAmbienteProcessos {
    QString RaizProc = QStringLiteral("/proc");
    // Only processes of this user are ended (default: the user running the caller).
    uid_t Usuario = ::getuid();
    std::function<int(pid_t, int)> Sinal;      // default ::kill
    std::function<bool(pid_t)> Vivo;           // default: /proc/<pid> of a process that is not a zombie
    std::function<void(int)> Espera;           // milliseconds; default sleeps
    int PrazoTermino = 5000;                   // ms between SIGTERM and SIGKILL
};

// Ends every process of the current user whose executable matches Arquivo: by file name when
// Arquivo holds no folder, by full path otherwise, both without regard to case. SIGTERM first,
// SIGKILL to those still running after the grace period. True when at least one was ended.
bool EncerraProcesso(const QString& Arquivo, const TAmbienteProcessos& Ambiente = {});

// Number of running processes (of any user) whose executable name, without extension and
// upper-cased, equals Nome upper-cased.
int ContaProcessos(const QString& Nome, const TAmbienteProcessos& Ambiente = {});
// Number of running processes (of any user) whose executable is the file Caminho (full path,
// compared as the kernel shows it: links resolved).
int ContaProcessosDoArquivo(const QString& Caminho, const TAmbienteProcessos& Ambiente = {});
// Ends every process (of any user the caller may signal) whose executable is the file Caminho, as
// ContaProcessosDoArquivo finds them: SIGTERM, then SIGKILL to those still running after the grace
// period. True when none of them runs any more (also when none ran).
bool EncerraProcessosDoArquivo(const QString& Caminho, const TAmbienteProcessos& Ambiente = {});
// Whether the process runs (one that ended and was not yet collected has ended).
bool ProcessoVivo(pid_t Pid, const TAmbienteProcessos& Ambiente = {});
inline bool ProcessoEmExecucao(const QString& Nome, const TAmbienteProcessos& Ambiente = {}) {
    return ContaProcessos(Nome, Ambiente) > 0;
}
