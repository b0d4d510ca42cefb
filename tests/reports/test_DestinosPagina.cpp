#include "platform/core/Exceptions.h"
#include "reports/DestinosPagina.h"
#include "reports/ModeloPagina.h"
#include "reports/PintorPagina.h"
#include "tests/support/AplicacaoTeste.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The page descriptions print one item a line when a comparison fails.
#include "tests/support/ImpressaoTextos.h"

namespace {

TDocumentoModelo Paginas(int n) {
    TDocumentoModelo d;
    for (int i = 0; i < n; ++i) {
        TPaginaModelo& p = d.Paginas.emplace_back();
        TItemPagina& t = p.Itens.emplace_back();
        t.Caixa = QRectF(20, 20, 0, 5);
        t.Texto = u"Pagina "_s + QString::number(i + 1);
        t.Fonte = u"Arial"_s;
        t.Tamanho = 14;
    }
    return d;
}

} // namespace

TEST(DestinosPagina, NomesJpeg) {
    struct Caso {
        QString Saida;
        int Paginas;
        QStringList Nomes;
    };
    const Caso casos[] = {
        {u"/t/Relatorio.jpg"_s, 1, {u"/t/Relatorio.jpg"_s}},
        {u"/t/Extrato.jpg"_s, 3, {u"/t/Extrato-1 de 3.jpg"_s, u"/t/Extrato-2 de 3.jpg"_s, u"/t/Extrato-3 de 3.jpg"_s}},
        {u"/t/Relatorio.jpg"_s, 5,
         {u"/t/Relatorio-1 de 5.jpg"_s, u"/t/Relatorio-2 de 5.jpg"_s, u"/t/Relatorio-3 de 5.jpg"_s,
          u"/t/Relatorio-4 de 5.jpg"_s, u"/t/Relatorio-5 de 5.jpg"_s}},
        {u"/t/x.JPG"_s, 2, {u"/t/x-1 de 2.jpg"_s, u"/t/x-2 de 2.jpg"_s}},
    };
    for (const Caso& c : casos) EXPECT_EQ(NomesJpeg(c.Saida, c.Paginas), c.Nomes);
}

TEST(DestinosPagina, JpegDeUmaEDeTresPaginas) {
    GaranteAplicacao();
    QTemporaryDir dir;
    EXPECT_EQ(GravaJpeg(Paginas(1), dir.filePath(u"Relatorio.jpg"_s)), QString());
    EXPECT_TRUE(QFile::exists(dir.filePath(u"Relatorio.jpg"_s)));
    EXPECT_EQ(QImage(dir.filePath(u"Relatorio.jpg"_s)).size(), QSize(1240, 1754)); // A4 at 150 dpi

    const QString lista = GravaJpeg(Paginas(3), dir.filePath(u"Extrato.jpg"_s));
    EXPECT_EQ(lista, dir.filePath(u"Extrato-1 de 3.jpg"_s) + u"@@@"_s + dir.filePath(u"Extrato-2 de 3.jpg"_s) +
                         u"@@@"_s + dir.filePath(u"Extrato-3 de 3.jpg"_s));
    for (const QString& n : lista.split(u"@@@"_s)) EXPECT_TRUE(QFile::exists(n)) << n.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(u"Extrato.jpg"_s)));
}

TEST(DestinosPagina, PdfSnapshotPelaExtensao) {
    GaranteAplicacao();
    QTemporaryDir dir;
    EXPECT_EQ(ProduzSaida(Paginas(2), dir.filePath(u"a.PDF"_s), QString(), 1), QString());
    QFile pdf(dir.filePath(u"a.PDF"_s));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray conteudo = pdf.readAll();
    EXPECT_TRUE(conteudo.startsWith("%PDF-"));
    EXPECT_EQ(conteudo.count("/Type /Page") - conteudo.count("/Type /Pages"), 2);
    ProduzSaida(Paginas(2), dir.filePath(u"a.rel"_s), QString(), 1); // any other extension: a snapshot
    QFile ndr(dir.filePath(u"a.rel"_s));
    ASSERT_TRUE(ndr.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ndr.read(6) == "LMTNDR");
    EXPECT_THROW(GravaJpeg(Paginas(1), dir.filePath(u"nao/existe/x.jpg"_s)), Exception);
}

TEST(DestinosPagina, ImpressoraRecebeAsPaginasNaOrientacao) {
    // The printer path, with Qt's own PDF output standing in for a queue.
    GaranteAplicacao();
    QTemporaryDir dir;
    TDocumentoModelo d = Paginas(2);
    d.Paginas[1].Largura = 297;
    d.Paginas[1].Altura = 210;
    struct Caso {
        std::optional<bool> Paisagem;
        int Retratos; // pages taller than wide
    };
    for (const Caso& c : {Caso{{}, 1}, Caso{true, 0}, Caso{false, 2}}) {
        const QString arquivo = dir.filePath(u"imp.pdf"_s);
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(arquivo);
            ImprimeEm(printer, d, c.Paisagem);
        }
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        EXPECT_EQ(b.count("/Type /Page") - b.count("/Type /Pages"), 2);
        EXPECT_EQ(b.count("/MediaBox [0 0 595"), c.Retratos) << (c.Paisagem ? int(*c.Paisagem) : -1);
    }
}
