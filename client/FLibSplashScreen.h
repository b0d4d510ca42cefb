#pragma once
// The splash that covers the start-up: up for at least three seconds, so that the login waits
// for TempoMinimoEsgotado before it shows.
#include <QDialog>

class QTimer;

class TLibSplashScreen : public QDialog {
    Q_OBJECT
public:
    explicit TLibSplashScreen(QWidget* parent = nullptr);
    QTimer* Timer1 = nullptr;
    bool TempoMinimoEsgotado = false;
};

// Exists only while the start-up runs.
extern TLibSplashScreen* LibSplashScreen;
// The splash's minimum time in milliseconds (3000; a test may shorten it).
extern int TempoMinimoSplash;
