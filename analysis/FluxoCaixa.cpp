/*
 * Computes a cash flow from values handed in, without touching widgets or a database. The calendar
 * decides which days count, the estimate and range functions prepare inputs, and CalculaFluxo
 * fills in the days and carries the balance forward. Divisions work on raw integers of
 * ten-thousandths and round once.
 */
#include "analysis/FluxoCaixa.h"

#include "framework/LibFuncoes.h"
#include "platform/core/DateTime.h"

using namespace Qt::StringLiterals;

namespace {

struct TDefinicaoGrupo {
    const char16_t* nome;
    QList<int> situacoes;
};

// The position in this table is the group number used across the module, so reordering it changes
// which days and percentage apply. Each status stands in one group only.
const std::array<TDefinicaoGrupo, kGruposCheques>& Grupos() {
    static const std::array<TDefinicaoGrupo, kGruposCheques> g = {{
        {u"Depos.não compens.", {8}},
        {u"1a Dev/Reapres.", {9, 10}},
        {u"Segunda Devolução", {11}},
        {u"Em Cobrança", {13}},
        {u"Protestado", {15}},
        {u"Devol.Desc.Antec.", {5}},
        {u"Devol.Terceiros", {7}},
        {u"Devol.Cobrança", {14}},
    }};
    return g;
}

// A zero amount becomes blank text, so empty days do not fill the grid with zeros.
QString Picture(Currency Valor) {
    return Valor.IsZero() ? QString() : StrPicture(Valor.ToLongDouble(), 16, 2);
}

} // namespace

bool TCalendarioFluxo::EhFeriadoCadastrado(const QDate& Data) const {
    // Compared as text, so stored days need two digits: "05/01" matches and "5/1" does not. A
    // fixed holiday ignores its year.
    const QString diaMes = Data.toString(u"dd/MM"_s);
    for (const TFeriadoFluxo& f : Feriados)
        if (f.DiaMes == diaMes && (f.Fixo || f.Ano == Data.year())) return true;
    return false;
}

bool TCalendarioFluxo::EhDiaUtil(const QDate& Data) const {
    const int dia = Data.dayOfWeek();
    if (dia == Qt::Saturday && !SabadoUtil) return false;
    if (dia == Qt::Sunday && !DomingoUtil) return false;
    return !EhFeriadoCadastrado(Data);
}

// From a Monday to the next, with Saturdays counted, Sundays not and no holidays, the result is 6.
// It is 0 when Inicial is not before Final.
int TCalendarioFluxo::ContaDiasUteis(const QDate& Inicial, const QDate& Final) const {
    int dias = 0;
    for (QDate d = Inicial; d < Final; d = d.addDays(1))
        if (EhDiaUtil(d)) ++dias;
    return dias;
}

// 100,00 over 3 days is 1000000 / 3 = 333333 raw, that is 33,3333.
Currency EstimativaDiaria(Currency Total, int DiasUteis) {
    if (DiasUteis <= 0) return Currency();
    return Currency::FromRaw(DivideArredondando(Total.Raw(), DiasUteis));
}

// The 128-bit product avoids overflow before the division. For 75 % of 200,00: 2000000 × 750000 /
// 1000000 = 1500000 raw, that is 150,00.
Currency Proporcional(Currency Total, Currency Percentual) {
    // raw × raw / 10^4 is raw; / 100 for the percentage
    return Currency::FromRaw(
        DivideArredondando(__int128(Total.Raw()) * Percentual.Raw(), __int128(Currency::Scale) * 100));
}

Currency DisponivelConta(Currency Saldo, Currency VinculadoDebito, Currency VinculadoCredito) {
    return Saldo - VinculadoDebito + VinculadoCredito;
}

// With 10 March and 5 days the range runs from 5 to 9 March, leaving out the opening day itself.
std::optional<TFaixaDatas> FaixaAtraso(const QDate& DataInicial, int Dias) {
    if (Dias == 0) return std::nullopt;
    return TFaixaDatas{DataInicial.addDays(-Dias), DataInicial.addDays(-1)};
}

// 30 December 1899 is the empty date. The dereference is valid because 0 days, the one case
// without a range, has already returned.
TFaixaDatas FaixaCheques(const QDate& DataInicial, int Dias) {
    if (Dias == 0) return {QDate(1899, 12, 30), QDate(1899, 12, 30)};
    return *FaixaAtraso(DataInicial, Dias);
}

const QList<int>& SituacoesGrupoCheques(int Grupo) {
    // A group outside 0 to 7 throws std::out_of_range; a negative one becomes a huge index and
    // throws too.
    return Grupos().at(size_t(Grupo)).situacoes;
}

QString NomeGrupoCheques(int Grupo) {
    return QString::fromUtf16(Grupos().at(size_t(Grupo)).nome);
}

int GrupoDaSituacaoCheque(int Situacao) {
    for (int g = 0; g < kGruposCheques; ++g)
        if (SituacoesGrupoCheques(g).contains(Situacao)) return g;
    return -1;
}

std::vector<TResumoCheques> ResumoOutrosCheques(const std::array<TGrupoCheques, kGruposCheques>& Grupos,
                                                const QList<TChequeFluxo>& Cheques) {
    std::array<Currency, kGruposCheques> totais{};
    // Cheques whose status belongs to no group are left out of the totals. Statuses 9 and 10 both
    // add to group 1.
    for (const TChequeFluxo& c : Cheques)
        if (const int g = GrupoDaSituacaoCheque(c.PkStatus); g >= 0) totais[size_t(g)] += c.Valor;
    std::vector<TResumoCheques> linhas;
    for (int g = 0; g < kGruposCheques; ++g) {
        const Currency total = totais[size_t(g)];
        if (total.IsZero()) continue;
        const TGrupoCheques& grupo = Grupos[size_t(g)];
        linhas.push_back({NomeGrupoCheques(g), grupo.Dias,
                          grupo.Percentual.ToString(QLatin1Char(','), 2) + u" %"_s, total,
                          Proporcional(total, grupo.Percentual)});
    }
    return linhas;
}

Currency CalculaFluxo(std::vector<TDiaFluxo>& Dias, Currency SaldoInicial, const TEstimativasFluxo& Estimativas,
                      const TCalendarioFluxo& Calendario) {
    Currency saldo = SaldoInicial;
    int linha = 0;
    for (TDiaFluxo& d : Dias) {
        ++linha;
        const bool util = Calendario.EhDiaUtil(d.Data);
        // linha counts every row, business day or not. With a waiting period of 2 the first
        // estimate can fall on row 3, and if that is a holiday it is not carried over to row 4.
        const Currency vendas = linha > Estimativas.CarenciaVendas && util ? Estimativas.MediaVendas : Currency();
        const Currency compras =
            linha > Estimativas.CarenciaCompras && util ? Estimativas.MediaCompras : Currency();
        d.DiaSemana = DiaSemanaExtenso(FromQDate(d.Data));
        // A registered holiday takes precedence, so a holiday on a Sunday reads "Feriado".
        d.ObsDia = Calendario.EhFeriadoCadastrado(d.Data) ? u"Feriado"_s : util ? QString() : u"Não Útil"_s;
        d.DiaMes = d.Data.toString(u"dd/MM"_s);
        d.Entradas = d.TitulosEntrada + d.DespesasFixas + d.PedCompra + compras;
        d.Saidas = d.TitulosSaida + d.PedVenda + d.Cheque + d.Cartao + d.Contratos + vendas;
        // Receipts less payments: 300 to receive and 500 to pay give -200, which takes a running
        // balance of 1000 to 800.
        d.SaldoDia = d.Saidas - d.Entradas;
        d.EntradasPicture = Picture(d.Entradas);
        d.SaidasPicture = Picture(d.Saidas);
        d.SaldoDiaPicture = Picture(d.SaldoDia);
        saldo += d.SaldoDia;
        d.Saldo = saldo;
    }
    return saldo;
}

Currency ValorLiquidoContrato(Currency Valor, Currency Desconto, Currency PercentualDesconto) {
    // A fixed discount wins, and the percentage is then ignored.
    if (!Desconto.IsZero()) return Valor - Desconto;
    if (PercentualDesconto.IsZero()) return Valor;
    // Arredonda(Valor × (1 − Percentual / 100), 2) in one rounding: raw × (10^6 − raw%) / 10^6
    // gives raw units, / 100 more gives cents
    const int64_t centavos = DivideArredondando(
        __int128(Valor.Raw()) * (int64_t(100) * Currency::Scale - PercentualDesconto.Raw()), __int128(100'000'000));
    // Cents become raw units again. For 10,55 less 5 %: 105500 × 950000 / 10^8 = 1002,25, rounded
    // to 1002 cents, that is 10,02.
    return Currency::FromRaw(centavos * 100);
}
