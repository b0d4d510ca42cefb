#pragma once
// Suppliers, carriers and expense payees: the entities of the company or group with FORNECEDOR,
// TRANSPORTADORA or DESPESA "S", with their main and billing addresses only; and a new supplier
// filled from the issuer of an NF-e.
#include "masterdata/LibCadEntidadesBase.h"

// The issuer of an NF-e, as the payable's import reads it (the document as bare digits).
struct TEmitenteNFe {
    QString Nome, CnpjCpf, InscricaoEstadual;
    int CodigoPais = 0;
    QString Endereco, Numero, Complemento, Bairro, Cidade, Cep;
    int CodigoMunicipio = 0;
    QString UF, Telefone;
};

class TCadFornecedores : public TCadEntidadesBase {
    Q_OBJECT
public:
    explicit TCadFornecedores(QWidget* owner);

    TCvDbCheckBox* DbCBFornecedor;
    TCvDbCheckBox* DbCBTransportadora;
    TCvDbCheckBox* DbCBDespesa;

    // Kept by the NF-e opener for the life of the form.
    bool DadosNFe = false;
    TEmitenteNFe Emitente;
    // The inclusion the NF-e opener starts when the form shows (without the CNPJ/CPF search).
    void IncluiDaNFe();
    // Ticking one kind: "Despesa" clears the other two and the reverse.
    void MarcaTipo(entidades::TTipoMarcado Marcado);

protected:
    QChar TipoPesquisa() const override { return u'F'; }
    QString CampoPapel() const override;
    QString PerguntaJaCadastrado() const override;
    QString PerguntaAtivar() const override;
    QString CondicaoPapelCnpj() const override;
    int TipoContaPrincipal() const override { return 9; }
    int TipoContaAdiantamento() const override { return 10; }
    bool JuridicaSemDocumento() const override { return true; }
    void DefaultsNovoRegistro() override;
    void AplicaFiltrosTipos(bool Juridica, bool Confirmada) override;
    void AntesDeGravar() override;
    void showEvent(QShowEvent* e) override;

private:
    entidades::TTiposFornecedor Tipos() const;
    void PreencheNFe();
    bool aplicandoDefaults_ = false;
    bool nfeIniciada_ = false;
};

int AbreCadFornecedores(QWidget* Owner, int Pk);
int AbreCadFornecedoresDadosNFe(QWidget* Owner, const TEmitenteNFe& Emitente);
