#pragma once
// The published date edit of the forms.
#include "components/CLibCustomEditDate.h"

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
