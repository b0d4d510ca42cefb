/*
 * Adds a square search button to the panel and links an optional outer edit to it. The button and
 * Ctrl or Alt + Down both end in DropDown, which is empty at this level and filled by derived
 * classes. The outer edit is followed through an event filter that sends its clicks and focus to
 * the inner edit; the filter is removed when the edit is replaced or the combo destroyed.
 */
#include "components/CLibCustomDbComboBox.h"

#include "framework/LibImagens.h"

#include <QEvent>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

bool SoCtrlOuAlt(Qt::KeyboardModifiers Shift) {
    Shift &= ~Qt::KeypadModifier;
    // An equality, not a bit test: Ctrl + Alt or Ctrl + Shift does not pass.
    return Shift == Qt::ControlModifier || Shift == Qt::AltModifier;
}

// Each button is as wide as the combo is high. For 190 by 24 with two buttons the edit gets 142
// and the buttons start at 142 and 166; with one, the edit gets 166.
void PosicionaPartesCombo(QWidget* Edit, QWidget* BtnConsulta, QWidget* BtnAdicional, int W, int H) {
    if (BtnAdicional) {
        Edit->setGeometry(0, 0, W - 2 * H, H);
        BtnConsulta->setGeometry(W - 2 * H, 0, H, H);
        BtnAdicional->setGeometry(W - H, 0, H, H);
    } else {
        Edit->setGeometry(0, 0, W - H, H);
        BtnConsulta->setGeometry(W - H, 0, H, H);
    }
}

void PreparaEditAssociado(QLineEdit* Edit, QObject* Filtro, bool MostraHint) {
    Edit->setFocusPolicy(Qt::NoFocus);
    Edit->setReadOnly(true);
    if (MostraHint) Edit->setToolTipDuration(-1);
    Edit->installEventFilter(Filtro);
}

TCvCustomDbComboBox::TCvCustomDbComboBox(QWidget* parent)
    : TCvCustomComboBox1(parent), btnConsulta_(new QToolButton(this)) {
    setFrameShape(QFrame::StyledPanel);
    resize(190, 24);
    btnConsulta_->setCursor(Qt::PointingHandCursor);
    btnConsulta_->setToolTip(u"Pesquisa Rápida"_s);
    // A click on the button must not take the focus from the edit, which would count as leaving
    // the field.
    btnConsulta_->setFocusPolicy(Qt::NoFocus);
    btnConsulta_->setArrowType(Qt::DownArrow);
    connect(btnConsulta_, &QToolButton::clicked, this, [this] { DropDown(); });
}

TCvCustomDbComboBox::~TCvCustomDbComboBox() {
    // The weak pointer is null if the associated edit was destroyed first.
    if (editAssociado_) editAssociado_->removeEventFilter(this);
}

void TCvCustomDbComboBox::SetEditAssociado(QLineEdit* Valor) {
    if (editAssociado_) editAssociado_->removeEventFilter(this);
    editAssociado_ = Valor;
    if (Valor) PreparaEditAssociado(Valor, this, false);
}

void TCvCustomDbComboBox::SetEnabled(bool Valor) {
    TCvCustomComboBox1::SetEnabled(Valor);
    btnConsulta_->setEnabled(Valor);
}

bool TCvCustomDbComboBox::KeyDownEditAntes(int Key, Qt::KeyboardModifiers Shift) {
    // A read-only combo leaves the shortcut unconsumed, so the edit handles it as an ordinary key.
    if (ReadOnly()) return false;
    if (Key == Qt::Key_Down && SoCtrlOuAlt(Shift)) {
        DropDown();
        return true;
    }
    return false;
}

void TCvCustomDbComboBox::KeyDownEdit(int Key, Qt::KeyboardModifiers Shift) {
    if (ReadOnly()) return;
    // KeyDown may run code that deletes the combo, so OnKeyDown is read only if it still exists.
    QPointer<TCvCustomDbComboBox> guarda(this);
    KeyDown(Key, Shift);
    if (guarda && OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TCvCustomDbComboBox::resizeEvent(QResizeEvent* e) {
    TCvCustomComboBox1::resizeEvent(e);
    const QRect r = contentsRect();
    // The helper places the parts from 0,0, so both are then shifted inside the frame. At 190 by
    // 24 with a frame of 1 the contents are 188 by 22: the edit is 166 wide at 1 and the button
    // starts at 167.
    PosicionaPartesCombo(edit_, btnConsulta_, nullptr, r.width(), r.height());
    edit_->move(r.topLeft());
    btnConsulta_->move(r.left() + r.width() - r.height(), r.top());
}

bool TCvCustomDbComboBox::eventFilter(QObject* Objeto, QEvent* Evento) {
    // The filter also hears the edit while it is being destroyed, when it is a QLineEdit no
    // more: the weak pointer's comparison casts it, so it is made only for the two events that
    // a living edit receives.
    if ((Evento->type() == QEvent::MouseButtonPress || Evento->type() == QEvent::FocusIn) &&
        Objeto == editAssociado_) {
        if (CanFocus()) edit_->setFocus();
        // The press is swallowed, so the associated edit never acts on it; a FocusIn still goes
        // through to it.
        return Evento->type() == QEvent::MouseButtonPress;
    }
    return TCvCustomComboBox1::eventFilter(Objeto, Evento);
}
