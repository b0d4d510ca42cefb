#pragma once
// The agencies of the banks, with their address and contacts. Shared by all companies.
#include "components/LibCadastroBase.h"

class TCvDbEditChar;
class TCvDbLookupComboBox;

class TCadAgencias : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadAgencias(QWidget* owner);
    TCvDbLookupComboBox* DbLCBBanco;
    TCvDbEditChar* DbECCodigoAgencia;
    TCvDbEditChar* DbECDigitoVerificador;
    TCvDbEditChar* DbECNomeAgencia;
    TCvDbEditChar* DbECEndereco;
    TCvDbEditChar* DbECNumero;
    TCvDbEditChar* DbECBairro;
    TCvDbEditChar* DbECCidade;
    TCvDbLookupComboBox* DbLCBEstado;
    TCvDbEditChar* DbECCep;
    TCvDbEditChar* DbECTelefone;
    TCvDbEditChar* DbECFax;
    TCvDbEditChar* DbECEmail;
    TCvDbEditChar* DbECGerente;

    void PreparaParametros() override;
    // The agency's code is not the code of another agency of the same bank ("Agência já
    // existe..." shown when it is).
    bool AgenciaValida();
    // The CEP typed was left changed: the address comes from the postal-code lookup.
    void SaiCep();

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    QString cepAoEntrar_;
};

int AbreCadAgencias(QWidget* Owner, int Pk);
