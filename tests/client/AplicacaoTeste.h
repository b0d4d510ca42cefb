#pragma once
// One QApplication for the widget tests of this program (offscreen), destroyed before the
// program's exit handlers run.
#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

class AmbienteAplicacao : public ::testing::Environment {
public:
    QApplication* App() {
        if (!app_) app_ = std::make_unique<QApplication>(argc_, argv_);
        return app_.get();
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char nome_[16] = "test_client";
    char* argv_[2] = {nome_, nullptr};
    std::unique_ptr<QApplication> app_;
};

inline QApplication* GaranteAplicacao() {
    static AmbienteAplicacao* ambiente = static_cast<AmbienteAplicacao*>(
        ::testing::AddGlobalTestEnvironment(std::make_unique<AmbienteAplicacao>().release()));
    return ambiente->App();
}
