#pragma once
// The published date edit of the forms.
#include "components/CLibCustomEditDate.h"

class QHBoxLayout;

class TCvEditDate : public TCvCustomEditDate {
    Q_OBJECT
public:
    explicit TCvEditDate(QWidget* parent = nullptr);

    // The text and the date at the last enter and exit.
    QString TextoAnterior;
    TDateTime DataAnterior = DataVazia;
    void SetOnValida(TValida Valida);
    void SetFocus();

protected:
    void DoEnter() override;
    void SaiDoControle() override;
};

// A date edit named Nome.
TCvEditDate* NovoEditData(QWidget* Pai, const QString& Nome);
// A period on one row: the edits NomeInicial "a" NomeFinal, kept to the left; the row's layout.
QHBoxLayout* LinhaPeriodo(QWidget* Pai, const QString& NomeInicial, const QString& NomeFinal,
                          TCvEditDate*& Inicial, TCvEditDate*& Final);
