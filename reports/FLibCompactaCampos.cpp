/*
 * Asks whether fields are to be condensed or expanded and whether their sizes are recalculated.
 * AbreLibCompactaCampos builds the dialog, has it answered by the MostraCompactaCampos hook or by
 * the user, and copies the choices to the caller, who applies them.
 */
#include "reports/FLibCompactaCampos.h"

#include <QLabel>

#include "components/CLibRadioButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

// A function set here receives the finished dialog and can change its controls before answering,
// since they are read afterwards.
std::function<bool(TLibCompactaCampos&)> MostraCompactaCampos;

TLibCompactaCampos::TLibCompactaCampos(QWidget* owner) : QDialog(owner) {
    setObjectName(u"LibCompactaCampos"_s);
    setWindowTitle(u"Compacta Campos da Area do Relatório"_s);
    auto* v = new QVBoxLayout(this);
    auto* gb = new QGroupBox(this);
    auto* h = new QHBoxLayout(gb);
    RBCompacta = new TCvRadioButton(gb);
    RBCompacta->setObjectName(u"RBCompacta"_s);
    RBCompacta->setText(u"Compacta"_s);
    RBCompacta->setChecked(true);
    RBDescompacta = new TCvRadioButton(gb);
    RBDescompacta->setObjectName(u"RBDescompacta"_s);
    RBDescompacta->setText(u"Descompacta"_s);
    // The group makes the two buttons exclude each other, so reading RBCompacta alone gives the
    // direction.
    auto* grupo = new QButtonGroup(gb);
    grupo->addButton(RBCompacta);
    grupo->addButton(RBDescompacta);
    h->addWidget(RBCompacta);
    h->addWidget(RBDescompacta);
    v->addWidget(gb);
    CBRecalculaTamanho = new QCheckBox(u"Recalcula Tamanho dos Campos"_s, this);
    CBRecalculaTamanho->setObjectName(u"CBRecalculaTamanho"_s);
    v->addWidget(CBRecalculaTamanho);
    auto* botoes = new QHBoxLayout;
    BtnConfirma = new QPushButton(u"Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"Cancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addStretch();
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    connect(BtnConfirma, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

bool AbreLibCompactaCampos(QWidget* Owner, bool& Compacta, bool& RecalculaTamanho) {
    auto form = std::make_unique<TLibCompactaCampos>(Owner);
    const bool confirmado =
        MostraCompactaCampos ? MostraCompactaCampos(*form) : form->exec() == QDialog::Accepted;
    // Both outputs are written after a cancel as well, so the caller must test the result before
    // using them. Confirming an untouched dialog gives Compacta true and RecalculaTamanho false.
    Compacta = form->RBCompacta->isChecked();
    RecalculaTamanho = form->CBRecalculaTamanho->isChecked();
    return confirmado;
}
