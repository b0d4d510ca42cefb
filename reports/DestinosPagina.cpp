/*
 * Sends a finished page model to one output: a PDF file, JPEG page files, a snapshot file or a
 * printer, with ProduzSaida choosing the route from the file name. The PDF route goes page by page
 * through TArquivoPdf, which opens the file late, remembers a failure and commits only at the end.
 * Printing keeps one printer object per queue name and paints all pages in a single painter
 * session. A PDF or JPEG that cannot be written is raised as an Exception.
 */
#include "reports/DestinosPagina.h"

#include "platform/core/Exceptions.h"
#include "reports/ArquivoNdr.h"
#include "reports/EscritorPdf.h"
#include "reports/ModeloPagina.h"
#include "reports/PintorPagina.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QSaveFile>
#include <QPrinter>
#include <map>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QPageLayout LayoutPagina(const TPaginaModelo& p) {
    const bool paisagem = p.Largura > p.Altura;
    // QPageSize takes the upright size and the orientation turns it: a page of 297 x 210 mm
    // becomes 210 x 297 with Landscape. Equal sides count as portrait.
    const QSizeF retrato = paisagem ? QSizeF(p.Altura, p.Largura) : QSizeF(p.Largura, p.Altura);
    return QPageLayout(QPageSize(retrato, QPageSize::Millimeter), paisagem ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Paints every page through a device that starts a new page between them; Paisagem, when
// given, turns the paper of every page.
template <typename Device>
void PintaPaginas(const TDocumentoModelo& d, Device& dev, double Dpi, std::optional<bool> Paisagem = {}) {
    QPainter painter;
    TPintorPagina pintor;
    for (size_t n = 0; n < d.Paginas.size(); ++n) {
        const TPaginaModelo& pg = d.Paginas[n];
        QPageLayout layout = LayoutPagina(pg);
        if (Paisagem) layout.setOrientation(*Paisagem ? QPageLayout::Landscape : QPageLayout::Portrait);
        // The layout has to be in place before begin for the first page and before newPage for the
        // others, or the page would start on the previous paper.
        dev.setPageLayout(layout);
        if (n == 0) {
            if (!painter.begin(&dev)) throw Exception(u"Não foi possível gerar o arquivo."_s);
        } else {
            dev.newPage();
        }
        pintor.Pinta(painter, pg, Dpi);
    }
    if (painter.isActive()) painter.end();
}

} // namespace

void GravaPdf(const TDocumentoModelo& Documento, const QString& Arquivo) {
    GravaPdfPorPaginas(Arquivo, [&Documento](const TEntregaPagina& Entrega) {
        for (const TPaginaModelo& p : Documento.Paginas)
            if (!Entrega(p)) return false;
        return true;
    });
}

void GravaPdfPorPaginas(const QString& Arquivo, const std::function<bool(const TEntregaPagina&)>& Paginas) {
    // An exception from here on, even one thrown by Paginas, destroys pdf without a commit, so the
    // file already on disk is kept.
    TArquivoPdf pdf(Arquivo);
    if (!Paginas([&pdf](const TPaginaModelo& p) { return pdf.Pagina(p); }))
        throw Exception(u"Não foi possível gravar o arquivo "_s + Arquivo + u'.');
    pdf.Termina();
}

struct TArquivoPdf::TDados {
    explicit TDados(const QString& a) : Nome(a), Arquivo(a), Escritor(Arquivo) {}
    QString Nome;
    // Declared before Escritor, which is built on a reference to it and must be destroyed first.
    QSaveFile Arquivo;
    TEscritorPdf Escritor;
    bool Aberto = false;
    bool Falhou = false;

    // Opens the file and writes the PDF header on the first call only; later calls report the
    // state. Falhou is never cleared, so no page is written after a failure.
    bool Abre() {
        if (!Aberto && !Falhou) {
            Aberto = true;
            Falhou = !Arquivo.open(QIODevice::WriteOnly) || !Escritor.Inicia();
        }
        return !Falhou;
    }
};

TArquivoPdf::TArquivoPdf(const QString& Arquivo) : d_(std::make_unique<TDados>(Arquivo)) {}
TArquivoPdf::~TArquivoPdf() = default;

bool TArquivoPdf::Pagina(const TPaginaModelo& Pagina) {
    if (!d_->Abre()) return false;
    if (!d_->Escritor.Pagina(Pagina)) d_->Falhou = true;
    return !d_->Falhou;
}

void TArquivoPdf::Termina() {
    // Abre is called here too, so that a document without pages still produces a file. The chain
    // stops at the first failure, and commit runs only when everything before it succeeded.
    const bool gravado = d_->Abre() && d_->Escritor.Termina() && d_->Arquivo.commit();
    if (!gravado) {
        d_->Falhou = true;
        throw Exception(u"Não foi possível gravar o arquivo "_s + d_->Nome + u'.');
    }
}

QStringList NomesJpeg(const QString& ArquivoSaida, int Paginas) {
    if (Paginas == 1) return {ArquivoSaida};
    QStringList r;
    // With 3 pages, "rel.jpg" gives "rel-1 de 3.jpg" up to "rel-3 de 3.jpg".
    const QString base = ArquivoSaida.left(ArquivoSaida.size() - 4);
    for (int n = 1; n <= Paginas; ++n)
        r << base + u'-' + QString::number(n) + u" de "_s + QString::number(Paginas) + u".jpg"_s;
    return r;
}

QString GravaJpeg(const TDocumentoModelo& Documento, const QString& ArquivoSaida) {
    const int n = int(Documento.Paginas.size());
    const QStringList nomes = NomesJpeg(ArquivoSaida, n);
    for (int i = 0; i < n; ++i) {
        if (!ImagemPagina(Documento.Paginas[size_t(i)], DpiJpeg).save(nomes[i], "JPG", 90))
            throw Exception(u"Não foi possível gravar o arquivo "_s + nomes[i] + u'.');
    }
    return n > 1 ? nomes.join(u"@@@"_s) : QString();
}

namespace {

void PreparaImpressora(QPrinter& printer, int Copias) {
    printer.setFullPage(true);
    // Successive jobs share the printer object, so the count is set each time; 0 or a negative
    // number prints one copy.
    printer.setCopyCount(qMax(1, Copias));
    printer.setDocName(u"Lumetra"_s);
}

} // namespace

QPrinter& ImpressoraDaFila(const QString& NomeImpressora) {
    // the queue's name is given once: naming it again would start the printer's settings afresh
    // (never destroyed: a printer must not outlive the application's print support at exit)
    static auto* filas = new std::map<QString, std::unique_ptr<QPrinter>>;
    // operator[] adds an empty entry for a new name. The empty name and the default printer's own
    // name are separate entries, each with its own setup.
    std::unique_ptr<QPrinter>& p = (*filas)[NomeImpressora];
    if (!p) {
        p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!NomeImpressora.isEmpty()) p->setPrinterName(NomeImpressora);
    }
    return *p;
}

void ImprimeEm(QPrinter& Impressora, const TDocumentoModelo& Documento, std::optional<bool> Paisagem) {
    if (Documento.Paginas.empty()) return;
    PintaPaginas(Documento, Impressora, Impressora.resolution(), Paisagem);
}

void ImprimeDocumento(const TDocumentoModelo& Documento, const QString& NomeImpressora, int Copias) {
    if (Documento.Paginas.empty()) return;
    QPrinter& printer = ImpressoraDaFila(NomeImpressora);
    PreparaImpressora(printer, Copias);
    ImprimeEm(printer, Documento);
}

void ImprimeDocumentoOrientado(const TDocumentoModelo& Documento, const QString& NomeImpressora, int Copias,
                               bool Paisagem) {
    // Tested before the queue is looked up, so an empty document neither creates a printer object
    // nor changes its copies.
    if (Documento.Paginas.empty()) return;
    QPrinter& printer = ImpressoraDaFila(NomeImpressora);
    PreparaImpressora(printer, Copias);
    ImprimeEm(printer, Documento, Paisagem);
}

QString ProduzSaida(const TDocumentoModelo& Documento, const QString& ArquivoSaida, const QString& NomeImpressora,
                    int Copias) {
    if (ArquivoSaida.isEmpty()) {
        ImprimeDocumento(Documento, NomeImpressora, Copias);
        return {};
    }
    const QString ext = ArquivoSaida.toLower();
    if (ext.endsWith(u".pdf"_s)) {
        GravaPdf(Documento, ArquivoSaida);
        return {};
    }
    if (ext.endsWith(u".jpg"_s)) return GravaJpeg(Documento, ArquivoSaida);
    GravaNdr(Documento, ArquivoSaida);
    return {};
}
