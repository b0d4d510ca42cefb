/*
 * Shows a waiting message during start-up and starts a one-shot timer as it is built. The timer
 * only sets TempoMinimoEsgotado; it does not close the window, so events must be processed for the
 * flag to change.
 */
#include "client/FLibSplashScreen.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TLibSplashScreen* LibSplashScreen = nullptr;
int TempoMinimoSplash = 3000;

TLibSplashScreen::TLibSplashScreen(QWidget* parent) : QDialog(parent) {
    setObjectName(u"LibSplashScreen"_s);
    setWindowTitle(u"Aguarde...       Abrindo o sistema e acessando a base de dados..."_s);
    // CustomizeWindowHint turns off the default decorations, leaving a title without a close
    // button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    auto* v = new QVBoxLayout(this);
    auto* l = new QLabel(u"Aguarde alguns instantes ..."_s, this);
    l->setObjectName(u"Label1"_s);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    v->addWidget(l);
    setMinimumSize(460, 120);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setSingleShot(true);
    // TempoMinimoSplash is read here once, so a change must come before the window is created.
    Timer1->setInterval(TempoMinimoSplash);
    // A minimum time: a coarse timer may fire up to 5% early.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, [this] { TempoMinimoEsgotado = true; });
    Timer1->start();
}
