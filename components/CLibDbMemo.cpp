/*
 * Keeps a memo and one dataset field in step through the data link held by ligacao_. A change of
 * data or of active state runs MostraCampo, which copies the field to the screen. Typing marks the
 * link modified, and GravaCampo copies the text back when the link asks for it or the focus
 * leaves. The mostrando_ flag keeps the first path from being taken for typing.
 */
#include "components/CLibDbMemo.h"

#include "components/LibFuncoesControls.h"
#include "components/LibMensagemComponentes.h"
#include "components/CLibCustomDbEdit.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QKeyEvent>

TCvDbMemo::TCvDbMemo(QWidget* parent) : TCvMemo(parent), ligacao_(std::make_unique<TCvDbLigacao>(this)) {
    ligacao_->DataLink->OnDataChange = [this] { MostraCampo(); };
    ligacao_->DataLink->OnActiveChange = [this] { MostraCampo(); };
    ligacao_->DataLink->OnUpdateData = [this] { GravaCampo(); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText in MostraCampo fires textChanged too; without the mostrando_ test, merely
        // showing a field in edit state would mark the link modified.
        if (!mostrando_ && ligacao_->Editando()) ligacao_->DataLink->Modified();
    });
}

TCvDbMemo::~TCvDbMemo() = default;

TDataSource* TCvDbMemo::DataSource() const {
    return ligacao_->DataSource();
}
void TCvDbMemo::SetDataSource(TDataSource* Valor) {
    ligacao_->SetDataSource(Valor);
    MostraCampo();
}
QString TCvDbMemo::DataField() const {
    return ligacao_->DataField();
}
void TCvDbMemo::SetDataField(const QString& Valor) {
    ligacao_->SetDataField(Valor);
    MostraCampo();
}
TField* TCvDbMemo::Field() const {
    return ligacao_->Field();
}
bool TCvDbMemo::ReadOnly() const {
    return ligacao_->ReadOnly;
}
void TCvDbMemo::SetReadOnly(bool Valor) {
    ligacao_->ReadOnly = Valor;
    setReadOnly(Valor);
}

bool TCvDbMemo::PodeAlterar() {
    if (ligacao_->ReadOnly) return false;
    // Without a data source the memo is editable like a plain one; with one, the link must agree
    // to the edit first.
    if (!ligacao_->DataLink->DataSource()) return !isReadOnly();
    return ligacao_->Edita();
}

void TCvDbMemo::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && ligacao_->Editando()) {
        ligacao_->DataLink->Reset();
        selectAll();
        e->accept();
        return;
    }
    TCvMemo::keyPressEvent(e);
}

void TCvDbMemo::focusOutEvent(QFocusEvent* e) {
    // a text the field refuses is said, and stays on screen to be mended
    if (ligacao_->DataLink->IsModified() && !FormEmDestruicao(this)) ExecutaAcaoUsuario([this] { GravaCampo(); });
    TCvMemo::focusOutEvent(e);
}

void TCvDbMemo::MostraCampo() {
    mostrando_ = true;
    TField* f = Field();
    // a text field's width is the memo's limit: nothing typed is cut at the save
    SetMaxLength(f && (f->DataType() == ftString || f->DataType() == ftFixedChar) ? f->Size() : 0);
    const QString texto = f ? f->AsString() : QString();
    // setPlainText resets the caret and the undo history, so a field value equal to the screen is
    // left alone.
    if (texto != toPlainText()) setPlainText(texto);
    mostrando_ = false;
}

void TCvDbMemo::GravaCampo() {
    TField* f = Field();
    if (!f || !ligacao_->Editando()) return;
    if (f->AsString() != toPlainText()) f->SetAsString(toPlainText());
}
