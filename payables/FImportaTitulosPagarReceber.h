#pragma once
// "Importação de Títulos": reads a títulos file of another system and creates the payable and
// receivable títulos of the selected company with their instalments and apportionments, all of
// the file in one server transaction or nothing.
#include <QDialog>
#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TCvClientDataSet;
class TCvSharedConnection;

class TImportaTitulosPagarReceber : public QDialog {
    Q_OBJECT
public:
    explicit TImportaTitulosPagarReceber(QWidget* owner);
    ~TImportaTitulosPagarReceber() override;

    QLineEdit* EdArquivo;
    QToolButton* BtnArquivo;
    QCheckBox* CBAtualizaCadastros;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;
    QProgressBar* Gauge;

    // Imports the file; true when every título was saved (the message shown either way).
    bool Importa(const QString& Arquivo);

    TCvClientDataSet* cdsTitulos;

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void Confirma();
    void EscolheArquivo();
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::vector<std::unique_ptr<TCvClientDataSet>> datasets_;
};

void AbreImportaTitulosPagarReceber(QWidget* Owner);
