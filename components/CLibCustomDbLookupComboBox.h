#pragma once
// The button layer of the lookup combos: the panel with its inner edit, a search button
// (Ctrl or Alt + Down) and an additional button that opens the registration form of the looked-up
// table (Ctrl or Alt + Enter), and an optional associated edit for the description.
#include "components/CLibCustomComboBox.h"

#include <QPointer>

class QLineEdit;
class QToolButton;

// Sender, iPkRetorno: the handler may return the key of a record it created or chose.
using tBtnAdicionalEvent = std::function<void(QObject* Sender, int& iPkRetorno)>;

class TCvCustomDbLookupComboBox : public TCvCustomComboBox1 {
    Q_OBJECT
public:
    explicit TCvCustomDbLookupComboBox(QWidget* parent = nullptr);
    ~TCvCustomDbLookupComboBox() override;

    QToolButton* BtnConsulta() const { return btnConsulta_; }
    QToolButton* BtnAdicional() const { return btnAdicional_; }
    QLineEdit* EditAssociado() const { return editAssociado_; }
    virtual void SetEditAssociado(QLineEdit* Valor);
    bool BotaoAdicional() const { return botaoAdicional_; }
    virtual void SetBotaoAdicional(bool Valor);
    void SetEnabled(bool Valor) override;

    tBtnAdicionalEvent OnClickBtnAdicional;
    tBtnAdicionalEvent OnClickBtnConsulta;

    virtual void ClickBtnAdicional();
    virtual void ClickBtnConsulta();

protected:
    bool KeyDownEditAntes(int Key, Qt::KeyboardModifiers Shift) override;
    void KeyDownEdit(int Key, Qt::KeyboardModifiers Shift) override;
    virtual void KeyDown(int, Qt::KeyboardModifiers) {}
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    virtual void Posiciona();

    QToolButton* btnAdicional_;
    QToolButton* btnConsulta_;
    QPointer<QLineEdit> editAssociado_;
    bool botaoAdicional_ = true;
};
