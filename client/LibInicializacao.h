#pragma once
// How the client comes up: the environment of this program, the single-instance guard, the
// update check, the configuration read, then (at the main form's first show) the splash, the
// connection loop and the login.
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class TFMenuPrincipalLumetra;

// Starts a program detached; true when it started (a test may stand in for it).
using TIniciaPrograma = std::function<bool(const QString& Programa, const QStringList& Argumentos)>;
void DefineIniciaPrograma(TIniciaPrograma Inicia);

// The program's file and its name without folder and extension ("Lumetra").
QString ArquivoProgramaAtual();
QString NomeProgramaAtual();
// A test may run the start-up as if it were another program file.
void DefineArquivoPrograma(const QString& Arquivo);

// Terminando := true and a quit request at the first turn of the message loop.
void EncerraSistema();

// The environment of this program: system 3 "Lumetra" "2.50.000", configuration "Lumetra.ini".
void DefineAmbienteLumetra();
// True (after asking the running copy to come forward) when another copy of the program runs.
bool VerificaInstanciaUnica();
// When [Atualização] Path holds a newer copy of the program file (by date and time of the last
// write), starts CorvaneStart from the program's folder with the program name and ends the run.
void VerificaAtualizacao();
// The program's own steps before the main form, once the environment is set: the guard, the
// update check, the configuration read. False when the run is ending.
bool InicializaUnidades();

// The standard dialogs of the toolkit as a user here expects them: its own texts in Portuguese
// (its translation of Brazilian Portuguese, when installed), and file dialogs that start in the
// folder [Client] PastaArquivos of the configuration, else in the user's home folder, never in
// the folder the program happened to be started from.
void PreparaDialogosPadrao();
// The folder file dialogs start in (see PreparaDialogosPadrao).
QString PastaInicialArquivos();

// The application's deactivate and restore events, owned by the main form, handed to Ambiente.
void CriaEventosAplicacao(QObject* Owner);
// The start-up run by the main form at its first show; true when a user logged in.
bool InicializaSistema(TFMenuPrincipalLumetra* Sender);
// The commands of the main menu that this unit offers: company selection, login, About.
void RegistraAberturasInicializacao();
// The main form's data wired to the server; its start-up hook set to InicializaSistema.
void PreparaMenuPrincipal(TFMenuPrincipalLumetra& Form);
