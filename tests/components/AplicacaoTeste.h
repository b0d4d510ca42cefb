#pragma once
// One QApplication for the widget tests of this program (offscreen).
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

inline QApplication* GaranteAplicacao() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
    static int argc = 1;
    static char nome[] = "test_components";
    static char* argv[] = {nome, nullptr};
    static QApplication app(argc, argv);
    return &app;
}

// Shows a window and gives it the focus, so that focus events are delivered.
inline void MostraJanela(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    (void)QTest::qWaitForWindowActive(&w, 1000);
}

class TesteComJanela : public ::testing::Test {
protected:
    void SetUp() override { GaranteAplicacao(); }
};
