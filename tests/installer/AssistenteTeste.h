#pragma once
// The wizards' tests: one application, every message box answered and remembered, and the
// pages saved as pictures in the build folder.
#include "framework/LibRespostaDialogo.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

class AmbienteAssistentes : public testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char nome[] = "test_installer";
        static char* argv[] = {nome, nullptr};
        if (!qApp) app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

struct Respostas {
    QStringList vistas;    // "tipo:texto"
    QList<int> respostas;  // answers in order; 1 (Ok) when none is left
    Respostas() {
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            vistas << QString::number(p.Tipo) + u':' + p.Texto;
            return respostas.isEmpty() ? 1 : respostas.takeFirst();
        });
    }
    ~Respostas() { DefineRespondedorDialogo({}); }
};

inline void SalvaCaptura(QWidget& w, const QString& nome) {
    const QString pasta = QStringLiteral(LUMETRA_BINARY_DIR "/capturas/installer");
    QDir().mkpath(pasta);
    const QPixmap p = w.grab();
    EXPECT_FALSE(p.isNull()) << nome.toStdString();
    EXPECT_TRUE(p.save(pasta + u'/' + nome + QStringLiteral(".png"))) << nome.toStdString();
}
