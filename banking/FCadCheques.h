#pragma once
// The issued cheques of the company's accounts: typed in by hand, or written by the cheque issue
// for payables (then tied to their settlement: shown with its títulos, never altered or deleted
// here). Prints a cheque, its back side and its copy page.
#include "components/LibCadastroBase.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QTabWidget;
class TCvClientDataSet;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvDbMemo;
class TCvSharedConnection;
class TDataSource;

class TCadCheques : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadCheques(QWidget* owner);
    ~TCadCheques() override;

    TCvDbLookupComboBox* DbLCBContaCorrente;
    QLineEdit* EdAgencia;
    QLineEdit* EdBanco;
    TCvDbEditNum* DbENNumeroCheque;
    TCvDbEditNum* DbENValor;
    TCvDbEditDate* DbEDDataEmissao;
    TCvDbEditChar* DbECFavorecido;
    TCvDbEditChar* DbECLocalidade;
    QLineEdit* EdCompensacao;
    QLineEdit* EdVinculado;
    QLineEdit* EdOrigem;
    QPushButton* BtnIr;
    QTabWidget* PgcCheque;
    QWidget* TbsDescricao;
    QWidget* TbsTitulos;
    TCvDbLookupComboBox* DbLCBHistorico;
    TCvDbMemo* DbMDescricao;
    TCvDbGrid* GrdTitulos;
    QPushButton* BtnCheque;
    QPushButton* BtnVerso;
    QPushButton* BtnCopia;

    // The default place of new cheques (the company's municipality).
    QString LocalidadePadrao;
    TCvClientDataSet* cdsPagamentos() const { return pagamentos_.get(); }

    void PreparaParametros() override;
    void AposAbrir() override;
    // After an account is chosen: agency and bank shown; bank code and account number into the
    // cheque; the number from the account when 0 or when the account changed.
    void ContaEscolhida();
    // Origin, tabs, títulos and printing buttons of the current cheque.
    void AtualizaCheque();
    // "Cheque", "Verso", "Cópia de Cheque".
    void ImprimeCheque();
    void ImprimeVersoCheque();
    void ImprimeCopiaCheque();
    void Ir();

private:
    bool ChequeDeBaixa() const;
    int ModeloDaConta();
    bool ValidaNumero();
    std::unique_ptr<TCvSharedConnection> conexaoPagamentos_;
    std::unique_ptr<TCvClientDataSet> pagamentos_;
    TDataSource* fontePagamentos_;
    int ultimaConta_ = 0;
    int ultimoHistorico_ = 0;
    int contaUltimoSalvo_ = 0;
};

int AbreCadCheques(QWidget* Owner, int Pk);
