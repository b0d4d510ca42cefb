/*
 * Reads a masked class code by its dots and blanks, to check it, shorten it and place it in the
 * picker's tree. MontaNiveisClass needs its groups in code order, since a child goes under the
 * last root added; sorting by text therefore waits until the end.
 */
#include "masterdata/CodigoClassFinanceira.h"

#include <algorithm>

using namespace Qt::StringLiterals;

bool SegmentosClassFinanceiraValidos(const QString& Codigo) {
    const QStringList segmentos = Codigo.split(u'.');
    bool acabou = false;
    for (qsizetype i = 0; i < segmentos.size() && i < 2; ++i) {
        const QString& s = segmentos[i];
        if (s.trimmed().isEmpty()) {
            acabou = true;
            continue;
        }
        // "01.  .   " passes; "  .02.   " fails for the filled level after a blank one, "0 .  .
        // " for the blank inside.
        if (acabou || s.contains(u' ')) return false;
    }
    return true;
}

int PrimeiroBrancoCodigo(const QString& Codigo) {
    return int(Codigo.indexOf(u' '));
}

QString CodigoNivelExibido(const QString& Codigo) {
    // "01.  .   " is trimmed to "01.  .", cut to "01." and shown as "01".
    QString c = Codigo.trimmed();
    const qsizetype branco = c.indexOf(u' ');
    if (branco >= 0) c.truncate(branco);
    if (c.endsWith(u'.')) c.chop(1);
    return c;
}

namespace {
void OrdenaPorTexto(std::vector<TNoNivelClass>& Nos) {
    std::stable_sort(Nos.begin(), Nos.end(), [](const TNoNivelClass& a, const TNoNivelClass& b) {
        return QString::localeAwareCompare(a.Texto, b.Texto) < 0;
    });
    for (TNoNivelClass& n : Nos)
        OrdenaPorTexto(n.Filhos);
}
} // namespace

std::vector<TNoNivelClass> MontaNiveisClass(const std::vector<TGrupoClass>& Grupos) {
    std::vector<TNoNivelClass> raizes;
    for (const TGrupoClass& g : Grupos) {
        const qsizetype ponto = g.Codigo.indexOf(u'.');
        // Reading the character after the dot further down relies on this check.
        if (ponto < 0 || ponto == g.Codigo.size() - 1) throw ESemNiveisClass();
        TNoNivelClass no;
        no.Pk = g.Pk;
        no.Codigo = g.Codigo;
        no.Exibido = CodigoNivelExibido(g.Codigo);
        no.Texto = no.Exibido + u" - "_s + g.Descricao;
        if (g.Codigo.at(ponto + 1) == u' ')
            raizes.push_back(std::move(no));
        else if (!raizes.empty())
            raizes.back().Filhos.push_back(std::move(no));
    }
    OrdenaPorTexto(raizes);
    return raizes;
}
