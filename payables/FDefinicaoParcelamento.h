#pragma once
// The plan editor of a payment condition: one row per instalment with its days after the base
// date and its share in percent. A changed share spreads what remains over the later instalments.
#include "payables/FuncoesParcelamento.h"

#include <QDialog>
#include <vector>

class QPushButton;
class QScrollArea;
class TCvEditNum;

class TFDefinicaoParcelamento : public QDialog {
    Q_OBJECT
public:
    TFDefinicaoParcelamento(int NumeroParcelas, const QString& Parcelamento, QWidget* owner = nullptr);

    QScrollArea* SBParcelas;
    QPushButton* BtnConfirme;
    QPushButton* BtnCancela;
    // Index i − 1 holds the edits of instalment i.
    std::vector<TCvEditNum*> EdDias;
    std::vector<TCvEditNum*> EdPercentual;

    // The rows as typed.
    std::vector<TEntradaParcelamento> Entradas() const;
    // The plan of a confirmed editor.
    const QString& Parcelamento() const { return parcelamento_; }
    // Validates the rows, checks the total and the size; closes with OK when they pass.
    bool Confirma();
    // The share of instalment k (1-based) was left changed: the later ones share what remains.
    void RedistribuiPercentuais(int k);

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    int numero_;
    QString parcelamento_;
    QString aoEntrar_;
};

// Edits the plan of NumeroParcelas instalments; Parcelamento is replaced only when the user
// confirms (True). Without a count nothing opens.
bool AbreDefinicaoParcelamento(int NumeroParcelas, QString& Parcelamento);
