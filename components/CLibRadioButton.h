#pragma once
// The library's radio button: the property object of the data-entry controls, a caption coloured
// while focused and a focus frame drawn around the round box.
#include "components/CLibCorvaneProp.h"

#include <QRadioButton>

class TCvCustomRadioButton : public QRadioButton, public ICvControleCorvane {
    Q_OBJECT
public:
    explicit TCvCustomRadioButton(QWidget* parent = nullptr);
    void SetOnValida(TValida Valida) { corvane_->OnValida = std::move(Valida); }

    TCorvaneProp* Corvane() const override { return corvane_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    virtual void DoEnter() {}
    virtual void DoExit() {}
    // The button's key-down after its own navigation (group buttons hand it to their group).
    virtual void KeyDownDepois(int, Qt::KeyboardModifiers) {}
    // An arrow the button answers itself instead of the toolkit's focus move (true when it did).
    virtual bool SetaPropria(int, Qt::KeyboardModifiers) { return false; }

    TCorvaneProp* corvane_;
};

class TCvRadioButton : public TCvCustomRadioButton {
    Q_OBJECT
public:
    explicit TCvRadioButton(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void DoEnter() override;
    void DoExit() override;

private:
    bool primeiroResize_ = true;
    QColor corFonte_;
};

// The background colour under a control: the first form, panel, radio group or group box up its
// parent chain (tab pages and page controls are passed over).
QColor CorDoFundo(const QWidget* Controle);
