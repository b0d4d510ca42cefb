#pragma once
// The beneficiaries of bank accounts (the payee printed on boletos when it is not the company).
// Shared by all companies.
#include "components/LibCadastroBase.h"

class TCvDbEditChar;
class TCvDbEditCnpjCpf;
class TCvDbEditNum;
class TCvDbLookupComboBox;

class TCadBeneficiarioContaCorrente : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadBeneficiarioContaCorrente(QWidget* owner);
    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECNome;
    TCvDbEditCnpjCpf* DbECCnpj;
    TCvDbEditChar* DbECCep;
    TCvDbEditChar* DbECEndereco;
    TCvDbEditChar* DbECNumero;
    TCvDbEditChar* DbECComplemento;
    TCvDbEditChar* DbECBairro;
    TCvDbEditChar* DbECCidade;
    TCvDbLookupComboBox* DbLCBUF;
    TCvDbEditChar* DbECIdentificacao;
    void PreparaParametros() override;
};

int AbreCadBeneficiarioContaCorrente(QWidget* Owner, int Pk);
