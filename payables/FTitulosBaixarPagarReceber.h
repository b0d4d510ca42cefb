#pragma once
// The list of títulos to settle: one instalment at a time settled through the side's simplified
// settlement (a new settlement, or its latest one changed), or its latest settlement deleted.
#include "payables/LibTitulosBaixar.h"

#include <QDialog>
#include <memory>

class QPushButton;
class TCvClientDataSet;
class TCvDbGrid;
class TCvSharedConnection;
class TDataSource;

class TTitulosBaixarPagarReceber : public QDialog {
    Q_OBJECT
public:
    TTitulosBaixarPagarReceber(QWidget* owner, const TFiltroTitulosBaixar& Filtro);
    ~TTitulosBaixarPagarReceber() override;

    TCvDbGrid* DBGTitulos;
    QPushButton *BtnBaixar, *BtnExcluiBaixa, *BtnSair;

    TCvClientDataSet* cdsTitulos() const { return cdsTitulos_.get(); }
    bool Inicia();
    // "&Baixar": the simplified settlement of the current instalment (new, or its latest changed).
    void Baixar();
    // "&Exclui Baixa": the latest settlement of the current instalment, after the checks; true
    // when deleted.
    bool ExcluiBaixa();
    // The current row's open value and status again from the server.
    void AtualizaLinha();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The instalment's settlements, latest first.
    void AbreBaixas(int Parcela);
    TFiltroTitulosBaixar filtro_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsTitulos_, cdsBaixas_, cdsRefresh_;
    TDataSource* dsTitulos_ = nullptr;
};

void AbreTitulosBaixarPagarReceber(QWidget* Owner, const TFiltroTitulosBaixar& Filtro);
