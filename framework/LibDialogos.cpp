/*
 * Finds an owner window for the message boxes, centres them and builds their icon-and-text body.
 * Nothing is kept between calls, and the body's widgets belong to the dialog passed in.
 */
#include "framework/LibDialogos.h"

#include "framework/FLibMsg.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QWidget* DonoDialogo() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
    return nullptr;
}

void CentralizaNaTela(QWidget* Janela) {
    const QScreen* s = Janela->screen();
    if (!s) return;
    const QRect g = s->availableGeometry();
    // On a screen area starting at 0 and 1920 wide, a box 400 wide goes to x = 760. One wider than
    // the area would get a negative offset, so max keeps its left edge visible.
    Janela->move(std::max(g.x(), g.x() + (g.width() - Janela->width()) / 2),
                 std::max(g.y(), g.y() + (g.height() - Janela->height()) / 2));
}

QVBoxLayout* MontaCorpoMensagem(QDialog* Dialogo, int Tipo, const QString& Texto, QLabel*& Imagem, QLabel*& LblMsg) {
    Imagem = new QLabel(Dialogo);
    Imagem->setObjectName(u"Imagem"_s);
    Imagem->setPixmap(ImagemTipoMensagem(Tipo));
    Imagem->setFixedSize(35, 35);
    // the messages break their lines with a carriage return alone, which a label does not break on
    QString texto = Texto;
    // The pair is replaced first: otherwise its "\r" would become a second line break.
    texto.replace(u"\r\n"_s, u"\n"_s);
    texto.replace(u'\r', u'\n');
    LblMsg = new QLabel(texto, Dialogo);
    LblMsg->setObjectName(u"LblMsg"_s);
    LblMsg->setWordWrap(true);
    const QScreen* screen = QApplication::primaryScreen();
    LblMsg->setMaximumWidth(screen ? screen->availableGeometry().width() / 2 : 640);
    auto* corpo = new QHBoxLayout;
    corpo->addWidget(Imagem, 0, Qt::AlignTop);
    corpo->addSpacing(16);
    corpo->addWidget(LblMsg, 1);
    auto* layout = new QVBoxLayout(Dialogo);
    layout->addLayout(corpo);
    // The dialog follows the layout's size hint, including what the caller adds later, and the
    // user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return layout;
}
