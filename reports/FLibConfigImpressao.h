#pragma once
// The print dialog "Configurar Impressão": destination, print queue with its printer type, page
// range, first page number, condensing and copies. The printers are read from the queue layer
// of the print device at the first activation.
#include "platform/print/SaidaImpressao.h"
#include "reports/CLibRelatorio.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

// The printer type found for a driver name (printer-make-and-model).
struct TTipoImpressora {
    int Driver = 0;
    int Margem = 6;
    QString ComandoCorte;
    QString Descricao;
};

class TLibConfigImpressao : public QDialog {
public:
    explicit TLibConfigImpressao(QWidget* Owner = nullptr, bool SoImpressora = false);

    // The printer-type lookup (through the server unless replaced) and the opener of the
    // printer-type register ("Define Driver").
    static std::function<std::optional<TTipoImpressora>(const QString& NomeDriver)> ConsultaTipo;
    static std::function<void(QWidget* Owner, const QString& NomeDriver)> AbreCadastroTipos;

    // Fills the controls from a job's request and reads them back after a confirmation.
    void Carrega(const TConfiguracaoImpressao& c);
    void Le(TConfiguracaoImpressao& c) const;

    // Reads the printers (the first activation does it).
    void LeImpressoras();
    void AtualizaLabels();
    void Confirma();
    bool Confirmado() const { return confirmado_; }

    QGroupBox* GrpImpressora = nullptr;
    QComboBox* CbImpressora = nullptr;
    QLabel* LblStatus = nullptr;
    QLabel* LblTipo = nullptr;
    QLabel* LblLocal = nullptr;
    QLabel* LblDriver = nullptr;
    QPushButton* BtnPropriedades = nullptr;
    QPushButton* BtnDefineDriver = nullptr;
    QCheckBox* ChkImpressora = nullptr;
    QCheckBox* ChkArquivo = nullptr;
    QCheckBox* ChkVisualizar = nullptr;
    QCheckBox* ChkEmail = nullptr;
    QLineEdit* EdtPrimeiraPagina = nullptr;
    QRadioButton* RbTudo = nullptr;
    QRadioButton* RbPaginas = nullptr;
    QLineEdit* EdtPaginaInicial = nullptr;
    QLineEdit* EdtPaginaFinal = nullptr;
    QRadioButton* RbCompactaSim = nullptr;
    QRadioButton* RbCompactaNao = nullptr;
    QLineEdit* EdtCopias = nullptr;
    QPushButton* BtnConfirma = nullptr;
    QPushButton* BtnCancela = nullptr;

    QStringList Locais, Drivers; // parallel to the combo
    int IndicePadrao = -1;
    int DriverAtual = 0;
    int MargemAtual = 6;
    QString ComandoCorteAtual;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    bool ValidaPaginas();
    bool primeiraAtivacao_ = true;
    bool confirmado_ = false;
    bool soImpressora_ = false;
    // the job lets the user choose the copies (and is not an export)
    bool permiteCopias_ = true;
    // the copies are the user's only when the job allows them and no e-mail is ticked
    void HabilitaCopias();
};

// The dialog of a print job; False when cancelled.
bool ExecutaLibConfigImpressao(TConfiguracaoImpressao& c);
// The viewer's printer dialog: the chosen queue, also stored as the device's printer name.
bool SelecionaImpressoraRave(QString& NomeImpressora);
