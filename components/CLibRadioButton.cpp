/*
 * Radio button that passes keys and focus changes to its TCorvaneProp and shows the focus in
 * colour. The base class fixes the order of the steps and leaves DoEnter, DoExit, SetaPropria and
 * KeyDownDepois as hooks. TCvRadioButton uses the first two to recolour the caption and draws the
 * frame in paintEvent; corFonte_ carries the normal colour over to DoExit.
 */
#include "components/CLibRadioButton.h"

#include "components/LibFuncoesControls.h"
#include "components/CLibCores.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>

TCvCustomRadioButton::TCvCustomRadioButton(QWidget* parent)
    : QRadioButton(parent), corvane_(new TCorvaneProp(this)) {
    // radio groups create their buttons in code: they register at once
    corvane_->Registra();
}

void TCvCustomRadioButton::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    int k = key;
    if (key == Qt::Key_Backtab) {
        k = Qt::Key_Tab;
        m |= Qt::ShiftModifier;
    }
    // A key can click the button or move the focus, and a handler run by that may delete this
    // object. The guard is tested after each such call, before any member is used again.
    QPointer<TCvCustomRadioButton> guarda(this);
    if (k != Qt::Key_Tab && !SetaPropria(k, m)) QRadioButton::keyPressEvent(e);
    if (!guarda) return;
    e->accept();
    corvane_->TrataTecla(k, m);
    if (guarda) KeyDownDepois(k, m);
}

void TCvCustomRadioButton::focusInEvent(QFocusEvent* e) {
    DoEnter();
    QRadioButton::focusInEvent(e);
    corvane_->Entra();
}

void TCvCustomRadioButton::focusOutEvent(QFocusEvent* e) {
    // While the form is being destroyed, neither the property object nor DoExit runs, only Qt's
    // own handling.
    if (FormEmDestruicao(this)) {
        QRadioButton::focusOutEvent(e);
        return;
    }
    corvane_->Sai();
    DoExit();
    QRadioButton::focusOutEvent(e);
}

TCvRadioButton::TCvRadioButton(QWidget* parent) : TCvCustomRadioButton(parent) {
    corvane_->UsaCorFoco = false;
    corvane_->TabEnter = true;
}

void TCvRadioButton::resizeEvent(QResizeEvent* e) {
    TCvCustomRadioButton::resizeEvent(e);
    if (primeiroResize_) {
        // Recorded once only: a later resize during focus would take the focus colour for the
        // normal one.
        primeiroResize_ = false;
        corFonte_ = palette().color(QPalette::WindowText);
    }
}

void TCvRadioButton::DoEnter() {
    update();
    QPalette p = palette();
    if (!corFonte_.isValid()) corFonte_ = p.color(QPalette::WindowText);
    p.setColor(QPalette::WindowText, CorQt(corvane_->CorLabel));
    p.setColor(QPalette::ButtonText, CorQt(corvane_->CorLabel));
    setPalette(p);
}

void TCvRadioButton::DoExit() {
    update();
    QPalette p = palette();
    const QColor cor = corFonte_.isValid() ? corFonte_ : CorQt(clBlack);
    p.setColor(QPalette::WindowText, cor);
    p.setColor(QPalette::ButtonText, cor);
    setPalette(p);
}

void TCvRadioButton::paintEvent(QPaintEvent* e) {
    TCvCustomRadioButton::paintEvent(e);
    if (primeiroResize_) return;
    // the focus frame around the round box: the focus colour, or the background that erases it
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QRect caixa = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, this);
    QPainter p(this);
    p.setPen(QPen(hasFocus() ? CorQt(corvane_->CorFoco) : CorDoFundo(this), 2));
    p.drawRect(caixa.adjusted(-1, -1, 1, 1));
}

QColor CorDoFundo(const QWidget* Controle) {
    // The walk starts at the parent, so the control's own background never counts; a null Controle
    // goes straight to the colour at the end.
    for (const QWidget* w = Controle ? Controle->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (qobject_cast<const QTabWidget*>(w)) continue;
        if (w->parentWidget() && w->parentWidget()->parentWidget() &&
            qobject_cast<const QTabWidget*>(w->parentWidget()->parentWidget()))
            continue; // a tab page (inside the tab widget's stack)
        return w->palette().color(w->backgroundRole());
    }
    return CorQt(clRed);
}
