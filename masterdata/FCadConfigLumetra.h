#pragma once
// The financial configuration of the selected company: the switches that turn features on, the
// boleto defaults, the classes and histories of settlements and charges, the retention histories
// and expenses, and the cheque printer's port of this station.
#include <QDialog>
#include <QMap>
#include <memory>

class QPushButton;
class QTabWidget;
class QWidget;
class TCvClientDataSet;
class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbLookupComboBox;
class TCvEditNum;
class TCvSharedConnection;
class TDataSource;

class TCadConfigLumetra : public QDialog {
    Q_OBJECT
public:
    explicit TCadConfigLumetra(QWidget* owner);
    ~TCadConfigLumetra() override;

    TCvClientDataSet* cdsConfiguracaoLumetra() const { return cds_.get(); }
    QTabWidget* PageControl;
    QWidget* TsClassFinanceira;
    TCvEditNum* EdPortaComImpressoraCheque;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;
    // The check box of a flag column (by the column's name), the lookups by their columns.
    TCvDbCheckBox* Caixa(const QString& Coluna) const { return caixas_.value(Coluna); }
    TCvDbLookupComboBox* Lookup(const QString& Coluna) const { return lookups_.value(Coluna); }

    // What showing the form does: the port, the row (a new one for a company without any), the
    // class tab and the dependent boxes.
    void Prepara();
    // Post, server transaction, apply; commit and only then the port, or rollback and back to
    // edit. A failure is shown. True when saved.
    bool GravaConfiguracao();
    // The dependants of the switches, as a click leaves them.
    void AplicaDependencias();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TCvDbCheckBox* NovaCaixa(QWidget* Pagina, const QString& Coluna, const QString& Legenda);
    TCvDbLookupComboBox* NovoLookup(QWidget* Pagina, const QString& Coluna, const QString& Legenda, int Tipo);
    void HistoricoDoTitulo(const QString& Caixa, const QString& Historico);
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cds_;
    TDataSource* fonte_;
    QMap<QString, TCvDbCheckBox*> caixas_;
    QMap<QString, TCvDbLookupComboBox*> lookups_;
    bool preparado_ = false;
};

// Checks the access right on "CadConfigLumetra", shows the form and saves on "&Confirma".
void AbreCadConfigLumetra(QWidget* Owner);
