#pragma once
// What the start-up tests share: one QApplication, a configuration file of their own in a
// temporary folder, scripted answers for the message boxes and for the forms, and the server's
// data replaced by tables of the test.
#include "client/LibDadosSeguranca.h"
#include "client/LibFormModal.h"
#include "framework/LibRespostaDialogo.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

QApplication* AplicacaoTeste();

class TesteInicializacao : public ::testing::Test {
protected:
    // The application exists before any fixture member that is a widget.
    TesteInicializacao() { AplicacaoTeste(); }
    void SetUp() override;
    void TearDown() override;

    QString Ini() const;
    void GravaIni(const QString& Secao, const QString& Chave, const QString& Valor);
    QString LeIni(const QString& Secao, const QString& Chave);

    // Message boxes: each is recorded and answered with the next answer (Ok when none is left).
    QList<TPerguntaDialogo> Mensagens;
    std::deque<int> RespostasMensagem;
    QStringList TextosMensagens() const;
    // Forms: each is handed to the next routine (the form is shown when none is left: a test
    // fails on that by timing out, so every test queues what it expects).
    std::deque<std::function<std::optional<int>(QDialog&)>> RespostasForm;
    QStringList FormsVistos;

    std::unique_ptr<QTemporaryDir> Pasta;
};

// A form's child by object name (fails the test when missing).
template <class T> T* Filho(QDialog& f, const char* nome) {
    T* w = f.findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(w, nullptr) << nome;
    return w;
}
