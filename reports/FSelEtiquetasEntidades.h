#pragma once
// The entities that match the label filter, with their address: the user marks rows, chooses a
// label layout and the label positions to skip, and prints the marked entities through the label
// generator.
#include "reports/LibEtiquetasEntidades.h"

#include <QDialog>
#include <memory>

class QPushButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvSharedConnection;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TDataSource;

class TSelEtiquetasEntidades : public QDialog {
    Q_OBJECT
public:
    TSelEtiquetasEntidades(QWidget* owner, const TCriteriosEtiquetasEntidades& Criterios);
    ~TSelEtiquetasEntidades() override;
    TCvDbGrid* GridEntidades;
    TCvDbLookupComboBox* DbLCConfiguracao;
    TCvDbEditNum* DbENEtiquetasSaltar;
    QPushButton* BtnMarca;
    QPushButton* BtnDesmarcaTodos;
    QPushButton* BtnMarcaTodos;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;

    TCvClientDataSet* cdsEtiquetasEntidades() const { return cds_.get(); }
    TClientDataSet* cdsOpcoes() const { return cdsOpcoes_.get(); }
    // Reopens the list with the criteria and marks every row.
    void Abre();
    void MarcaAtual();
    void MarcaTodos(bool Marca);
    // Prints the marked entities with the chosen layout.
    void Confirma();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    // The marking keys: the space bar on the list, the pad's plus and minus; true when taken.
    bool TeclaMarca(QKeyEvent* e, bool NaLista);
    TCriteriosEtiquetasEntidades criterios_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cds_;
    std::unique_ptr<TClientDataSet> cdsOpcoes_;
    TDataSource* fonte_;
    TDataSource* fonteOpcoes_;
};
