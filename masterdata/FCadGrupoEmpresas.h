#pragma once
// Company groups and the companies each one joins: adding a line links an existing company to the
// group, removing it unlinks the company.
#include "components/LibCadastroBase.h"

#include <memory>

class TClientDataSet;
class TCvClientDataSet;
class TCvSharedConnection;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvGroupBoxDetalhe;
class TCvToolBarDetalhe;

class TCadGrupoEmpresas : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadGrupoEmpresas(QWidget* owner);
    ~TCadGrupoEmpresas() override;
    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECDescricao;
    TCvGroupBoxDetalhe* GBEmpresas;
    TCvToolBarDetalhe* TBarDEmpresas;
    TCvDbLookupComboBox* DbLCBEmpresa;
    TCvDbEditChar* DbECNomeEmpresa;
    TCvDbGrid* GridEmpresas;
    TCvClientDataSet* cdsEmpresas() const { return cdsEmpresas_.get(); }

    void AposAbrir() override;
    // The company lookup's parameters: the current group, the system and the user.
    void AtualizaLookupEmpresas();

    // The companies the lookup offers now.
    TClientDataSet* EmpresasOferecidas() const { return cdsOferta_.get(); }

private:
    std::unique_ptr<TCvClientDataSet> cdsEmpresas_;
    std::unique_ptr<TCvSharedConnection> conexaoEmpresas_;
    std::unique_ptr<TCvClientDataSet> cdsDireito_;
    std::unique_ptr<TClientDataSet> cdsOferta_;
};

// Opens the register on the last group; no result.
void AbreCadGrupoEmpresas(QWidget* Owner);
