#pragma once
// "Importação de Entidades": reads an entities file of another system and creates its customers,
// suppliers, carriers and expense entities in the company or group, with their addresses,
// telephones and internet addresses, or updates the existing ones when the box is ticked. Each
// entity is saved with its satellites in its own server transaction.
#include <QDialog>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TCvClientDataSet;
class TCvSharedConnection;
struct TBlocoEntidade;

class TImportaEntidades : public QDialog {
    Q_OBJECT
public:
    explicit TImportaEntidades(QWidget* owner);
    ~TImportaEntidades() override;

    QLineEdit* EdArquivo;
    QToolButton* BtnArquivo;
    QCheckBox* CBAtualizaCadastros;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;
    QLabel* LbLinha;
    QProgressBar* Gauge;

    // Imports the file; true when it ran to its end (the success message shown).
    bool Importa(const QString& Arquivo);

    TCvClientDataSet* cdsEntidadesCadastradas;
    TCvClientDataSet* cdsEntidades;
    TCvClientDataSet* cdsEnderecos;
    TCvClientDataSet* cdsTelefones;
    TCvClientDataSet* cdsInternet;

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void Confirma();
    void EscolheArquivo();
    void LeCadastradas();
    // Saves one entity with its satellites; false when the save failed.
    bool Grava(const TBlocoEntidade& Bloco);
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::vector<std::unique_ptr<TCvClientDataSet>> datasets_;
};

void AbreImportaEntidades(QWidget* Owner);
