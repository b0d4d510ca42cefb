#include "platform/core/Exceptions.h"
#include "reports/DestinosPagina.h"
#include "reports/LibRaveFormGrafico.h"
#include "reports/PintorPagina.h"
#include "tests/support/AplicacaoTeste.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The page descriptions print one item a line when a comparison fails.
#include "tests/support/ImpressaoTextos.h"

namespace {

constexpr int Preto = 0x000000;
constexpr int Vermelho = 0x0000FF; // Windows colours are 0x00BBGGRR
constexpr int Branco = 0xFFFFFF;

struct FormNovo {
    FormNovo() { IniciaCvRaveForm(QString(), u"Form.pdf"_s, 1, 1, 9999); }
    ~FormNovo() {
        QString g;
        FinalizaCvRaveForm(g);
    }
};

} // namespace

TEST(LibRaveFormGrafico, SemInstancia) {
    QString g;
    FinalizaCvRaveForm(g);
    try {
        CvRaveForm();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"CvRave não inicializado"_s);
    }
}

TEST(LibRaveFormGrafico, PaginasEncadeadasENomes) {
    FormNovo f;
    TCvRaveForm* r = CvRaveForm();
    // Placing on a page not yet added creates nothing.
    EXPECT_EQ(r->InsereTexto(3, 0, 10, 10, 0, 5, u"x"_s, {}, u"Arial"_s, Preto, 10, {}, 0), nullptr);
    EXPECT_EQ(r->PegaPagina(3), nullptr);
    EXPECT_EQ(r->PegaBanda(3), nullptr);
    EXPECT_EQ(r->PegaBanda(1)->Nome, u"BandaAreaImpressao"_s);
    EXPECT_EQ(r->PegaRegiao(1)->Nome, u"RegiaoImpressao"_s);
    EXPECT_EQ(r->PegaPagina(1)->Proxima, 0);

    r->AdicionaPagina(2, true, 10, 5);
    r->AdicionaPagina(3, false, 8, 4);
    struct Caso {
        int Pagina;
        QString Nome, Regiao, Banda;
        int Proxima;
        double Largura, Altura;
    };
    const Caso casos[] = {
        {1, u"LibRptFormulario.Pagina001"_s, u"RegiaoImpressao"_s, u"BandaAreaImpressao"_s, 2, 220, 297},
        {2, u"LibRptFormulario.Pagina002"_s, u"Regiao002"_s, u"Banda002"_s, 3, 220, 297},
        {3, u"LibRptFormulario.Pagina003"_s, u"Regiao003"_s, u"Banda003"_s, 0, 297, 220},
    };
    for (const Caso& c : casos) {
        ASSERT_NE(r->PegaPagina(c.Pagina), nullptr);
        EXPECT_EQ(r->PegaPagina(c.Pagina)->Nome, c.Nome);
        EXPECT_EQ(r->PegaRegiao(c.Pagina)->Nome, c.Regiao);
        EXPECT_EQ(r->PegaBanda(c.Pagina)->Nome, c.Banda);
        EXPECT_EQ(r->PegaPagina(c.Pagina)->Proxima, c.Proxima) << c.Pagina;
        EXPECT_DOUBLE_EQ(r->PegaRegiao(c.Pagina)->Largura, c.Largura);
        EXPECT_DOUBLE_EQ(r->PegaRegiao(c.Pagina)->Altura, c.Altura);
    }
    // Objects of a page go at its region's margins.
    TItemPagina* t = r->InsereTexto(3, 0, 10, 20, 0, 5, u"x"_s, {}, u"Arial"_s, Preto, 10, {}, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Caixa, QRectF(14, 28, 0, 5));
    const TDocumentoModelo d = r->MontaDocumento();
    ASSERT_EQ(d.Paginas.size(), 3u);
    EXPECT_DOUBLE_EQ(d.Paginas[2].Largura, 297); // landscape A4
    EXPECT_DOUBLE_EQ(d.Paginas[2].Altura, 210);

    // Adding page 1 again chains nothing; a page range keeps only its pages.
    r->PaginaInicial = 2;
    r->PaginaFinal = 2;
    EXPECT_EQ(r->MontaDocumento().Paginas.size(), 1u);
}

TEST(LibRaveFormGrafico, PaginaDeFormularioComparadaPeloModelo) {
    GaranteAplicacao();
    FormNovo f;
    TCvRaveForm* r = CvRaveForm();
    r->ConfiguraPaisagem(5, 10);
    r->InsereLinhaHorizontal(1, u"L1"_s, Preto, 0, 0, 100, 2);
    r->InsereLinhaVertical(1, u"L2"_s, Vermelho, 100, 0, 50, 1);
    r->InsereLinhaDiagonal(1, u"L3"_s, Preto, 0, 50, 100, -50, 1);
    r->InsereRetangulo(1, u"R1"_s, Branco, 110, 0, 60, 30, 1, Preto);
    r->InsereElipse(1, u"E1"_s, 0x1FFFFFFF, 180, 0, 40, 30, 1, Vermelho); // clNone: no fill
    r->InsereTexto(1, 0, 0, 60, 0, 6, u"Sem largura, sem corte"_s, u"T1"_s, u"Arial"_s, Preto, 12, u"C"_s, fsNegrito);
    r->InsereTexto(1, 45, 0, 70, 30, 6, u"Girado e cortado"_s, u"T2"_s, u"Arial"_s, Preto, 12, u"D"_s, 0);
    r->InsereMemo(1, 0, 80, 50, 20, u"Um memo de varias palavras que quebra"_s, u"M1"_s, u"Arial"_s, Preto, 10,
                  u"E"_s, 0);
    r->InsereCodigoBarrasEAN(1, 0, 0, 100, 60, 0.33, 15, u"5901234123457"_s, u"B1"_s, u"Arial"_s, Preto, 8, u"E"_s);
    r->InsereCodigoBarrasCode128(1, 90, 0, 160, 60, 0.25, 12, u"AB1"_s, u"B2"_s, u"Arial"_s, Preto, 8, u"E"_s);
    // Any angle but quarter turns draws a bar code unrotated.
    r->InsereCodigoBarrasCode128(1, 45, 0, 200, 60, 0.25, 12, u"AB1"_s, u"B3"_s, u"Arial"_s, Preto, 8, u"E"_s);
    const TDocumentoModelo d = r->MontaDocumento();
    ASSERT_EQ(d.Paginas.size(), 1u);
    EXPECT_EQ(DescrevePagina(d.Paginas[0]),
              (QStringList{
                  u"Pagina 297.00 x 210.00"_s,
                  u"Linha 10.00 5.00 100.00 0.00 esp 0.71 cor 0"_s,
                  u"Linha 110.00 5.00 0.00 50.00 esp 0.35 cor ff0000"_s,
                  u"Linha 10.00 55.00 100.00 -50.00 esp 0.35 cor 0"_s,
                  u"Retangulo 120.00 5.00 60.00 30.00 esp 0.35 cor 0 fundo ffffff"_s,
                  u"Elipse 190.00 5.00 40.00 30.00 esp 0.35 cor ff0000"_s,
                  u"Texto 10.00 65.00 0.00 6.00 \"Sem largura, sem corte\" Arial 12 negrito alin C"_s,
                  u"Texto 10.00 75.00 30.00 6.00 \"Girado e cortado\" Arial 12 rot 45 alin D trunca"_s,
                  u"Memo 10.00 85.00 50.00 20.00 \"Um memo de varias palavras que quebra\" Arial 10 trunca"_s,
                  u"CodigoBarras 110.00 65.00 31.35 15.00 \"5901234123457\" barras 30"_s,
                  u"CodigoBarras 170.00 65.00 17.00 12.00 \"AB1\" barras 19 rot 90"_s,
                  u"CodigoBarras 210.00 65.00 17.00 12.00 \"AB1\" barras 19"_s,
              }));
    ImagemPagina(d.Paginas[0], 96).save(QString::fromUtf8(LUMETRA_BINARY_DIR "/PaginaFormulario.png"));
    QTemporaryDir dir;
    EXPECT_EQ(GravaJpeg(d, dir.filePath(u"Form.jpg"_s)), QString());
    EXPECT_TRUE(QFile::exists(dir.filePath(u"Form.jpg"_s)));
    const QString pdf = QString::fromUtf8(LUMETRA_BINARY_DIR "/PaginaFormulario.pdf");
    GravaPdf(d, pdf);
    QFile arquivo(pdf);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray b = arquivo.readAll();
    EXPECT_TRUE(b.startsWith("%PDF-1.4"));
    EXPECT_TRUE(b.endsWith("%%EOF\n"));
    EXPECT_TRUE(b.contains("/BaseFont /Helvetica-Bold"));
}

// Printing that would produce nothing says so: a page range past the form's pages writes no
// empty file, and a bar code whose text its symbology cannot carry is refused, never placed
// without bars. A code the symbology takes, or none at all, is placed as before.
TEST(LibRaveFormGrafico, NadaAImprimirEDito) {
    GaranteAplicacao();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"Form.pdf"_s);
    IniciaCvRaveForm(QString(), pdf, 1, 3, 5);
    const auto fim = qScopeGuard([] {
        QString g;
        FinalizaCvRaveForm(g);
    });
    TCvRaveForm* r = CvRaveForm();
    r->AdicionaPagina(2, true, 10, 5);
    r->InsereTexto(1, 0, 10, 10, 0, 5, u"x"_s, {}, u"Arial"_s, Preto, 10, {}, 0);
    try {
        r->Executa();
        ADD_FAILURE() << "no message";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  u"Nenhuma página a imprimir: o formulário tem 2 página(s) e o intervalo pedido é de 3 a 5."_s);
    }
    EXPECT_FALSE(QFile::exists(pdf));

    struct Caso {
        const char* codigo;
        bool ean; // EAN, else Interleaved 2 of 5
        bool aceito;
    };
    const Caso casos[] = {
        {"5901234123457", true, true},
        {"59012341234AB", true, false},
        {"", true, true},
        {"123456", false, true},
        {"12345X", false, false},
    };
    for (const Caso& c : casos) {
        const QString codigo = QString::fromLatin1(c.codigo);
        const auto insere = [&] {
            return c.ean ? r->InsereCodigoBarrasEAN(1, 0, 0, 10, 60, 0.33, 15, codigo, u"B"_s, u"Arial"_s, Preto, 8, {})
                         : r->InsereCodigoBarrasI2of5(1, 0, 0, 10, 60, 0.33, 15, codigo, u"B"_s, u"Arial"_s, Preto, 8, {});
        };
        if (c.aceito) {
            EXPECT_NO_THROW(insere()) << c.codigo;
        } else {
            try {
                insere();
                ADD_FAILURE() << c.codigo;
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), u"Código de barras inválido: \"%1\"."_s.arg(codigo));
            }
        }
    }
}
