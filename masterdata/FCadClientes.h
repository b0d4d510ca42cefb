#pragma once
// Customers: the entities of the company or group with CLIENTE "S", with the additional data of a
// natural person, the delivery places' documents, the block and rating, and attached documents.
#include "masterdata/LibCadEntidadesBase.h"

#include <functional>

class QLabel;
class QPushButton;
class TCvDbComboBox;

class TCvSeguranca;

class TCadClientes : public TCadEntidadesBase {
    Q_OBJECT
public:
    explicit TCadClientes(QWidget* owner);
    ~TCadClientes() override;

    // "Principal": the document of a delivery or pick-up place
    TCvDbEditCnpjCpf* DbECNPJLocalEntrega;
    QLabel* LblCNPJLocalEntrega;
    // "Observações"
    TCvDbLookupComboBox* DbLCBConceito;
    TCvDbEditChar* DbECObsConceito;
    TCvDbLookupComboBox* DbLCBBloqueado;
    TCvDbEditDate* DbEDDataBloqueio;
    TCvDbEditChar* DbECObservacaoBloqueio;
    TCvDbEditDate* DbEDData1aCompra;
    TCvDbEditDate* DbEDDataUltimaCompra;
    TCvDbEditNum* DbENValorUltimaCompra;
    // "Adicional P.Física"
    QWidget* TSAdicional;
    TCvDbEditCnpjCpf* DBECCpfAdicional;
    TCvDbLookupComboBox* DbLCBEstadoCivil;
    TCvDbComboBox* DbCBSexo;
    TCvDbEditChar *DbECNomePai, *DbECNomeMae, *DbECConjuge, *DbECOrgaoEmissorRG, *DbECCarteira, *DbECEmpresa,
        *DbECCargo, *DbECObservacoes;
    TCvDbLookupComboBox* DbLCBEstadoEmissaoRG;
    TCvDbEditDate *DbEDDataNascimento, *DbEDDataEmissaoRG, *DbEDDataAdmissao;
    TCvDbEditNum *DbENSalario, *DbENValorAluguel;
    TCvDbCheckBox* DbCBResidenciaPropria;
    TCvClientDataSet* cdsComplementoCliente() const { return complemento_.get(); }
    // The user's component rights on this form, read when it opens: the person type never
    // enables a component they disabled.
    TCvSeguranca* CvSeguranca1;
    // "Documentos"
    QWidget* TSDocumentos;
    TDetalheEntidade Documentos;
    TCvDbEditChar* DbECDescricaoDocumento;
    TCvDbEditChar* DbECArquivo;
    QPushButton* BtnAbreArquivo;
    QLabel* ImgIcone;

    bool Inicializa(int Pk) override;
    void AposAbrir() override;
    // The delivery-document edit follows the person kind.
    void AjustaDocumentoEntrega();
    // Inserts the additional-data row when the entity has none.
    void GaranteComplemento();
    // Opens an attached document with the desktop's viewer (programs are refused).
    void AbreDocumento();
    bool CpfValido(const QString& Cpf);
    // The delivery or pick-up document: the entity CNPJ's duplicate question.
    bool LocalEntregaValido();
    // How a document that may be opened reaches the desktop's viewer (tests stand in for it).
    std::function<void(const QString& Arquivo)> AbreNoVisualizador;

protected:
    QChar TipoPesquisa() const override { return u'C'; }
    QString CampoPapel() const override;
    QString PerguntaJaCadastrado() const override;
    QString PerguntaAtivar() const override;
    QString CondicaoPapelCnpj() const override;
    int TipoContaPrincipal() const override { return 7; }
    int TipoContaAdiantamento() const override { return 8; }
    bool JuridicaSemDocumento() const override;
    void LimpaDadosFisica() override;
    void HabilitaAdicional(bool Juridica) override;
    entidades::TDadosPessoaFisica DadosPessoaFisica() const override;
    void AposModoEdicao() override;
    void AntesDeGravar() override;

private:
    void MostraIconeDocumento();
    void EscolheTipoEndereco();
    void HabilitaMunicipio();
    std::unique_ptr<TCvClientDataSet> complemento_;
    std::unique_ptr<TCvClientDataSet> vendedores_;
    QString localEntregaConfirmado_;
};

int AbreCadClientes(QWidget* Owner, int Pk);
