#pragma once
// The progress box of a print job: copy, page and line, and the cancel button that sets the
// cancel flag of printing. Application-modal while shown, so that during a job (which pumps
// events) no other window can start a second job on the one device.
#include "reports/CLibRelatorio.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TLibCancelaImpressao : public QDialog, public TProgressoImpressao {
    // Its own class name at run time: the modal-window guard of the tests and any other code that
    // tells the progress box from a dialog waiting for an answer read it.
    Q_OBJECT

public:
    TLibCancelaImpressao(QWidget* Owner, const QString& NomeRelatorio, bool Exportando);

    void Copia(int Copia, int Copias) override;
    void Pagina(int Pagina) override;
    void Linha(int Linha) override;
    // The cancel button (and Esc): asks, and on "Sim" sets the cancel flag and closes.
    void Cancela();

    QLabel* LblTitulo = nullptr;
    QLabel* LblNome = nullptr;
    QLabel* LblAguarde = nullptr;
    QLabel* LblCopia = nullptr;
    QLabel* LblPagina = nullptr;
    QLabel* LblLinha = nullptr;
    QPushButton* BtnCancela = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool exportando_ = false;
    bool teclaRecente_ = false;
};
