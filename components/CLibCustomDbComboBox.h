#pragma once
// The button layer of the item combos: the panel with its inner edit, a search button that drops
// the list (Ctrl or Alt + Down does the same) and an optional associated edit for the description.
#include "components/CLibCustomComboBox.h"

#include <QPointer>

class QLineEdit;
class QToolButton;

class TCvCustomDbComboBox : public TCvCustomComboBox1 {
    Q_OBJECT
public:
    explicit TCvCustomDbComboBox(QWidget* parent = nullptr);
    ~TCvCustomDbComboBox() override;

    QToolButton* BtnConsulta() const { return btnConsulta_; }
    QLineEdit* EditAssociado() const { return editAssociado_; }
    virtual void SetEditAssociado(QLineEdit* Valor);
    void SetEnabled(bool Valor) override;
    virtual void DropDown() {}

protected:
    bool KeyDownEditAntes(int Key, Qt::KeyboardModifiers Shift) override;
    void KeyDownEdit(int Key, Qt::KeyboardModifiers Shift) override;
    // The combo's own key-down (the published class hands it to its property object).
    virtual void KeyDown(int, Qt::KeyboardModifiers) {}
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

    QToolButton* btnConsulta_;
    QPointer<QLineEdit> editAssociado_;
};

// Ctrl or Alt alone (the shortcuts of the combos want exactly one of them).
bool SoCtrlOuAlt(Qt::KeyboardModifiers Shift);
// Places the edit and the square buttons at the right end of a combo of this size.
void PosicionaPartesCombo(QWidget* Edit, QWidget* BtnConsulta, QWidget* BtnAdicional, int W, int H);
// The associated description edit: no tab stop, read-only; a click on it goes to the combo.
void PreparaEditAssociado(QLineEdit* Edit, QObject* Filtro, bool MostraHint);
