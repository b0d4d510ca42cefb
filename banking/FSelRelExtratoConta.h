#pragma once
// "Seleção para Extrato Conta": the filter of the printed account statement, handed to a layout
// of the statement's report group.
#include <QDialog>
#include <QStringList>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TCvDbEditDate;
class TCvDbLookupComboBox;
class TDataSource;

class TSelRelExtratoConta : public QDialog {
    Q_OBJECT
public:
    // The report group whose layouts are offered.
    static constexpr int GrupoRelatorioExtrato = 2;

    explicit TSelRelExtratoConta(QWidget* Owner);
    ~TSelRelExtratoConta() override;

    TCvDbLookupComboBox* DbLCBContaCorrente;
    QLineEdit* EdBanco;
    QLineEdit* EdAgencia;
    TCvDbLookupComboBox* DbLCBTipoConta;
    TCvDbEditDate* DbEDInicial;
    TCvDbEditDate* DbEDFinal;
    TCvDbLookupComboBox* DbLCBLayout;
    QCheckBox* CkExibeNaoCompensados;
    QCheckBox* CkExibeLctosFuturos;
    QPushButton* BtnImprime;
    QPushButton* BtnCancela;

    TClientDataSet* cdsPanel() const { return panel_.get(); }
    // Bank and agency of the chosen account; the type lookup only while no account is chosen.
    void ContaEscolhida();
    QStringList Parametros() const;
    QString Titulo() const;
    int PkLayout() const;
    void CarregaLayouts();
    // "&Imprime": validates and runs the report; false when the validation stopped it.
    bool Imprime();

private:
    std::unique_ptr<TClientDataSet> panel_;
    TDataSource* fonte_;
    std::unique_ptr<TClientDataSet> cdsLayouts_;
};

void AbreSelRelExtratoConta(QWidget* Owner);
