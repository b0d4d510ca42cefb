/*
 * Writes a page model as a PDF file straight to a QIODevice, without ever seeking back. Inicia
 * must come first, then Pagina for each page in order, then Termina. A page's items become drawing
 * operators in a buffer, which is compressed and written at once, followed by the pictures first
 * used on that page. Fonts, the shared resource dictionary, the page tree and the offset table
 * wait for Termina, so object numbers are handed out before their objects are written. EscrevePdf
 * runs the whole sequence; TEscritorPdf offers it step by step.
 */
#include "reports/EscritorPdf.h"

#include "platform/core/TextCodec.h"
#include "reports/ModeloPagina.h"
#include "reports/PintorPagina.h"

#include <QFontMetricsF>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QStringList>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>
#include <zlib.h>

using namespace Qt::StringLiterals;

// The writer and its parts: TEscritorPdf keeps a writer across pages, so these are types of the
// library, not of this file alone.
namespace escritor_pdf {

// PDF measures in points of 1/72 inch, the model in millimetres: 210 mm become 595.276 points.
constexpr double PontosPorMm = 72.0 / 25.4;
// Control points of a quarter ellipse drawn with one cubic Bézier curve.
constexpr double Kappa = 0.5522847498;

// The fourteen standard fonts used here: family (0 Courier, 1 Helvetica, 2 Times) x style.
const char* const NomesFontes[3][4] = {
    {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
    {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
    {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
};

int Familia(const QString& Fonte) {
    const QString f = TPintorPagina::FamiliaFonte(Fonte);
    if (f == u"Liberation Mono"_s) return 0;
    if (f == u"Liberation Serif"_s) return 2;
    return 1;
}

// Same order as the rows of NomesFontes and the results of Familia, so that a text is measured
// with the metrics of the font it is written in.
const char* const FamiliasLiberation[3] = {"Liberation Mono", "Liberation Sans", "Liberation Serif"};

// Metrics of the standard fonts, taken from the metric-compatible Liberation fonts.
class TMetricas {
public:
    // Returns the metrics of a family and style (1 bold, 2 italic, 3 both), made on first use. A
    // map keeps its elements in place, so the reference stays good while others are added.
    const QFontMetricsF& Metricas(int familia, int estilo) {
        const int k = familia * 4 + estilo;
        auto it = cache_.find(k);
        if (it == cache_.end()) {
            QFont f(QString::fromLatin1(FamiliasLiberation[familia]));
            // At 1000 pixels the measures read as thousandths of the font size: an advance of 600
            // is 6 points in a 10-point text.
            f.setPixelSize(1000);
            f.setBold(estilo & 1);
            f.setItalic(estilo & 2);
            f.setKerning(false);
            it = cache_.emplace(k, QFontMetricsF(f)).first;
        }
        return it->second;
    }

    // Width of a text in the 1000-pixel font: the sum of the characters' advances (the standard
    // fonts of the PDF have neither kerning nor ligatures), each Latin-1 advance measured once.
    double Largura(int familia, int estilo, const QString& texto) {
        // The key runs from 0 to 11, three families by four styles, and must stay within the
        // arrays below: Times bold italic is 2 * 4 + 3 = 11.
        const int k = familia * 4 + estilo;
        std::array<double, 256>& a = avancos_[k];
        if (!medidos_[k]) {
            const QFontMetricsF& m = Metricas(familia, estilo);
            for (int c = 0; c < 256; ++c)
                a[size_t(c)] = m.horizontalAdvance(QChar(c));
            medidos_[k] = true;
        }
        double w = 0;
        for (QChar ch : texto) {
            if (ch.unicode() < 256)
                w += a[ch.unicode()];
            else
                w += Metricas(familia, estilo).horizontalAdvance(ch);
        }
        return w;
    }

private:
    std::map<int, QFontMetricsF> cache_;
    std::array<std::array<double, 256>, 12> avancos_{};
    std::array<bool, 12> medidos_{};
};

// One deflate stream for the whole document, reset between the streams of the file. A stream made
// and freed per page takes and gives back a few hundred kilobytes each time, which the C library
// returns to the kernel and faults in again at the next page: most of the time of a long report
// went to the kernel.
class TCompressor {
public:
    TCompressor() = default;
    // The zlib state points back to its own z_stream, so a copy would not work and both objects
    // would free the same state.
    TCompressor(const TCompressor&) = delete;
    TCompressor& operator=(const TCompressor&) = delete;
    ~TCompressor() {
        if (iniciado_) deflateEnd(&z_);
    }

    // A whole zlib stream of Dados (level 1: page contents are short and repetitive, and speed
    // matters more than the last bytes); nullptr when the library fails.
    const QByteArray* Comprime(const QByteArray& Dados) {
        if (qsizetype(Dados.size()) > qsizetype(UINT_MAX / 2)) return nullptr;
        if (!iniciado_) {
            if (deflateInit(&z_, 1) != Z_OK) return nullptr;
            iniciado_ = true;
        } else if (deflateReset(&z_) != Z_OK) {
            return nullptr;
        }
        // With this much room a single deflate call with Z_FINISH completes the stream, so no loop
        // is needed and any other result is a failure.
        const uLong limite = deflateBound(&z_, uLong(Dados.size()));
        // the buffer only grows: a page's stream reuses the room of the largest before it
        if (saida_.size() < qsizetype(limite)) saida_.resize(qsizetype(limite));
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Dados.constData()));
        z_.avail_in = uInt(Dados.size());
        z_.next_out = reinterpret_cast<Bytef*>(saida_.data());
        z_.avail_out = uInt(limite);
        if (deflate(&z_, Z_FINISH) != Z_STREAM_END) return nullptr;
        // The buffer may be longer than this stream, so the length is kept apart: the caller takes
        // Tamanho bytes and must use them before the next Comprime overwrites them.
        tamanho_ = qsizetype(limite - z_.avail_out);
        return &saida_;
    }
    qsizetype Tamanho() const { return tamanho_; }

private:
    z_stream z_{};
    bool iniciado_ = false;
    QByteArray saida_;
    qsizetype tamanho_ = 0;
};

class TPdf {
public:
    explicit TPdf(QIODevice& d) : d_(d) {}

    bool Escreve(const TDocumentoModelo& doc);
    // The same one page at a time.
    bool Inicia();
    bool Pagina(const TPaginaModelo& p);
    bool Termina();

private:
    // Numbers with at most three decimals, without a trailing zero run. Written by hand: a page
    // of bar codes carries hundreds of numbers, and the C library's formatting dominated.
    static void Num(QByteArray& s, double v) {
        // Works on whole thousandths, filling buf from its end: 12.5 becomes 12500 and is written
        // as "12.5", -0.05 becomes -50 and gives "-0.05". The closing space lets callers append an
        // operator directly.
        long long m = std::llround(v * 1000.0);
        if (m == 0) {
            s.append("0 ");
            return;
        }
        char buf[32];
        char* fim = buf + sizeof buf;
        char* p = fim;
        const bool negativo = m < 0;
        if (negativo) m = -m;
        long long frac = m % 1000;
        long long inteiro = m / 1000;
        if (frac != 0) {
            int casas = 3;
            while (frac % 10 == 0) {
                frac /= 10;
                --casas;
            }
            for (int k = 0; k < casas; ++k) {
                *--p = char('0' + frac % 10);
                frac /= 10;
            }
            *--p = '.';
        }
        do {
            *--p = char('0' + inteiro % 10);
            inteiro /= 10;
        } while (inteiro != 0);
        if (negativo) *--p = '-';
        s.append(p, qsizetype(fim - p));
        s.append(' ');
    }
    static void Cor(QByteArray& s, QRgb c, const char* op) {
        Num(s, qRed(c) / 255.0);
        Num(s, qGreen(c) / 255.0);
        Num(s, qBlue(c) / 255.0);
        s.append(op).append(' ');
    }
    // Reserves an object number, counted from 1, so that others can refer to it before it is
    // written. IniciaObjeto must follow for each number before Termina lists them all in the
    // offset table.
    int NovoObjeto() {
        offsets_.push_back(-1);
        return int(offsets_.size());
    }
    bool Grava(const char* b, qsizetype n) {
        if (d_.write(b, n) != n) return false;
        // Counted here, not asked of the device: the offsets in the file are relative to the first
        // byte this object wrote.
        pos_ += n;
        return true;
    }
    bool Grava(const QByteArray& b) { return Grava(b.constData(), b.size()); }
    bool IniciaObjeto(int n) {
        offsets_[size_t(n - 1)] = pos_;
        return Grava(QByteArray::number(n) + " 0 obj\n");
    }
    bool Fluxo(int n, const QByteArray& dados, const QByteArray& extra = {}) {
        // Compressed before the object starts, because /Length stands ahead of the data.
        const QByteArray* z = compressor_.Comprime(dados);
        if (!z) return false;
        const qsizetype tamanho = compressor_.Tamanho();
        return IniciaObjeto(n) &&
               Grava("<< /Length " + QByteArray::number(tamanho) + " /Filter /FlateDecode " + extra + ">>\nstream\n") &&
               Grava(z->constData(), tamanho) && Grava("\nendstream\nendobj\n");
    }
    int Fonte(int familia, int estilo) {
        const int k = familia * 4 + estilo;
        auto it = fontes_.find(k);
        if (it != fontes_.end()) return it->second;
        // The size is read before operator[] adds the entry, so the first font is /F1 and the
        // second /F2.
        fontes_[k] = int(fontes_.size()) + 1;
        return fontes_[k];
    }
    int Imagem(const QImage& img);
    void Texto(QByteArray& s, const TItemPagina& i, double alturaPt);
    void Item(QByteArray& s, const TItemPagina& i, double alturaPt);
    // Moves the origin to the top-left corner of the box, turned by the item's rotation.
    static void Origem(QByteArray& s, const TItemPagina& i, double alturaPt) {
        // A rotation followed by a shift to the corner. Positive angles turn counterclockwise,
        // since y grows upwards in PDF, and the box then lies below y = 0. Callers put q before
        // and Q after, or the items that follow would be moved too.
        const double a = i.Rotacao * M_PI / 180.0;
        const double c = std::cos(a), sn = std::sin(a);
        Num(s, c);
        Num(s, sn);
        Num(s, -sn);
        Num(s, c);
        Num(s, i.Caixa.left() * PontosPorMm);
        Num(s, alturaPt - i.Caixa.top() * PontosPorMm);
        s.append("cm\n");
    }
    static QByteArray TextoPdf(const QString& t) {
        QByteArray b = ToWindows1252(t);
        QByteArray r;
        r.reserve(b.size() + 8);
        r.append('(');
        for (char ch : b) {
            // Parentheses and backslashes have a meaning inside a PDF string, so each gets a
            // backslash in front; a line break becomes a space. The bytes are Windows-1252,
            // matching the WinAnsiEncoding declared in Termina.
            if (ch == '(' || ch == ')' || ch == '\\') r.append('\\');
            if (ch == '\r' || ch == '\n') ch = ' ';
            r.append(ch);
        }
        r.append(')');
        return r;
    }

    QIODevice& d_;
    qint64 pos_ = 0;
    std::vector<qint64> offsets_;
    std::map<int, int> fontes_;            // font key -> /F number
    QHash<qint64, std::pair<int, int>> imagens_; // picture key -> (/Im number, object)
    std::vector<std::pair<int, QImage>> imagensPendentes_;
    TMetricas metricas_;
    double tz_ = 100; // horizontal scale in force on the page, percent
    int catalogo_ = 0, paginas_ = 0, recursos_ = 0;
    std::vector<int> objetosPagina_;
    QByteArray conteudo_;
    TCompressor compressor_;
};

int TPdf::Imagem(const QImage& img) {
    // Copies of a QImage that share their pixels share the cache key, so a logo repeated on many
    // pages is stored once. After its page is written only the key and the numbers are kept, not
    // the pixels.
    auto it = imagens_.constFind(img.cacheKey());
    if (it != imagens_.constEnd()) return it->first;
    const int n = int(imagens_.size()) + 1;
    const int obj = NovoObjeto();
    imagens_.insert(img.cacheKey(), {n, obj});
    imagensPendentes_.emplace_back(obj, img);
    return n;
}

void TPdf::Texto(QByteArray& s, const TItemPagina& i, double alturaPt) {
    const int familia = Familia(i.Fonte);
    const int estilo = ((i.Estilo & fsNegrito) ? 1 : 0) | ((i.Estilo & fsItalico) ? 2 : 0);
    const QFontMetricsF& m = metricas_.Metricas(familia, estilo);
    const double tam = i.Tamanho;
    const double escala = i.EscalaHorizontal;
    const double larguraPt = i.Caixa.width() * PontosPorMm;
    const double alturaCaixa = i.Caixa.height() * PontosPorMm;
    // PDF places text by its baseline, the model by the top of the box; the ascent is the distance
    // between them.
    const double ascent = m.ascent() / 1000.0 * tam;
    QStringList linhas;
    if (i.Tipo == TTipoItem::Memo) {
        // Word wrap within the box width.
        for (const QString& paragrafo : i.Texto.split(u'\n')) {
            QString atual;
            for (const QString& palavra : QString(paragrafo).remove(u'\r').split(u' ')) {
                const QString tentativa = atual.isEmpty() ? palavra : atual + u' ' + palavra;
                // At 10 points Courier takes 6 points a character, so a box of 80 points holds 13
                // characters and a 14th goes over. A word wider than the box is not split: it gets
                // a line of its own.
                if (!atual.isEmpty() && metricas_.Largura(familia, estilo, tentativa) / 1000.0 * tam * escala > larguraPt) {
                    linhas << atual;
                    atual = palavra;
                } else {
                    atual = tentativa;
                }
            }
            // Also runs for an empty paragraph, so blank lines keep their height.
            linhas << atual;
        }
    } else {
        linhas << i.Texto;
    }
    // Text that needs no turning, clipping, aligning or strokes can go without q and Q; a box
    // without width has nothing to align against.
    const bool simples = i.Rotacao == 0 && !i.Trunca && linhas.size() == 1 && (larguraPt <= 0 || i.Alinhamento == u'E') &&
                         !(i.Estilo & (fsSublinhado | fsRiscado));
    const int f = Fonte(familia, estilo);
    if (simples) {
        // The common case of text pages: one run at a point, no saved state.
        s.append("BT /F").append(QByteArray::number(f)).append(' ');
        Num(s, tam);
        s.append("Tf ");
        // The horizontal scale is part of the graphics state: set only when it changes.
        if (escala * 100 != tz_) {
            tz_ = escala * 100;
            Num(s, tz_);
            s.append("Tz ");
        }
        Cor(s, i.Cor, "rg");
        Num(s, i.Caixa.left() * PontosPorMm);
        Num(s, alturaPt - i.Caixa.top() * PontosPorMm - ascent);
        s.append("Td ").append(TextoPdf(i.Texto)).append(" Tj ET\n");
        return;
    }
    s.append("q\n");
    Origem(s, i, alturaPt);
    if (i.Trunca && larguraPt > 0) {
        // The clip rectangle starts at its lower left corner, (0, -height) now that the origin is
        // the top of the box. W n clips without painting, and the final Q lifts the clip.
        s.append("0 ");
        Num(s, -alturaCaixa);
        Num(s, larguraPt);
        Num(s, alturaCaixa);
        s.append("re W n\n");
    }
    Cor(s, i.Cor, "rg");
    const double entreLinhas = m.lineSpacing() / 1000.0 * tam;
    for (qsizetype n = 0; n < linhas.size(); ++n) {
        const double largura = metricas_.Largura(familia, estilo, linhas[n]) / 1000.0 * tam * escala;
        double x = 0;
        // In a box of 100 points a 40-point line starts at 60 for D and at 30 for C; other values
        // leave it at 0. A line wider than the box gets a negative start and overhangs on the
        // left.
        if (larguraPt > 0 && i.Alinhamento == u'D') x = larguraPt - largura;
        if (larguraPt > 0 && i.Alinhamento == u'C') x = (larguraPt - largura) / 2;
        const double y = -ascent - n * entreLinhas;
        s.append("BT /F").append(QByteArray::number(f)).append(' ');
        Num(s, tam);
        s.append("Tf ");
        // Set on every run without touching tz_: the Q below restores the scale of the page, so
        // tz_ still holds.
        Num(s, escala * 100);
        s.append("Tz ");
        Num(s, x);
        Num(s, y);
        s.append("Td ").append(TextoPdf(linhas[n])).append(" Tj ET\n");
        for (int traco : {int(fsSublinhado), int(fsRiscado)}) {
            if (!(i.Estilo & traco)) continue;
            // The strokes are filled rectangles in proportion to the font size: at 10 points the
            // underline has its lower edge 1 point under the baseline and is 0.5 thick, while the
            // strike-out starts 2.8 above it.
            const double yt = traco == fsSublinhado ? y - tam * 0.1 : y + tam * 0.28;
            Num(s, x);
            Num(s, yt);
            Num(s, largura);
            Num(s, tam * 0.05);
            s.append("re f\n");
        }
    }
    s.append("Q\n");
}

void TPdf::Item(QByteArray& s, const TItemPagina& i, double alturaPt) {
    // The y axis is turned over here: on a page 297 mm high (841.89 points) a top of 10 mm gives
    // 813.543.
    const double x = i.Caixa.left() * PontosPorMm, y = alturaPt - i.Caixa.top() * PontosPorMm;
    const double w = i.Caixa.width() * PontosPorMm, h = i.Caixa.height() * PontosPorMm;
    switch (i.Tipo) {
    case TTipoItem::Texto:
    case TTipoItem::Memo:
        if (!i.Texto.isEmpty()) Texto(s, i, alturaPt);
        return;
    case TTipoItem::Linha:
        Cor(s, i.Cor, "RG");
        Num(s, i.Espessura * PontosPorMm);
        s.append("w ");
        Num(s, x);
        Num(s, y);
        s.append("m ");
        Num(s, x + w);
        Num(s, y - h);
        s.append("l S\n");
        return;
    case TTipoItem::Retangulo:
    case TTipoItem::Elipse: {
        // Alpha only decides whether there is a fill: 0 leaves the outline alone, any other value
        // paints the solid colour.
        const bool fundo = qAlpha(i.CorPreenchimento) != 0;
        if (fundo) Cor(s, i.CorPreenchimento, "rg");
        Cor(s, i.Cor, "RG");
        Num(s, i.Espessura * PontosPorMm);
        s.append("w ");
        if (i.Tipo == TTipoItem::Retangulo) {
            Num(s, x);
            Num(s, y - h);
            Num(s, w);
            Num(s, h);
            s.append("re ");
        } else {
            const double cx = x + w / 2, cy = y - h / 2, rx = w / 2, ry = h / 2;
            const double kx = rx * Kappa, ky = ry * Kappa;
            // A start point and four curves of three points each, 2 + 4 * 6 = 26 numbers, going
            // from the right side over the top, the left and the bottom back to the right.
            const double p[] = {cx + rx, cy,      cx + rx, cy + ky, cx + kx, cy + ry, cx,      cy + ry,
                                cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy,      cx - rx, cy - ky,
                                cx - kx, cy - ry, cx,      cy - ry, cx + kx, cy - ry, cx + rx, cy - ky,
                                cx + rx, cy};
            Num(s, p[0]);
            Num(s, p[1]);
            s.append("m ");
            for (int c = 0; c < 4; ++c) {
                for (int k = 0; k < 6; ++k) Num(s, p[2 + c * 6 + k]);
                s.append("c ");
            }
        }
        s.append(fundo ? "B\n" : "S\n");
        return;
    }
    case TTipoItem::Imagem: {
        if (i.Imagem.isNull()) return;
        const int n = Imagem(i.Imagem);
        // A picture is drawn in a unit square, so the matrix stretches it to w by h and puts its
        // lower left corner at (x, y - h).
        s.append("q ");
        Num(s, w);
        s.append("0 0 ");
        Num(s, h);
        Num(s, x);
        Num(s, y - h);
        s.append("cm /Im").append(QByteArray::number(n)).append(" Do Q\n");
        return;
    }
    case TTipoItem::CodigoBarras:
        if (i.Barras.isEmpty()) return;
        s.append("q\n");
        Origem(s, i, alturaPt);
        Cor(s, i.Cor, "rg");
        // Bars are measured from the box corner downwards, hence the negated bottom as lower edge.
        // All go into one path, painted by the single f below.
        for (const TBarra& b : i.Barras) {
            Num(s, b.left() * PontosPorMm);
            Num(s, -b.bottom() * PontosPorMm);
            Num(s, b.width() * PontosPorMm);
            Num(s, b.height() * PontosPorMm);
            s.append("re\n");
        }
        s.append("f Q\n");
        return;
    }
}

bool TPdf::Escreve(const TDocumentoModelo& doc) {
    if (!Inicia()) return false;
    for (const TPaginaModelo& p : doc.Paginas)
        if (!Pagina(p)) return false;
    return Termina();
}

bool TPdf::Inicia() {
    // These three take the numbers 1 to 3, so pages can name them before they are written. The
    // second header line holds bytes above 127, the usual sign that a PDF is a binary file.
    catalogo_ = NovoObjeto();
    paginas_ = NovoObjeto();
    recursos_ = NovoObjeto();
    return Grava("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

bool TPdf::Pagina(const TPaginaModelo& p) {
    const double w = p.Largura * PontosPorMm, h = p.Altura * PontosPorMm;
    QByteArray& s = conteudo_;
    s.truncate(0); // keeps the room of the pages before
    s.reserve(16384);
    // Each content stream starts at the default scale, whatever the page before left.
    tz_ = 100;
    // Building the content first gives new pictures their object numbers and queues them for the
    // loop below.
    for (const TItemPagina& i : p.Itens) Item(s, i, h);
    const int pagina = NovoObjeto();
    const int conteudo = NovoObjeto();
    objetosPagina_.push_back(pagina);
    QByteArray cab = "<< /Type /Page /Parent " + QByteArray::number(paginas_) + " 0 R /MediaBox [0 0 ";
    Num(cab, w);
    Num(cab, h);
    cab += "] /Resources " + QByteArray::number(recursos_) + " 0 R /Contents " + QByteArray::number(conteudo) +
           " 0 R >>\nendobj\n";
    if (!IniciaObjeto(pagina) || !Grava(cab) || !Fluxo(conteudo, s)) return false;
    for (auto& [obj, img] : imagensPendentes_) {
        const QImage rgb = img.convertToFormat(QImage::Format_RGB888);
        QByteArray dados;
        dados.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
        // QImage pads each row to a multiple of four bytes while PDF wants them packed: a row of 5
        // pixels has 15 bytes of data in 16.
        for (int y = 0; y < rgb.height(); ++y)
            dados.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
        const QByteArray extra = "/Type /XObject /Subtype /Image /Width " + QByteArray::number(rgb.width()) +
                                 " /Height " + QByteArray::number(rgb.height()) +
                                 " /ColorSpace /DeviceRGB /BitsPerComponent 8 ";
        if (!Fluxo(obj, dados, extra)) return false;
    }
    imagensPendentes_.clear();
    return true;
}

bool TPdf::Termina() {
    const int catalogo = catalogo_, paginas = paginas_, recursos = recursos_;
    const std::vector<int>& objetosPagina = objetosPagina_;
    // Fonts and the one resource dictionary that every page shares.
    QByteArray res = "<< /ProcSet [/PDF /Text /ImageC] /Font <<";
    std::vector<std::pair<int, QByteArray>> objetosFonte;
    // Left to the end because only now are all fonts in use known. The key splits back into its
    // parts: 11 gives row 2, column 3, Times-BoldItalic.
    for (const auto& [k, n] : fontes_) {
        const int obj = NovoObjeto();
        res += " /F" + QByteArray::number(n) + ' ' + QByteArray::number(obj) + " 0 R";
        objetosFonte.emplace_back(obj, QByteArray("<< /Type /Font /Subtype /Type1 /BaseFont /") +
                                           NomesFontes[k / 4][k % 4] + " /Encoding /WinAnsiEncoding >>\nendobj\n");
    }
    res += " >> /XObject <<";
    for (auto it = imagens_.cbegin(); it != imagens_.cend(); ++it)
        res += " /Im" + QByteArray::number(it->first) + ' ' + QByteArray::number(it->second) + " 0 R";
    res += " >> >>\nendobj\n";
    for (const auto& [obj, texto] : objetosFonte)
        if (!IniciaObjeto(obj) || !Grava(texto)) return false;
    if (!IniciaObjeto(recursos) || !Grava(res)) return false;
    QByteArray kids;
    for (int n : objetosPagina) kids += QByteArray::number(n) + " 0 R ";
    if (!IniciaObjeto(paginas) ||
        !Grava("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(qsizetype(objetosPagina.size())) +
               " >>\nendobj\n"))
        return false;
    if (!IniciaObjeto(catalogo) ||
        !Grava("<< /Type /Catalog /Pages " + QByteArray::number(paginas) + " 0 R >>\nendobj\n"))
        return false;
    const qint64 xref = pos_;
    // The count is one more than the objects, for entry 0, the head of the free list that the
    // format requires.
    QByteArray tabela = "xref\n0 " + QByteArray::number(qsizetype(offsets_.size() + 1)) + "\n0000000000 65535 f \n";
    for (qint64 o : offsets_) {
        char linha[24];
        std::snprintf(linha, sizeof linha, "%010lld 00000 n \n", static_cast<long long>(o));
        // Readers find an entry by multiplying, so each must be exactly 20 bytes: ten digits, a
        // space, five digits, a space, n, a space and the line feed.
        tabela.append(linha, 20);
    }
    tabela += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets_.size() + 1)) + " /Root " +
              QByteArray::number(catalogo) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return Grava(tabela);
}

} // namespace escritor_pdf

bool EscrevePdf(const TDocumentoModelo& Documento, QIODevice& Destino) {
    escritor_pdf::TPdf pdf(Destino);
    return pdf.Escreve(Documento);
}

// Keeps TPdf, with its tables and buffers, alive between calls. It holds a reference to the
// device, which must outlive it.
struct TEscritorPdf::TDados {
    explicit TDados(QIODevice& d) : pdf(d) {}
    escritor_pdf::TPdf pdf;
};

TEscritorPdf::TEscritorPdf(QIODevice& Destino) : d_(std::make_unique<TDados>(Destino)) {}
TEscritorPdf::~TEscritorPdf() = default;

bool TEscritorPdf::Inicia() {
    return d_->pdf.Inicia();
}

bool TEscritorPdf::Pagina(const TPaginaModelo& Pagina) {
    return d_->pdf.Pagina(Pagina);
}

bool TEscritorPdf::Termina() {
    return d_->pdf.Termina();
}
