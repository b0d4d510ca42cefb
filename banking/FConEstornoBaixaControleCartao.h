#pragma once
// The received card batches (each one credit movement with the repasse instalments it received):
// a query, or the reversal of a whole batch by deleting its movement, which gives the instalments
// their open amounts back.
#include <QDialog>
#include <memory>

class QFrame;
class QLineEdit;
class QPushButton;
class TCvClientDataSet;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;

class TConEstornoBaixaControleCartao : public QDialog {
    Q_OBJECT
public:
    TConEstornoBaixaControleCartao(QWidget* Owner, bool SomenteConsulta, int PkMovimento);
    ~TConEstornoBaixaControleCartao() override;

    QFrame* PanelFiltros;
    TCvDbLookupComboBox* DbLCBAdmCartao;
    TCvEditDate* EdDataInicial;
    TCvEditDate* EdDataFinal;
    TCvDbLookupComboBox* DbLCBContaCorrente;
    QLineEdit* EdAgencia;
    QLineEdit* EdBanco;
    QPushButton* BtnPesquisa;
    QPushButton* BtnSair;
    QFrame* PanelLista;
    TCvDbGrid* GridLotes;
    TCvDbGrid* GridParcelas;
    QPushButton* BtnExclue;
    QPushButton* BtnCancela;

    TCvClientDataSet* cdsMovtoCCBaixaControleCartao() const { return cdsLotes_.get(); }
    TCvClientDataSet* cdsParcContrCartaoMovCC() const { return cdsParcelas_.get(); }
    int PkMovimento() const { return pkMovimento_; }

    // "&Pesquisa": checks the filters and lists the batches.
    bool Pesquisa();
    // "&Exclue": asks, then deletes the current batch's movement; true when it went.
    bool Exclue();
    // "C&ancela": back to the filters.
    void Cancela();
    // Shows the chosen account's branch and bank ("Todas as Contas" without one).
    void MostraConta();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    static int PkDoLookup(TCvDbLookupComboBox* Lookup);
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsLotes_;
    std::unique_ptr<TCvClientDataSet> cdsParcelas_;
    TDataSource* dsLotes_;
    TDataSource* dsParcelas_;
    int pkMovimento_;
    bool pesquisouAoMostrar_ = false;
};

// The access right on the form is checked however it is opened (the menu or a bank movement).
void AbreConEstornoBaixaControleCartao(QWidget* Owner, bool SomenteConsulta, int PkMovimento);
