/*
 * Keeps four things in step: the item index, the code in the edit, the bound field and the
 * description in the associated edit. Atualiza pushes the index out to the other three, while
 * MostraCampo goes the opposite way, from field to index, and ends in Atualiza. Typed text becomes
 * an index when the edit is left or validated, and a choice in the popup list does so in
 * FechaLista. The flag atualizando_ stops these paths from entering each other. A field value that
 * matches no item is held apart, so showing a record does not blank it.
 */
#include "components/CLibCustomDbComboBox1.h"

#include "components/CLibCustomDbEdit.h"
#include "components/LibFuncoesControls.h"
#include "components/LibMensagemComponentes.h"
#include "framework/LibFuncoes.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Only the plain digits 0 to 9 count; a sign, a space or an empty text makes it false.
bool SoDigitos(const QString& t) {
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

} // namespace

TCvCustomDbComboBox1::TCvCustomDbComboBox1(QWidget* parent)
    : TCvCustomDbComboBox(parent), ligacao_(std::make_unique<TCvDbLigacao>(this)) {
    ligacao_->DataLink->OnDataChange = [this] { MostraCampo(); };
    ligacao_->DataLink->OnActiveChange = [this] { MostraCampo(); };
    // Typed text that has no index yet is not pushed out here, because Atualiza would replace it
    // with an empty code.
    ligacao_->DataLink->OnUpdateData = [this] {
        if (itemIndex_ >= 0 || Vazio(edit_->text())) Atualiza();
    };
}

// An open list hides as the combo goes: no cancel by the user, nothing of the form runs for it.
TCvCustomDbComboBox1::~TCvCustomDbComboBox1() {
    if (popup_) popup_->removeEventFilter(this);
}

void TCvCustomDbComboBox1::SetItems(const QStringList& Valor) {
    items_ = Valor;
    if (Sorted) items_.sort();
}

void TCvCustomDbComboBox1::SetSorted(bool Valor) {
    Sorted = Valor;
    // Switching the flag off leaves the items as they are; the order before sorting is not kept.
    if (Sorted) items_.sort();
}

void TCvCustomDbComboBox1::SetItemIndex(int Valor) {
    // -1 means no item. With three items, both 3 and -5 become -1.
    itemIndex_ = Valor < -1 || Valor >= items_.size() ? -1 : Valor;
    Atualiza();
}

TDataSource* TCvCustomDbComboBox1::GetDataSource() const {
    return ligacao_->DataSource();
}
void TCvCustomDbComboBox1::SetDataSource(TDataSource* Valor) {
    ligacao_->SetDataSource(Valor);
    MostraCampo();
}
QString TCvCustomDbComboBox1::GetDataField() const {
    return ligacao_->DataField();
}
void TCvCustomDbComboBox1::SetDataField(const QString& Valor) {
    ligacao_->SetDataField(Valor);
    MostraCampo();
}
TField* TCvCustomDbComboBox1::Field() const {
    return ligacao_->Field();
}
QString TCvCustomDbComboBox1::GetAsTextSemLiterais() const {
    return edit_->AsTextSemLiterais();
}
void TCvCustomDbComboBox1::SetAsTextSemLiterais(const QString& Valor) {
    edit_->SetAsTextSemLiterais(Valor);
}

// An item without a dash is its own code and its own description.
QString TCvCustomDbComboBox1::CodigoDoItem(const QString& Item) {
    const qsizetype p = Item.indexOf(QLatin1Char('-'));
    return Trim(p < 0 ? QStringView(Item) : QStringView(Item).left(p));
}

QString TCvCustomDbComboBox1::DescricaoDoItem(const QString& Item) {
    // Only the first dash separates, so "01 - Pré-pago" keeps the dash of "Pré-pago".
    const qsizetype p = Item.indexOf(QLatin1Char('-'));
    return Trim(p < 0 ? QStringView(Item) : QStringView(Item).mid(p + 1));
}

int TCvCustomDbComboBox1::IndiceDoTexto(const QString& Texto, bool lPrefixo) const {
    // Blank text finds nothing, and the check on the list also protects the call to first() below.
    if (Vazio(Texto) || items_.isEmpty()) return -1;
    const QString t = Trim(Texto).toUpper();
    // the dash column is taken from the first item: the forms keep codes of equal width
    const qsizetype p = items_.first().indexOf(QLatin1Char('-')) + 1;
    for (int i = 0; i < items_.size(); ++i) {
        const QString& item = items_[i];
        QString candidato;
        // With "C - Crédito" as first item the dash is at 2, so p is 3 and left(2), trimmed, gives
        // "C". If the first item has no dash p is 0 and whole items are compared.
        if (lPrefixo)
            candidato = item.left(t.size());
        else if (p > 0)
            candidato = Trim(QStringView(item).left(p - 1));
        else
            candidato = Trim(item);
        candidato = candidato.toUpper();
        if (candidato == t) return i;
        if (SoDigitos(candidato) && SoDigitos(t)) {
            bool ok1 = false, ok2 = false;
            // "01" and "1" both become 1 and match. A number too long for 64 bits fails the
            // conversion and can match only as text.
            const qlonglong a = candidato.toLongLong(&ok1), b = t.toLongLong(&ok2);
            if (ok1 && ok2 && a == b) return i;
        }
    }
    return -1;
}

bool TCvCustomDbComboBox1::MantemValorDoCampo() const {
    // Holds only while the edit still shows the field's value; as soon as the user types something
    // else, the text is judged like any other input.
    return itemIndex_ < 0 && !valorForaDaLista_.isEmpty() && Trim(edit_->text()) == valorForaDaLista_;
}

void TCvCustomDbComboBox1::Atualiza() {
    if (atualizando_) return;
    // Setting the edit and the field can call back into MostraCampo or Atualiza, which return at
    // once while this is set.
    atualizando_ = true;
    // The item's code comes first, then a kept field value, otherwise empty. Text that matches
    // nothing is therefore cleared.
    const QString codigo = itemIndex_ >= 0        ? CodigoDoItem(items_[itemIndex_])
                           : MantemValorDoCampo() ? valorForaDaLista_
                                                  : QString();
    if (edit_->text() != codigo) edit_->setText(codigo);
    TField* f = Field();
    // The field is written only in edit state and only if it differs, so browsing records does not
    // modify them.
    if (f && ligacao_->Editando() && f->AsString() != codigo) f->SetAsString(codigo);
    if (editAssociado_)
        editAssociado_->setText(itemIndex_ >= 0 ? DescricaoDoItem(items_[itemIndex_]) : QString());
    atualizando_ = false;
    // Runs with the flag already down, and even if nothing changed. A handler that sets the index
    // must do so conditionally, or it calls itself again.
    if (OnAfterDiplayEdits) OnAfterDiplayEdits(this);
}

void TCvCustomDbComboBox1::MostraCampo() {
    if (atualizando_) return;
    TField* f = Field();
    const QString valor = f ? f->AsString() : QString();
    itemIndex_ = IndiceDoTexto(valor, false);
    // With items C and D and a field holding "X", the index is -1 and "X" is kept. Atualiza then
    // finds the code equal to the field and writes nothing.
    valorForaDaLista_ = itemIndex_ < 0 && !Vazio(valor) ? Trim(valor) : QString();
    if (!valorForaDaLista_.isEmpty()) {
        const bool era = atualizando_;
        atualizando_ = true;
        // The edit must show the kept value before Atualiza runs, since MantemValorDoCampo
        // compares the two. The flag is up so that change handlers cannot start an update halfway.
        edit_->setText(valorForaDaLista_);
        atualizando_ = era;
    }
    Atualiza();
}

void TCvCustomDbComboBox1::SetText(const QString& Valor) {
    TCvCustomDbComboBox::SetText(Valor);
    // Text that is no item's code comes out empty from Atualiza, unless it equals the value kept
    // from the field.
    itemIndex_ = IndiceDoTexto(edit_->text(), false);
    Atualiza();
}

bool TCvCustomDbComboBox1::ValidaValor() {
    const QString t = edit_->text();
    // Blank text is accepted and gives index -1. On a refusal the method returns before touching
    // the index, so the typed text stays for correction.
    const int i = IndiceDoTexto(t, false);
    // the value the record came with is not the user's input: it passes as it is
    if (!Vazio(t) && i < 0 && !MantemValorDoCampo()) {
        MensagemComponente(u"Valor inválido para o campo . . ."_s, 1, 2);
        return false;
    }
    itemIndex_ = i;
    Atualiza();
    return true;
}

void TCvCustomDbComboBox1::SelecionaTexto() {
    edit_->selectAll();
}

bool TCvCustomDbComboBox1::PodeModificarEdit() {
    if (ReadOnly()) return false;
    // A combo without a data source can be changed freely; a bound one must first get its dataset
    // into edit state, and a failure there blocks the key or the choice.
    if (!ligacao_->DataLink->DataSource()) return true;
    return ligacao_->Edita();
}

void TCvCustomDbComboBox1::SaiEdit() {
    if (FormEmDestruicao(this)) return;
    if (popup_ && popup_->isVisible()) return; // the list took the focus
    // The index is settled before the base method fires OnExit, so the handler sees the final item
    // and field value.
    itemIndex_ = IndiceDoTexto(edit_->text(), false);
    Atualiza();
    TCvCustomDbComboBox::SaiEdit();
}

void TCvCustomDbComboBox1::resizeEvent(QResizeEvent* e) {
    TCvCustomDbComboBox::resizeEvent(e);
    if (primeiroResize_) {
        // Only the first resize reads the field; later ones just move the parts.
        primeiroResize_ = false;
        if (Field()) MostraCampo();
    }
}

void TCvCustomDbComboBox1::CriaLista() {
    // As a Qt::Popup window it closes itself on a click outside. Being a child of the combo, it is
    // also deleted with it.
    popup_ = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
    popup_->installEventFilter(this);
    auto* l = new QVBoxLayout(popup_);
    l->setContentsMargins(0, 0, 0, 0);
    lista_ = new QListWidget(popup_);
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setFont(QFont(u"Courier New"_s, 8));
    lista_->installEventFilter(this);
    connect(lista_, &QListWidget::itemDoubleClicked, this, [this] { FechaLista(true); });
    l->addWidget(lista_);
    labelPesquisa_ = CriaRotuloPesquisa(lista_->viewport());
    labelPesquisa_->setFont(QFont(u"Courier New"_s, 8));
}

void TCvCustomDbComboBox1::DropDown() {
    if (!CanFocus()) return;
    // The focus moves even if no list will open, so a click on the button of a read-only combo
    // still enters the field.
    edit_->setFocus();
    if (ReadOnly() || items_.isEmpty()) return;
    NotaFormInteiro(this);
    if (!popup_) CriaLista();
    // Rows are copied from items_ at each opening, so a row number is also an item index;
    // FechaLista relies on this.
    lista_->clear();
    lista_->addItems(items_);
    if (OnDropDown) OnDropDown(this);
    pesquisa_.clear();
    labelPesquisa_->hide();
    // Row 0 is chosen when the text matches no item, so Enter then takes the first one.
    lista_->setCurrentRow(0);
    if (!Vazio(edit_->text())) {
        const int i = IndiceDoTexto(edit_->text(), false);
        if (i >= 0) lista_->setCurrentRow(i);
    }
    PosicionaLista();
    // The popup must be visible before the list takes the focus, because SaiEdit uses that to tell
    // this from a real exit.
    popup_->show();
    lista_->setFocus();
}

void TCvCustomDbComboBox1::PosicionaLista() {
    const QFontMetrics fm(lista_->font());
    int largura = 0;
    for (const QString& i : items_)
        largura = std::max(largura, int(fm.horizontalAdvance(i)));
    // More items than dropDownCount_ need room for a scroll bar. The result is never narrower than
    // the combo.
    largura += items_.size() > dropDownCount_ ? lista_->verticalScrollBar()->sizeHint().width() + 11 : 10;
    largura = std::max(largura, width());
    const int linha = std::max(itemHeight_, fm.height()) + 1;
    // With an item height of 13 and a font height of 12 a row takes 14: three items give 44, and
    // twenty items at the default count of 8 give 114.
    const int altura = std::min(int(items_.size()) * linha, linha * dropDownCount_) + 2;
    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (const QScreen* tela = screen()) {
        const QRect area = tela->availableGeometry();
        if (pos.x() + largura > area.right()) pos.rx() -= pos.x() + largura - area.right();
        // If the list would pass the bottom of the screen it opens above the combo instead.
        if (pos.y() + altura > area.bottom()) pos.ry() = mapToGlobal(QPoint(0, 0)).y() - altura;
    }
    popup_->setGeometry(pos.x(), pos.y(), largura, altura);
}

void TCvCustomDbComboBox1::FechaLista(bool Confirma) {
    if (!popup_ || !popup_->isVisible()) return;
    if (Confirma && lista_->currentRow() >= 0) {
        // This also puts a bound dataset into edit state, without which Atualiza would not write
        // the field. If refused, the list closes with the old index.
        if (PodeModificarEdit()) {
            itemIndex_ = lista_->currentRow();
            Atualiza();
        }
    }
    // Marks the coming Hide event as our own; otherwise eventFilter would fire OnCloseUp a second
    // time.
    fechando_ = true;
    popup_->hide();
    fechando_ = false;
    if (CanFocus()) edit_->setFocus();
    if (OnCloseUp) OnCloseUp(this);
}

// Without a match, neither the row nor pesquisa_ changes here: if "C" was found and "CX" is not,
// the search stays at "C".
void TCvCustomDbComboBox1::Pesquisa(const QString& Texto) {
    for (int i = 0; i < lista_->count(); ++i)
        if (lista_->item(i)->text().startsWith(Texto, Qt::CaseInsensitive)) {
            lista_->setCurrentRow(i);
            pesquisa_ = Texto;
            return;
        }
}

bool TCvCustomDbComboBox1::TeclaLista(QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        FechaLista(false);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        FechaLista(true);
        return true;
    }
    // The range relies on Qt numbering Home, End, the four arrows and the page keys in a row. Each
    // of them ends the current search.
    if (key >= Qt::Key_Home && key <= Qt::Key_PageDown) {
        pesquisa_.clear();
        labelPesquisa_->hide();
        // an empty list has no row to go to
        if (const int n = lista_->count(); n > 0)
            lista_->setCurrentRow(
                LinhaDaTecla(key, lista_->currentRow(), 0, n - 1, std::max(1, dropDownCount_ - 1)));
        return true;
    }
    TeclaPesquisaDigitada(pesquisa_, key, e->text(), [this](const QString& x) { Pesquisa(x); });
    MostraTextoPesquisado(labelPesquisa_, pesquisa_,
                          [this] { return lista_->visualItemRect(lista_->currentItem()).top(); });
    // Every key is consumed, so the list widget's own keyboard search does not compete with this
    // one.
    return true;
}

bool TCvCustomDbComboBox1::eventFilter(QObject* Objeto, QEvent* Evento) {
    // A Hide that FechaLista did not start.
    if (Objeto == popup_ && Evento->type() == QEvent::Hide && !fechando_) {
        // the list closed by a click elsewhere: a cancel; closed by the form's destruction: nothing
        if (FormEmDestruicao(this)) return false;
        if (OnCloseUp) OnCloseUp(this);
        return false;
    }
    if (Objeto == lista_ && Evento->type() == QEvent::KeyPress)
        return TeclaLista(static_cast<QKeyEvent*>(Evento));
    return TCvCustomDbComboBox::eventFilter(Objeto, Evento);
}
