#pragma once
// What both wizards share: a stack of pages with "<< Anterior", "Proximo >>", "Instala" and
// "Cancela", the installing page with its one-line operation text, and the engine's dialogs
// wired to the framework's message boxes.
#include "tools/installer/FuncoesInstalador.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

class TAssistenteInstalador : public QDialog {
    Q_OBJECT
public:
    TAssistenteInstalador(QWidget* Owner, const QString& Titulo, TAmbienteInstalacao Ambiente);

    QStackedWidget* Paginas = nullptr;
    QPushButton* BtnAnterior = nullptr;
    QPushButton* BtnProximo = nullptr;
    QPushButton* BtnInstala = nullptr;
    QPushButton* BtnCancela = nullptr;
    QLabel* LbAguarde = nullptr;
    QLabel* LbOperacao = nullptr;
    QWidget* PnInstalando = nullptr;

    TAmbienteInstalacao& Ambiente() { return ambiente_; }
    // The page in front, by its object name.
    QString PaginaAtual() const;

protected:
    // A page with a title line; its layout takes the controls.
    QVBoxLayout* NovaPagina(const QString& Nome, const QString& Titulo);
    void MostraPagina(QWidget* Pagina);
    // Shows the installing page, runs the installation and leaves "Encerra" to close.
    // The final text goes to the wait label (the operation line cleared) when TextoErro is given
    // (the engine's last line instead when it begins as TextoErro and names the failed steps);
    // otherwise the engine's own last operation text stays.
    void ExecutaInstalacao(const std::function<bool()>& Instalacao, const QString& TextoErro = {});
    virtual void AtualizaBotoes() = 0;

private:
    TAmbienteInstalacao ambiente_;
};

// A line edit with a folder button beside it (the chooser opens on the current text).
QWidget* EditComPasta(QWidget* Pai, class QLineEdit* Edit, const QString& NomeBotao, bool ComAcao = true);
