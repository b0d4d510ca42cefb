#pragma once
// The published masked character edit of the forms.
#include "components/CLibCustomEditChar.h"

class TCvEditChar : public TCvCustomEditChar {
    Q_OBJECT
public:
    explicit TCvEditChar(QWidget* parent = nullptr);

    // The caret goes to the end of the text on enter.
    bool EntraFimTexto = false;
    // The text at the last enter and exit: tells a form whether the user changed the field.
    QString TextoAnterior;
    void SetOnValida(TValida Valida);
    // When the control is disabled while being the focused one, the focus moves on.
    void SetFocus();

protected:
    void DoEnter() override;
    void DoExit() override;
};
