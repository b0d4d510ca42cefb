#pragma once
// The customer's open receivable instalments, each with a mark, and the receipt of one amount
// for the marked ones (spread in list order: emission date, then document).
#include "platform/core/Currency.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QFrame;
class QPushButton;
class TCvClientDataSet;
class TCvComboBox;
class TCvDbGrid;
class TCvEditNum;
class TCvSharedConnection;
class TDataSource;

class TSelBaixaTitulosPorCliente : public QDialog {
    Q_OBJECT
public:
    explicit TSelBaixaTitulosPorCliente(QWidget* owner);
    ~TSelBaixaTitulosPorCliente() override;

    QFrame* PSelecao;
    TCvComboBox* DBLCBCliente;
    QCheckBox* CBLiquidados;
    QPushButton* BtnPesquisa;
    QFrame* PTitulos;
    TCvDbGrid* DBGTitulos;
    TCvEditNum* ENTotalAberto;
    TCvEditNum* ENTotalSelecionado;
    QPushButton *BtnMarca, *BtnMarcaTodos, *BtnDesmarcaTodos, *BtnReceber, *BtnNovaPesquisa, *BtnSair;

    TCvClientDataSet* cdsTitulos() const { return cdsTitulos_.get(); }
    // "&Pesquisa": the client's open instalments, all marked; false when there are none.
    bool Pesquisa();
    void AlternaMarca();
    void MarcaTodos(bool Marca);
    // "&Receber": the receipt for the marked lines; the list is read again afterwards.
    void Receber();
    void NovaPesquisa();
    Currency TotalSelecionado() const { return totalSelecionado_; }
    Currency TotalRecebido() const { return recebido_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    // The keys of the marks (space on the list, the numeric pad's plus and minus); true when taken.
    bool TeclaMarca(const QKeyEvent* e);
    void AbreLista();
    void Totaliza();
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsTitulos_;
    TDataSource* dsTitulos_ = nullptr;
    Currency totalSelecionado_;
    Currency recebido_;
};

// The selection, modal; the sum of what was received while it was open.
Currency AbreSelBaixaTitulosPorCliente(QWidget* Owner);
