#include "framework/LibAmbiente.h"
#include "platform/core/Exceptions.h"
#include "reports/ArquivoNdr.h"
#include "reports/CLibRelatorio.h"
#include "reports/CorvaneReader.h"
#include "reports/CvPrinter.h"
#include "reports/LibRaveForm.h"
#include "reports/PintorPagina.h"
#include "reports/RenderizadorPaginas.h"
#include "tests/support/AplicacaoTeste.h"
#include "tests/support/ComandosPdf.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The page descriptions print one item a line when a comparison fails.
#include "tests/support/ImpressaoTextos.h"

TEST(LibRaveForm, MesclaTextos) {
    struct Caso {
        QString Novo, Atual, Esperado;
    };
    const Caso casos[] = {
        {u"ABC"_s, u""_s, u"ABC"_s},
        {u"     X"_s, u"ABC"_s, u"ABC  X"_s},         // a later piece at a higher column
        {u" Y "_s, u"ABCDE"_s, u"AYCDE"_s},           // blanks keep what the line holds
        {u""_s, u"ABC"_s, u"ABC"_s},
        {u"12345"_s, u"AB"_s, u"12345"_s},             // the shorter padded with blanks
        {u"   "_s, u"A"_s, u"A  "_s},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TCvRave::MesclaTextos(c.Novo, c.Atual), c.Esperado) << c.Novo.toStdString();
}

TEST(LibRaveForm, CampoPorEstilo) {
    struct Caso {
        bool Compactado, Expandido;
        TEstiloLinha Campo;
    };
    const Caso casos[] = {
        {false, false, TEstiloLinha::Normal},
        {true, false, TEstiloLinha::Compactado},
        {false, true, TEstiloLinha::Expandido},
        {true, true, TEstiloLinha::CompactadoExpandido},
    };
    for (const Caso& c : casos) EXPECT_EQ(TCvRave::EstiloCampo(c.Compactado, c.Expandido), c.Campo);
}

TEST(LibRaveForm, BandaERegiao) {
    EXPECT_DOUBLE_EQ(TCvRave::AlturaBanda(6), 3.7);
    EXPECT_DOUBLE_EQ(TCvRave::AlturaBanda(8), 3.18);
    EXPECT_DOUBLE_EQ(TCvRave::AlturaBanda(7), 3.7); // as designed
    struct Caso {
        bool Paisagem;
        int Linhas;
        double Topo, Altura, Largura;
    };
    const Caso casos[] = {
        {true, 50, 6, 192, 241},  {true, 80, 6, 200, 241},  {false, 66, 14, 241, 190},
        {false, 80, 13, 259, 190}, {false, 64, 14, 241, 190}, // the device's 64: ours, as 66
    };
    for (const Caso& c : casos) {
        const TRegiaoTexto r = TCvRave::Regiao(c.Paisagem, c.Linhas);
        EXPECT_DOUBLE_EQ(r.Topo, c.Topo) << c.Linhas;
        EXPECT_DOUBLE_EQ(r.Altura, c.Altura) << c.Linhas;
        EXPECT_DOUBLE_EQ(r.Largura, c.Largura) << c.Linhas;
    }
}

TEST(LibRaveForm, SemInstanciaEFinalizaLinhaSemRegistro) {
    QString gerados;
    FinalizaCvRave(gerados);
    try {
        CvRave();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"CvRave não inicializado"_s);
    }
    IniciaCvRave(QString(), 6, false, 64, 6, u"x.ndr"_s);
    try {
        CvRave()->FinalizaLinha();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Não está em modo Insert em FinalizaLinha"_s);
    }
    // A text longer than the field is cut at 244 characters.
    CvRave()->InsereLinha(QString(300, u'x'), {}, {}, {});
    CvRave()->FinalizaLinha();
    const TDocumentoModelo d = CvRave()->MontaDocumento();
    ASSERT_EQ(d.Paginas.size(), 1u);
    EXPECT_EQ(d.Paginas[0].Itens[0].Texto.size(), 244);
    FinalizaCvRave(gerados);
    EXPECT_FALSE(ExisteCvRave());
}

TEST(LibRaveForm, ModeloDeUmaPaginaPaisagemEmPdf) {
    IniciaCvRave(QString(), 6, true, 50, 6, u"Relatorio.pdf"_s);
    TCvRave* r = CvRave();
    r->InsereLinha(u"RELATORIO"_s, {}, {}, {});
    r->FinalizaLinha();
    // Condensed and normal on the same line: two fields of one record, same left edge.
    r->InsereLinha({}, u"     COMPACTO"_s, {}, {});
    r->InsereLinha(u"NORMAL"_s, {}, {}, {});
    r->FinalizaLinha();
    r->InsereLinha({}, {}, {}, {});
    r->FinalizaLinha();
    r->InsereLinha({}, {}, u"EXP"_s, u"CE"_s);
    r->FinalizaLinha();
    const TDocumentoModelo d = r->MontaDocumento();
    ASSERT_EQ(d.Paginas.size(), 1u);
    EXPECT_EQ(DescrevePagina(d.Paginas[0]),
              (QStringList{
                  u"Pagina 297.00 x 210.00"_s,
                  u"Texto 6.00 6.00 0.00 3.70 \"RELATORIO\" Courier New 12"_s,
                  u"Texto 6.00 9.70 0.00 3.70 \"NORMAL\" Courier New 12"_s,
                  u"Texto 6.00 9.70 0.00 3.70 \"     COMPACTO\" Courier New 7 negrito"_s,
                  u"Texto 6.00 17.10 0.00 3.70 \"EXP\" Courier New 12 negrito"_s,
                  u"Texto 6.00 17.10 0.00 3.70 \"CE\" Courier New 12 negrito"_s,
              }));
    QString gerados;
    FinalizaCvRave(gerados);
}

TEST(LibRaveForm, ModeloRetratoCompactadoEQuebras) {
    IniciaCvRave(QString(), 8, false, 64, 8, u"Relatorio.ndr"_s);
    TCvRave* r = CvRave();
    for (int i = 0; i < 65; ++i) {
        if (i == 64) r->FimPagina();
        r->InsereLinha({}, u"L"_s + QString::number(i), {}, {});
        r->FinalizaLinha();
    }
    const TDocumentoModelo d = r->MontaDocumento();
    ASSERT_EQ(d.Paginas.size(), 2u); // a device page of 64 lines, then the next
    EXPECT_EQ(d.Paginas[0].Itens.size(), 64u);
    EXPECT_EQ(DescreveItem(d.Paginas[0].Itens[1]),
              u"Texto 8.00 17.18 0.00 3.18 \"L1\" Courier New Compactada 12 escala 0.58"_s);
    EXPECT_EQ(DescreveItem(d.Paginas[1].Itens[0]),
              u"Texto 8.00 14.00 0.00 3.18 \"L64\" Courier New Compactada 12 escala 0.58"_s);
    QString gerados;
    FinalizaCvRave(gerados);

    // 80 lines at 8 per inch in landscape: 62 bands fit the region; the rest of the device page
    // goes on to a further page and the next device page starts afresh.
    IniciaCvRave(QString(), 6, true, 80, 8, u"x.ndr"_s);
    for (int i = 0; i < 81; ++i) {
        if (i == 80) CvRave()->FimPagina();
        CvRave()->InsereLinha(u"X"_s, {}, {}, {});
        CvRave()->FinalizaLinha();
    }
    const TDocumentoModelo e = CvRave()->MontaDocumento();
    ASSERT_EQ(e.Paginas.size(), 3u);
    EXPECT_EQ(e.Paginas[0].Itens.size(), 62u);
    EXPECT_EQ(e.Paginas[1].Itens.size(), 18u);
    EXPECT_EQ(e.Paginas[2].Itens.size(), 1u);
    FinalizaCvRave(gerados);
}

TEST(LibRaveForm, PdfGravadoEnquantoAsLinhasChegam) {
    // A PDF job writes each page once the line after it starts the next, and holds only the
    // lines of the page being filled: a device page break, a page full by itself, landscape from
    // a later page, a picture on the second page and one posted after the last line.
    GaranteAplicacao();
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"Paginas.PDF"_s);
    IniciaCvRave(QString(), 6, false, 64, 8, arquivo);
    TCvRave* r = CvRave();
    QImage figura(6, 3, QImage::Format_RGB32);
    figura.fill(Qt::blue);
    for (int i = 0; i < 200; ++i) {
        if (i == 30) r->FimPagina();
        if (i == 40) r->InsereImagem(figura, 20, 30, 15, 8);
        if (i == 120) r->ConfiguraPagina(true, 50, 6);
        r->InsereLinha(u"Linha (%1) \\ acentuação"_s.arg(i), i % 3 ? u"     compacto"_s : QString(), {}, {});
        r->FinalizaLinha();
    }
    figura.fill(Qt::green);
    r->InsereImagem(figura, 100, 150, 30, 20);
    // 30 lines, 75 (a portrait page of 3.18 mm bands is full), 75, then the last 20 in landscape:
    // only the last page is still held, and the file appears only when the job ends
    const TDocumentoModelo d = r->MontaDocumento();
    ASSERT_EQ(d.Paginas.size(), 1u);
    EXPECT_DOUBLE_EQ(d.Paginas[0].Largura, 297);
    EXPECT_EQ(d.Paginas[0].Itens.front().Texto, u"Linha (180) \\ acentuação"_s);
    EXPECT_EQ(d.Paginas[0].Itens.back().Tipo, TTipoItem::Imagem);
    EXPECT_FALSE(QFile::exists(arquivo));
    r->Executa();
    QString gerados;
    FinalizaCvRave(gerados);
    EXPECT_TRUE(gerados.isEmpty());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    EXPECT_EQ(b.count("/Type /Page "), 4);
    EXPECT_EQ(b.count("/Subtype /Image"), 2);
    // A4 in points: 595.276 x 841.89
    EXPECT_EQ(b.count("/MediaBox [0 0 595.276 841.89 ]"), 3);
    EXPECT_GT(b.indexOf("/MediaBox [0 0 841.89 595.276 ]"), b.lastIndexOf("/MediaBox [0 0 595.276 841.89 ]"));
    const QByteArrayList paginas = ComandosDoPdf(b);
    ASSERT_EQ(paginas.size(), 4);
    const auto linha = [](int i) { return "(Linha \\(" + QByteArray::number(i) + "\\) \\\\ acentua\xe7\xe3o) Tj"; };
    const int primeiras[] = {0, 30, 105, 180, 200};
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(paginas[p].count(" acentua\xe7\xe3o) Tj"), primeiras[p + 1] - primeiras[p]) << p;
        EXPECT_TRUE(paginas[p].contains(linha(primeiras[p]))) << p;
        EXPECT_TRUE(paginas[p].contains(linha(primeiras[p + 1] - 1))) << p;
        EXPECT_EQ(paginas[p].count(" Do Q"), p == 1 || p == 3 ? 1 : 0) << p;
    }
}

TEST(LibRaveForm, PdfQueNaoPodeSerGravadoAvisaENaoDeixaArquivo) {
    GaranteAplicacao();
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"nao/existe/Relatorio.pdf"_s);
    IniciaCvRave(QString(), 6, false, 64, 6, arquivo);
    CvRave()->InsereLinha(u"X"_s, {}, {}, {});
    CvRave()->FinalizaLinha();
    try {
        CvRave()->Executa();
        ADD_FAILURE() << "no message";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Não foi possível gravar o arquivo "_s + arquivo + u'.');
    }
    QString gerados;
    FinalizaCvRave(gerados);
    EXPECT_FALSE(QFile::exists(arquivo));
}

TEST(LibRaveForm, LarguraDas131E191Colunas) {
    // The condensed font fits 131 columns on a portrait page and 191 on a landscape one.
    GaranteAplicacao();
    struct Caso {
        bool Paisagem;
        int Colunas;
        double Papel;
    };
    for (const Caso c : {Caso{false, 131, 210}, Caso{true, 191, 297}}) {
        TItemPagina i;
        i.Texto = QString(c.Colunas, u'M');
        i.Fonte = u"Courier New Compactada"_s;
        i.Tamanho = 12;
        i.EscalaHorizontal = 7.0 / 12.0;
        QFont f(TPintorPagina::FamiliaFonte(i.Fonte));
        f.setPixelSize(1200); // 100 pixels a point
        const double mm = QFontMetricsF(f).horizontalAdvance(i.Texto) / 100 * 25.4 / 72.0 * i.EscalaHorizontal;
        EXPECT_LT(6 + mm, c.Papel - 3) << c.Colunas;
        EXPECT_GT(mm, c.Colunas * 1.4) << c.Colunas; // a fixed pitch near 17 characters per inch
    }
}

namespace {

// A landscape report of 60 lines (two pages) through the print job to a file.
void RelatorioPaisagem(const QString& Arquivo) {
    TCvPrinter* p = CvPrinter();
    p->DefineRenderizador(std::make_unique<TRenderizadorPaginas>());
    TCvRelatorio::DialogoConfiguracao = [](TConfiguracaoImpressao& c) {
        c.SaidaImpressora = false;
        c.SaidaArquivo = true;
        c.Visualizar = false;
        c.Driver = 1;
        c.Copias = 1;
        return true;
    };
    TCvRelatorio::MostraArquivo = nullptr;
    TCvRelatorio r;
    r.PerguntaNomeArquivo = false;
    r.CabecalhoPadrao = false;
    r.NomeArquivo = Arquivo;
    r.Paisagem = true;
    r.LinhaRodape = 50;
    r.NomeFilaImpressao = u"Paisagem"_s;
    r.OnAfterReset = [] {
        CvPrinter()->Paisagem = true;
        CvPrinter()->LinhasPorPagina = 50;
    };
    r.RotinaImpressao = [] {
        for (int i = 0; i < 60; ++i)
            CvPrinter()->Imprime(CvPrinter()->LinhaAtual() + 1, 0, false,
                                 u"Linha "_s + QString::number(i) + QString(170, u'.') + u"|"_s);
    };
    ASSERT_TRUE(r.Executa());
}

} // namespace

TEST(LibRaveForm, RelatorioPaisagemEmPdfJpegESnapshot) {
    GaranteAplicacao();
    Ambiente->ImpressaoCancelada = false;
    const auto dialogo = TCvRelatorio::DialogoConfiguracao;
    const auto mostra = TCvRelatorio::MostraArquivo;
    QTemporaryDir dir;
    RelatorioPaisagem(dir.filePath(u"Paisagem.pdf"_s));
    QFile pdf(dir.filePath(u"Paisagem.pdf"_s));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    RelatorioPaisagem(dir.filePath(u"Paisagem.jpg"_s));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"Paisagem-1 de 2.jpg"_s)));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"Paisagem-2 de 2.jpg"_s)));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"Paisagem.jpg"_s)));
    EXPECT_EQ(QImage(dir.filePath(u"Paisagem-1 de 2.jpg"_s)).size(), QSize(1754, 1240)); // 297 x 210 mm at 150 dpi

    RelatorioPaisagem(dir.filePath(u"Paisagem.ndr"_s));
    const TDocumentoModelo d = LeNdr(dir.filePath(u"Paisagem.ndr"_s));
    ASSERT_EQ(d.Paginas.size(), 2u);
    EXPECT_DOUBLE_EQ(d.Paginas[0].Largura, 297);
    ASSERT_FALSE(d.Paginas[0].Itens.empty());
    EXPECT_TRUE(d.Paginas[0].Itens[0].Texto.startsWith(u"Linha 0"_s));
    ImagemPagina(d.Paginas[0], 96).save(QString::fromUtf8(LUMETRA_BINARY_DIR "/PaginaTexto.png"));
    TFVisualizacao leitor;
    ASSERT_TRUE(leitor.AbreArquivo(dir.filePath(u"Paisagem.ndr"_s)));
    EXPECT_EQ(leitor.TotalPaginas(), 2);
    EXPECT_TRUE(leitor.PaisagemNaImpressao());
    CvPrinter()->DefineRenderizador(std::make_unique<TRenderizadorGravador>());
    TCvRelatorio::DialogoConfiguracao = dialogo;
    TCvRelatorio::MostraArquivo = mostra;
}
