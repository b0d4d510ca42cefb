#include "framework/FLibMsgBox.h"

#include "framework/FLibMsg.h"
#include "framework/LibDialogos.h"
#include "framework/LibRespostaDialogo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
QStringList CaptionsEfetivas(const QStringList& botoes) {
    return botoes.isEmpty() ? QStringList{u"Fechar"_s} : botoes;
}

// The first caption equal to the pressed one, so that repeated captions answer alike.
uint16_t IndiceCaption(const QStringList& captions, const QString& caption) {
    for (int i = 0; i < captions.size(); ++i)
        if (captions[i].compare(caption, Qt::CaseInsensitive) == 0) return uint16_t(i);
    return 65535;
}
}  // namespace

TLibMsgBox::TLibMsgBox(QWidget* owner, const QString& texto, int tipo, const QStringList& captions)
    : QDialog(owner), captions_(CaptionsEfetivas(captions)) {
    setObjectName(u"LibMsgBox"_s);
    setWindowTitle(TituloMensagem(tipo));
    setModal(true);
    QFont negrito = font();
    negrito.setBold(true);
    QVBoxLayout* layout = MontaCorpoMensagem(this, tipo, texto, Imagem, LblMsg);
    LblMsg->setFont(negrito);

    // Every slot is as wide as the widest caption needs (at least 80).
    const QFontMetrics fm(negrito);
    int slot = 80;
    for (const QString& c : captions_) slot = std::max(slot, fm.horizontalAdvance(QString(c).remove(QLatin1Char('&'))) + 17);
    auto* linha = new QHBoxLayout;
    linha->addStretch();
    QPushButton* primeiro = nullptr;
    for (const QString& c : captions_) {
        auto* b = new QPushButton(c, this);
        b->setFont(negrito);
        b->setFixedWidth(slot - 5);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, c] {
            resultado_ = IndiceCaption(captions_, c);
            accept();
        });
        if (!primeiro) primeiro = b;
        linha->addWidget(b);
    }
    linha->addStretch();
    layout->addSpacing(12);
    layout->addLayout(linha);
    if (primeiro) primeiro->setFocus();
}

void TLibMsgBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        resultado_ = 65535;
        reject();
        return;
    }
    // Enter answers with the button that has the focus, as a click on it does (the buttons are
    // not the dialog's default ones, so they do not take the key themselves).
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && b->parentWidget() == this) {
            b->click();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

uint16_t MensagemBotoes(const QString& Texto, int Tipo, const QStringList& Botoes) {
    TPerguntaDialogo p;
    p.Dialogo = u"MensagemBotoes"_s;
    p.Titulo = TituloMensagem(Tipo);
    p.Texto = Texto;
    p.Tipo = Tipo;
    p.Botoes = CaptionsEfetivas(Botoes);
    if (auto r = PerguntaRespondedor(p)) return uint16_t(*r);
    TLibMsgBox dlg(DonoDialogo(), Texto, Tipo, Botoes);
    dlg.exec();
    return dlg.Resultado();
}
