/*
 * Builds a scrollable form with one row of days and percentage per instalment from a plan text,
 * and turns the edited rows back into such a text. Entradas() reads the widgets afresh for the day
 * check, the redistribution and the confirmation, so no second copy of the rows has to be kept in
 * step. Leaving a changed percentage rewrites the later ones through the event filter. Confirma()
 * stores the new text only after its checks pass, and AbreDefinicaoParcelamento hands it to the
 * caller only when the dialog was accepted.
 */
#include "payables/FDefinicaoParcelamento.h"

#include "components/CLibCorvaneProp.h"
#include "components/CLibEditNum.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/FLibMsg.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"

#include <QFocusEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
QLabel* Legenda(QWidget* Pai, const QString& Texto, int Esquerda, int Topo) {
    auto* l = new QLabel(Texto, Pai);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->move(Esquerda, Topo);
    return l;
}
} // namespace

TFDefinicaoParcelamento::TFDefinicaoParcelamento(int NumeroParcelas, const QString& Parcelamento, QWidget* owner)
    : QDialog(owner), numero_(NumeroParcelas), parcelamento_(Parcelamento) {
    setObjectName(u"FDefinicaoParcelamento"_s);
    setWindowTitle(u"Parcelamento dias Fixos"_s);
    auto* v = new QVBoxLayout(this);
    SBParcelas = new QScrollArea(this);
    SBParcelas->setObjectName(u"SBParcelas"_s);
    auto* linhas = new QWidget;
    v->addWidget(SBParcelas, 1);

    // entries the text lacks show empty
    std::vector<TEntradaParcelamento> lidas;
    // A text that fails conversion leaves lidas empty, so the editor opens with blank rows instead
    // of not opening.
    try {
        lidas = LeEntradasParcelamento(Parcelamento);
    } catch (const EConvertError&) {
    }
    for (int i = 1; i <= NumeroParcelas; ++i) {
        // Rows are 25 pixels apart from 8 down, so instalment 3 sits at 8 + 25 * 2 = 58.
        const int topo = 8 + 25 * (i - 1);
        // With 2 entries read and 3 instalments, row 3 stays blank; entries beyond the number of
        // instalments are ignored.
        const bool existe = i <= int(lidas.size());
        Legenda(linhas, u"Dias para a %1ª Parcela"_s.arg(i), 16, topo + 3);
        auto* dias = new TCvEditNum(linhas);
        dias->setObjectName(u"EdDias%1"_s.arg(i));
        dias->SetPicture(u"999"_s);
        dias->setGeometry(156, topo, 35, 21);
        dias->setProperty("Tag", i);
        dias->SetText(existe ? QString::number(lidas[size_t(i - 1)].Dias) : QString());
        dias->Corvane()->Obrigatorio = i > 1;
        // The rule gets all rows and the number of this one; i is captured by value because the
        // handler runs long after the loop has ended.
        dias->SetOnValida([this, i](QObject*, bool& lValido) {
            const QString m = ValidaDiasParcelamento(Entradas(), i);
            if (!m.isEmpty()) {
                Mensagem(m, 1);
                lValido = false;
            }
        });
        Legenda(linhas, u"Percentual"_s, 205, topo + 3);
        auto* perc = new TCvEditNum(linhas);
        perc->setObjectName(u"EdPercentual%1"_s.arg(i));
        perc->SetPicture(u"999,999999"_s);
        perc->setGeometry(282, topo, 90, 21);
        // eventFilter passes this 1-based number to RedistribuiPercentuais.
        perc->setProperty("Tag", i);
        perc->SetText(existe ? TextoPercentual(lidas[size_t(i - 1)].Percentual) : QString());
        perc->Corvane()->Obrigatorio = true;
        perc->installEventFilter(this);
        EdDias.push_back(dias);
        EdPercentual.push_back(perc);
    }
    // The rows are placed by coordinates without a layout, so the container cannot work out its
    // own size for the scroll area.
    linhas->setMinimumSize(390, 8 + 25 * NumeroParcelas + 8);
    SBParcelas->setWidget(linhas);

    auto* botoes = new QHBoxLayout;
    BtnConfirme = new QPushButton(u"&Confirma"_s, this);
    BtnConfirme->setObjectName(u"BtnConfirme"_s);
    BtnCancela = new QPushButton(u"C&ancelar"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addStretch(1);
    botoes->addWidget(BtnConfirme);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    connect(BtnConfirme, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    // The height grows up to 16 instalments (120 + 25 * 16 = 520); beyond that the rows scroll.
    resize(430, std::min(120 + 25 * NumeroParcelas, 520));
}

// Entry 0 is instalment 1. A percentage that cannot be read counts as 0.
std::vector<TEntradaParcelamento> TFDefinicaoParcelamento::Entradas() const {
    std::vector<TEntradaParcelamento> e(EdDias.size());
    for (size_t i = 0; i < EdDias.size(); ++i) {
        e[i].Dias = int(EdDias[i]->AsInteger());
        e[i].Percentual = LePercentual(EdPercentual[i]->Text().trimmed()).value_or(0);
    }
    return e;
}

void TFDefinicaoParcelamento::RedistribuiPercentuais(int k) {
    auto e = Entradas();
    RedistribuiPercentuaisParcelamento(e, k);
    // Since k is 1-based, index k is already the next instalment: with k = 2 of 4, only rows 3 and
    // 4 are rewritten. For the last instalment nothing is.
    for (size_t i = size_t(k); i < e.size(); ++i)
        EdPercentual[i]->SetText(TextoPercentual(e[i].Percentual));
}

bool TFDefinicaoParcelamento::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Evento->type() == QEvent::FocusIn || Evento->type() == QEvent::FocusOut) {
        auto* edit = qobject_cast<TCvEditNum*>(Objeto);
        if (edit && !FocoSoDeJanela(static_cast<QFocusEvent*>(Evento)->reason())) {
            // the edit formats its text on its own exit first
            edit->event(Evento);
            // The text is taken after the edit's own handling on entry and on exit, so passing
            // through a row without changing it does not overwrite the later shares.
            const QString texto = edit->Text().trimmed();
            if (Evento->type() == QEvent::FocusIn)
                aoEntrar_ = texto;
            else if (texto != aoEntrar_)
                RedistribuiPercentuais(edit->property("Tag").toInt());
            // The edit has already handled the event above; passing it on would deliver it twice.
            return true;
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
}

bool TFDefinicaoParcelamento::Confirma() {
    if (!ValidaControles(SBParcelas->widget())) return false;
    const auto e = Entradas();
    try {
        ConfirmaParcelamento(e);
    } catch (const Exception& x) {
        Mensagem(x.Message(), 1);
        return false;
    }
    // The limit applies to the formatted text, so it can be checked only now. On failure the
    // dialog stays open with the old plan kept.
    const QString texto = FormataParcelamento(e);
    if (texto.size() > kTamanhoMaximoParcelamento) {
        Mensagem(MensagemParcelamentoExcedido(), 1);
        return false;
    }
    parcelamento_ = texto;
    accept();
    return true;
}

bool AbreDefinicaoParcelamento(int NumeroParcelas, QString& Parcelamento) {
    if (NumeroParcelas <= 0) {
        Mensagem(u"Não existe número parcelas definida"_s, 2);
        return false;
    }
    TFDefinicaoParcelamento form(NumeroParcelas, Parcelamento);
    ShowFormModal(&form);
    if (form.result() != QDialog::Accepted) return false;
    Parcelamento = form.Parcelamento();
    return true;
}
