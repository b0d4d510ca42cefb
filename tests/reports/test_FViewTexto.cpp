/*
 * Tests the text report viewer with a small two-page file: loading, searching, closing with Escape
 * and printing. Searches move the selection in MemoTexto and continue from it, and running out of
 * hits is announced by a message that the fixture records. Printing sends the loaded text through
 * the raw printer route, where a capture layer keeps the bytes instead of a device.
 */
#include "framework/LibAmbiente.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/TextCodec.h"
#include "platform/print/SaidaImpressao.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/FViewTexto.h"
#include "tests/support/AplicacaoTeste.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The page descriptions print one item a line when a comparison fails.
#include "tests/support/ImpressaoTextos.h"

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_f_view_texto {

namespace {

// Writes a fresh report for each test in a temporary folder and records each message as "dialog:
// text", so that the kind of dialog is compared too.
class FViewTextoTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QStringList mensagens;
    QString arquivo;
    void SetUp() override {
        GaranteAplicacao();
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            mensagens << p.Dialogo + u": "_s + p.Texto;
            return 1;
        });
        arquivo = dir.filePath(u"rel.txt"_s);
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        // The file uses Windows-1252 bytes, CR LF line ends and a form feed before the second
        // page, so loading has to decode it and not merely copy it.
        f.write(ToWindows1252(u"Relatório de Linhas\r\nlinha um\r\nLinhas dois\r\n\fPágina 2\r\n"_s));
    }
    void TearDown() override { DefineRespondedorDialogo(nullptr); }
};

TEST_F(FViewTextoTest, PesquisaComOpcoesEFimDePesquisa) {
    TFViewTexto f;
    ASSERT_TRUE(f.CarregaArquivo(arquivo));
    EXPECT_TRUE(f.MemoTexto->isReadOnly());
    EXPECT_EQ(f.MemoTexto->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(f.MemoTexto->toPlainText().startsWith(u"Relatório de Linhas\nlinha um"_s));
    struct Caso {
        QString Texto;
        bool Maiusculas, Palavra;
        QStringList Achados; // each search in turn, then the end
    };
    // The text holds "Linhas", "linha" and "Linhas" in that order. Ignoring case finds all three,
    // matching case finds only the middle one, and so does the whole word search, as "Linhas" is a
    // longer word.
    const Caso casos[] = {
        {u"linha"_s, false, false, {u"Linha"_s, u"linha"_s, u"Linha"_s}},
        {u"linha"_s, true, false, {u"linha"_s}},
        {u"linha"_s, false, true, {u"linha"_s}},
        {u"xyz"_s, false, false, {}},
    };
    for (const Caso& c : casos) {
        // A search goes on from the cursor, so each case has to start again at the top.
        f.MemoTexto->moveCursor(QTextCursor::Start);
        mensagens.clear();
        for (const QString& esperado : c.Achados) {
            ASSERT_TRUE(f.Pesquisa(c.Texto, c.Maiusculas, c.Palavra)) << c.Texto.toStdString();
            EXPECT_EQ(f.MemoTexto->textCursor().selectedText(), esperado);
        }
        // A further find after the last hit reports the end.
        EXPECT_FALSE(f.Pesquisa(c.Texto, c.Maiusculas, c.Palavra));
        EXPECT_EQ(mensagens, QStringList{u"ShowMessage: Sem mais ocorrencias...\rFim de Pesquisa."_s});
    }
}

TEST_F(FViewTextoTest, DialogoDePesquisaEEscFecha) {
    TFViewTexto f;
    f.CarregaArquivo(arquivo);
    MostraJanela(f);
    f.BtnPesquisa->click();
    EXPECT_TRUE(f.DlgPesquisa->isVisible());
    f.EdPesquisa->setText(u"dois"_s);
    f.BtnProxima->click();
    EXPECT_EQ(f.MemoTexto->textCursor().selectedText(), u"dois"_s);
    f.DlgPesquisa->hide();
    f.grab().save(QString::fromUtf8(LUMETRA_BINARY_DIR "/ViewTexto.png"));
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(FViewTextoTest, ImprimePelaRotaDeTexto) {
    TCvPrinter* p = CvPrinter();
    auto c = std::make_unique<TCapturaRaw>();
    // Kept for reading the result, since ownership passes to the printer on the next line.
    TCapturaRaw* captura = c.get();
    p->DefineCamada(std::move(c));
    p->DefineRenderizador(std::make_unique<TRenderizadorGravador>());
    Ambiente->ImpressaoCancelada = false;
    const auto dialogo = TCvRelatorio::DialogoConfiguracao;
    // Replaces the dialog with fixed choices: one copy to the queue "Fila" with driver 1, the text
    // route.
    TCvRelatorio::DialogoConfiguracao = [](TConfiguracaoImpressao& c) {
        c.SaidaImpressora = true;
        c.Driver = 1;
        c.Copias = 1;
        c.NomeImpressora = u"Fila"_s;
        return true;
    };
    TFViewTexto f;
    f.CarregaArquivo(arquivo);
    f.BtnImprime->click();
    TCvRelatorio::DialogoConfiguracao = dialogo;
    const QByteArray b = captura->Bytes;
    EXPECT_EQ(captura->Fila, u"Fila"_s);
    // Accents are gone from the bytes sent: "Relatório" is printed as "Relatorio", and "Página 2"
    // below as "Pagina 2", still preceded by its form feed.
    EXPECT_TRUE(b.contains("Relatorio de Linhas\r\nlinha um\r\nLinhas dois")) << b.toStdString();
    EXPECT_TRUE(b.contains("\fPagina 2")) << b.toStdString();
}

} // namespace

} // namespace teste_f_view_texto
