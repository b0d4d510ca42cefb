/*
 * Date edit that remembers its text and date at focus changes, with helpers that build one edit or
 * a period row. On exit SaiDoControle drops an invalid date, runs the property object's exit and
 * DoExit, and records the result last, so that what is remembered is what they left on screen.
 */
#include "components/CLibEditDate.h"

#include "components/LibMudaFoco.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

TCvEditDate::TCvEditDate(QWidget* parent) : TCvCustomEditDate(parent) {
    CriaCorvane();
}

void TCvEditDate::SetOnValida(TValida Valida) {
    corvane_->OnValida = std::move(Valida);
}

void TCvEditDate::SetFocus() {
    FocaControle(this);
}

void TCvEditDate::DoEnter() {
    TCvCustomEditDate::DoEnter();
    TextoAnterior = text();
    DataAnterior = AsDate();
}

void TCvEditDate::SaiDoControle() {
    // an invalid date is dropped without a message
    if (!ValidaConteudo()) EscreveTexto(TextoVazioDate(tipo_, anoQuatroCasa_));
    if (corvane_) corvane_->Sai();
    if (isEnabled()) DoExit();
    TextoAnterior = text();
    DataAnterior = AsDate();
}

TCvEditDate* NovoEditData(QWidget* Pai, const QString& Nome) {
    auto* e = new TCvEditDate(Pai);
    e->setObjectName(Nome);
    return e;
}

QHBoxLayout* LinhaPeriodo(QWidget* Pai, const QString& NomeInicial, const QString& NomeFinal,
                          TCvEditDate*& Inicial, TCvEditDate*& Final) {
    Inicial = NovoEditData(Pai, NomeInicial);
    Final = NovoEditData(Pai, NomeFinal);
    // The layout has no parent: the caller must install it, while Pai owns both edits and the
    // label.
    auto* l = new QHBoxLayout;
    l->addWidget(Inicial);
    l->addWidget(new QLabel(u"a"_s, Pai));
    l->addWidget(Final);
    l->addStretch();
    return l;
}
