#pragma once
// The published numeric edit of the forms.
#include "components/CLibCustomEditNum.h"

class TCvEditNum : public TCvCustomEditNum {
    Q_OBJECT
public:
    explicit TCvEditNum(QWidget* parent = nullptr);

    // The text and the value at the last enter and exit.
    QString TextoAnterior;
    long double ValorAnterior = 0;
    void SetOnValida(TValida Valida);
    void SetFocus();

protected:
    void DoEnter() override;
    void DoExit() override;
};
