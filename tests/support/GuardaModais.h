#pragma once
// A guard for widget tests: a modal window (a font or colour dialog, a message box, a form) that
// the code under test opens and no answering routine answers would wait for a person and hang the
// test. While the guard lives, such a window is noted by its class and closed, so that the test
// goes on and can fail on what it finds in Abertos. The wait and progress boxes of long work are
// modal windows shown without blocking: they are left alone.
#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class TGuardaModais {
public:
    explicit TGuardaModais(int IntervaloMs = 50) {
        timer_.setInterval(IntervaloMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* m = QApplication::activeModalWidget();
            static const QStringList semBloqueio = {QStringLiteral("TLibAguardeProcessando"),
                                                    QStringLiteral("TLibCancelaImpressao")};
            if (m && !semBloqueio.contains(QString::fromLatin1(m->metaObject()->className()))) {
                Abertos << QString::fromLatin1(m->metaObject()->className());
                // a message box without an escape button ignores close(): a dialog is rejected
                if (auto* d = qobject_cast<QDialog*>(m))
                    d->reject();
                else
                    m->close();
            }
        });
        timer_.start();
    }
    TGuardaModais(const TGuardaModais&) = delete;
    TGuardaModais& operator=(const TGuardaModais&) = delete;

    QStringList Abertos;

private:
    QTimer timer_;
};
