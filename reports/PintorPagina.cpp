#include "reports/PintorPagina.h"

#include "reports/ModeloPagina.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>

using namespace Qt::StringLiterals;

QString TPintorPagina::FamiliaFonte(const QString& Fonte) {
    const QString f = Fonte.trimmed().toLower();
    if (f.startsWith(u"courier"_s) || f.contains(u"mono"_s)) return u"Liberation Mono"_s;
    if (f.startsWith(u"times"_s) || f.contains(u"serif"_s)) return u"Liberation Serif"_s;
    if (f.isEmpty() || f == u"arial"_s || f.startsWith(u"ms sans"_s) || f == u"tahoma"_s || f == u"verdana"_s)
        return u"Liberation Sans"_s;
    return Fonte;
}

const QFont& TPintorPagina::Fonte(const TItemPagina& i, double Fator) {
    const QString chave = i.Fonte + u'|' + QString::number(i.Tamanho) + u'|' + QString::number(i.Estilo) +
                          u'|' + QString::number(Fator);
    auto it = fontes_.constFind(chave);
    if (it != fontes_.constEnd()) return *it;
    QFont f(FamiliaFonte(i.Fonte));
    // Fator corrects the device's own idea of its resolution to the one the page is drawn at.
    f.setPointSizeF(qMax(0.5, i.Tamanho * Fator));
    f.setBold(i.Estilo & fsNegrito);
    f.setItalic(i.Estilo & fsItalico);
    f.setUnderline(i.Estilo & fsSublinhado);
    f.setStrikeOut(i.Estilo & fsRiscado);
    f.setKerning(false);
    f.setStyleHint(f.family() == u"Liberation Mono"_s ? QFont::TypeWriter : QFont::AnyStyle);
    return *fontes_.insert(chave, f);
}

void TPintorPagina::Pinta(QPainter& p, const TPaginaModelo& Pagina, double Dpi) {
    const double k = PixelsPorMm(Dpi);
    const QTransform base = p.transform();
    const double logico = p.device() ? p.device()->logicalDpiY() : Dpi;
    const double fator = logico > 0 ? Dpi / logico : 1.0;
    for (const TItemPagina& i : Pagina.Itens) {
        if (i.Tipo == TTipoItem::Texto || i.Tipo == TTipoItem::Memo) p.setFont(Fonte(i, fator));
        PintaItem(p, i, k);
        p.setTransform(base);
        p.setClipping(false);
    }
}

void TPintorPagina::PintaItem(QPainter& p, const TItemPagina& i, double k) {
    const QRectF caixa(i.Caixa.left() * k, i.Caixa.top() * k, i.Caixa.width() * k, i.Caixa.height() * k);
    switch (i.Tipo) {
    case TTipoItem::Texto:
    case TTipoItem::Memo: {
        if (i.Texto.isEmpty()) return;
        p.setPen(QColor::fromRgb(i.Cor));
        // Rotation and the narrowing of condensed fonts turn about the box's top-left corner.
        QTransform t = p.transform();
        t.translate(caixa.left(), caixa.top());
        if (i.Rotacao) t.rotate(-i.Rotacao);
        if (i.EscalaHorizontal != 1.0) t.scale(i.EscalaHorizontal, 1.0);
        p.setTransform(t);
        const QRectF local(0, 0, caixa.width() / i.EscalaHorizontal, caixa.height());
        int alin = i.Alinhamento == u'D' ? Qt::AlignRight : i.Alinhamento == u'C' ? Qt::AlignHCenter : Qt::AlignLeft;
        if (i.Tipo == TTipoItem::Memo) {
            p.setClipRect(local);
            p.drawText(local, alin | Qt::AlignTop | Qt::TextWordWrap, i.Texto);
        } else if (local.width() <= 0) {
            p.drawText(QPointF(0, QFontMetricsF(p.font()).ascent()), i.Texto);
        } else {
            if (i.Trunca) p.setClipRect(local);
            p.drawText(local, alin | Qt::AlignTop | Qt::TextDontClip, i.Texto);
        }
        return;
    }
    case TTipoItem::Linha: {
        QPen pen(QColor::fromRgb(i.Cor));
        pen.setWidthF(i.Espessura * k);
        p.setPen(pen);
        p.drawLine(QLineF(caixa.topLeft(), caixa.bottomRight()));
        return;
    }
    case TTipoItem::Retangulo:
    case TTipoItem::Elipse: {
        QPen pen(QColor::fromRgb(i.Cor));
        pen.setWidthF(i.Espessura * k);
        p.setPen(pen);
        p.setBrush(qAlpha(i.CorPreenchimento) ? QBrush(QColor::fromRgb(i.CorPreenchimento)) : QBrush());
        if (i.Tipo == TTipoItem::Retangulo)
            p.drawRect(caixa);
        else
            p.drawEllipse(caixa);
        p.setBrush(QBrush());
        return;
    }
    case TTipoItem::Imagem:
        if (!i.Imagem.isNull()) p.drawImage(caixa, i.Imagem);
        return;
    case TTipoItem::CodigoBarras: {
        QTransform t = p.transform();
        t.translate(caixa.left(), caixa.top());
        if (i.Rotacao) t.rotate(-i.Rotacao);
        p.setTransform(t);
        const QColor cor = QColor::fromRgb(i.Cor);
        for (const TBarra& b : i.Barras)
            p.fillRect(QRectF(b.left() * k, b.top() * k, b.width() * k, b.height() * k), cor);
        return;
    }
    }
}

QImage ImagemPagina(const TPaginaModelo& Pagina, double Dpi) {
    const double k = PixelsPorMm(Dpi);
    QImage img(qMax(1, qRound(Pagina.Largura * k)), qMax(1, qRound(Pagina.Altura * k)), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(Dpi / 0.0254));
    img.setDotsPerMeterY(qRound(Dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    TPintorPagina().Pinta(p, Pagina, Dpi);
    return img;
}
