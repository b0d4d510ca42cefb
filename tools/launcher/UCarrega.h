#pragma once
// The launcher's run: bring the program up to date from a shared folder or an FTP server, keep
// a time-stamped backup of the replaced file, start the program.
#include "tools/launcher/CopiaArquivo.h"

#include <QDateTime>
#include <QString>
#include <functional>

// The names of one run, fixed at its start.
struct TNomesLancador {
    QString ArquivoIniSistema;  // the parameter upper-cased, ".EXE" removed, ".ini" appended
    QString CaminhoIni;         // that name found without regard to case in the launcher's folder
    QString NomePrograma;       // the program file's name: the parameter less a final ".exe"
    QString ArquivoSistema;     // the launcher's folder + the program file
    QString ArquivoBackup;      // ArquivoSistema + "_yymmdd_hhmmss.bak"
};
TNomesLancador NomesLancador(const QString& Parametro, const QString& PastaLancador, const QDateTime& Agora);

// Everything the run shows or starts, handed in by the program (or a test).
struct TAcoesLancador {
    TDialogosCopia Dialogos;                                  // questions of the final copy
    std::function<void(const QString& Texto, int Tipo)> Mensagem;
    // Shows the wait box with Texto while Trabalho runs; Trabalho's result. An exception of the
    // work closes the box and reaches the caller.
    std::function<bool(const QString& Texto, const std::function<bool()>& Trabalho)> Aguarde;
    std::function<bool(const QString& Programa)> Inicia;
    std::function<void(int Milissegundos)> Espera;
    std::function<bool(const QString& Arquivo)> Encerra;      // default EncerraProcesso
    std::function<QDateTime()> Agora;                         // default the clock
    int PortaFtp = 21;
};

// The whole run for the program named by Parametro ("Lumetra" or "Lumetra.exe"). False when the
// program file is missing at the end or the final copy from the shared folder failed; the
// program is started only when the result is True.
bool AtualizaEExecuta(const QString& Parametro, const QString& PastaLancador, const TAcoesLancador& Acoes);
