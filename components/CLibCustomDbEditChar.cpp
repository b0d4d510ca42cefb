#include "components/CLibCustomDbEditChar.h"

#include "components/LibMensagemComponentes.h"
#include "components/LibMudaFoco.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

TCvCustomDbEditChar::TCvCustomDbEditChar(QWidget* parent) : TCvCustomEditChar(parent), ligacao_(this) {
    TFieldDataLink* link = ligacao_.DataLink;
    link->OnDataChange = [this] { MostraCampo(); };
    link->OnActiveChange = [this] {
        if (TField* f = Field();
            MaxLength() > 0 && f && IsTextType(f->DataType()) && f->Size() == MaxLength())
            SetMaxLength(0);
    };
    link->OnUpdateData = [this] { GravaCampo(); };
}

void TCvCustomDbEditChar::SetDataField(const QString& Valor) {
    if (TField* f = Field(); MaxLength() > 0 && f && IsTextType(f->DataType()) && f->Size() == MaxLength())
        SetMaxLength(0);
    ligacao_.SetDataField(Valor);
}

void TCvCustomDbEditChar::DefineSomenteLeitura(bool v) {
    ligacao_.ReadOnly = v;
    QLineEdit::setReadOnly(v);
}

void TCvCustomDbEditChar::AtualizaCampo() {
    ligacao_.DataLink->UpdateRecord();
}

void TCvCustomDbEditChar::EscreveSemAlterar(const QString& Texto) {
    carregando_ = true;
    EscreveTexto(Texto);
    carregando_ = false;
}

void TCvCustomDbEditChar::MostraCampo() {
    TField* f = Field();
    if (!f) {
        EscreveSemAlterar(QString());
        return;
    }
    // the field's width is the edit's limit unless the form set one (a form may allow more, to
    // name the width in its own message); the dataset refuses a wider text, never cuts it
    if (IsTextType(f->DataType()) && MaxLength() == 0 && Picture().isEmpty()) SetMaxLength(f->Size());
    // focused and writable: the value to edit (a picture formats it); otherwise the value to show
    EscreveSemAlterar(hasFocus() && ligacao_.PodeModificar() ? f->AsString() : f->DisplayText());
    alterado_ = false;
}

// A text changed outside the keyboard (the context menu's cut or undo) also reaches the field.
void TCvCustomDbEditChar::GravaCampo() {
    TField* f = Field();
    if (!f || !ligacao_.Edita()) return;
    f->SetText(text());
}

namespace {
// The characters a field of each kind can hold, as the field's own valid-character test.
bool CaracterValidoCampo(const TField* f, QChar c) {
    const TFieldType t = f->DataType();
    if (IsIntegerType(t)) return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+');
    if (t == ftFloat || IsExactType(t)) return c.isDigit() || u"+-.,eE"_s.contains(c);
    if (t == ftDate || t == ftTime || t == ftDateTime)
        return c.isDigit() || u"/: "_s.contains(c);
    return true;
}
} // namespace

bool TCvCustomDbEditChar::KeyPressAntes(QKeyEvent* e) {
    const QString t = e->text();
    if (t.isEmpty() || t.at(0).unicode() < 32) return false;
    const TField* f = Field();
    return f && !CaracterValidoCampo(f, t.at(0));
}

void TCvCustomDbEditChar::Alterou() {
    if (carregando_) return;
    alterado_ = true;
    ligacao_.DataLink->Modified();
}

bool TCvCustomDbEditChar::TrataEsc() {
    ligacao_.DataLink->Reset();
    selectAll();
    return true;
}

void TCvCustomDbEditChar::DoEnter() {
    if (!ligacao_.Focado) {
        ligacao_.Focado = true;
        ligacao_.DataLink->Reset();
    }
    TCvCustomEditChar::DoEnter();
}

// A value the field refuses keeps the focus here with the text selected.
void TCvCustomDbEditChar::DoExit() {
    try {
        ligacao_.DataLink->UpdateRecord();
    } catch (const Exception& e) {
        selectAll();
        QPointer<TCvCustomDbEditChar> eu(this);
        QTimer::singleShot(0, this, [eu] {
            if (eu) eu->setFocus();
        });
        MensagemComponente(e.Message(), 1, 2);
        return;
    }
    ligacao_.Focado = false;
    TCvCustomEditChar::DoExit();
}

TCvDbEditChar::TCvDbEditChar(QWidget* parent) : TCvCustomDbEditChar(parent) {
    CriaCorvane();
}

void TCvDbEditChar::SetOnValida(TValida Valida) {
    corvane_->OnValida = std::move(Valida);
}

void TCvDbEditChar::SetFocus() {
    FocaControle(this);
}

void TCvDbEditChar::DoEnter() {
    TCvCustomDbEditChar::DoEnter();
    if (EntraFimTexto) setCursorPosition(int(text().size()));
    TextoAnterior = text();
}

void TCvDbEditChar::DoExit() {
    if (isEnabled()) TCvCustomDbEditChar::DoExit();
    TextoAnterior = text();
}
