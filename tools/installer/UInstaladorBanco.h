#pragma once
// The database server's side: the data folder and the postal-code database, Debian's Firebird
// server, the backup program with its configuration and autostart entry (or service), the
// update program.
#include "tools/installer/FuncoesInstalador.h"

#include <array>

struct TOpcoesBanco {
    QString Pasta;                         // installation folder
    bool InstalaFirebird = true;
    std::array<QString, 4> CopiasAdicionais;
    QString Horario1, Horario2;            // "hh:mm"; blank ("  :  ") when not filled in
    bool BackupComoServico = false;
};

// The steps, each showing its operation and its own failure; the run stops at the first that
// fails. True when everything was installed.
bool InstalaBaseDados(const TAmbienteInstalacao& A, const TOpcoesBanco& O);
bool InstalaFirebird(const TAmbienteInstalacao& A);
bool InstalaCorvaneBackup(const TAmbienteInstalacao& A, const TOpcoesBanco& O);
bool ConfiguraCorvaneBackup(const TAmbienteInstalacao& A, const TOpcoesBanco& O);
bool CopiaCorvaneUpdate(const TAmbienteInstalacao& A, const TOpcoesBanco& O);
// The whole run; ends with "Instalação efetuada." or "Erro na Instalação." as operation text.
bool InstalaBancoDados(const TAmbienteInstalacao& A, const TOpcoesBanco& O);

// The value of [Agendamento] Todos: each filled-in time followed by ":00;".
QString AgendamentoBackup(const QString& Horario1, const QString& Horario2);
