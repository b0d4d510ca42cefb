#include "reports/CodigoBarras.h"

#include <zint.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Code 128 symbol patterns by value: widths of bar, space, bar, space, bar, space (the stop
// pattern has a last bar).
constexpr const char* Code128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int StartA = 103;
constexpr int Stop = 106;
constexpr int Shift = 98;

struct TLiberaSimbolo {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

bool ModuloAtivo(const zint_symbol& s, int Linha, int Coluna) {
    return (s.encoded_data[Linha][Coluna >> 3] >> (Coluna & 7)) & 1;
}

TSimboloBarras DeModulos(const QString& Modulos) {
    TSimboloBarras r;
    r.Valido = true;
    r.Modulos = int(Modulos.size());
    for (qsizetype x = 0; x < Modulos.size();) {
        if (Modulos[x] != u'1') {
            ++x;
            continue;
        }
        qsizetype fim = x;
        while (fim < Modulos.size() && Modulos[fim] == u'1') ++fim;
        r.Barras << QRectF(double(x), 0.0, double(fim - x), 1.0);
        x = fim;
    }
    return r;
}

TSimboloBarras CodificaCode128A(const QString& Codigo) {
    const QVector<int> valores = ValoresCode128A(Codigo);
    if (valores.isEmpty()) return {};
    QString modulos;
    for (int v : valores) {
        bool barra = true;
        for (const char* w = Code128[v]; *w; ++w) {
            modulos += QString(*w - '0', barra ? u'1' : u'0');
            barra = !barra;
        }
    }
    return DeModulos(modulos);
}

TSimboloBarras CodificaZint(int Tipo, const QString& Codigo) {
    std::unique_ptr<zint_symbol, TLiberaSimbolo> s(ZBarcode_Create());
    if (!s) return {};
    s->symbology = Tipo;
    s->show_hrt = 0;
    s->input_mode = DATA_MODE;
    if (Tipo == BARCODE_PDF417) s->option_2 = 3; // at least three data columns
    const QByteArray dados = Codigo.toLatin1();
    if (dados.isEmpty()) return {};
    const int erro =
        ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(dados.constData()), int(dados.size()));
    if (erro >= ZINT_ERROR || s->rows <= 0 || s->width <= 0) return {};
    TSimboloBarras r;
    r.Valido = true;
    r.Modulos = s->width;
    // Row heights as given by the symbology (POSTNET's tall and short bars), equal when none.
    double total = 0;
    for (int l = 0; l < s->rows; ++l) total += s->row_height[l];
    double y = 0;
    for (int l = 0; l < s->rows; ++l) {
        const double h = total > 0 ? s->row_height[l] / total : 1.0 / s->rows;
        for (int x = 0; x < s->width;) {
            if (!ModuloAtivo(*s, l, x)) {
                ++x;
                continue;
            }
            int fim = x;
            while (fim < s->width && ModuloAtivo(*s, l, fim)) ++fim;
            r.Barras << QRectF(x, y, fim - x, h);
            x = fim;
        }
        y += h;
    }
    return r;
}

} // namespace

QVector<int> ValoresCode128A(const QString& Codigo) {
    QVector<int> v{StartA};
    for (QChar c : Codigo) {
        const int u = c.unicode();
        if (u >= 32 && u <= 95) {
            v << u - 32;
        } else if (u < 32) {
            v << u + 64;
        } else if (u <= 127) {
            // Lower-case letters and the few other characters of set B: one shifted value.
            v << Shift << u - 32;
        } else {
            return {};
        }
    }
    int soma = v[0];
    for (qsizetype i = 1; i < v.size(); ++i) soma += v[i] * int(i);
    v << soma % 103 << Stop;
    return v;
}

TSimboloBarras CodificaBarras(TSimbologia Simbologia, const QString& Codigo) {
    switch (Simbologia) {
    case TSimbologia::EAN: return CodificaZint(BARCODE_EANX, Codigo);
    case TSimbologia::UPC: return CodificaZint(BARCODE_UPCA, Codigo);
    case TSimbologia::Code39: return CodificaZint(BARCODE_CODE39, Codigo);
    case TSimbologia::Code128: return CodificaCode128A(Codigo);
    case TSimbologia::I2of5: return CodificaZint(BARCODE_C25INTER, Codigo);
    case TSimbologia::PostNet: return CodificaZint(BARCODE_POSTNET, Codigo);
    case TSimbologia::PDF417: return CodificaZint(BARCODE_PDF417, Codigo);
    }
    return {};
}

QString PadraoModulos(const TSimboloBarras& s) {
    QString m(s.Modulos, u'0');
    for (const QRectF& b : s.Barras)
        for (int x = int(b.left()); x < int(b.right()); ++x) m[x] = u'1';
    return m;
}

QVector<QRectF> BarrasEmMm(const TSimboloBarras& s, double LarguraBarra, double Altura) {
    QVector<QRectF> r;
    r.reserve(s.Barras.size());
    for (const QRectF& b : s.Barras)
        r << QRectF(b.left() * LarguraBarra, b.top() * Altura, b.width() * LarguraBarra, b.height() * Altura);
    return r;
}
