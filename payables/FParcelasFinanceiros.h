#pragma once
// The instalment editor of a título: due date, forecast date and amount of each instalment, edited
// in place on the título form's instalment dataset. A changed amount spreads the difference over
// the later instalments (the título's total is kept to the cent), a moved due date moves every
// later one; anything but "&Confirma" leaves the dataset exactly as it was.
#include "payables/FuncoesParcelas.h"
#include "platform/core/DateTime.h"

#include <QDialog>
#include <vector>

class QPushButton;
class QScrollArea;
class TCalendario;
class TClientDataSet;
class TCvEditDate;
class TCvEditNum;
class TDataSource;

class TFParcelamentoFinanceiros : public QDialog {
    Q_OBJECT
public:
    TFParcelamentoFinanceiros(TClientDataSet& Parcelas, TDateTime DataEmissao, TCalendario& Calendario,
                              QWidget* owner = nullptr);

    TDataSource* dsParcelas;
    QScrollArea* SBParcelas;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;
    // Index i − 1 holds the controls of the instalment in the i-th row.
    std::vector<TCvEditNum*> Numeros;
    std::vector<TCvEditDate*> Vencimentos;
    std::vector<TCvEditDate*> Previsoes;
    std::vector<TCvEditNum*> Valores;

    Currency TotalAbertura() const { return totalAbertura_; }
    bool Confirma();
    // A control of an instalment row was entered (its row goes into edit) or left (date
    // adjustment, write-back and amount redistribution, in that order).
    void EntraControle(QWidget* Controle);
    void SaiControle(QWidget* Controle);

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    std::vector<TParcela> LeParcelas();
    void GravaParcelas(const std::vector<TParcela>& Parcelas);
    void MostraParcelas(const std::vector<TParcela>& Parcelas);
    int Linha(int Numero) const;

    TClientDataSet& parcelas_;
    TDateTime emissao_;
    TCalendario& calendario_;
    Currency totalAbertura_;
    Currency valorAoEntrar_;
    TDateTime dataAoEntrar_ = DataVazia;
};

// Edits the instalments of Parcelas (nothing when it is empty); unless confirmed, every change
// made in the editor is undone.
void AbreParcelasFinanceiros(TClientDataSet* Parcelas, TDateTime DataEmissao);
