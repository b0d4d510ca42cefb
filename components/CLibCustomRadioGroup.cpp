/*
 * Draws a set of radio buttons from a list of captions and keeps one index as the single record of
 * which is chosen. A press goes from the button's nextCheckState to BotaoClicado, then
 * SetItemIndex, which moves the check mark, and last to the Click signal; a change made by code
 * stops at SetItemIndex and emits nothing. Buttons and group share the botoes_ list, which buttons
 * join and leave in their own constructor and destructor. Between BeginLeitura and EndLeitura
 * values are only stored, and EndLeitura then builds the buttons from them.
 */
#include "components/CLibCustomRadioGroup.h"

#include "components/CLibCores.h"

#include <QApplication>
#include <QKeyEvent>

TCvCustomRadioGroup::TCvCustomRadioGroup(QWidget* parent) : QGroupBox(parent) {}

TCvGroupButton::TCvGroupButton(TCvCustomRadioGroup1* Grupo) : TCvRadioButton(Grupo), grupo_(Grupo) {
    grupo_->botoes_.append(this);
    // The group moves the check mark itself. With auto-exclusivity on, Qt would refuse to uncheck
    // the checked button, which SetItemIndex does before checking the next one.
    setAutoExclusive(false);
    // Stays hidden until ArrangeButtons has given it a place.
    setVisible(false);
    setEnabled(Grupo->isEnabled());
    // The button is already in the list here, so size minus one is its own zero-based index: the
    // third button gets the suffix _2.
    setObjectName(Grupo->objectName() + QLatin1Char('_') + QString::number(grupo_->botoes_.size() - 1));
    corvane_->CorFoco = clInfoBk;
    corvane_->CorLabel = clBlue;
    corvane_->TabEnter = false;
}

TCvGroupButton::~TCvGroupButton() {
    // The group clears grupo_ before deleting its buttons. In other cases the button takes itself
    // off the list, which the shrinking loop in UpdateButtons needs in order to end.
    if (grupo_) grupo_->botoes_.removeAll(this);
}

void TCvGroupButton::nextCheckState() {
    // the button's command reaches the group only when the group may change
    if (emComando_ || !grupo_->CanModify()) return;
    // Blocks a second command from this button while handlers of Click are still running. The flag
    // is also reset when a handler throws, or the button would ignore later presses.
    emComando_ = true;
    try {
        if (!grupo_->atualizando_) grupo_->BotaoClicado(int(grupo_->botoes_.indexOf(this)));
    } catch (...) {
        emComando_ = false;
        throw;
    }
    emComando_ = false;
}

void TCvGroupButton::DoEnter() {
    TCvRadioButton::DoEnter();
    if (grupo_) grupo_->AtualizaTabStops(true);
}

void TCvGroupButton::DoExit() {
    TCvRadioButton::DoExit();
    if (!grupo_) return;
    const QWidget* novo = QApplication::focusWidget();
    // Focus passing to another button of the group keeps the tab stops off; focus going elsewhere,
    // or to no widget, brings back the single entry stop.
    grupo_->AtualizaTabStops(novo && novo != this && grupo_->isAncestorOf(novo));
}

void TCvGroupButton::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Backspace) && !grupo_->CanModify()) {
        e->accept();
        return;
    }
    TCvRadioButton::keyPressEvent(e);
}

bool TCvGroupButton::SetaPropria(int Key, Qt::KeyboardModifiers Shift) {
    if (!grupo_ || Shift != Qt::NoModifier) return false;
    // Up and Down move between the fields of the form (the navigation of the button and of its
    // group), not the toolkit's own way to the next widget as well: that moved twice
    if (Key == Qt::Key_Up || Key == Qt::Key_Down) return true;
    int passo = 0;
    const bool inverso = grupo_->layoutDirection() == Qt::RightToLeft;
    if (Key == Qt::Key_Right) passo = inverso ? -1 : 1;
    else if (Key == Qt::Key_Left) passo = inverso ? 1 : -1;
    else return false;
    // the walk goes round the group, passing over buttons that cannot take the focus
    const int n = int(grupo_->botoes_.size());
    const int atual = int(grupo_->botoes_.indexOf(this));
    for (int k = 1; k < n; ++k) {
        // The double modulo keeps the index in range when stepping left: with 3 buttons, from 0
        // with step -1, (-1 % 3 + 3) % 3 gives 2, the last one.
        TCvGroupButton* b = grupo_->botoes_[((atual + passo * k) % n + n) % n];
        if (!b->isEnabled() || !b->isVisible()) continue;
        b->setFocus(Qt::OtherFocusReason);
        // click() goes through nextCheckState, so in a group that may not change the focus moves
        // but the choice stays.
        if (!b->isChecked()) b->click();
        return true;
    }
    return true;
}

bool TCvGroupButton::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void TCvGroupButton::KeyDownDepois(int Key, Qt::KeyboardModifiers Shift) {
    if (Key != Qt::Key_Tab || Shift == Qt::ShiftModifier) grupo_->KeyDownGrupo(Key, Shift);
}

TCvCustomRadioGroup1::TCvCustomRadioGroup1(QWidget* parent) : TCvCustomRadioGroup(parent) {}

TCvCustomRadioGroup1::~TCvCustomRadioGroup1() {
    // the buttons go with the group, before its list does
    const QList<TCvGroupButton*> botoes = botoes_;
    // Emptied through a copy, and each grupo_ set to null, so that the button destructors do not
    // alter the list being walked.
    botoes_.clear();
    for (TCvGroupButton* b : botoes) {
        b->grupo_ = nullptr;
        delete b;
    }
}

TCvGroupButton* TCvCustomRadioGroup1::PegaBotao(int Indice) const {
    return Indice >= 0 && Indice < botoes_.size() ? botoes_[Indice] : nullptr;
}

void TCvCustomRadioGroup1::SetItemIndex(int Valor) {
    if (lendo_) {
        // Stored unclamped, as the buttons may not exist yet and clamping against an empty list
        // would turn any index into -1.
        itemIndex_ = Valor;
        return;
    }
    if (Valor < -1) Valor = -1;
    // With 3 buttons 7 becomes 2; with none, 0 becomes -1, meaning no choice.
    if (Valor >= botoes_.size()) Valor = int(botoes_.size()) - 1;
    if (Valor == itemIndex_) return;
    if (TCvGroupButton* b = PegaBotao(itemIndex_)) b->setChecked(false);
    itemIndex_ = Valor;
    if (TCvGroupButton* b = PegaBotao(itemIndex_)) b->setChecked(true);
    AtualizaTabStops(isAncestorOf(QApplication::focusWidget()));
}

void TCvCustomRadioGroup1::SetItems(const QStringList& Valor) {
    items_ = Valor;
    // A shorter list pulls the choice back to its last item, or to -1 when the list is empty.
    if (!lendo_ && itemIndex_ >= items_.size()) itemIndex_ = int(items_.size()) - 1;
    UpdateButtons();
}

void TCvCustomRadioGroup1::SetColumns(int Valor) {
    Valor = qBound(1, Valor, 16);
    if (Valor == columns_) return;
    columns_ = Valor;
    ArrangeButtons();
    updateGeometry();
    update();
}

void TCvCustomRadioGroup1::EndLeitura() {
    lendo_ = false;
    UpdateButtons();
}

void TCvCustomRadioGroup1::UpdateButtons() {
    if (lendo_) return;
    // Neither loop touches the list itself: the constructor appends the button and the destructor
    // removes it.
    while (botoes_.size() < items_.size())
        new TCvGroupButton(this);
    while (botoes_.size() > items_.size())
        delete botoes_.last();
    // buttons made now go right after their group in the tab order, not at the end of the form
    QWidget* anterior = this;
    for (TCvGroupButton* b : botoes_) {
        QWidget::setTabOrder(anterior, b);
        anterior = b;
    }
    for (int i = 0; i < botoes_.size(); ++i) {
        botoes_[i]->setText(items_[i]);
        botoes_[i]->setChecked(false);
    }
    if (itemIndex_ >= 0) {
        // While this is set, nextCheckState does not call BotaoClicado, so restoring the mark is
        // not taken for a user's choice.
        atualizando_ = true;
        botoes_[itemIndex_]->setChecked(true);
        atualizando_ = false;
    }
    AtualizaTabStops(isAncestorOf(QApplication::focusWidget()));
    ArrangeButtons();
    updateGeometry();
    update();
}

void TCvCustomRadioGroup1::ArrangeButtons() {
    if (botoes_.isEmpty() || lendo_) return;
    const int h = fontMetrics().height();
    const int n = int(botoes_.size());
    // Rounded up, and filled column by column: 5 buttons in 2 columns give 3 rows, with buttons 0
    // to 2 in the first column and 3 and 4 in the second.
    const int linhas = (n + columns_ - 1) / columns_;
    const int largura = (width() - 10) / columns_;
    const int i = height() - h - 5;
    const int altura = i / linhas;
    // Half of the pixels left over by the division go above the first row: height 121 and font
    // height 15 leave 101, so 3 rows of 33 and 2 spare pixels, and the top is 16 + 1 = 17.
    const int topo = h + 1 + (i % linhas) / 2;
    for (int k = 0; k < n; ++k) {
        int esquerda = (k / linhas) * largura + 8;
        if (layoutDirection() == Qt::RightToLeft) esquerda = width() - esquerda - largura;
        botoes_[k]->setGeometry(esquerda, (k % linhas) * altura + topo, largura, altura);
        botoes_[k]->setVisible(true);
    }
}

QSize TCvCustomRadioGroup1::minimumSizeHint() const {
    const QSize grupo = TCvCustomRadioGroup::minimumSizeHint();
    if (botoes_.isEmpty()) return grupo;
    // Cells are all the same size, so the widest and the tallest button count separately.
    QSize botao(0, 0);
    for (const TCvGroupButton* b : botoes_)
        botao = botao.expandedTo(b->sizeHint());
    const int n = int(botoes_.size());
    const int linhas = (n + columns_ - 1) / columns_;
    // the inverse of ArrangeButtons: the caption's height and 5 pixels over the rows, 10 pixels
    // beside the columns, plus a margin for the frame's lower edge
    const int largura = columns_ * botao.width() + 10;
    const int altura = fontMetrics().height() + 5 + linhas * botao.height() + 4;
    return grupo.expandedTo(QSize(largura, altura));
}

QSize TCvCustomRadioGroup1::sizeHint() const {
    return TCvCustomRadioGroup::sizeHint().expandedTo(minimumSizeHint());
}

void TCvCustomRadioGroup1::AtualizaTabStops(bool FocoDentro) {
    const int entrada = itemIndex_ >= 0 ? itemIndex_ : 0;
    for (int i = 0; i < botoes_.size(); ++i)
        botoes_[i]->setFocusPolicy(!FocoDentro && i == entrada ? Qt::StrongFocus : Qt::ClickFocus);
}

void TCvCustomRadioGroup1::BotaoClicado(int Indice) {
    // Choosing the button already chosen changes nothing here, yet Click is still emitted.
    SetItemIndex(Indice);
    emit Click();
}

void TCvCustomRadioGroup1::KeyDownGrupo(int, Qt::KeyboardModifiers) {}

void TCvCustomRadioGroup1::resizeEvent(QResizeEvent* e) {
    TCvCustomRadioGroup::resizeEvent(e);
    ArrangeButtons();
}

void TCvCustomRadioGroup1::changeEvent(QEvent* e) {
    TCvCustomRadioGroup::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        for (TCvGroupButton* b : botoes_)
            if (!b->testAttribute(Qt::WA_SetFont)) b->setFont(font());
        // The caption's height, taken from the font, sets where the rows start, so a new font
        // moves every button.
        ArrangeButtons();
        updateGeometry();
    } else if (e->type() == QEvent::EnabledChange) {
        for (TCvGroupButton* b : botoes_)
            b->setEnabled(isEnabled());
    }
}
