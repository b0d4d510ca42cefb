// An exception that leaves a window's event handler (a click whose work reached a server that
// went away) is shown to the user as an error and the program goes on, the window as it was.
#include "framework/LibTratamentoEventos.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Exceptions.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A field whose Enter fails as a save would with the server gone.
class TCampoQueFalha : public QLineEdit {
protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return) throw Exception(u"Conexão encerrada pelo servidor."_s);
        QLineEdit::keyPressEvent(e);
    }
};

TEST(Aplicacao, FalhaDeUmEventoViraMensagemEOProgramaSegue) {
    int argc = 1;
    char nome[] = "lumetra_teste";
    char* argv[] = {nome, nullptr};
    TCvAplicacao app(argc, argv);
    QStringList mensagens;
    DefineRespondedorDialogo([&](const TPerguntaDialogo& p) -> std::optional<int> {
        mensagens << p.Titulo + u": "_s + p.Texto;
        return 1;
    });
    TCampoQueFalha campo;
    campo.show();
    QTest::keyClicks(&campo, u"SUL"_s);
    // a failure at every key while its message waits gives one message, not one per key
    QTest::keyClick(&campo, Qt::Key_Return);
    QTest::keyClick(&campo, Qt::Key_Return);
    EXPECT_TRUE(mensagens.isEmpty()); // shown once the event is over, not inside it
    QCoreApplication::processEvents();
    EXPECT_EQ(mensagens, QStringList{u"Erro: Conexão encerrada pelo servidor."_s});
    EXPECT_EQ(campo.text(), u"SUL"_s);
    // the next failure is shown again, and typing goes on
    QTest::keyClick(&campo, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(mensagens.size(), 2);
    QTest::keyClicks(&campo, u"ESTE"_s);
    EXPECT_EQ(campo.text(), u"SULESTE"_s);
    DefineRespondedorDialogo(nullptr);
}

} // namespace
