#include "reports/DestinosPagina.h"
#include "reports/EscritorPdf.h"
#include "reports/ModeloPagina.h"
#include "tests/support/AplicacaoTeste.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace Qt::StringLiterals;

TEST(EscritorPdf, EscalaNormalDepoisDoCondensado) {
    // The horizontal scale of condensed text stays in force on the page until changed: a normal
    // line after a condensed one must set it back.
    GaranteAplicacao();
    TDocumentoModelo d;
    TPaginaModelo& p = d.Paginas.emplace_back();
    for (double escala : {7.0 / 12.0, 1.0, 1.0}) {
        TItemPagina& t = p.Itens.emplace_back();
        t.Caixa = QRectF(6, 14 + p.Itens.size() * 3.7, 0, 3.7);
        t.Texto = u"Linha (com) parenteses \\ e acentuação"_s;
        t.Fonte = u"Courier New"_s;
        t.Tamanho = 12;
        t.EscalaHorizontal = escala;
    }
    QTemporaryDir dir;
    GravaPdf(d, dir.filePath(u"e.pdf"_s));
    QFile f(dir.filePath(u"e.pdf"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    const qsizetype ini = b.indexOf("stream\n") + 7, fim = b.indexOf("\nendstream");
    QByteArray z = b.mid(ini, fim - ini);
    z.prepend(QByteArray("\x00\x10\x00\x00", 4)); // Qt's size hint before a zlib stream
    const QByteArray conteudo = qUncompress(z);
    const QList<QByteArray> linhas = conteudo.split('\n');
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_TRUE(linhas[0].contains("58.333 Tz")) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].contains("100 Tz")) << linhas[1].toStdString();
    EXPECT_FALSE(linhas[2].contains("Tz")) << linhas[2].toStdString();
    EXPECT_TRUE(linhas[0].contains("(Linha \\(com\\) parenteses \\\\ e acentua\xe7\xe3o) Tj")) << linhas[0].toStdString();
    EXPECT_TRUE(b.contains("/BaseFont /Courier /Encoding /WinAnsiEncoding"));
}

TEST(EscritorPdf, EstruturaDoArquivo) {
    // Offsets of the cross-reference table point at their objects; fonts are the standard ones.
    GaranteAplicacao();
    TDocumentoModelo d;
    TPaginaModelo& p = d.Paginas.emplace_back();
    TItemPagina& t = p.Itens.emplace_back();
    t.Caixa = QRectF(10, 10, 0, 5);
    t.Texto = u"Negrito"_s;
    t.Fonte = u"Times New Roman"_s;
    t.Estilo = fsNegrito | fsItalico;
    TItemPagina& i = p.Itens.emplace_back();
    i.Tipo = TTipoItem::Imagem;
    i.Caixa = QRectF(10, 20, 20, 10);
    i.Imagem = QImage(4, 2, QImage::Format_RGB32);
    i.Imagem.fill(Qt::red);
    p.Itens.push_back(i); // the same picture is stored once
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(EscrevePdf(d, buf));
    const QByteArray b = buf.data();
    EXPECT_TRUE(b.contains("/BaseFont /Times-BoldItalic"));
    EXPECT_EQ(b.count("/Subtype /Image"), 1);
    EXPECT_EQ(b.count("/Im1 Do"), 0); // content is compressed; the resource names it once
    EXPECT_EQ(b.count("/Im1 "), 1);
    const qsizetype xref = b.lastIndexOf("\nxref\n") + 1;
    const QList<QByteArray> linhas = b.mid(xref).split('\n');
    const int n = linhas[1].split(' ')[1].toInt();
    for (int k = 1; k < n; ++k) {
        const qint64 offset = linhas[2 + k].left(10).toLongLong();
        EXPECT_TRUE(b.mid(offset).startsWith(QByteArray::number(k) + " 0 obj")) << k;
    }
    EXPECT_TRUE(b.endsWith("startxref\n" + QByteArray::number(xref) + "\n%%EOF\n"));
}

TEST(EscritorPdf, CadaFluxoUmaSequenciaZlibCompleta) {
    // Every stream of a document, a page without items and a picture's pixels among them, is a
    // whole zlib stream of its own that unpacks to what was drawn.
    GaranteAplicacao();
    TDocumentoModelo d;
    d.Paginas.emplace_back(); // nothing drawn
    for (const QString& texto : {u"Primeira"_s, u"Segunda"_s}) {
        TItemPagina& t = d.Paginas.emplace_back().Itens.emplace_back();
        t.Caixa = QRectF(10, 10, 0, 5);
        t.Texto = texto;
        t.Fonte = u"Courier New"_s;
        t.Tamanho = 10;
    }
    TItemPagina& i = d.Paginas.back().Itens.emplace_back();
    i.Tipo = TTipoItem::Imagem;
    i.Caixa = QRectF(10, 20, 20, 10);
    i.Imagem = QImage(4, 2, QImage::Format_RGB32);
    i.Imagem.fill(Qt::red);
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(EscrevePdf(d, buf));
    const QByteArray b = buf.data();
    QByteArrayList fluxos;
    for (qsizetype pos = b.indexOf("stream\n"); pos >= 0; pos = b.indexOf("stream\n", pos + 1)) {
        if (b.mid(pos - 3, 3) == "end") continue;
        const qsizetype dic = b.lastIndexOf("/Length ", pos) + 8;
        const int tamanho = b.mid(dic, b.indexOf(' ', dic) - dic).toInt();
        EXPECT_TRUE(b.mid(pos + 7 + tamanho, 10) == "\nendstream") << fluxos.size();
        QByteArray dados(65536, '\0');
        uLongf n = uLongf(dados.size());
        EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(dados.data()), &n,
                             reinterpret_cast<const Bytef*>(b.constData() + pos + 7), uLong(tamanho)),
                  Z_OK)
            << fluxos.size();
        fluxos << dados.left(qsizetype(n));
    }
    ASSERT_EQ(fluxos.size(), 4);
    EXPECT_TRUE(fluxos[0].isEmpty());
    EXPECT_TRUE(fluxos[1].contains("(Primeira) Tj"));
    EXPECT_TRUE(fluxos[2].contains("(Segunda) Tj"));
    EXPECT_TRUE(fluxos[3] == QByteArray::fromHex("ff0000").repeated(8)); // 4 x 2 red pixels
}
