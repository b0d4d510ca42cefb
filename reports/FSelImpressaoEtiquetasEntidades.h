#pragma once
// The filter of entity address labels: entity range, register attributes, address, dates, birthday
// and postal-code ranges, person kinds and roles. "&Pesquisa" opens the list of the entities that
// match (TSelEtiquetasEntidades), from which the labels are printed.
#include "reports/LibEtiquetasEntidades.h"

#include <QDialog>
#include <functional>
#include <memory>

class QPushButton;
class TClientDataSet;
class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbLookupComboBox;
class TDataSource;

class TSelImpressaoEtiquetasEntidades : public QDialog {
    Q_OBJECT
public:
    explicit TSelImpressaoEtiquetasEntidades(QWidget* owner);
    ~TSelImpressaoEtiquetasEntidades() override;
    TCvDbLookupComboBox* DbLCEntidadeInicial;
    TCvDbLookupComboBox* DbLCEntidadeFinal;
    TCvDbLookupComboBox* DbLCSituacao;
    TCvDbLookupComboBox* DbLCTipoBloqueio;
    TCvDbLookupComboBox* DbLCTipoConceito;
    TCvDbLookupComboBox* DbLCRegiao;
    TCvDbLookupComboBox* DbLCEstado;
    TCvDbLookupComboBox* DbLCPais;
    TCvDbLookupComboBox* DbLCCidade;
    TCvDbLookupComboBox* DbLCGrupoClientes;
    TCvDbLookupComboBox* DbLCGrupoFornecedores;
    TCvDbEditDate* DbEDCadastroInicial;
    TCvDbEditDate* DbEDCadastroFinal;
    TCvDbEditChar* DbECNascimentoInicial;
    TCvDbEditChar* DbECNascimentoFinal;
    TCvDbEditChar* DbECCepInicial;
    TCvDbEditChar* DbECCepFinal;
    TCvDbLookupComboBox* DbLCTipoEndereco;
    TCvDbCheckBox* DbCBCliente;
    TCvDbCheckBox* DbCBFornecedor;
    TCvDbCheckBox* DbCBPessoaFisica;
    TCvDbCheckBox* DbCBPessoaJuridica;
    TCvDbCheckBox* DbCBTransportadora;
    QPushButton* BtnPesquisa;
    QPushButton* BtnCancela;

    TClientDataSet* cdsFiltro() const { return cdsFiltro_.get(); }
    // The criteria as typed.
    TCriteriosEtiquetasEntidades Criterios() const;
    // Validates and opens the list with the criteria.
    void Pesquisa();

    // The list form's showing (tests keep it open to look at it); null: modally.
    static std::function<void(QDialog& Lista)> MostraLista;

private:
    std::unique_ptr<TClientDataSet> cdsFiltro_;
    TDataSource* fonte_;
};

// Checks the right on the form; presets the postal codes and the address type code 2.
void AbreSelImpressaoEtiquetasEntidades(QWidget* Owner);
