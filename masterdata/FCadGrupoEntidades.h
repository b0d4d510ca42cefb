/*
 * Declares the form that edits client and supplier groups with their nested allowed histories, and
 * the function that opens it on a given key.
 */
#pragma once
// Groups of clients and suppliers, of the company's group (or of the company), with the standard
// histories allowed to each group.
#include "components/LibCadastroBase.h"

#include <memory>

class TCvClientDataSet;
class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvGroupBoxDetalhe;
class TCvToolBarDetalhe;
class TCvDbGrid;
class TDataSource;
class QPushButton;

class TCadGrupoEntidades : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadGrupoEntidades(QWidget* owner);
    ~TCadGrupoEntidades() override;
    TCvDbEditNum* DbENCodigoGrupo;
    TCvDbEditChar* DbECDescricao;
    TCvDbCheckBox* DbCBUtilizaClientes;
    TCvDbCheckBox* DbCBUtilizaFornecedores;
    TCvGroupBoxDetalhe* GBHistoricos;
    TCvToolBarDetalhe* ToolBarHistoricos;
    TCvDbEditNum* DbENCodigoHistorico;
    TCvDbEditChar* DbECDescricaoHistorico;
    TCvDbGrid* GridHistoricos;
    QPushButton* BtnCadHistorico;
    TCvClientDataSet* cdsHistoricos() const { return cdsHistoricos_.get(); }

    void AposAbrir() override;

private:
    // Opens the history register on the row's history and writes the chosen one back if the row is
    // being edited.
    void CadastroHistorico();
    std::unique_ptr<TCvClientDataSet> cdsHistoricos_;
    // Owned by the form as its parent, so it outlives cdsHistoricos_ and is cleared in the
    // destructor.
    TDataSource* fonteHistoricos_;
};

int AbreCadGrupoEntidades(QWidget* Owner, int Pk);
