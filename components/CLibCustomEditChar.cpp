/*
 * Keeps the text of a single-line edit in the shape of its picture while the user types, pastes,
 * deletes or moves the caret. keyPressEvent handles navigation, paste and deletion itself under a
 * picture and leaves the rest to the standard edit. Text is written by EscreveTexto, or by Formata
 * when it is already in the control; both raise formatando_ so that TextoMudou does not format
 * again. emDigitacao_ tells FormataTexto that the user is still typing. The picture functions
 * count places from 1 and the caret from 0, hence the + 1 and - 1 around their calls.
 */
#include "components/CLibCustomEditChar.h"

#include "components/LibFuncoesControls.h"
#include "components/CLibInsertMode.h"
#include "framework/LibFuncoes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

TCvCustomEditChar::TCvCustomEditChar(QWidget* parent) : QLineEdit(parent) {
    // Fixed-pitch: the blank mask and the typed digits keep their columns.
    QFont f(u"Courier New"_s, 10);
    f.setBold(true);
    f.setStyleHint(QFont::Monospace);
    setFont(f);
    QLineEdit::setMaxLength(32767);
    connect(this, &QLineEdit::textChanged, this, [this] { TextoMudou(); });
}

void TCvCustomEditChar::CriaCorvane(bool TabEnter) {
    // Later calls change nothing, not even TabEnter. An edit that never gets here keeps corvane_
    // null, so its users test it first.
    if (corvane_) return;
    corvane_ = new TCorvaneProp(this, TabEnter);
    corvane_->Registra();
}

void TCvCustomEditChar::SetPicture(const QString& Value) {
    picture_ = Value;
    // A picture and a length limit exclude each other; emptying the picture later does not bring
    // the old limit back.
    if (!picture_.isEmpty()) maxLength_ = 0;
    EscreveTexto(TextoVazioPicture(picture_));
}

QString TCvCustomEditChar::AsTextSemLiterais() const {
    return PictureEmBranco() ? text() : RetiraLiterais(text(), picture_);
}

void TCvCustomEditChar::SetAsTextSemLiterais(const QString& Value) {
    EscreveTexto(PictureEmBranco() ? Value : AplicaPicture(Value, picture_, false));
}

void TCvCustomEditChar::SetCharCase(TCharCase Value) {
    charCase_ = Value;
    Formata();
}

// The limit is applied through LimitaTamanho when a key or a paste adds text; setText does not
// consult it.
void TCvCustomEditChar::SetMaxLength(int Value) {
    maxLength_ = picture_.isEmpty() ? std::max(0, Value) : 0;
}

// Hides the platform's setText, which is not virtual: a call through a QLineEdit pointer skips
// PreparaTexto and meets the picture only afterwards, in TextoMudou.
void TCvCustomEditChar::setText(const QString& Texto) {
    EscreveTexto(PreparaTexto(Texto));
}

void TCvCustomEditChar::EscreveTexto(const QString& Texto) {
    const QString novo = FormataTexto(Texto, picture_, charCase_, emDigitacao_);
    // Writing an equal text would still send the caret to the end and drop the undo history.
    if (novo == text()) return;
    formatando_ = true;
    QLineEdit::setText(novo);
    formatando_ = false;
}

// A text changed by anything else than this class (undo, cut, a setText through the base class)
// is brought back to the picture.
void TCvCustomEditChar::TextoMudou() {
    // Alterou comes before the flag is tested, so derived classes also hear of this class's own
    // writes. A cut that breaks the mask calls it twice: for the cut and for the text Formata
    // writes back.
    Alterou();
    if (formatando_) return;
    Formata();
}

void TCvCustomEditChar::Formata() {
    // The platform's setText moves the caret to the end, so the old place is put back, held to the
    // new length: caret 8 in a text that shrinks to 5 becomes 5.
    const int caret = cursorPosition();
    const QString novo = FormataTexto(text(), picture_, charCase_, false);
    if (novo == text()) return;
    formatando_ = true;
    QLineEdit::setText(novo);
    formatando_ = false;
    setCursorPosition(std::min(caret, int(novo.size())));
}

// A caret already on a placeholder stays; one past the end or before a literal is moved. In
// "99999-999" caret 5 stands before the hyphen and goes to 6.
void TCvCustomEditChar::PosicionaNoEditavel() {
    if (PictureEmBranco()) return;
    const int caret = cursorPosition();
    if (caret >= text().size() || caret >= picture_.size() || !EhPlaceholder(picture_.at(caret)))
        setCursorPosition(CursorAntesDe(ProximaPosicaoEditavel(picture_, caret), picture_));
}

bool TCvCustomEditChar::Preenchido() const {
    return !Vazio(AsTextSemLiterais());
}
void TCvCustomEditChar::SelecionaTexto() {
    selectAll();
}
bool TCvCustomEditChar::SomenteLeitura() const {
    return somenteLeitura_;
}
void TCvCustomEditChar::DefineSomenteLeitura(bool v) {
    // PodeModificar looks at this flag, not at the platform's, so read-only must be set here and
    // not through QLineEdit::setReadOnly alone.
    somenteLeitura_ = v;
    QLineEdit::setReadOnly(v);
}

// Callers ask PodeModificar first; nothing is checked here. A selection is erased whichever key
// was used, and ComoBackspace matters only without one.
void TCvCustomEditChar::ApagaSelecaoOuCaracter(bool ComoBackspace) {
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    const int sel = hasSelectedText() ? int(selectedText().size()) : 0;
    if (sel > 0 || !ComoBackspace) {
        // Without a selection the length becomes 1, the place right after the caret.
        EscreveTexto(ApagaTrecho(text(), picture_, caret + 1, std::max(sel, 1)));
        setCursorPosition(caret);
        PosicionaNoEditavel();
        return;
    }
    const int p = PosicaoEditavelAnterior(picture_, caret);
    // p counts from 1 and 0 means no placeholder lies before the caret. The caret ends in front of
    // the emptied place: p 5 gives caret 4.
    if (p > 0) {
        EscreveTexto(ApagaTrecho(text(), picture_, p, 1));
        setCursorPosition(p - 1);
    }
}

void TCvCustomEditChar::ColaTextoClipboard() {
    if (!PodeModificar()) return;
    const QString colado = QApplication::clipboard()->text();
    if (PictureEmBranco()) {
        QString t = text();
        const int ini = hasSelectedText() ? selectionStart() : cursorPosition();
        const int sel = hasSelectedText() ? int(selectedText().size()) : 0;
        // The pasted text replaces the selection: "abcd" with "bc" selected and "X" pasted gives
        // "a" + "X" + "d", caret 2. The caret is held to the text's length because the limit may
        // have cut the paste.
        t = LimitaTamanho(t.left(ini) + colado + t.mid(ini + sel), maxLength_);
        EscreveTexto(t);
        setCursorPosition(std::min(ini + int(colado.size()), int(text().size())));
        return;
    }
    // Raised here as well because the context menu gets to this point without passing
    // keyPressEvent.
    emDigitacao_ = true;
    QString trabalho = text();
    if (hasSelectedText()) {
        const int ini = selectionStart();
        const int sel = int(selectedText().size());
        EscreveTexto(ApagaTrecho(text(), picture_, ini + 1, sel));
        setCursorPosition(ini);
        PosicionaNoEditavel();
        trabalho = text();
    }
    const int k = cursorPosition();
    // k + size - 1 is the index of the last pasted character if no literal intervenes: caret 3 and
    // four characters give 6. ColaTexto reports in pulados what has to be added to that.
    const int b = ProximaPosicaoEditavel(picture_, k + int(colado.size()) - 1);
    int pulados = 0;
    EscreveTexto(ColaTexto(trabalho, picture_, colado, PegaModoInsercao()->Insere(), k + 1, pulados));
    // past the end of the picture the caret stays after its last placeholder
    setCursorPosition(CursorAntesDe(b == 0 ? 0 : b + pulados, picture_));
    emDigitacao_ = false;
}

bool TCvCustomEditChar::TeclaNavegacao(QKeyEvent* e) {
    const Qt::KeyboardModifiers m = e->modifiers() & ~(Qt::KeypadModifier);
    const bool nenhum = m == Qt::NoModifier;
    const bool ctrl = m == Qt::ControlModifier || m == (Qt::ControlModifier | Qt::AltModifier);
    // Stays -1 for a key that is not navigation, and the caller then goes on with it. Shift
    // combinations end that way too.
    int caret = -1;
    switch (e->key()) {
    case Qt::Key_Home:
        if (nenhum || ctrl) caret = PrimeiraPosicaoEditavel(picture_) - 1;
        break;
    case Qt::Key_End:
        // A place counted from 1, used as a caret, stands just after that place: last placeholder
        // 9 gives caret 9.
        if (nenhum || ctrl) caret = UltimaPosicaoEditavel(picture_);
        break;
    case Qt::Key_Left:
        if (nenhum)
            caret = CursorAntesDeOuInicio(PosicaoEditavelAnterior(picture_, cursorPosition()), picture_);
        else if (ctrl)
            caret = PrimeiraPosicaoEditavel(picture_) - 1;
        break;
    case Qt::Key_Right:
        if (nenhum)
            caret = CursorAntesDe(ProximaPosicaoEditavel(picture_, cursorPosition()), picture_);
        else if (ctrl)
            caret = UltimaPosicaoEditavel(picture_);
        break;
    case Qt::Key_Up:
        if (ctrl) caret = PrimeiraPosicaoEditavel(picture_) - 1;
        break;
    case Qt::Key_Down:
        if (ctrl) caret = UltimaPosicaoEditavel(picture_);
        break;
    default:
        break;
    }
    if (caret < 0) return false;
    deselect();
    setCursorPosition(std::max(caret, 0));
    return true;
}

void TCvCustomEditChar::KeyDownHost(QKeyEvent* e) {
    if (corvane_) corvane_->TrataTecla(e->key(), e->modifiers());
}

void TCvCustomEditChar::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    e->accept();
    // What the user's key changed in the text is said with the platform's signal of an edit by the
    // user, as the standard edit says it: the picture's own writing does not say it by itself.
    QPointer<TCvCustomEditChar> vivo(this);
    // These locals are declared before the scope guard because it reads them on every return, and
    // locals are destroyed in reverse order. editPadrao is set where the standard edit handles the
    // key, as it emits textEdited itself and the signal would otherwise come twice.
    const QString textoAntes = text();
    bool editPadrao = false;
    const auto avisaEdicao = qScopeGuard([&] {
        if (vivo && !editPadrao && text() != textoAntes) emit textEdited(text());
    });
    // Each return below that leaves the edit alive has to lower this again, or later writes by
    // code would be formatted as typing.
    if (MarcaDigitacaoNoKeyDown()) emDigitacao_ = true;

    // Key-down
    if (key == Qt::Key_Insert && m == Qt::NoModifier && (!PictureEmBranco() || InsertSemPicture())) {
        PegaModoInsercao()->SetInsere(!PegaModoInsercao()->Insere());
        emDigitacao_ = false;
        return;
    }
    if (!PictureEmBranco() && TeclaNavegacao(e)) {
        emDigitacao_ = false;
        return;
    }
    // Caught before the standard edit sees it, which would insert the clipboard without regard to
    // picture or insert mode.
    if (e->matches(QKeySequence::Paste) || (key == Qt::Key_Insert && m == Qt::ShiftModifier)) {
        ColaTextoClipboard();
        emDigitacao_ = false;
        return;
    }
    if (key == Qt::Key_Delete && !PictureEmBranco()) {
        if (PodeModificar()) {
            if (m == Qt::ShiftModifier && !hasSelectedText())
                ApagaSelecaoOuCaracter(true);
            else
                ApagaSelecaoOuCaracter(false);
        }
        emDigitacao_ = false;
        return;
    }
    // Handling the key may destroy this edit, for instance by closing its form; after that no
    // member may be touched.
    QPointer<TCvCustomEditChar> guarda(this);
    KeyDownHost(e);
    if (!guarda) return;

    // Key-press
    if (KeyPressAntes(e) || !guarda) {
        emDigitacao_ = false;
        return;
    }
    // KeyDownHost has already had these keys. They stop here, so the standard edit does not emit
    // returnPressed for them.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        emDigitacao_ = false;
        return;
    }
    if (key == Qt::Key_Escape) {
        // An ignored Esc goes on to the parent widget, where a dialog can close on it.
        if (!TrataEsc()) e->ignore();
        emDigitacao_ = false;
        return;
    }
    const QString t = e->text();
    // The case is applied before the picture tests the character, so a lower-case letter is judged
    // as the upper-case one it will become.
    const QChar c = t.isEmpty() ? QChar() : AplicaCharCase(t, charCase_).at(0);
    const bool imprimivel =
        !t.isEmpty() && c.unicode() >= 32 && !(m & (Qt::ControlModifier | Qt::AltModifier));
    if (key == Qt::Key_Backspace) {
        if (PodeModificar()) {
            if (PictureEmBranco()) {
                editPadrao = true;
                QLineEdit::keyPressEvent(e);
            } else {
                ApagaSelecaoOuCaracter(true);
            }
        }
    } else if (imprimivel) {
        if (PodeModificar()) {
            if (PictureEmBranco())
                TeclaSemPicture(c);
            else
                TeclaImprimivel(c);
        }
    } else if (PictureEmBranco() || (m & Qt::ControlModifier)) {
        // navigation without a picture, copy, cut, undo, select all: the standard edit; a change
        // of the text is brought back to the picture by the change handling
        const bool altera = e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) ||
                            e->matches(QKeySequence::Redo) || key == Qt::Key_Delete;
        // Only keys that change the text ask PodeModificar, since asking may put a dataset in edit
        // state; copying or selecting must not do that.
        if (!altera || PodeModificar()) {
            editPadrao = true;
            QLineEdit::keyPressEvent(e);
        }
        // The standard edit ignores Up and Down; accepting them keeps them from the parent widget.
        if (key == Qt::Key_Up || key == Qt::Key_Down) e->accept();
    }
    emDigitacao_ = false;
}

// Typing replaces a selection; otherwise the insert mode decides. With "abc", caret 1 and "x",
// inserting gives "axbc" and overwriting gives "axc".
void TCvCustomEditChar::TeclaSemPicture(QChar c) {
    QString t = text();
    const int ini = hasSelectedText() ? selectionStart() : cursorPosition();
    const int sel = hasSelectedText() ? int(selectedText().size()) : 0;
    if (sel > 0)
        t = t.left(ini) + c + t.mid(ini + sel);
    else if (PegaModoInsercao()->Insere())
        t = t.left(ini) + c + t.mid(ini);
    else
        t = t.left(ini) + c + t.mid(ini + 1);
    EscreveTexto(LimitaTamanho(t, maxLength_));
    setCursorPosition(std::min(ini + 1, int(text().size())));
}

void TCvCustomEditChar::TeclaImprimivel(QChar c) {
    int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    const int sel = hasSelectedText() ? int(selectedText().size()) : 0;
    // a caret left past the last placeholder (after the blank mask, as a field entered without a
    // click leaves it) types at the first free position: no digit goes astray
    if (sel == 0 && caret >= UltimaPosicaoEditavelOuZero()) {
        // A negative result means no free place; the caret is only ever moved back, never forward.
        const int livre = CursorPrimeiraPosicaoLivre(text(), picture_);
        if (livre >= 0 && caret > livre) {
            caret = livre;
            setCursorPosition(caret);
        }
    }
    // With all of "(99) 9999" selected, a "1" is refused by the parenthesis at place 1, so the
    // caret skips to the first placeholder, index 1, and typing starts there.
    if (caret == 0 && sel >= picture_.size() && !CaracterAceito(c, 1, picture_) && PulaLiteralInicial()) {
        caret = CursorAntesDe(ProximaPosicaoEditavel(picture_, 0), picture_);
        setSelection(caret, sel - caret);
    }
    // Tested before anything is erased, so a refused key leaves the selection and its text as they
    // were.
    if (!CaracterAceito(c, caret + 1, picture_)) return;
    QString trabalho = text();
    if (sel > 0) {
        trabalho = ApagaTrecho(trabalho, picture_, caret + 1, sel);
        EscreveTexto(trabalho);
        setCursorPosition(caret);
        PosicionaNoEditavel();
        caret = cursorPosition();
        trabalho = text();
        // PosicionaNoEditavel may have moved the caret to a placeholder with another rule, so the
        // character is tested again where it will really go.
        if (!CaracterAceito(c, caret + 1, picture_)) return;
    }
    // The next place comes from the picture, as the write below leaves the caret at the end of the
    // text.
    const int n = ProximaPosicaoEditavel(picture_, caret);
    EscreveTexto(EscreveCaracter(trabalho, picture_, c, PegaModoInsercao()->Insere(), caret + 1));
    setCursorPosition(CursorAntesDe(n, picture_));
}

int TCvCustomEditChar::UltimaPosicaoEditavelOuZero() const {
    // Searching from the end passes over closing literals: "(99)" gives 3.
    for (int i = int(picture_.size()); i >= 1; --i)
        if (EhPlaceholder(picture_[i - 1])) return i;
    return 0;
}

void TCvCustomEditChar::focusInEvent(QFocusEvent* e) {
    NotaFormInteiro(this);
    // Focus that returns without a counted exit, as after switching windows, is not a new entry:
    // neither Entra nor DoEnter runs again.
    if (entrou_) {
        QLineEdit::focusInEvent(e);
        return;
    }
    entrou_ = true;
    if (corvane_ && EntraAntesDoInherited()) corvane_->Entra();
    QLineEdit::focusInEvent(e);
    if (corvane_ && !EntraAntesDoInherited()) corvane_->Entra();
    DoEnter();
}

void TCvCustomEditChar::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // the focus a form's destruction takes away: its labels, status bar and handlers are gone
    if (!entrou_ || FocoSoDeJanela(e->reason()) || FormEmDestruicao(this)) return;
    // Lowered before the exit code runs, so that a focus event raised by it counts as a new entry.
    entrou_ = false;
    SaiDoControle();
}

void TCvCustomEditChar::SaiDoControle() {
    if (corvane_) corvane_->Sai();
    DoExit();
}

void TCvCustomEditChar::DoEnter() {}

void TCvCustomEditChar::DoExit() {
    emDigitacao_ = false;
    Formata();
}

void TCvCustomEditChar::mouseReleaseEvent(QMouseEvent* e) {
    QLineEdit::mouseReleaseEvent(e);
    // a click puts the caret on a placeholder; a selection made with the mouse stays
    if (PictureEmBranco() || hasSelectedText()) return;
    // No placeholder follows the end of the picture, so the caret goes after the last one instead
    // of searching forward.
    if (cursorPosition() == picture_.size())
        setCursorPosition(UltimaPosicaoEditavel(picture_));
    else
        PosicionaNoEditavel();
}

void TCvCustomEditChar::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    // the menu's paste goes through the picture like Ctrl+V
    for (QAction* a : menu->actions()) {
        if (a->objectName() == QLatin1String("edit-paste")) {
            // The standard paste must be disconnected first, or one click would paste twice. The
            // actions are recognised by the object names Qt gives them.
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, [this] { ColaTextoClipboard(); });
        }
        if ((a->objectName() == QLatin1String("edit-cut") ||
             a->objectName() == QLatin1String("edit-delete") ||
             a->objectName() == QLatin1String("edit-undo") ||
             a->objectName() == QLatin1String("edit-redo")) &&
            SomenteLeitura())
            a->setEnabled(false);
    }
    // popup returns at once and the menu belongs to the caller, so it deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}
