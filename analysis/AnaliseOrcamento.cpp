/*
 * Spreads an annual budget over twelve months and turns budget-versus-actual rows into a view per
 * month or per code. Both builders put the rows in time order with the same comparison. The
 * synthetic one then adds up each month's rows and collects the distinct codes; the analytic one
 * keeps one code's rows unmerged.
 */
#include "analysis/AnaliseOrcamento.h"

#include "framework/LibFuncoes.h"

#include <algorithm>

using namespace Qt::StringLiterals;

std::array<Currency, 12> RateiaPrevisao(Currency Total) {
    std::array<Currency, 12> meses;
    const Currency m = Arredonda(Total / 12, 2);
    for (int i = 0; i < 11; ++i) meses[size_t(i)] = m;
    // December takes what rounding left: 100.00 gives eleven months of 8.33, together 91.63, and
    // 8.37 here.
    meses[11] = Arredonda(Total - Arredonda(m * 11, 2), 2);
    return meses;
}

Currency TotalPrevisao(const std::array<Currency, 12>& Meses) {
    Currency t;
    for (const Currency& m : Meses) t += m;
    return t;
}

QString MesAnoOrcamento(int Mes, int Ano) {
    return StrZero(Mes, 2) + u"/"_s + StrZero(Ano, 4).right(2);
}

namespace {

bool AntesNoTempo(const TLinhaAnaliseOrc& a, const TLinhaAnaliseOrc& b) {
    return std::pair(a.Ano, a.Mes) < std::pair(b.Ano, b.Mes);
}

} // namespace

TAnaliseOrc MontaAnaliseOrcamento(std::vector<TLinhaAnaliseOrc> Linhas, bool CodigoNumerico) {
    TAnaliseOrc r;
    std::stable_sort(Linhas.begin(), Linhas.end(), AntesNoTempo);
    for (const TLinhaAnaliseOrc& l : Linhas) {
        // Comparing with the last month alone is enough because the rows are sorted; unsorted, a
        // month could appear twice.
        if (r.Sintetica.empty() || r.Sintetica.back().Ano != l.Ano || r.Sintetica.back().Mes != l.Mes)
            r.Sintetica.push_back({l.Mes, l.Ano, MesAnoOrcamento(l.Mes, l.Ano), {}, {}});
        r.Sintetica.back().Previsto += l.Previsto;
        r.Sintetica.back().Realizado += l.Realizado;
        // Tested per row, not on the sums, so +50 and -50 in one month still count as a value.
        if (!l.Previsto.IsZero() || !l.Realizado.IsZero()) r.TemValor = true;
        const bool conhecido = std::any_of(r.Codigos.begin(), r.Codigos.end(),
                                           [&](const TCodigoAnaliseOrc& c) { return c.Codigo == l.Codigo; });
        if (!conhecido) {
            const QString rotulo = CodigoNumerico ? StrZero(l.Codigo.toLongLong(), 6) : l.Codigo;
            r.Codigos.push_back({l.Codigo, rotulo + u" - "_s + l.Descricao});
        }
    }
    std::sort(r.Codigos.begin(), r.Codigos.end(), [CodigoNumerico](const auto& a, const auto& b) {
        // By value 9 comes before 10; as text "10" would come first.
        return CodigoNumerico ? a.Codigo.toLongLong() < b.Codigo.toLongLong() : a.Codigo < b.Codigo;
    });
    return r;
}

std::vector<TMesAnaliseOrc> MontaAnaliseAnaliticaOrcamento(const std::vector<TLinhaAnaliseOrc>& Linhas,
                                                            const QString& Codigo, bool& TemValor) {
    std::vector<TLinhaAnaliseOrc> doCodigo;
    for (const TLinhaAnaliseOrc& l : Linhas)
        if (l.Codigo == Codigo) doCodigo.push_back(l);
    std::stable_sort(doCodigo.begin(), doCodigo.end(), AntesNoTempo);
    std::vector<TMesAnaliseOrc> meses;
    TemValor = false;
    for (const TLinhaAnaliseOrc& l : doCodigo) {
        // Two rows of the same month stay two entries here.
        meses.push_back({l.Mes, l.Ano, MesAnoOrcamento(l.Mes, l.Ano), l.Previsto, l.Realizado});
        if (!l.Previsto.IsZero() || !l.Realizado.IsZero()) TemValor = true;
    }
    return meses;
}
