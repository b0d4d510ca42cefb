#include "components/CLibCustomEditNum.h"

#include "components/LibFuncoesControls.h"
#include "components/LibFuncoesEditNum.h"
#include "components/LibMensagemComponentes.h"
#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <cmath>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
const QChar DQ = QLatin1Char('"');

bool EhNumeroTexto(const QString& t) {
    static const QRegularExpression re(u"^-?[0-9]*\\.?[0-9]*$"_s);
    return !t.isEmpty() && re.match(t).hasMatch() && t != u"-"_s && t != u"."_s &&
           t != u"-."_s;
}
} // namespace

TCvCustomEditNum::TCvCustomEditNum(QWidget* parent) : QLineEdit(parent) {
    QFont f(u"Courier New"_s, 10);
    f.setBold(true);
    f.setStyleHint(QFont::Monospace);
    setFont(f);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, [this] {
        Alterou();
        if (escrevendo_) return;
        // a text set through the base class: formatted as a text set by code
        reformatar_ = textoPronto_ = false;
        EscreveTexto(text());
    });
    SetPicture(u"9.999.999.999.999,99"_s);
    criando_ = false;
    ContaDigitos();
    EscreveTexto(u"0"_s);
}

void TCvCustomEditNum::CriaCorvane() {
    if (corvane_) return;
    corvane_ = new TCorvaneProp(this);
    corvane_->Registra();
}

void TCvCustomEditNum::DefineSomenteLeitura(bool v) {
    somenteLeitura_ = v;
    QLineEdit::setReadOnly(v);
}

void TCvCustomEditNum::SetPicture(const QString& Value) {
    if (const auto erro = ErroPictureNumerica(Value)) {
        MensagemComponente(*erro, 1, 2);
        return;
    }
    picture_ = Value;
    const TPictureNumerica p = AnalisaPictureNumerica(Value);
    posVirgula_ = p.PosVirgula;
    decimais_ = p.Decimais;
    parteInteiraPicture_ = p.ParteInteiraPicture;
    updateGeometry();
    if (criando_) return;
    ContaDigitos();
    textoPronto_ = true;
    EscreveTexto(Formatado(text(), true));
}

void TCvCustomEditNum::SetMaxLength(int Value) {
    if (Value != 0)
        MensagemComponente(u"Definir o tamanho máximo pela picture obrigatóriamente"_s, 2, 2);
}

// Display width in characters: as many digits as fit the control.
void TCvCustomEditNum::ContaDigitos() {
    const int largura9 = std::max(1, QFontMetrics(font()).horizontalAdvance(QLatin1Char('9')));
    int n = 0;
    while ((n + 1) * largura9 + 15 < width())
        ++n;
    larguraDigitos_ = n;
}

QString TCvCustomEditNum::Formatado(const QString& Texto, bool Arredonda) const {
    return AlinhaDireita(FormataNumero(objectName(), Texto, picture_, aceitaNegativos_, Arredonda),
                         larguraDigitos_);
}

void TCvCustomEditNum::EscreveTexto(const QString& Texto) {
    QString t = Texto;
    if (!criando_ && !reformatar_ && !textoPronto_) {
        const QString semMilhar = VirgulaParaPonto(RetiraMilhar(t));
        if (t.trimmed().isEmpty()) {
            t = u"0"_s;
        } else if (!EhNumeroTexto(semMilhar)) {
            MensagemComponente(
                u"Valor Numérico:"_s + DQ + t + DQ + u" inválido ..."_s, 1, 2);
            t = u"0"_s;
        }
        t = Formatado(t, true);
    }
    reformatar_ = textoPronto_ = false;
    // the same text is not written again: the selection stays
    if (t == text()) return;
    escrevendo_ = true;
    QLineEdit::setText(t);
    escrevendo_ = false;
    if (!criando_) CursorNoFim();
}

void TCvCustomEditNum::setText(const QString& Texto) {
    EscreveTexto(Texto);
}

long double TCvCustomEditNum::AsFloat() const {
    return ValorTextoNumerico(text());
}

void TCvCustomEditNum::SetAsFloat(long double Valor) {
    EscreveTexto(PontoParaVirgula(NumericoToStr(Valor)));
}

Currency TCvCustomEditNum::AsCurrency() const {
    const auto v = Currency::FromString(VirgulaParaPonto(RetiraMilhar(text())));
    return v ? v->Rounded(2) : Currency();
}

void TCvCustomEditNum::SetAsCurrency(Currency Valor) {
    EscreveTexto(PontoParaVirgula(Valor.Rounded(2).ToString(QLatin1Char('.'))));
}

int64_t TCvCustomEditNum::AsInteger() const {
    return InteiroTextoNumerico(text());
}

void TCvCustomEditNum::SetAsInteger(int64_t Valor) {
    EscreveTexto(PontoParaVirgula(InteiroToStr(Valor)));
}

void TCvCustomEditNum::SelecionaValor() {
    const QString t = text();
    int ini = 0;
    while (ini < t.size() && t[ini] == QLatin1Char(' '))
        ++ini;
    setSelection(ini, int(t.trimmed().size()));
}

void TCvCustomEditNum::CursorNoFim() {
    deselect();
    setCursorPosition(int(text().size()));
}

void TCvCustomEditNum::Mudou() {
    if (!reformatar_) return;
    // a part of the value being replaced keeps its caret: the next digit goes in there too
    const int aDireita = ContaADireita(text().mid(cursorPosition()));
    reformatar_ = false;
    textoPronto_ = true;
    EscreveTexto(Formatado(text(), false));
    CursorNoFim();
    PosicionaADireita(aDireita);
}

// The characters of a piece of the value that survive formatting (thousand marks and blanks are
// laid out again), so that a caret can be placed as many of them from the right end.
int TCvCustomEditNum::ContaADireita(const QString& Trecho) {
    int n = 0;
    for (const QChar c : Trecho)
        if (c != QLatin1Char('.') && c != QLatin1Char(' ')) ++n;
    return n;
}

void TCvCustomEditNum::PosicionaADireita(int Caracteres) {
    if (Caracteres <= 0) return;
    const QString t = text();
    int pos = int(t.size());
    for (int n = 0; pos > 0 && n < Caracteres; --pos)
        if (t[pos - 1] != QLatin1Char('.') && t[pos - 1] != QLatin1Char(' ')) ++n;
    deselect();
    setCursorPosition(pos);
}

void TCvCustomEditNum::KeyDownHost(QKeyEvent* e) {
    if (corvane_) corvane_->TrataTecla(e->key(), e->modifiers());
}

void TCvCustomEditNum::ColaValor() {
    const QString colado = QApplication::clipboard()->text();
    QString v = colado;
    v.remove(QLatin1Char('.'));
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    v = v.trimmed();
    if (!EhNumeroTexto(v)) return;
    // a debit copied from a statement into an amount whose direction is carried elsewhere: the
    // paste is refused and the value in the edit stays
    if (!aceitaNegativos_ && v.startsWith(QLatin1Char('-'))) return;
    // a value wider than the picture is refused with the formatter's message, and the stored value
    // stays (the formatter would give 0 for it)
    // (rounding to the picture's decimals moves a value by less than one unit; the 0 of an
    // overflow is a whole ten or more away)
    const long double formatado =
        ValorTextoNumerico(FormataNumero(objectName(), colado, picture_, aceitaNegativos_, true));
    if (std::fabs(double(formatado - ValorTextoNumerico(colado))) >= 1) return;
    const QString antes = text();
    EscreveTexto(colado);
    if (text() != antes) digitado_ = true;
}

void TCvCustomEditNum::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    e->accept();
    // what a key changed in the text was typed by the user (Esc brings the stored value back:
    // that is no typing)
    QPointer<TCvCustomEditNum> vivo(this);
    const QString antes = text();
    const auto notaDigitado = qScopeGuard([&] {
        if (vivo && key != Qt::Key_Escape && text() != antes) digitado_ = true;
    });
    // Key-down: the caret cannot leave the right end, but Shift with Left or Home still selects
    // (a clerk correcting an amount selects it from the end before typing the new one).
    const bool selecionando = (key == Qt::Key_Left || key == Qt::Key_Home) && (m & Qt::ShiftModifier);
    if ((key == Qt::Key_Left || key == Qt::Key_Home) && !selecionando) return;
    if (key == Qt::Key_Delete) {
        if (PodeModificar() && !text().isEmpty()) {
            reformatar_ = true;
            const QString s = text().trimmed();
            escrevendo_ = true;
            if (hasSelectedText() && selectedText().trimmed() == s)
                QLineEdit::setText(QString(larguraDigitos_, QLatin1Char(' ')));
            else if (hasSelectedText())
                del(); // the part the user selected, not the last digit
            else if (cursorPosition() < text().size())
                del(); // after a part was replaced the caret sits inside the value
            else
                QLineEdit::setText(QLatin1Char(' ') + text().left(text().size() - 1));
            escrevendo_ = false;
            Mudou();
        }
        return;
    }
    QPointer<TCvCustomEditNum> guarda(this);
    KeyDownHost(e);
    if (!guarda) return;
    if (key == Qt::Key_Escape) {
        if (!TrataEsc()) e->ignore();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab ||
        key == Qt::Key_Up || key == Qt::Key_Down)
        return;
    const bool move = key == Qt::Key_Right || key == Qt::Key_End || selecionando;
    if (!move) {
        reformatar_ = true;
        EscreveTexto(Formatado(text(), false));
    }

    // Key-press
    if (e->matches(QKeySequence::Copy)) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (e->matches(QKeySequence::Paste) || (key == Qt::Key_Insert && m == Qt::ShiftModifier)) {
        if (PodeModificar()) ColaValor();
        return;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        SelecionaValor();
        return;
    }
    if (move) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (!PodeModificar()) return;
    if (key == Qt::Key_Backspace) {
        reformatar_ = true;
        escrevendo_ = true;
        // a thousand mark is laid out again by the formatter: the digit before it goes
        if (!hasSelectedText() && cursorPosition() > 1 && text()[cursorPosition() - 1] == QLatin1Char('.'))
            cursorBackward(false);
        if (hasSelectedText())
            del();
        else
            backspace();
        escrevendo_ = false;
        Mudou();
        return;
    }
    const QString t = e->text();
    if (t.isEmpty() || (m & (Qt::ControlModifier | Qt::AltModifier))) return;
    KeyPress(t.at(0), e);
}

bool TCvCustomEditNum::KeyPress(QChar c, QKeyEvent*) {
    if (c == QLatin1Char('.')) c = QLatin1Char(',');
    if (!u"01234567890,+-"_s.contains(c)) return false;
    const QString s = text().trimmed();
    const int b = int(s.indexOf(QLatin1Char(','))) + 1;
    const int decimaisDigitados = b > 0 ? int(s.size()) - b : 0;
    const QString inteiraDigitada = b > 0 ? s.left(b - 1) : QString();
    const int selecao = hasSelectedText() ? int(selectedText().size()) : 0;
    const bool ateOFim = !hasSelectedText() || selectionStart() + selecao >= text().size();
    const bool tudo = hasSelectedText() && selecao >= s.size() && ateOFim;
    const bool zero = AsFloat() == 0;

    // A selection short of the whole value, or a caret left inside it by such a replacement: what is
    // typed replaces exactly the selected characters (or goes in at the caret), and the key is
    // refused when the result is not a number the picture holds. A sign concerns the whole value,
    // never a part of it.
    const bool noMeio = hasSelectedText() ? !tudo : cursorPosition() < text().size();
    if (noMeio) {
        if (c == QLatin1Char('+') || c == QLatin1Char('-')) return false;
        const int inicio = hasSelectedText() ? selectionStart() : cursorPosition();
        QString candidato = text();
        candidato.replace(inicio, selecao, c);
        candidato.remove(QLatin1Char(' '));
        if (!DigitadoCabeNaPicture(candidato, picture_)) return false;
        const int aDireita = ContaADireita(text().mid(inicio + selecao));
        reformatar_ = true;
        escrevendo_ = true;
        QLineEdit::setText(candidato);
        escrevendo_ = false;
        Mudou();
        PosicionaADireita(aDireita);
        return true;
    }

    if (c != QLatin1Char('+') && !zero && !tudo && s.size() >= picture_.size()) return false;
    if (posVirgula_ > 0) {
        const bool cobre = hasSelectedText() && selecao >= s.size();
        if (b > 0) {
            if (c.isDigit() && decimaisDigitados == decimais_ && !cobre && ateOFim) return false;
            if (c == QLatin1Char('-') && !cobre && ateOFim && inteiraDigitada.size() == posVirgula_ - 1)
                return false;
        } else {
            if (c != QLatin1Char('+') && c != QLatin1Char(',') && !tudo) {
                if (s.size() >= posVirgula_ - 1 && !zero) return false;
                if (s.startsWith(QLatin1Char('-'))) {
                    const int idx =
                        int(parteInteiraPicture_.size()) - int(s.size()); // 0-based of pos L-Len(S)+1
                    if (idx >= 0 && idx < parteInteiraPicture_.size() &&
                        parteInteiraPicture_[idx] == QLatin1Char('.') &&
                        s.size() + 1 >= parteInteiraPicture_.size())
                        return false;
                }
            }
            if (c == QLatin1Char('0') && (s == u"0"_s || s == u"-0"_s))
                return false;
        }
    }
    if (c == QLatin1Char(',') && (posVirgula_ == 0 || b > 0)) return false;
    reformatar_ = true;
    escrevendo_ = true;
    if (!hasSelectedText()) setCursorPosition(int(text().size()));
    insert(QString(c));
    escrevendo_ = false;
    Mudou();
    return true;
}

void TCvCustomEditNum::focusInEvent(QFocusEvent* e) {
    NotaFormInteiro(this);
    if (entrou_) {
        QLineEdit::focusInEvent(e);
        return;
    }
    entrou_ = true;
    if (corvane_) corvane_->Entra();
    QLineEdit::focusInEvent(e);
    DoEnter();
}

void TCvCustomEditNum::DoEnter() {
    if (AsFloat() == 0) {
        textoPronto_ = true;
        EscreveTexto(AlinhaDireita(u"0"_s, larguraDigitos_));
    }
    SelecionaValor();
    primeiroClique_ = true;
}

void TCvCustomEditNum::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // the focus a form's destruction takes away: its labels, status bar and handlers are gone
    if (!entrou_ || FocoSoDeJanela(e->reason()) || FormEmDestruicao(this)) return;
    entrou_ = false;
    if (corvane_) corvane_->Sai();
    DoExit();
}

void TCvCustomEditNum::DoExit() {
    const QString t = text().trimmed() == u"-"_s ? u"0"_s : text();
    textoPronto_ = true;
    EscreveTexto(Formatado(t, true));
}

void TCvCustomEditNum::mouseReleaseEvent(QMouseEvent* e) {
    QLineEdit::mouseReleaseEvent(e);
    // A part the user dragged over stays selected: typing replaces just that part. A bare click
    // cannot leave the caret inside the value: after entering, or anywhere but the end, it selects
    // the value.
    if (!hasSelectedText()) {
        if (primeiroClique_ || cursorPosition() != text().size())
            SelecionaValor();
        else
            CursorNoFim();
    }
    primeiroClique_ = false;
}

void TCvCustomEditNum::mouseDoubleClickEvent(QMouseEvent* e) {
    QLineEdit::mouseDoubleClickEvent(e);
    SelecionaValor();
}

namespace {
// The width that shows the picture's widest value whole (the digits and marks, the frame and the
// edit's margins).
int LarguraDaPicture(const QLineEdit& Edit, const QString& Picture) {
    return QFontMetrics(Edit.font()).horizontalAdvance(Picture) + 13;
}
} // namespace

QSize TCvCustomEditNum::minimumSizeHint() const {
    QSize s = QLineEdit::minimumSizeHint();
    s.setWidth(std::max(s.width(), LarguraDaPicture(*this, picture_)));
    return s;
}

QSize TCvCustomEditNum::sizeHint() const {
    QSize s = QLineEdit::sizeHint();
    s.setWidth(std::max(s.width(), LarguraDaPicture(*this, picture_)));
    return s;
}

void TCvCustomEditNum::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    // a control placed by hand and made narrower than its picture once its form is on screen is
    // widened back to hold it (a form being built, and a layout sharing the room of its window, are
    // no resize of the code's)
    const int minimo = LarguraDaPicture(*this, picture_);
    if (!criando_ && !alargando_ && isVisible() && !testAttribute(Qt::WA_LaidOut) &&
        e->size().width() + 4 < minimo) {
        alargando_ = true;
        MensagemComponente(u"Redefinindo o size para conter a picture "_s, 2, 2);
        setMinimumWidth(minimo);
        resize(minimo, height());
        alargando_ = false;
    }
    ContaDigitos();
    textoPronto_ = true;
    EscreveTexto(Formatado(text(), !hasFocus()));
}

void TCvCustomEditNum::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    for (QAction* a : menu->actions()) {
        if (a->objectName() == QLatin1String("edit-paste")) {
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, [this] {
                if (PodeModificar()) ColaValor();
            });
        } else if (a->objectName() == QLatin1String("edit-cut") ||
                   a->objectName() == QLatin1String("edit-delete") ||
                   a->objectName() == QLatin1String("edit-undo") ||
                   a->objectName() == QLatin1String("edit-redo")) {
            a->setEnabled(false);
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}
