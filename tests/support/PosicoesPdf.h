#pragma once
// Where things land on a page of a PDF written by the tree's PDF writer: a small reader of one
// page's drawing commands (the stream that ComandosDoPdf gives) that follows the saved states and
// the coordinate changes, and gives each box, line, picture and text run in millimetres from the
// top-left corner of the paper. Texts are given at their start point on the base line.
#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <vector>

struct TFormaPdf {
    char Tipo;     // 'R' box, 'L' line, 'I' picture, 'T' text
    QRectF Caixa;  // boxes and pictures; lines from top-left (x1, y1) to bottom-right (x2, y2); texts at the point
    QString Texto; // texts only
};

inline std::vector<TFormaPdf> FormasDoPdf(const QByteArray& Comandos, double AlturaPapelMm) {
    constexpr double PontosPorMm = 72.0 / 25.4;
    const double alturaPt = AlturaPapelMm * PontosPorMm;
    const auto paraMm = [&](QPointF p) { return QPointF(p.x() / PontosPorMm, (alturaPt - p.y()) / PontosPorMm); };
    std::vector<TFormaPdf> r;
    std::vector<double> numeros;
    std::vector<QTransform> pilha;
    QTransform ctm;
    QPointF texto;   // the text position inside BT .. ET, before the transformation
    QPointF inicio;  // the point of the last m
    QByteArray cadeia;
    QRectF caixa; // the last box of the path, until it is painted or dropped
    qsizetype i = 0;
    const qsizetype n = Comandos.size();
    while (i < n) {
        const char c = Comandos[i];
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++i;
        } else if (c == '(') {
            // A string with its escapes.
            cadeia.clear();
            ++i;
            for (int nivel = 1; i < n; ++i) {
                char ch = Comandos[i];
                if (ch == '\\' && i + 1 < n) {
                    cadeia.append(Comandos[++i]);
                    continue;
                }
                if (ch == '(') ++nivel;
                if (ch == ')' && --nivel == 0) break;
                cadeia.append(ch);
            }
            ++i;
        } else if (c == '/') {
            while (i < n && Comandos[i] != ' ' && Comandos[i] != '\n') ++i;
        } else if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            const qsizetype ini = i;
            while (i < n && ((Comandos[i] >= '0' && Comandos[i] <= '9') || Comandos[i] == '-' || Comandos[i] == '.')) ++i;
            numeros.push_back(Comandos.mid(ini, i - ini).toDouble());
        } else {
            const qsizetype ini = i;
            while (i < n && Comandos[i] != ' ' && Comandos[i] != '\n') ++i;
            const QByteArray op = Comandos.mid(ini, i - ini);
            const auto arg = [&](size_t k) { return numeros.size() > k ? numeros[numeros.size() - 1 - k] : 0.0; };
            if (op == "q") {
                pilha.push_back(ctm);
            } else if (op == "Q") {
                if (!pilha.empty()) {
                    ctm = pilha.back();
                    pilha.pop_back();
                }
            } else if (op == "cm") {
                ctm = QTransform(arg(5), arg(4), arg(3), arg(2), arg(1), arg(0)) * ctm;
            } else if (op == "re") {
                const QRectF d = ctm.mapRect(QRectF(arg(3), arg(2), arg(1), arg(0)));
                caixa = QRectF(paraMm(d.bottomLeft()), paraMm(d.topRight())).normalized();
            } else if (op == "S" || op == "f" || op == "B" || op == "b") {
                // A box painted; one that only clips ("W n") is no box on the paper.
                if (!caixa.isNull()) r.push_back({'R', caixa, {}});
                caixa = QRectF();
            } else if (op == "n") {
                caixa = QRectF();
            } else if (op == "m") {
                inicio = ctm.map(QPointF(arg(1), arg(0)));
            } else if (op == "l") {
                const QPointF fim = ctm.map(QPointF(arg(1), arg(0)));
                r.push_back({'L', QRectF(paraMm(inicio), paraMm(fim)), {}});
                inicio = fim;
            } else if (op == "BT") {
                texto = QPointF();
            } else if (op == "Td") {
                texto += QPointF(arg(1), arg(0));
            } else if (op == "Tj") {
                const QPointF p = paraMm(ctm.map(texto));
                r.push_back({'T', QRectF(p, QSizeF()), QString::fromLatin1(cadeia)});
            } else if (op == "Do") {
                const QRectF d = ctm.mapRect(QRectF(0, 0, 1, 1));
                r.push_back({'I', QRectF(paraMm(d.bottomLeft()), paraMm(d.topRight())).normalized(), {}});
            }
            numeros.clear();
        }
    }
    return r;
}
