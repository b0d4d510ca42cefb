#pragma once
// What the import dialogs of files of another system share: the text file's edit and its "..."
// button (Ctrl or Alt with the down arrow opens the file dialog too), the update box, "Confirma"
// and "Cancela", the progress gauge in the status bar, and the datasets of the import module
// DMImportacoes closed with the dialog (details first).
#include <QDialog>
#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TCvClientDataSet;
class TCvSharedConnection;

class TDialogoImportacao : public QDialog {
    Q_OBJECT
public:
    ~TDialogoImportacao() override;

    QLineEdit* EdArquivo;
    QToolButton* BtnArquivo;
    QCheckBox* CBAtualizaCadastros;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;
    QProgressBar* Gauge;

protected:
    // Filtro: the file dialog's filter.
    TDialogoImportacao(QWidget* owner, const QString& Nome, const QString& Titulo, const QString& Filtro);
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    // "Confirma" found the file typed: the import runs.
    virtual void ImportaConfirmado(const QString& Arquivo) = 0;
    // A dataset of the import module (without a provider: a detail or a list filled here).
    TCvClientDataSet* NovoDataSet(const QString& Nome, const QString& Provider = {});
    TCvClientDataSet* DataSet(const QString& Nome) const;
    // An import stopped: the gauge hidden, the changes of Dados not sent dropped, the message shown.
    void MostraFalha(TCvClientDataSet* Dados, const QString& Mensagem);
    // The dialog's column, for a form's own controls.
    QVBoxLayout* Corpo;

private:
    void Confirma();
    void EscolheArquivo();
    QString filtro_;
    // an import in progress (the entities import serves the event queue between lines)
    bool importando_ = false;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::vector<std::unique_ptr<TCvClientDataSet>> datasets_;
};
