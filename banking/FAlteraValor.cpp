/*
 * Lets the user edit one amount in a modal dialog, with an optional upper limit. The opening
 * function copies the amount back to the caller only after acceptance, and acceptance is reached
 * through the check of required controls and maximum.
 */
#include "banking/FAlteraValor.h"

#include "banking/LibCartoes.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibEditNum.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/FLibMsg.h"
#include "framework/LibFuncoesSistema.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Titulo is the window caption, the label and the start of the refusal message. A ValorMaximo of
// zero means no limit.
TAlteraValor::TAlteraValor(QWidget* Owner, Currency Valor, int Decimais, const QString& Titulo,
                           Currency ValorMaximo)
    : QDialog(Owner), titulo_(Titulo), decimais_(Decimais), maximo_(ValorMaximo) {
    setObjectName(u"AlteraValor"_s);
    setWindowTitle(Titulo);
    LblTitulo = new QLabel(Titulo, this);
    LblTitulo->setObjectName(u"LblTitulo"_s);
    EdValor = new TCvEditNum(this);
    EdValor->setObjectName(u"EdValor"_s);
    EdValor->SetPicture(PictureValor(Decimais));
    EdValor->SetAsCurrency(Valor);
    BtnConfirma = new QPushButton(u"&Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* v = new QVBoxLayout(this);
    v->addWidget(LblTitulo);
    v->addWidget(EdValor);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

QString TAlteraValor::PictureValor(int Decimais) {
    // The decimal comma takes a position too: 2 decimals leave 20 - 3 = 17, filled by 13 nines and
    // 4 points.
    const int inteiros = 20 - (Decimais > 0 ? Decimais + 1 : 0);
    QString parte;
    for (int i = 0; i < inteiros; ++i) {
        // the digits and their group marks fill the integer positions from the right
        if (i > 0 && i % 4 == 3) {
            parte.prepend(u'.');
            continue;
        }
        parte.prepend(u'9');
    }
    // With 0 decimals the twentieth position falls on a group mark, which would lead the picture.
    if (parte.startsWith(u'.')) parte.remove(0, 1);
    return Decimais > 0 ? parte + u',' + QString(Decimais, u'9') : parte;
}

// Confirma compares this same rounded amount, so the value checked is the value handed back.
Currency TAlteraValor::Valor() const {
    return EdValor->AsCurrency().Rounded(std::clamp(decimais_, 0, 4));
}

void TAlteraValor::Confirma() {
    if (!ValidaControles(this)) return;
    // An amount equal to the maximum passes.
    if (maximo_ != Currency() && Valor() > maximo_) {
        Mensagem(titulo_ + u" não pode ser maior que "_s + FormataValor(maximo_, decimais_).trimmed() +
                     u"."_s,
                 1, 2);
        return;
    }
    accept();
}

bool AbreAlteraValor(QWidget* Owner, Currency& Valor, int Decimais, const QString& Titulo,
                     Currency ValorMaximo) {
    TAlteraValor form(Owner, Valor, Decimais, Titulo, ValorMaximo);
    ShowFormModal(&form);
    // On any other result the caller's Valor is left untouched.
    if (form.result() != QDialog::Accepted) return false;
    Valor = form.Valor();
    return true;
}
