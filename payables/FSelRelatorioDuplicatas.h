#pragma once
// "Seleção para Impressão de Duplicatas": the open receivable instalments collected by boleto or
// duplicata, searched by customer, dates, document type and título, marked and printed through a
// layout of the duplicatas' report definition with the marked keys as one list.
#include <QDialog>
#include <QList>
#include <memory>

class QLineEdit;
class QPushButton;
class QWidget;
class TCvClientDataSet;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditDate;
class TCvSharedConnection;
class TClientDataSet;
class TDataSource;

class TSelRelatorioDuplicatas : public QDialog {
    Q_OBJECT
public:
    TSelRelatorioDuplicatas(QWidget* Owner, int TipoDocumento, int PkTitulo);
    ~TSelRelatorioDuplicatas() override;

    QWidget* PSelecao;
    QWidget* PEmiteDuplicatas;
    TCvDbLookupComboBox* DbLCBCliente;
    TCvDbLookupComboBox* DbLCBTipoDocumento;
    TCvDbLookupComboBox* DBLCBTitulo;
    TCvDbLookupComboBox* DbLCBLayOutCustomizado;
    TCvEditDate *EdEmisInicial, *EdEmisFinal, *EdVctoInicial, *EdVctoFinal;
    TCvDbGrid* DBGSelecaoDuplicatas;
    QPushButton *BtnPesquisa, *BtnSair, *BtnMarca, *BtnDesmarcaTodos, *BtnMarcaTodos, *BtnAlteraParcela,
        *BtnConfirma, *BtnCancela;

    TCvClientDataSet* cdsSelecaoDuplicatas() const { return cds_.get(); }
    // "&Pesquisa": false when the selection did not validate.
    bool Pesquisa();
    void MarcaTodos(bool Marca);
    void InverteMarca();
    // The keys of the marked rows in the grid's order.
    QList<qint64> ChavesMarcadas() const;
    // "&Confirma": false when nothing printed (the message shown).
    bool Confirma();
    void AlteraParcela();
    void Cancela();
    int PkLayout() const;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void HabilitaFinais();
    void EstadoPaineis(bool Pesquisando);
    int tipoDocumento_;
    int pkTitulo_;
    bool mostrado_ = false;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cds_;
    std::unique_ptr<TDataSource> ds_;
    std::unique_ptr<TClientDataSet> cdsLayouts_;
};

// Checks the access right on the form's name, shows it modally and frees it; the menu passes 0
// and 0, the receivable título form the título's document type and key.
void AbreSelRelatorioDuplicatas(QWidget* Owner, int TipoDocumento, int PkTitulo);
