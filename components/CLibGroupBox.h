#pragma once
// The library's group box (with the property object of the data-entry controls) and the base of
// the detail group boxes, whose frame may be hidden at run time.
#include "components/CLibCorvaneProp.h"

#include <QGroupBox>
#include <functional>

class TCvGroupBox : public QGroupBox, public ICvControleCorvane {
    Q_OBJECT
public:
    explicit TCvGroupBox(QWidget* parent = nullptr);
    void SetOnValida(TValida Valida) { corvane_->OnValida = std::move(Valida); }
    void SetFocus();

    TCorvaneProp* Corvane() const override { return corvane_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    TCorvaneProp* corvane_;
};

class TCvCustomGroupBoxDetalhe : public QGroupBox {
    Q_OBJECT
public:
    explicit TCvCustomGroupBoxDetalhe(QWidget* parent = nullptr);

    bool BordaInvisivel() const { return bordaInvisivel_; }
    void SetBordaInvisivel(bool Valor);
    // Whether the frame and caption are drawn now.
    bool DesenhaMoldura() const { return !bordaInvisivel_; }
    std::function<void(QObject* Sender, int Key, Qt::KeyboardModifiers Shift)> OnKeyDown;

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool bordaInvisivel_ = false;
};
