#include "reports/ModeloPagina.h"

using namespace Qt::StringLiterals;

namespace {

QString Mm(double v) {
    return QString::number(v, 'f', 2);
}

QString NomeTipo(TTipoItem t) {
    switch (t) {
    case TTipoItem::Texto: return u"Texto"_s;
    case TTipoItem::Memo: return u"Memo"_s;
    case TTipoItem::Linha: return u"Linha"_s;
    case TTipoItem::Retangulo: return u"Retangulo"_s;
    case TTipoItem::Elipse: return u"Elipse"_s;
    case TTipoItem::Imagem: return u"Imagem"_s;
    case TTipoItem::CodigoBarras: return u"CodigoBarras"_s;
    }
    return {};
}

} // namespace

QRgb CorRgb(int Cor) {
    const auto c = quint32(Cor);
    return qRgb(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

QString DescreveItem(const TItemPagina& i) {
    QString s = NomeTipo(i.Tipo) + u' ' + Mm(i.Caixa.left()) + u' ' + Mm(i.Caixa.top()) + u' ' +
                Mm(i.Caixa.width()) + u' ' + Mm(i.Caixa.height());
    switch (i.Tipo) {
    case TTipoItem::Texto:
    case TTipoItem::Memo:
        s += u" \""_s + i.Texto + u"\" "_s + i.Fonte + u' ' + QString::number(i.Tamanho);
        if (i.Estilo & fsNegrito) s += u" negrito"_s;
        if (i.Estilo & fsItalico) s += u" italico"_s;
        if (i.Estilo & fsSublinhado) s += u" sublinhado"_s;
        if (i.EscalaHorizontal != 1.0) s += u" escala "_s + Mm(i.EscalaHorizontal);
        if (i.Rotacao) s += u" rot "_s + QString::number(i.Rotacao);
        if (i.Alinhamento == u'D' || i.Alinhamento == u'C') s += u" alin "_s + i.Alinhamento;
        if (i.Trunca) s += u" trunca"_s;
        break;
    case TTipoItem::Linha:
    case TTipoItem::Retangulo:
    case TTipoItem::Elipse:
        s += u" esp "_s + Mm(i.Espessura) + u" cor "_s + QString::number(i.Cor & 0xffffff, 16);
        if (qAlpha(i.CorPreenchimento)) s += u" fundo "_s + QString::number(i.CorPreenchimento & 0xffffff, 16);
        break;
    case TTipoItem::Imagem:
        s += u' ' + QString::number(i.Imagem.width()) + u'x' + QString::number(i.Imagem.height());
        break;
    case TTipoItem::CodigoBarras:
        s += u" \""_s + i.Texto + u"\" barras "_s + QString::number(i.Barras.size());
        if (i.Rotacao) s += u" rot "_s + QString::number(i.Rotacao);
        break;
    }
    return s;
}

QStringList DescrevePagina(const TPaginaModelo& p) {
    QStringList l;
    l << u"Pagina "_s + Mm(p.Largura) + u" x "_s + Mm(p.Altura);
    for (const auto& i : p.Itens) l << DescreveItem(i);
    return l;
}
