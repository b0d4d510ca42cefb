#pragma once
// The print of the customer and supplier registers: a list of the entities of the company or
// group filtered by codes, roles, person kind, places, dates and group, run through a report
// layout of the entities report.
#include "framework/LibRegrasEntidades.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TClientDataSet;
class TCvDbLookupComboBox;
class TCvEditChar;
class TCvEditDate;
class TCvRadioGroup;

class TSelConsultaEntidades : public QDialog {
    Q_OBJECT
public:
    // Tipo 0 customers, 1 suppliers and expense payees.
    TSelConsultaEntidades(QWidget* owner, int Tipo);
    ~TSelConsultaEntidades() override;

    const int Tipo;
    TCvDbLookupComboBox *DbLCBInicial, *DbLCBFinal;
    QLabel *LblInicial, *LblFinal;
    QGroupBox* GBAtributos;
    QCheckBox *CBCliente, *CBFornecedor, *CBTransportadora, *CBDespesas;
    TCvRadioGroup* RGPessoa;
    TCvDbLookupComboBox *DBLCBPais, *DBLCBSituacao, *DbLCBBloqueado, *DbLCBConceitoEntidade, *DbLCBUF,
        *DbLCBRegiao, *DBLCBCodigoMunicipio, *DbLCBVendedor, *DBLCBFormaConhecimento, *DBLCBGrupoEntidades,
        *DbLCBLayOutCustomizado;
    TCvEditChar *ECCepInicial, *ECCepFinal;
    TCvEditDate *EDCadastroInicial, *EDCadastroFinal;
    QPushButton* BtnImprime;
    QPushButton* BtnCancela;

    // The filters as chosen on the form.
    entidades::TFiltroConsultaEntidades Filtro() const;
    int PkLayout() const;
    // Runs the report; false when a check refused.
    bool Imprime();
    void CarregaLayouts();
    // The run of the layout (the report generator by default; tests record the call).
    std::function<void(QObject* Owner, int PkLayout, const QString& Titulo, const QStringList& Parametros,
                       bool SemCabecalhoRodapePadrao, bool ExportaArquivo)>
        ExecutaRelatorio;

private:
    std::unique_ptr<TClientDataSet> cdsLayouts_;
};

void AbreSelConsultaEntidades(QWidget* Owner, int Tipo);
