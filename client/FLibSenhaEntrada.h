#pragma once
// The login: name and password checked by the server, the user's right to this system, the
// user's right to the company selected last (none when refused) and the company's row loaded.
#include <QDialog>
#include <cstdint>

class QLineEdit;
class QPushButton;

class TLibSenhaEntrada : public QDialog {
    Q_OBJECT
public:
    explicit TLibSenhaEntrada(QWidget* parent = nullptr);
    QLineEdit* EdNomeUsuario = nullptr;
    QLineEdit* EdSenha = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancela = nullptr;
    QString UsuarioIni;
    QString SenhaIni;
    bool FechaNaDecimaFalha = false;
    bool LoginAceito = false;

    void Confirma();

protected:
    void showEvent(QShowEvent* e) override;
    // The title names the system and its version: the dialog is made wide enough to show it whole.
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;

private:
    bool ConfereUsuario(struct TDireitoSistema& Direito);
    bool autoConfirmou_ = false;
    // Whether the last failed check counts as a wrong guess (not when it could not be made).
    bool contaTentativa_ = true;
};

// Failed confirmations of the whole run; never reset, not even by a successful login.
extern uint8_t TentativasLogin;

// True when a user logged in. The start-up passes true: its tenth failure of the run ends it.
bool AbreLoginSistema(QWidget* Owner, bool lFechaNaDecimaFalha);
