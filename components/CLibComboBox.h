#pragma once
// The library's plain combo box, with the property object of the data-entry controls. Enter and
// Tab are navigation only.
#include "components/CLibCorvaneProp.h"

#include <QComboBox>

class TCvComboBox : public QComboBox, public ICvControleCorvane {
    Q_OBJECT
public:
    explicit TCvComboBox(QWidget* parent = nullptr);
    void SetOnValida(TValida Valida) { corvane_->OnValida = std::move(Valida); }
    void SetFocus();

    TCorvaneProp* Corvane() const override { return corvane_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // an editable combo types into its own line edit: its navigation keys come here
    void childEvent(QChildEvent* e) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    TCorvaneProp* corvane_;
};
