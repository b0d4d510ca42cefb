#pragma once
// The frame both entity registers share (customers and suppliers are rows of one table): the
// header, the person kind with its documents, the country, the satellite lists with their detail
// toolbars (addresses, telephones, internet addresses, contacts, bank accounts), the accounting
// accounts, the search by CNPJ/CPF before an inclusion, and the rules of code, CNPJ, trade name,
// person kind and address chain. Each register states what differs.
#include "masterdata/FPesqEntidadeCnpjCpf.h"
#include "components/LibCadastroBase.h"
#include "framework/LibRegrasEntidades.h"

#include <functional>
#include <memory>

class QCheckBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class TCvClientDataSet;
class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditCnpjCpf;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvDbMemo;
class TCvDbRadioGroup;
class TCvEditChar;
class TCvGroupBoxDetalhe;
class TCvPageControl;
class TCvToolBarDetalhe;

// One satellite list: its group, detail toolbar, nested dataset, field layout and grid.
struct TDetalheEntidade {
    TCvGroupBoxDetalhe* Grupo = nullptr;
    TCvToolBarDetalhe* ToolBar = nullptr;
    TCvClientDataSet* DataSet = nullptr;
    TDataSource* Fonte = nullptr;
    QFormLayout* Campos = nullptr;
    TCvDbGrid* Grid = nullptr;
    QString Nested; // the master's nested field
};

class TCadEntidadesBase : public TCadastroBase {
    Q_OBJECT
public:
    TCadEntidadesBase(QWidget* owner, entidades::TRegistro Registro, const QString& Nome,
                      const QString& Titulo, const QString& ChildName, const QString& Provider);
    ~TCadEntidadesBase() override;

    const entidades::TRegistro Registro;

    // header
    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECNome;
    TCvDbEditDate* DbEDDataCadastro;
    TCvDbEditChar* DbECNomeReduzido;
    TCvDbLookupComboBox* DbLCBSituacao;
    TCvDbLookupComboBox* DbLCBGrupoEntidades;
    TCvDbLookupComboBox* DbLCBRegiao;
    TCvPageControl* PCEntidade;
    QWidget* TSPrincipal;
    QWidget* TSContatos;
    QWidget* TSDadosBancarios;
    QWidget* TSObservacoes;
    QWidget* TSDadosContabeis;

    // "Principal"
    TCvDbRadioGroup* RGPessoa;
    QGroupBox* GBJuridica;
    QGroupBox* GBFisica;
    TCvDbEditCnpjCpf* DBECCnpj;
    TCvDbEditChar* DbECInscricaoEstadual;
    TCvDbEditCnpjCpf* DBECCpf;
    TCvDbEditChar* DbECRG;
    TCvDbLookupComboBox* DbLCBPais;
    TDetalheEntidade Enderecos, Telefones, Internet, Contatos, ContasCorrente;
    TCvDbLookupComboBox* DbLCBTipoEndereco;
    TCvDbEditChar* DbECCep;
    TCvDbEditChar* DbECEndereco;
    TCvDbEditChar* DbECNumero;
    TCvDbEditChar* DbECComplemento;
    TCvDbEditChar* DbECBairro;
    TCvDbEditChar* DbECCidade;
    TCvDbLookupComboBox* DbLCBEstado;
    TCvDbEditNum* DbENCodigoMunicipio;
    TCvDbLookupComboBox* DbLCBTipoTelefone;
    TCvDbEditChar* DbECTelefone;
    TCvDbEditChar* DbECRamal;
    TCvDbLookupComboBox* DbLCBTipoEnderecoInternet;
    TCvDbEditChar* DbECEnderecoInternet;
    TCvDbCheckBox* DbCBEmissaoNFe;
    TCvDbCheckBox* DbCBFinanceiro;
    // "Contatos"
    TCvDbEditChar* DbECNomeContato;
    TCvDbLookupComboBox* DbLCBTipoContato;
    TCvDbEditChar *DbECTelefoneContato, *DbECCelular, *DbECFax, *DbECEmail, *DbECSkype, *DbECFuncao,
        *DbECDepartamento;
    // "Dados Bancários"
    TCvDbLookupComboBox* DbLCBBanco;
    TCvDbEditChar* DbECAgencia;
    TCvDbEditChar* DbECNumeroConta;
    TCvDbEditChar* DbECObservacaoConta;
    TCvDbCheckBox* DbCBAtivo;
    // "Observações"
    TCvDbMemo* DbMObservacao;
    // "Dados Contábeis": the accounts of the selected company
    TCvEditChar* EdContaContabil;
    TCvEditChar* EdContaCreditos;
    QLabel* LblContaContabil;
    QLabel* LblContaCreditos;
    TCvClientDataSet* cdsContaContabil() const { return contaContabil_.get(); }

    // The search run before an inclusion (the dialog by default; tests stand in for the user).
    std::function<bool(QWidget*, QChar, TResultadoPesqEntidade&)> PesquisaEntidade = AbrePesqEntidadeCnpjCpf;

    void PreparaParametros() override;
    bool Inicializa(int Pk) override;
    void AposAbrir() override;

    // The values the accounting accounts show for the current record.
    QString ContaContabil() const;
    QString ContaCreditos() const;
    bool Juridica() const;
    // Rules run by the controls' events, public so that they can be driven alone.
    void SaiNome();
    void ClicaPessoa();
    void HabilitaPorPessoa();
    void SaiCep();
    bool CnpjValido();
    // The automatic type of a new address (0 when none).
    int TipoNovoEndereco() const;
    // The highest address type saved (the chain goes on from it).
    int MaiorTipoEndereco() const;

protected:
    // A document that another entity of the role already has: the question, focus on Não; true
    // when none has it or the user confirms (Repetido: whether one has it). Coluna is the entities'
    // column searched.
    bool ConfirmaDocumentoRepetido(const QString& Texto, const QString& Coluna, bool* Repetido = nullptr);
    // What differs.
    virtual QChar TipoPesquisa() const = 0;
    virtual QString CampoPapel() const = 0;           // CLIENTE, FORNECEDOR
    virtual QString PerguntaJaCadastrado() const = 0; // "Alterar dados do Cliente ?"
    virtual QString PerguntaAtivar() const = 0;
    virtual QString CondicaoPapelCnpj() const = 0; // "Cliente = 'S'"
    virtual int TipoContaPrincipal() const = 0;    // 7 / 9
    virtual int TipoContaAdiantamento() const = 0; // 8 / 10
    // New record: the register's own defaults (after the shared ones).
    virtual void DefaultsNovoRegistro() {}
    // The empty document of the search gives this person kind.
    virtual bool JuridicaSemDocumento() const = 0;
    // Extra rules of the register on a person-kind change that stands, and on enabling.
    virtual void LimpaDadosFisica() {}
    virtual void HabilitaAdicional(bool /*Juridica*/) {}
    virtual entidades::TDadosPessoaFisica DadosPessoaFisica() const;
    virtual void AplicaFiltrosTipos(bool Juridica, bool Confirmada);
    // The start of edit mode (after Inclue or Altera).
    virtual void AposModoEdicao() {}
    // Before the toolbar posts and applies (after the control checks).
    virtual void AntesDeGravar();

    TDetalheEntidade NovoDetalhe(QWidget* Pai, const QString& Nome, const QString& Titulo,
                                 const QString& Nested, const QString& Generator,
                                 const QStringList& ColunasGrid);
    // A lookup over one of the static lists of the application data module.
    TCvDbLookupComboBox* LookupEstatico(QWidget* Pai, TDataSource* Fonte, const QString& Nome,
                                        const QString& Campo, TCvClientDataSet** Lista);
    // A lookup with its own SELECT on the generic provider; the "+" opens Abertura when given.
    TCvDbLookupComboBox* LookupSql(QWidget* Pai, TDataSource* Fonte, const QString& Nome,
                                   const QString& Campo, const QString& Sql, const QString& Alias,
                                   const QString& CodigoDisplay, const QString& Abertura);
    static QWidget* NovaAba(TCvPageControl* Pc, const QString& Nome, const QString& Titulo);
    // The condition on Entidades that excludes this record and keeps the company or group.
    QString CondicaoEntidade() const;
    void RegistraGravaContas();
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

    bool preenchendoPesquisa_ = false;
    bool cancelaClicado_ = false;
    bool cnpjDuplicadoConfirmado_ = false;
    bool semEnderecoNoInicio_ = false;
    bool pessoaAoEntrar_ = true;
    int ultimoTipoEndereco_ = 0;
    TResultadoPesqEntidade pesquisa_;

private:
    void IncluiComPesquisa();
    void NovoRegistro();
    void PreencheDaPesquisa();
    void GravaConta(int Tipo, const QString& Conta);
    bool ContaSintetica(const QString& Conta);
    // The account code of a typed text: the text when it is a code of the company's chart, else
    // the code of the account whose reduced code it is, else the text.
    QString ContaPeloReduzido(const QString& Texto);
    void AposGravarEndereco();
    std::unique_ptr<TCvClientDataSet> contaContabil_;
    std::vector<std::unique_ptr<TCvClientDataSet>> detalhes_;
    QString nomeAoEntrar_;
    QString cepAoEntrar_;
    QString cnpjAoEntrar_;
    QString contaAoEntrar_[2];
};
