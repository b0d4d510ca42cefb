#pragma once
// "Altera": the small dialog that edits one amount, optionally bounded by a maximum.
#include "platform/core/Currency.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TCvEditNum;

class TAlteraValor : public QDialog {
    Q_OBJECT
public:
    TAlteraValor(QWidget* Owner, Currency Valor, int Decimais, const QString& Titulo, Currency ValorMaximo);

    QLabel* LblTitulo;
    TCvEditNum* EdValor;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;

    // The picture of Decimais decimals: twenty positions of nines, "." between groups of three
    // integer digits, "," before the decimals ("9.999.999.999.999,99" for 2).
    static QString PictureValor(int Decimais);
    // "&Confirma": the value is checked against the maximum (when there is one).
    void Confirma();
    Currency Valor() const;

private:
    QString titulo_;
    int decimais_;
    Currency maximo_;
};

// True, and Valor replaced, when the dialog is confirmed.
bool AbreAlteraValor(QWidget* Owner, Currency& Valor, int Decimais, const QString& Titulo,
                     Currency ValorMaximo);
