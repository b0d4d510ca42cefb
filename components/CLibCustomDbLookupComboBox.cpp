/*
 * Puts a search button and an additional button beside the inner edit and leaves what they do to
 * event handlers or to a derived class. Clicks and shortcut keys meet in ClickBtnConsulta and
 * ClickBtnAdicional, because the keys click the buttons instead of calling the handlers. An
 * associated edit is watched through an event filter that sends its focus to the inner edit, so
 * that filter has to be taken off whenever the edit is replaced or the combo dies.
 */
#include "components/CLibCustomDbLookupComboBox.h"

#include "components/CLibCustomDbComboBox.h"

#include <QEvent>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

TCvCustomDbLookupComboBox::TCvCustomDbLookupComboBox(QWidget* parent)
    : TCvCustomComboBox1(parent), btnAdicional_(new QToolButton(this)), btnConsulta_(new QToolButton(this)) {
    setFrameShape(QFrame::StyledPanel);
    resize(190, 24);
    for (QToolButton* b : {btnAdicional_, btnConsulta_}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
    }
    btnConsulta_->setToolTip(u"Pesquisa Rápida (Ctrl+Seta para Baixo)"_s);
    btnConsulta_->setArrowType(Qt::DownArrow);
    btnAdicional_->setToolTip(u"Cadastro (Ctrl+Enter)"_s);
    btnAdicional_->setText(u"..."_s);
    connect(btnConsulta_, &QToolButton::clicked, this, [this] { ClickBtnConsulta(); });
    connect(btnAdicional_, &QToolButton::clicked, this, [this] { ClickBtnAdicional(); });
}

TCvCustomDbLookupComboBox::~TCvCustomDbLookupComboBox() {
    if (editAssociado_) editAssociado_->removeEventFilter(this);
}

void TCvCustomDbLookupComboBox::SetEditAssociado(QLineEdit* Valor) {
    // The old edit may live on after the change, so it must stop sending its events here; the weak
    // pointer is already null if it was destroyed first.
    if (editAssociado_) editAssociado_->removeEventFilter(this);
    editAssociado_ = Valor;
    if (Valor) PreparaEditAssociado(Valor, this, true);
}

void TCvCustomDbLookupComboBox::SetBotaoAdicional(bool Valor) {
    botaoAdicional_ = Valor;
    btnAdicional_->setVisible(Valor);
    Posiciona();
}

void TCvCustomDbLookupComboBox::SetEnabled(bool Valor) {
    // the additional button stays available: registering a record needs no edit
    TCvCustomComboBox1::SetEnabled(Valor);
    btnConsulta_->setEnabled(Valor);
}

void TCvCustomDbLookupComboBox::ClickBtnAdicional() {
    if (CanFocus()) edit_->setFocus();
    int iPkRetorno = 0;
    // Unlike the search, this handler also runs when the combo is read-only or cannot take the
    // focus. The returned key is dropped at this level.
    if (OnClickBtnAdicional) OnClickBtnAdicional(this, iPkRetorno);
}

void TCvCustomDbLookupComboBox::ClickBtnConsulta() {
    if (!CanFocus()) return;
    edit_->setFocus();
    if (ReadOnly()) return;
    int iPkRetorno = 0;
    if (OnClickBtnConsulta) OnClickBtnConsulta(this, iPkRetorno);
}

bool TCvCustomDbLookupComboBox::KeyDownEditAntes(int Key, Qt::KeyboardModifiers Shift) {
    if (ReadOnly() || !SoCtrlOuAlt(Shift)) return false;
    if (Key == Qt::Key_Down) {
        // click() does nothing on a disabled button, yet the key still counts as handled.
        btnConsulta_->click();
        return true;
    }
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        btnAdicional_->click();
        return true;
    }
    return false;
}

void TCvCustomDbLookupComboBox::KeyDownEdit(int Key, Qt::KeyboardModifiers Shift) {
    if (ReadOnly()) return;
    // The handler may destroy the combo, so KeyDown is called only if the weak pointer still holds
    // it.
    QPointer<TCvCustomDbLookupComboBox> guarda(this);
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
    if (guarda) KeyDown(Key, Shift);
}

void TCvCustomDbLookupComboBox::Posiciona() {
    const QRect r = contentsRect();
    PosicionaPartesCombo(edit_, btnConsulta_, botaoAdicional_ ? btnAdicional_ : nullptr, r.width(),
                         r.height());
    // The parts are laid out from (0, 0) by size alone; this shift brings them inside the frame.
    for (QWidget* w : {static_cast<QWidget*>(edit_), static_cast<QWidget*>(btnConsulta_),
                       static_cast<QWidget*>(btnAdicional_)})
        w->move(w->pos() + r.topLeft());
}

void TCvCustomDbLookupComboBox::resizeEvent(QResizeEvent* e) {
    TCvCustomComboBox1::resizeEvent(e);
    Posiciona();
}

bool TCvCustomDbLookupComboBox::eventFilter(QObject* Objeto, QEvent* Evento) {
    // The filter also hears the edit while it is being destroyed, when it is a QLineEdit no
    // more: the weak pointer's comparison casts it, so it is made only for the two events that
    // a living edit receives.
    if ((Evento->type() == QEvent::MouseButtonPress || Evento->type() == QEvent::FocusIn) &&
        Objeto == editAssociado_) {
        if (CanFocus()) edit_->setFocus();
        // The press is swallowed so the associated edit does not act on it; FocusIn goes on to the
        // edit as usual.
        return Evento->type() == QEvent::MouseButtonPress;
    }
    return TCvCustomComboBox1::eventFilter(Objeto, Evento);
}
