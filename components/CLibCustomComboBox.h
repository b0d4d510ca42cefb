#pragma once
// The library's combos are not toolkit combo boxes: each is a panel holding our masked character
// edit for the typed text and one or two tool buttons at its right end.
//
// TCvCustomComboBox: the panel with TabStopLeitura (the tab stop of the text part, which the
// read-only switch of the control helpers sets). TCvCustomComboBox1: the panel with its inner edit,
// whose text, picture, case and read-only flag it republishes.
#include "components/CLibCustomEditChar.h"

#include <QFrame>
#include <functional>

class TCvCustomComboBox1;

using TEventoCombo = std::function<void(QObject* Sender)>;
using TEventoTeclaCombo = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
using TEventoCaracterCombo = std::function<void(QObject* Sender, QChar& Key)>;

// The inner edit: its keys, enter and exit go to the combo that holds it.
class TCvEditCombo : public TCvCustomEditChar {
    Q_OBJECT
public:
    explicit TCvEditCombo(TCvCustomComboBox1* Combo);
    bool SomenteLeitura() const override;
    // The tab stop of the text part is the combo's: focus navigation leaving the combo must not
    // land on its own edit.
    QWidget* JanelaTabStop() override;
    // The combo going away: from then on the edit calls nothing of it (the focus it loses while
    // the combo is destroyed is not a user leaving the field).
    void Desliga() { combo_ = nullptr; }

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void KeyDownHost(QKeyEvent* e) override;
    bool KeyPressAntes(QKeyEvent* e) override;
    bool PodeModificar() override;
    void DoEnter() override;
    void DoExit() override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    TCvCustomComboBox1* combo_;
};

class TCvCustomComboBox : public QFrame {
    Q_OBJECT
public:
    explicit TCvCustomComboBox(QWidget* parent = nullptr);
    virtual void SetTabStopLeitura(bool Valor) { tabStopLeitura_ = Valor; }
    virtual bool GetTabStopLeitura() const { return tabStopLeitura_; }

protected:
    bool tabStopLeitura_ = true;
};

class TCvCustomComboBox1 : public TCvCustomComboBox {
    Q_OBJECT
public:
    explicit TCvCustomComboBox1(QWidget* parent = nullptr);
    ~TCvCustomComboBox1() override;

    TCvEditCombo* Edit() const { return edit_; }
    QString GetText() const;
    QString Text() const { return GetText(); }
    virtual void SetText(const QString& Valor);
    // 0 for a blank text; a text that is no integer raises "Erro na conversão para Integer em "
    // and the combo's name.
    int64_t TextoComoInteiro() const;
    QString Picture() const;
    void SetPicture(const QString& Valor);
    TCharCase CharCase() const;
    void SetCharCase(TCharCase Valor);
    bool ReadOnly() const;
    virtual void SetReadOnly(bool Valor);
    // The panel itself always stays enabled: the inner edit holds the effective state.
    virtual void SetEnabled(bool Valor);
    bool EditEnabled() const;
    bool CanFocus() const;
    void SetTabStopLeitura(bool Valor) override;
    bool GetTabStopLeitura() const override;
    // As tall as its edit's line: a layout short of room squeezes it no further.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    TEventoCombo OnClick, OnDblClick, OnChange, OnEnter, OnExit;
    TEventoTeclaCombo OnKeyDown, OnKeyUp;
    TEventoCaracterCombo OnKeyPress;

protected:
    friend class TCvEditCombo;
    virtual void Change();
    // Keys of the inner edit before its own handling; true consumes the key.
    virtual bool KeyDownEditAntes(int Key, Qt::KeyboardModifiers Shift);
    // Key-down of the inner edit after the picture's own keys (navigation and the form's event).
    virtual void KeyDownEdit(int Key, Qt::KeyboardModifiers Shift);
    // Key-press of the inner edit; true consumes it.
    virtual bool KeyPressEdit(QKeyEvent* e);
    // The inner edit is about to change its text by a key.
    virtual bool PodeModificarEdit() { return !ReadOnly(); }
    virtual void EntraEdit();
    virtual void SaiEdit();

    TCvEditCombo* edit_;
};
