#pragma once
// "Sobre o Sistema": what the program, the server and this computer are, for the support team.
#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

class TLibSobre : public QDialog {
    Q_OBJECT
public:
    explicit TLibSobre(QWidget* parent = nullptr);
    QLabel* imgLogo = nullptr;
    QLabel* LblSistema = nullptr;
    QLabel* LblSite = nullptr;
    QTextEdit* REInformacoes = nullptr;
    QPushButton* BtnFechar = nullptr;
    QPushButton* BtnEditaIni = nullptr;
    QPushButton* BtnEmail = nullptr;

    // Rebuilds the information panel (the server's part is skipped without a connection).
    void MontaInformacoes();
    void EditaIni();
    void EnviaInformacoes();

protected:
    void showEvent(QShowEvent* e) override;
};

void MostraSobre(QWidget* Owner);

// The maker's site and support address.
extern const char* const SiteCorvane;
extern const char* const EmailSuporteCorvane;
