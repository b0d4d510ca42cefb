/*
 * Ties an inner line edit to the panel that holds it. Keys, focus changes and clicks reach the
 * edit first, and its overrides pass them through combo_ to the panel's virtual methods or
 * straight to its events. A key is offered to KeyDownEditAntes before the edit's own handling, so
 * a derived combo can take it over. In the other direction the panel keeps no copy of the text,
 * picture, case or read-only flag: its accessors read and write the edit. The panel's destructor
 * must cut combo_ while the edit still lives, because most overrides use the pointer unchecked.
 */
#include "components/CLibCustomComboBox.h"

#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;

TCvEditCombo::TCvEditCombo(TCvCustomComboBox1* Combo) : TCvCustomEditChar(Combo), combo_(Combo) {}

bool TCvEditCombo::SomenteLeitura() const {
    return TCvCustomEditChar::SomenteLeitura();
}

// Once Desliga has cleared combo_ the edit answers for itself, so the caller still gets a widget.
QWidget* TCvEditCombo::JanelaTabStop() {
    return combo_ ? static_cast<QWidget*>(combo_) : this;
}

// The only event that reaches the edit while its combo is being destroyed: the focus the combo's
// destruction takes away.
void TCvEditCombo::focusOutEvent(QFocusEvent* e) {
    // Goes straight to QLineEdit, past the library's own exit handling: DoExit uses combo_ without
    // a check.
    if (!combo_) {
        QLineEdit::focusOutEvent(e);
        return;
    }
    TCvCustomEditChar::focusOutEvent(e);
}

void TCvEditCombo::keyPressEvent(QKeyEvent* e) {
    // Arrows of the numeric keypad carry KeypadModifier as well. Without the mask, Ctrl + Down
    // from there would fail an exact comparison with ControlModifier.
    const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    // The hook may open a list or run form code that deletes this edit. The weak pointer then
    // turns null and the base handler is not run on a dead object.
    QPointer<TCvEditCombo> guarda(this);
    if (combo_->KeyDownEditAntes(e->key(), m)) {
        e->accept();
        return;
    }
    if (!guarda) return;
    TCvCustomEditChar::keyPressEvent(e);
}

void TCvEditCombo::KeyDownHost(QKeyEvent* e) {
    combo_->KeyDownEdit(e->key(), e->modifiers() & ~Qt::KeypadModifier);
}

bool TCvEditCombo::KeyPressAntes(QKeyEvent* e) {
    return combo_->KeyPressEdit(e);
}

// Both must agree: the edit's own flag and the combo, which a derived class may extend with the
// state of its dataset.
bool TCvEditCombo::PodeModificar() {
    return !SomenteLeitura() && combo_->PodeModificarEdit();
}

void TCvEditCombo::DoEnter() {
    TCvCustomEditChar::DoEnter();
    combo_->EntraEdit();
}

void TCvEditCombo::DoExit() {
    TCvCustomEditChar::DoExit();
    combo_->SaiEdit();
}

void TCvEditCombo::mouseDoubleClickEvent(QMouseEvent* e) {
    TCvCustomEditChar::mouseDoubleClickEvent(e);
    // The sender is the combo, so the form's handlers never see the inner edit.
    if (combo_->OnDblClick) combo_->OnDblClick(combo_);
}

void TCvEditCombo::mousePressEvent(QMouseEvent* e) {
    TCvCustomEditChar::mousePressEvent(e);
    if (combo_->OnClick) combo_->OnClick(combo_);
}

TCvCustomComboBox::TCvCustomComboBox(QWidget* parent) : QFrame(parent) {}

TCvCustomComboBox1::TCvCustomComboBox1(QWidget* parent)
    : TCvCustomComboBox(parent), edit_(new TCvEditCombo(this)) {
    setAutoFillBackground(true);
    // Focus given to the panel lands in the edit, so callers can treat the combo as one control.
    setFocusProxy(edit_);
    // the panel takes the focus only for its edit; the edit is the tab stop (the panel's policy
    // reaches its focus proxy, so the edit's own comes after it)
    setFocusPolicy(Qt::ClickFocus);
    edit_->setFocusPolicy(Qt::StrongFocus);
    edit_->setFrame(false);
    // textChanged also fires for setText, so OnChange reports changes made by code as well as
    // typing.
    connect(edit_, &QLineEdit::textChanged, this, [this] { Change(); });
}

QSize TCvCustomComboBox1::sizeHint() const {
    return {TCvCustomComboBox::sizeHint().width(), minimumSizeHint().height()};
}

// The frame is counted above and below the line: an edit hint of 22 with a frame 1 wide gives 24.
QSize TCvCustomComboBox1::minimumSizeHint() const {
    return {TCvCustomComboBox::minimumSizeHint().width(), edit_->sizeHint().height() + 2 * frameWidth()};
}

// The edit outlives this part of the combo (a child is deleted after its parent's own parts):
// the focus it may lose meanwhile must not call back into a combo half destroyed.
TCvCustomComboBox1::~TCvCustomComboBox1() {
    edit_->Desliga();
}

QString TCvCustomComboBox1::GetText() const {
    return edit_->text();
}
void TCvCustomComboBox1::SetText(const QString& Valor) {
    edit_->setText(Valor);
}

int64_t TCvCustomComboBox1::TextoComoInteiro() const {
    const QString t = Trim(GetText());
    if (t.isEmpty()) return 0;
    try {
        return StrToInteiro(t);
    } catch (const Exception&) {
        throw Exception(u"Erro na conversão para Integer em "_s + objectName());
    }
}

QString TCvCustomComboBox1::Picture() const {
    return edit_->Picture();
}
void TCvCustomComboBox1::SetPicture(const QString& Valor) {
    edit_->SetPicture(Valor);
}
TCharCase TCvCustomComboBox1::CharCase() const {
    return edit_->CharCase();
}
void TCvCustomComboBox1::SetCharCase(TCharCase Valor) {
    edit_->SetCharCase(Valor);
}
bool TCvCustomComboBox1::ReadOnly() const {
    return edit_->SomenteLeitura();
}

void TCvCustomComboBox1::SetReadOnly(bool Valor) {
    // Setting the same state again stops here and does not reach the edit.
    if (Valor == ReadOnly()) return;
    edit_->DefineSomenteLeitura(Valor);
}

void TCvCustomComboBox1::SetEnabled(bool Valor) {
    edit_->setEnabled(Valor);
}
bool TCvCustomComboBox1::EditEnabled() const {
    return edit_->isEnabled();
}

bool TCvCustomComboBox1::CanFocus() const {
    // isVisibleTo asks whether the edit would show once its window does, so a combo on a form not
    // yet shown can already pass.
    return edit_->isEnabled() && edit_->isVisibleTo(window()) && edit_->focusPolicy() != Qt::NoFocus;
}

void TCvCustomComboBox1::SetTabStopLeitura(bool Valor) {
    // With ClickFocus the Tab key skips the field, but the mouse can still enter it, for instance
    // to copy text.
    edit_->setFocusPolicy(Valor ? Qt::StrongFocus : Qt::ClickFocus);
    tabStopLeitura_ = Valor;
}

bool TCvCustomComboBox1::GetTabStopLeitura() const {
    // Answers from the edit's real policy, not from tabStopLeitura_, so a policy set directly on
    // the edit counts too.
    return edit_->focusPolicy() == Qt::StrongFocus;
}

void TCvCustomComboBox1::Change() {
    if (OnChange) OnChange(this);
}

bool TCvCustomComboBox1::KeyDownEditAntes(int, Qt::KeyboardModifiers) {
    return false;
}

void TCvCustomComboBox1::KeyDownEdit(int Key, Qt::KeyboardModifiers Shift) {
    // Key is this method's own copy; a handler that assigns to it does not change the event.
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

bool TCvCustomComboBox1::KeyPressEdit(QKeyEvent* e) {
    // Keys that produce no text, such as arrows or Shift alone, do not reach OnKeyPress.
    if (!OnKeyPress || e->text().isEmpty()) return false;
    QChar c = e->text().at(0);
    // the form's key-press handler hears of the key with the form as sender
    OnKeyPress(parentWidget() ? static_cast<QObject*>(window()) : this, c);
    // The handler consumes the key by setting the character to null.
    return c.isNull();
}

void TCvCustomComboBox1::EntraEdit() {
    if (OnEnter) OnEnter(this);
}

void TCvCustomComboBox1::SaiEdit() {
    if (OnExit) OnExit(this);
}
