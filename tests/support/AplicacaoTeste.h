#pragma once
// One QApplication for the widget tests of a test program (offscreen).
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

// The application lives in a test environment, so that it is destroyed before the program's
// exit handlers run (a static QApplication outlives parts of Qt it needs). A program that never
// runs the environments' tear-down (a benchmark that uses the test support) has it destroyed by
// an exit handler registered when it is made: exit handlers and static objects go in the reverse
// order of their making, so it goes before the parts of Qt made with it, and before the test
// framework's own objects, which would otherwise destroy it after them.
class AmbienteAplicacao : public ::testing::Environment {
public:
    QApplication* App() {
        if (!app_) {
            app_ = std::make_unique<QApplication>(argc_, argv_);
            static AmbienteAplicacao* registrado = nullptr;
            if (!registrado) {
                registrado = this;
                std::atexit([] { registrado->app_.reset(); });
            }
        }
        return app_.get();
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char nome_[16] = "lumetra_teste";
    char* argv_[2] = {nome_, nullptr};
    std::unique_ptr<QApplication> app_;
};

inline AmbienteAplicacao* PegaAmbienteAplicacao() {
    // gtest owns the environment once it is registered
    static AmbienteAplicacao* ambiente = static_cast<AmbienteAplicacao*>(
        ::testing::AddGlobalTestEnvironment(std::make_unique<AmbienteAplicacao>().release()));
    return ambiente;
}

inline QApplication* GaranteAplicacao() {
    return PegaAmbienteAplicacao()->App();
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
