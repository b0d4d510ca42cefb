/*
 * Connects the date edit to a dataset field, converting between the displayed text and the stored
 * layout in both directions. The link calls MostraCampo on a data change and GravaCampo when the
 * record is updated, while Alterou reports typed changes to the link. carregando_ separates text
 * loaded by code from text changed by the user, and Focado marks a visit that has not yet ended
 * with an accepted value.
 */
#include "components/CLibCustomDbEditDate.h"

#include "components/LibMensagemComponentes.h"
#include "components/LibMudaFoco.h"
#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

TCvCustomDbEditDate::TCvCustomDbEditDate(QWidget* parent) : TCvCustomEditDate(parent), ligacao_(this) {
    ligacao_.DataLink->OnDataChange = [this] { MostraCampo(); };
    ligacao_.DataLink->OnUpdateData = [this] { GravaCampo(); };
}

void TCvCustomDbEditDate::DefineSomenteLeitura(bool v) {
    // Both flags are needed: SomenteLeitura answers from the link's, while Qt blocks typing by its
    // own.
    ligacao_.ReadOnly = v;
    QLineEdit::setReadOnly(v);
}

void TCvCustomDbEditDate::AtualizaCampo() {
    ligacao_.DataLink->UpdateRecord();
}

QString TCvCustomDbEditDate::TextoParaGravacao(const QString& Texto) const {
    // The :: picks the free function; the member of the same name would otherwise hide it.
    return ::TextoParaGravacao(tipo_, gravacao_, Texto, partes_);
}

QString TCvCustomDbEditDate::TextoDaGravacao(const QString& Gravado) const {
    return ::TextoDaGravacao(tipo_, gravacao_, anoQuatroCasa_, Gravado, partes_);
}

QString TCvCustomDbEditDate::TextoDataInvalida() const {
    return anoQuatroCasa_ ? u" /  /  "_s : u" /  /    "_s;
}

void TCvCustomDbEditDate::MostraCampo() {
    TField* f = Field();
    carregando_ = true;
    EscreveTexto(f ? TextoDaGravacao(f->AsString()) : QString());
    carregando_ = false;
}

// A blank date is stored as an empty field, whatever the layout.
void TCvCustomDbEditDate::GravaCampo() {
    TField* f = Field();
    if (!f || !ligacao_.Edita()) return;
    QString s = TextoParaGravacao(text());
    // The separators survive an erased date, so they are removed before the test: "  /  /    "
    // becomes eight spaces and the field is cleared instead of receiving the mask.
    if (Vazio(QString(s).remove(QLatin1Char('/')))) s.clear();
    if (s.isEmpty())
        f->Clear();
    else
        f->SetAsString(s);
}

void TCvCustomDbEditDate::Alterou() {
    if (carregando_) return;
    ligacao_.DataLink->Modified();
    // erasing the date of a record being edited clears the field at once
    if (Vazio(QString(text()).remove(QLatin1Char('/'))) && ligacao_.Editando() && Field() &&
        !Field()->IsNull()) {
        // Clearing the field may rewrite the text, and the flag makes Alterou ignore that change.
        carregando_ = true;
        Field()->Clear();
        carregando_ = false;
    }
}

bool TCvCustomDbEditDate::TrataEsc() {
    ligacao_.DataLink->Reset();
    selectAll();
    return true;
}

void TCvCustomDbEditDate::DoEnter() {
    // After a refused exit Focado is still true, so coming back does not Reset and the rejected
    // text stays available for correction.
    if (!ligacao_.Focado) {
        ligacao_.Focado = true;
        ligacao_.DataLink->Reset();
    }
    TCvCustomEditDate::DoEnter();
}

// The data-aware date edit does not rewrite its text on leaving.
void TCvCustomDbEditDate::DoExit() {
    try {
        ligacao_.DataLink->UpdateRecord();
    } catch (const Exception& e) {
        selectAll();
        QPointer<TCvCustomDbEditDate> eu(this);
        // The focus is still moving away at this point, so taking it back is queued for the event
        // loop.
        QTimer::singleShot(0, this, [eu] {
            if (eu) eu->setFocus();
        });
        MensagemComponente(e.Message(), 1, 2);
        return;
    }
    ligacao_.Focado = false;
}

TCvDbEditDate::TCvDbEditDate(QWidget* parent) : TCvCustomDbEditDate(parent) {
    CriaCorvane();
}

void TCvDbEditDate::SetOnValida(TValida Valida) {
    corvane_->OnValida = std::move(Valida);
}

void TCvDbEditDate::SetFocus() {
    FocaControle(this);
}

void TCvDbEditDate::DoEnter() {
    TCvCustomDbEditDate::DoEnter();
    // Taken after the inherited call, because its Reset may reload the text.
    TextoAnterior = text();
    DataAnterior = AsDate();
}

void TCvDbEditDate::DoExit() {
    // A disabled control writes nothing on leaving, but the previous text and date are still
    // brought up to date.
    if (isEnabled()) TCvCustomDbEditDate::DoExit();
    TextoAnterior = text();
    DataAnterior = AsDate();
}
