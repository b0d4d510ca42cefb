#pragma once
// Before a customer or a supplier is included: the CNPJ or CPF typed, whether an entity of the
// company or group has it (and in which roles), and for a CNPJ the tax authority's data to start
// the new record with.
#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class TCvClientDataSet;
class TCvEditChar;
class TCvEditCnpjCpf;
class TCvSharedConnection;

// What the search hands its caller.
struct TResultadoPesqEntidade {
    QString CnpjCpf; // as shown, with its mask; empty when nothing was typed
    int PkEntidade = 0;
    bool JaCadastrado = false;
    QString RazaoSocial, NomeFantasia, Endereco, Numero, Complemento, Bairro, Cidade;
    int CodigoMunicipio = 0;
    QString UF, Cep;
};

class TPesqEntidadeCnpjCpf : public QDialog {
    Q_OBJECT
public:
    explicit TPesqEntidadeCnpjCpf(QWidget* owner);
    ~TPesqEntidadeCnpjCpf() override;

    TCvEditCnpjCpf* EdCnpjCpf;
    QPushButton* BtnPesquisa;
    QPushButton* BtnConsultaReceita;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;
    QLabel* LblResultado;
    TCvEditChar* EdCodigo;
    TCvEditChar* EdNome;
    QCheckBox* CBCliente;
    QCheckBox* CBFornecedor;
    QCheckBox* CBTransportadora;
    QCheckBox* CBDespesa;
    TCvClientDataSet* cdsPesqEntidadeCnpjCpf() const { return cds_.get(); }

    // The document as shown (with its mask), empty when no digit was typed.
    QString Documento() const;
    void Pesquisa();
    // Leaving the document edit: a changed text drops the result of the last search.
    void SaiDocumento();
    void ConsultaReceita();
    void Confirma();
    // The outputs for a caller of kind Tipo ('C' customers, anything else suppliers).
    TResultadoPesqEntidade Resultado(QChar Tipo) const;
    // The values kept from the tax authority (empty unless its query was confirmed).
    TResultadoPesqEntidade Dados;

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void AtualizaBotaoReceita();
    void LimpaResultado();
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cds_;
    QString documentoAoEntrar_;
};

// Shows the search modally; False when it was cancelled (R then stays cleared).
bool AbrePesqEntidadeCnpjCpf(QWidget* Owner, QChar Tipo, TResultadoPesqEntidade& R);
