#pragma once
// Companies: the ones on which the user holds the company right, their address, tax numbers, logo
// and internet addresses.
#include "components/LibCadastroBase.h"

#include <memory>

class QLabel;
class QScrollArea;
class TCvClientDataSet;
class TCvDbCheckBox;
class TCvDbComboBox;
class TCvDbEditChar;
class TCvDbEditCnpjCpf;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvGroupBoxDetalhe;
class TCvToolBarDetalhe;

class TCadEmpresa : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadEmpresa(QWidget* owner);
    ~TCadEmpresa() override;

    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECNome;
    TCvDbEditChar* DbECNomeReduz;
    TCvDbEditChar* DbECCep;
    TCvDbEditChar* DbECEndereco;
    TCvDbEditChar* DbECNumero;
    TCvDbEditChar* DbECComplemento;
    TCvDbEditChar* DbECBairro;
    TCvDbEditChar* DbECMunicipio;
    TCvDbLookupComboBox* DbLCBEstado;
    TCvDbEditNum* DbENCodigoMunicipio;
    TCvDbEditChar* DbECTelefone;
    TCvDbEditChar* DbECFax;
    TCvDbEditCnpjCpf* DbECCnpjCpf;
    TCvDbEditChar* DbECInscrEstad;
    TCvDbEditChar* DbECCcm;
    TCvDbComboBox* DbCBTipoEmpresa;
    TCvDbEditNum* DbENCnae;
    TCvDbCheckBox* DbCBSimplesNacional;
    TCvDbLookupComboBox* DbLCBLogo;
    TCvDbEditChar* DbECGrupo;
    QScrollArea* ScrollLogo;
    QLabel* ImgLogo;

    TCvGroupBoxDetalhe* GBEnderecoInternet;
    TCvToolBarDetalhe* TBDEnderecoInternet;
    TCvDbLookupComboBox* DbLCBTipoEnderecoInternet;
    TCvDbEditChar* DbECEnderecoInternet;
    TCvDbGrid* GridEnderecoInternet;
    TCvClientDataSet* cdsEnderecoInternet() const { return cdsInternet_.get(); }

    void PreparaParametros() override;
    // The company of the key, or every company of the user standing on the last one (key 0).
    bool Inicializa(int Pk) override;
    void AposAbrir() override;
    // "Imprime" opens the company list, enabled while its opener is registered.
    void HabilitaImprime();
    // Leaving "Nome": the short name follows the name while it is empty or still the old name's
    // first 40 characters.
    void SaiNome();
    // Leaving the CEP: a changed CEP fills the address.
    void SaiCep();
    // The picture of the logo chosen (empty without one).
    void CarregaLogo();

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    bool CodigoValido();
    std::unique_ptr<TCvClientDataSet> cdsInternet_;
    QString nomeAoEntrar_;
    QString cepAoEntrar_;
};

// Opens the register on Pk (0: the last company); no result.
void AbreCadEmpresa(QWidget* Owner, int Pk);
