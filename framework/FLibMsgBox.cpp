#include "framework/FLibMsgBox.h"

#include "framework/FLibMsg.h"
#include "framework/LibRespostaDialogo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
QWidget* DonoDialogo() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
    return nullptr;
}

QStringList CaptionsEfetivas(const QStringList& botoes) {
    return botoes.isEmpty() ? QStringList{QStringLiteral("Fechar")} : botoes;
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
    setObjectName(QStringLiteral("LibMsgBox"));
    setWindowTitle(TituloMensagem(tipo));
    setModal(true);
    QFont negrito = font();
    negrito.setBold(true);
    Imagem = new QLabel(this);
    Imagem->setObjectName(QStringLiteral("Imagem"));
    Imagem->setPixmap(ImagemTipoMensagem(tipo));
    LblMsg = new QLabel(texto, this);
    LblMsg->setObjectName(QStringLiteral("LblMsg"));
    LblMsg->setWordWrap(true);
    LblMsg->setFont(negrito);
    const QScreen* screen = QApplication::primaryScreen();
    LblMsg->setMaximumWidth(screen ? screen->availableGeometry().width() / 2 : 640);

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
    auto* corpo = new QHBoxLayout;
    corpo->addWidget(Imagem, 0, Qt::AlignTop);
    corpo->addSpacing(16);
    corpo->addWidget(LblMsg, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(corpo);
    layout->addSpacing(12);
    layout->addLayout(linha);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (primeiro) primeiro->setFocus();
}

void TLibMsgBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        resultado_ = 65535;
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

uint16_t MensagemBotoes(const QString& Texto, int Tipo, const QStringList& Botoes) {
    TPerguntaDialogo p;
    p.Dialogo = QStringLiteral("MensagemBotoes");
    p.Titulo = TituloMensagem(Tipo);
    p.Texto = Texto;
    p.Tipo = Tipo;
    p.Botoes = CaptionsEfetivas(Botoes);
    if (auto r = PerguntaRespondedor(p)) return uint16_t(*r);
    TLibMsgBox dlg(DonoDialogo(), Texto, Tipo, Botoes);
    dlg.exec();
    return dlg.Resultado();
}
