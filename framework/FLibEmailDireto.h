#pragma once
// The program's own mail form ("Envio de Email - Corvane"): addresses, subject, a formatted body
// and attachments, sent over SMTP with the account of the user or of the common configuration.
#include "platform/mail/SmtpClient.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QToolButton;
class QWidget;

// One sending account as the tables Usuarios and ConfiguracaoComum keep it.
struct TContaEmail {
    QString EnvioEmailConta; // sender address
    QString EnvioEmailNome;  // kept, not used: the sender name is the company's
    QString EnvioEmailHost;
    QString EnvioEmailUsuario;
    QString EnvioEmailSenha;
    int EnvioEmailPorta = 0;
    QString EnvioEmailUsaSSL; // "S"/"N"
    QString EnvioEmailUsaTLS; // "S"/"N"
    // The password is in the program's scrambled form (the common configuration's, as stored);
    // false when it comes in clear (the user's row, or a server that decrypted it already).
    bool SenhaEmbaralhada = false;
};

// Where the form gets its accounts. The server-backed provider belongs to the framework module
// of the server, which hands the logged-in user only its own row; tests use the in-memory one.
class TProvedorContaEmail {
public:
    virtual ~TProvedorContaEmail() = default;
    // The logged-in user's account; nothing when the user has no row.
    virtual std::optional<TContaEmail> ContaUsuario() = 0;
    // The common configuration's account; nothing when there is no row.
    virtual std::optional<TContaEmail> ContaConfiguracaoComum() = 0;
    // Sends a composed message through the common configuration's account where that account's
    // password is kept away from the client (the application server sends it); false when the
    // form is to send it itself with the account it was given.
    virtual bool EnviaPelaContaComum(const mail::MailMessage& Envelope, const QByteArray& Mensagem) {
        (void)Envelope;
        (void)Mensagem;
        return false;
    }
};

class TProvedorContaEmailMemoria : public TProvedorContaEmail {
public:
    std::optional<TContaEmail> Usuario;
    std::optional<TContaEmail> Comum;
    std::optional<TContaEmail> ContaUsuario() override { return Usuario; }
    std::optional<TContaEmail> ContaConfiguracaoComum() override { return Comum; }
};

void DefineProvedorContaEmail(std::shared_ptr<TProvedorContaEmail> Provedor);
std::shared_ptr<TProvedorContaEmail> ProvedorContaEmail();

// The sender and server of one send.
struct TContaEnvio {
    QString RemetenteEndereco;
    QString RemetenteNome;
    mail::SmtpServer Servidor;
    bool DaConfiguracaoComum = false; // the common account, not the user's own
};

// The user's account when its address, host, user and password are filled and its port is not
// 0; otherwise the common configuration's as a whole (even with empty values). The sender name
// is NomeEmpresa + " - via Sistema da Corvane"; passwords are trimmed, the scrambled one
// unscrambled first.
TContaEnvio MontaContaEnvio(const std::optional<TContaEmail>& Usuario,
                            const std::optional<TContaEmail>& Comum, const QString& NomeEmpresa);

// The HTML footer: the no-reply notice for the maker's shared no-reply senders, then the line
// naming the maker with its web site.
QString RodapeEmail(const QString& RemetenteEndereco);

// The gauge's status line for a step of the send ("" for steps that change no text).
QString TextoEtapaEnvio(mail::SendStep Etapa);

class TLibEmailDireto : public QDialog {
    Q_OBJECT
public:
    explicit TLibEmailDireto(QWidget* Owner = nullptr);

    // Lists the file when it exists and is not listed yet (the list shows the name, keeps the
    // path); true when added.
    bool AdicionaAnexo(const QString& Arquivo);
    void RemoveAnexoSelecionado();
    QStringList ArquivosAnexos() const;
    // Loads the account (the form does it when shown).
    void CarregaConta();
    const TContaEnvio& Conta() const { return conta_; }
    // "Enviar": true when the server accepted the message (the form then closes).
    bool Envia();

    QLineEdit* EdtPara = nullptr;
    QLineEdit* EdtCC = nullptr;
    QLineEdit* EdtCCO = nullptr;
    QLineEdit* EdtAssunto = nullptr;
    QTextEdit* RchCorpo = nullptr;
    QToolButton* BtnNegrito = nullptr;
    QToolButton* BtnItalico = nullptr;
    QToolButton* BtnSublinhado = nullptr;
    QWidget* PnlAnexos = nullptr;
    QListWidget* LstAnexos = nullptr;
    QPushButton* BtnEnviar = nullptr;
    QPushButton* BtnAnexar = nullptr;
    QMenu* PopAnexos = nullptr;
    QProgressBar* Gauge = nullptr;
    QLabel* LblStatus = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void AjustaPainelAnexos();
    void EscolheAnexos();
    void AbreAnexoSelecionado();
    void MostraEtapa(mail::SendStep Etapa);
    TContaEnvio conta_;
    bool contaCarregada_ = false;
};

// Opens the form modally, filled; Anexos are full paths separated by ";" (files that do not
// exist are left out). True when the message was sent (the form closes only then); false when
// the form was closed without sending.
bool AbreEmailDireto(const QString& Para, const QString& CC, const QString& CCo, const QString& Assunto,
                     const QString& Corpo, const QString& Anexos);
