#pragma once
// "Conciliação de Lançamentos Vinculados": the linked movements of one account (known but not yet
// cleared by the bank) get their clearing date; a series cleared on the same day needs the date
// typed once. Everything given is saved together by "&Confirma", or dropped by "C&ancela".
#include "platform/core/DateTime.h"

#include <QDialog>
#include <memory>

class QFrame;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;

class TCadConciliacaoBancaria : public QDialog {
    Q_OBJECT
public:
    explicit TCadConciliacaoBancaria(QWidget* owner);
    ~TCadConciliacaoBancaria() override;

    QFrame* PSelecao;
    TCvDbLookupComboBox* DbLCBContaCorrente;
    TCvEditDate* EDPeriodoInicial;
    TCvEditDate* EDPeriodoFinal;
    QPushButton* BtnPesquisa;
    QFrame* PEdicao;
    TCvDbGrid* DBGLancamentos;
    QLineEdit *EdLancamento, *EdDocumento, *EdEmissao, *EdValor, *EdDebitoCredito;
    TCvEditDate* EDCompensacao;
    QPushButton *BtnCompensacao, *BtnConfirma, *BtnCancela;

    TCvClientDataSet* cds() const { return cds_.get(); }
    bool ModoLista() const { return PEdicao->isEnabled(); }
    TDateTime DataLembrada() const { return dataLembrada_; }
    void DefineDataLembrada(TDateTime d) { dataLembrada_ = d; }

    // "&Pesquisa": the linked movements of the account in the period.
    bool Pesquisa();
    // "[ENTER] Compensação": the current movement in edit, the remembered date offered.
    void Compensacao();
    // The clearing date typed is checked; false (after the message) when it may not be given.
    bool ValidaCompensacao();
    // Leaving the clearing date: the movement cleared (or linked again), posted; back to the list.
    bool SaiCompensacao();
    // "&Confirma": every clearing in one server transaction.
    bool Confirma();
    // "C&ancela": the list dropped unsaved.
    void Cancela();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ModoSelecao(bool Selecao);
    void MostraLinha();
    std::unique_ptr<TClientDataSet> painel_;
    TDataSource* dsPainel_ = nullptr;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cds_;
    TDataSource* ds_ = nullptr;
    TDateTime dataLembrada_ = DataVazia;
    TDateTime conclusao_ = DataVazia;
    bool compensando_ = false;
    int pkCompensando_ = 0; // the movement whose clearing date is being given
};

// The clearing form, modal, after the access right on the form.
void AbreCadConciliacaoBancaria(QWidget* Owner);
