#pragma once
// The one entry of every e-mail the client sends (reports, boletos, exported files, collection
// notices), and the mail component of the desktop route.
//
// Routes, by Lumetra.ini:
//   [eMail] EnviaEMailDireto = "S"   the program's own form, sent over SMTP (FLibEmailDireto)
//   [Client] EnvioEmailOutLook = "S" and Outlook as the default mail program: Outlook
//   otherwise                         the desktop's mail program, opened pre-filled (xdg-email)
// Outlook does not exist on this system, so that test is always false here.
#include "framework/EntregaEmail.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

using namespace Qt::StringLiterals;

class TIniFile;

enum class TRotaEmail { Direto, Outlook, Desktop };

// Reads the route of the client configuration file.
TRotaEmail EscolheRotaEmail(const TIniFile& Ini);
// The client configuration file: Ambiente->ArquivoIni, beside the program when it has no folder.
QString ArquivoIniEmail();

// Addresses or paths of a list separated by ";" or by line breaks, trimmed, without empty items.
QStringList SeparaListaEmail(const QString& Texto);

class TCvMail : public QObject {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    explicit TCvMail(QObject* Owner = nullptr);

    QString RemetenteNome;
    QString RemetenteEndereco; // kept; the desktop program sends from its own account
    QStringList Para;
    QStringList CC;
    QStringList CCo;
    QStringList Corpo;
    QStringList Anexos;
    QString Assunto;
    QString MsgErro = u"Erro no envio do e-mail"_s;
    // The desktop program always opens its composer for the user to send: there is no silent
    // send on this route.
    bool EnvioSilencioso = false;

    // An assigned handler replaces the error box of its failure.
    TNotifyEvent OnAnexoNaoEncontrado;
    TNotifyEvent OnFalhaDeAberturaDoAnexo;
    TNotifyEvent OnMuitosArquivos;
    TNotifyEvent OnMuitosDestinatarios;
    TNotifyEvent OnTextoMuitoLongo;
    TNotifyEvent OnAbortadoPeloUsuario;

    // [Client] EnvioEmailOutLook = "S" and Outlook is the default mail program (never here).
    bool UsaOutlook();
    // Outlook automation is not available on this system: raises Exception.
    void EnviaOutlook(const QString& Para, const QString& CC, const QString& CCo, const QString& Assunto,
                      const QString& Corpo, const QString& Anexos, bool Envia, bool PedeConfirmacao,
                      int Importancia);
    // Opens the desktop's mail program with the message of the properties: recipients, subject
    // and body in a mailto address, each attachment with --attach, and waits for the program to
    // end. True when it ended without error; otherwise the failure is reported (TrataFalha, or the
    // program's exit code and error text) and the result is false. The program is handed copies of
    // the attachments, kept in a folder of the mail component for some days: the mail program may
    // read them after it returned, when its user sends the message, and the caller may remove its
    // own files as soon as this returns.
    bool EnviaMapi();

    // The failure of a send by its code (the codes of the system's mail interface: 1 aborted,
    // 9 too many files, 10 too many recipients, 11 attachment not found, 12 attachment could not
    // be opened, 18 text too long; -1 the mail program could not be started): calls the code's
    // event when assigned, otherwise shows the error box. Always false.
    bool TrataFalha(int Codigo);
    // The text of a failure code: MsgErro + "(" + code + ")." for codes without their own text.
    QString TextoFalha(int Codigo) const;

    // The address and arguments handed to the mail program (for the tests and the log); the
    // attachments are those given, or the copies when given.
    QString EnderecoMailto() const;
    QStringList ArgumentosPrograma(const QStringList& CopiasAnexos = {}) const;
};

// The component of the desktop and Outlook routes, made on first use, kept to the end of the run.
TCvMail* PegaMail();

// The program that opens the desktop's composer; "xdg-email" unless changed (tests use a script).
void DefineProgramaEmailDesktop(const QString& Programa);
QString ProgramaEmailDesktop();

// The folder that keeps the attachments handed to the desktop's mail program; copies older than a
// week are removed by the next send.
QString PastaAnexosProgramaEmail();

// Sends one e-mail by the configured route. Recipients and attachments are lists separated by
// ";" or by line breaks; attachments are full paths. Enviado when the program's own form had the
// mail server accept it; EntregueAoPrograma when the desktop's mail program took it and ended
// without error (that program's own send is out of sight); NaoEnviado when the form was closed
// without sending, or the program could not be started or ended with an error (said in a box).
TEntregaEmail EnviaEmail(const QString& Para, const QString& CC, const QString& CCo, const QString& Assunto,
                const QString& Corpo, const QString& Anexos, bool EnvioSilencioso);
