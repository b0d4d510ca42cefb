#include "framework/LibAberturas.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/print/SaidaImpressao.h"
#include "reports/ArquivoNdr.h"
#include "reports/CorvaneReader.h"
#include "reports/CvPrinter.h"
#include "tests/support/AplicacaoTeste.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The page descriptions print one item a line when a comparison fails.
#include "tests/support/ImpressaoTextos.h"

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_corvane_reader {

namespace {

QString Snapshot(const QTemporaryDir& dir, bool Paisagem) {
    TDocumentoModelo d;
    for (int n = 1; n <= 3; ++n) {
        TPaginaModelo& p = d.Paginas.emplace_back();
        p.Largura = Paisagem ? 297 : 210;
        p.Altura = Paisagem ? 210 : 297;
        TItemPagina& t = p.Itens.emplace_back();
        t.Caixa = QRectF(20, 20, 0, 6);
        t.Texto = u"Pagina "_s + QString::number(n);
        t.Fonte = u"Arial"_s;
        t.Tamanho = 18;
        TItemPagina& r = p.Itens.emplace_back();
        r.Tipo = TTipoItem::Retangulo;
        r.Caixa = QRectF(10, 10, p.Largura - 20, p.Altura - 20);
        r.Espessura = 0.5;
    }
    const QString a = dir.filePath(Paisagem ? u"paisagem.ndr"_s : u"retrato.ndr"_s);
    GravaNdr(d, a);
    return a;
}

class CorvaneReaderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QStringList mensagens;
    void SetUp() override {
        GaranteAplicacao();
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            if (p.Dialogo == u"TLibConfigImpressaoRave"_s) return 1; // confirmed
            mensagens << p.Texto;
            return 1;
        });
    }
    void TearDown() override { DefineRespondedorDialogo(nullptr); }
};

TEST_F(CorvaneReaderTest, AbrePaginasZoomReguaEFecha) {
    TFVisualizacao f;
    const QString arquivo = Snapshot(dir, false);
    ASSERT_TRUE(f.AbreArquivo(arquivo));
    EXPECT_EQ(f.windowTitle(), u"CorvaneReader - "_s + arquivo);
    EXPECT_EQ(f.LblTotal->text(), u"3"_s);
    EXPECT_EQ(f.EdPagina->text(), u"1"_s);
    EXPECT_EQ(f.CbZoom->currentIndex(), 2);
    EXPECT_EQ(f.Zoom(), 104);
    EXPECT_TRUE(f.BtnImprimir->isEnabled());
    EXPECT_TRUE(f.MnPaginas->isEnabled());
    EXPECT_TRUE(f.AcFechar->isEnabled());

    // The page edit is clamped to 1..count when left.
    struct Caso {
        QString Digitado;
        int Pagina;
    };
    for (const Caso& c : {Caso{u"0"_s, 1}, Caso{u"2"_s, 2}, Caso{u"99"_s, 3}, Caso{u""_s, 1}}) {
        f.EdPagina->setText(c.Digitado);
        f.ConfirmaPagina();
        EXPECT_EQ(f.PaginaAtual(), c.Pagina) << c.Digitado.toStdString();
        EXPECT_EQ(f.EdPagina->text(), QString::number(c.Pagina));
    }
    f.BtnUltima->click();
    EXPECT_EQ(f.PaginaAtual(), 3);
    f.BtnSeguinte->click();
    EXPECT_EQ(f.PaginaAtual(), 3);
    f.BtnPrimeira->click();
    f.BtnAnterior->click();
    EXPECT_EQ(f.PaginaAtual(), 1);

    // Zoom at both limits: a further step changes nothing.
    f.CbZoom->setCurrentIndex(5);
    f.BtnMaisZoom->click();
    EXPECT_EQ(f.CbZoom->currentIndex(), 5);
    EXPECT_EQ(f.Zoom(), 156);
    f.CbZoom->setCurrentIndex(0);
    f.BtnMenosZoom->click();
    EXPECT_EQ(f.CbZoom->currentIndex(), 0);
    EXPECT_EQ(f.Zoom(), 70);
    f.BtnMaisZoom->click();
    EXPECT_EQ(f.Zoom(), 87);
    f.CbZoom->setCurrentIndex(-1); // an empty choice falls back to item 2
    f.AplicaZoom();
    EXPECT_EQ(f.Zoom(), 104);
    f.CbZoom->setCurrentIndex(1);
    f.AplicaZoom();
    // Pictures are drawn at 96 dpi times the zoom: A4 is 210 mm wide.
    EXPECT_EQ(f.ImagemAtual().width(), qRound(210 / 25.4 * 96 * 0.87));

    EXPECT_EQ(f.AcRegua->text(), u"&Régua [Sim]"_s);
    f.AcRegua->trigger();
    EXPECT_EQ(f.AcRegua->text(), u"&Régua [Não]"_s);
    EXPECT_GT(f.ImagemAtual().width(), qRound(210 / 25.4 * 96 * 0.87));
    f.AcRegua->trigger();
    EXPECT_EQ(f.AcRegua->text(), u"&Régua [Sim]"_s);

    f.AcFechar->trigger();
    EXPECT_EQ(f.windowTitle(), u"CorvaneReader"_s);
    EXPECT_EQ(f.LblTotal->text(), u"0"_s);
    EXPECT_EQ(f.EdPagina->text(), u"0"_s);
    EXPECT_FALSE(f.BtnImprimir->isEnabled());
    EXPECT_FALSE(f.MnExibir->isEnabled());
    EXPECT_FALSE(f.AcImprimir->isEnabled());
    f.EdPagina->setText(u"5"_s);
    f.ConfirmaPagina();
    EXPECT_EQ(f.PaginaAtual(), 0);
    // After closing, another file opens.
    EXPECT_TRUE(f.AbreArquivo(arquivo));
    EXPECT_EQ(f.PaginaAtual(), 1);
}

TEST_F(CorvaneReaderTest, SobreMostraACaixaDoPrograma) {
    QList<QWidget*> donos;
    RegistraAbertura(u"MostraSobre"_s, [&](QWidget* Owner, const QVariantList&) {
        donos << Owner;
        return QVariant();
    });
    TFVisualizacao f;
    f.BtnSobre->click();
    f.AcSobre->trigger();
    RemoveAbertura(u"MostraSobre"_s);
    EXPECT_EQ(donos, (QList<QWidget*>{&f, &f}));
}

TEST_F(CorvaneReaderTest, ArquivoDanificadoDaMensagem) {
    TFVisualizacao f;
    const QString ruim = QStringLiteral(LUMETRA_SOURCE_DIR "/tests/fixtures/ndr/truncado.ndr");
    EXPECT_FALSE(f.AbreArquivo(ruim));
    EXPECT_EQ(mensagens, QStringList{MensagemNdrInvalido(ruim)});
    EXPECT_EQ(f.windowTitle(), u"CorvaneReader"_s);
    EXPECT_FALSE(f.BtnImprimir->isEnabled());
}

TEST_F(CorvaneReaderTest, ImprimeDeitadoQuandoAFiguraTemAte900Pixels) {
    auto captura = std::make_unique<TCapturaRaw>();
    captura->Impressoras = {TInfoImpressora{u"Fila1"_s, u"Modelo"_s, u"Local"_s, true}};
    CvPrinter()->DefineCamada(std::move(captura));
    QStringList impressos;
    const auto original = TFVisualizacao::ImprimeDocumento;
    TFVisualizacao::ImprimeDocumento = [&](const TDocumentoModelo& d, const QString& fila, bool paisagem) {
        impressos << QString::number(d.Paginas.size()) + u' ' + fila + u' ' + (paisagem ? u"paisagem"_s : u"retrato"_s);
    };
    for (bool paisagem : {true, false}) {
        TFVisualizacao f;
        ASSERT_TRUE(f.AbreArquivo(Snapshot(dir, paisagem)));
        f.BtnImprimir->click();
    }
    TFVisualizacao::ImprimeDocumento = original;
    EXPECT_EQ(impressos, (QStringList{u"3 Fila1 paisagem"_s, u"3 Fila1 retrato"_s}));
    EXPECT_EQ(CvPrinter()->NomeImpressora, u"Fila1"_s);
}

TEST_F(CorvaneReaderTest, FigurasDoVisualizador) {
    TFVisualizacao f;
    ASSERT_TRUE(f.AbreArquivo(Snapshot(dir, true)));
    f.resize(1000, 800);
    f.show();
    QApplication::processEvents();
    EXPECT_TRUE(f.isMaximized() || f.isVisible());
    f.CbZoom->setCurrentIndex(2);
    f.AplicaZoom();
    EXPECT_TRUE(f.grab().save(QString::fromUtf8(LUMETRA_BINARY_DIR "/CorvaneReader104.png")));
    f.CbZoom->setCurrentIndex(5);
    f.AplicaZoom();
    EXPECT_TRUE(f.grab().save(QString::fromUtf8(LUMETRA_BINARY_DIR "/CorvaneReader156.png")));
    f.close();
}

} // namespace

} // namespace teste_corvane_reader
