#pragma once
// The lookup table: per register, how many characters a user types before its lookups search.
// Only the minimum is edited; the table is saved in one server transaction.
#include <QDialog>
#include <memory>

class QPushButton;
class TCvClientDataSet;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbGrid;
class TDataSource;

class TCadLookups : public QDialog {
    Q_OBJECT
public:
    explicit TCadLookups(QWidget* owner);
    ~TCadLookups() override;
    TCvClientDataSet* cdsLookups() const { return cds_.get(); }
    TCvDbGrid* Grid;
    TCvDbEditChar* DbECNomeCadastro;
    TCvDbEditNum* DbENMinimoSelect;
    QPushButton* BtnAltera;
    QPushButton* BtnGrava;
    QPushButton* BtnCancela;

    // Reopens the table, locked to browsing.
    void Abre();
    // Unlocks the minimum (the names stay read only).
    void Altera();
    // Saves every change in one server transaction; true when saved.
    bool Grava();
    // Undoes every pending change and locks again.
    void Cancela();
    bool Editando() const { return editando_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Bloqueia(bool lBloqueia);
    std::unique_ptr<TCvClientDataSet> cds_;
    TDataSource* fonte_;
    bool editando_ = false;
};

void AbreCadLookups(QWidget* Owner);
