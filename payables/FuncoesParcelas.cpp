/*
 * Creates and reworks the instalments of a title and the transfers of a card sale. Generation
 * takes a start date from the client's charging rule, adds the plan's days or steps of 30, moves
 * each due date to a day on which the client pays and derives the other dates from it. Values are
 * shared in cents and the last instalment takes the rest, so the sum meets the total. The
 * remaining functions change an existing list in place when its dates, total or document change.
 */
#include "payables/FuncoesParcelas.h"

#include "framework/LibCalendario.h"
#include "payables/FuncoesParcelamento.h"
#include "platform/core/Exceptions.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool Sim(const QString& Flag) {
    return Flag == u"S";
}

TDateTime PrimeiroDoMesSeguinte(int ano, int mes) {
    return mes == 12 ? EncodeDate(ano + 1, 1, 1) : EncodeDate(ano, mes + 1, 1);
}

// The longest wait for a listed day is under two months and for a flagged weekday a week plus the
// holidays met on the way; past a year the habits name no day that ever comes.
constexpr int LimiteDiasCliente = 400;

} // namespace

// Rules 2 to 5 give a day later than that of Data, even when Data already falls on a start day;
// any other rule returns Data as it came.
TDateTime DataInicioCobranca(int Regra, TDateTime Data) {
    int ano, mes, dia;
    DecodeDate(Data, ano, mes, dia);
    switch (Regra) {
    case 2: {
        // Days to the next Monday, which is day 2: a Wednesday (4) gives (2 - 4 + 7) % 7 = 5. A
        // Monday gives 0 and is moved a full week.
        int avanco = (2 - DayOfWeek(Data) + 7) % 7;
        if (avanco == 0) avanco = 7;
        return DateOf(Data) + avanco;
    }
    case 3:
        // Periods of ten days, each charged from the day after it ends: the 10th goes to the 11th,
        // the 11th to the 21st and the 21st to the 1st of the next month.
        if (dia <= 10) return EncodeDate(ano, mes, 11);
        if (dia <= 20) return EncodeDate(ano, mes, 21);
        return PrimeiroDoMesSeguinte(ano, mes);
    case 4:
        if (dia <= 15) return EncodeDate(ano, mes, 16);
        return PrimeiroDoMesSeguinte(ano, mes);
    case 5:
        return PrimeiroDoMesSeguinte(ano, mes);
    default:
        return Data;
    }
}

TDateTime AjustaVencimentoCliente(TDateTime Data, const THabitosCliente& Cliente, int PkEntidade,
                                  TCalendario& Calendario) {
    const QString& dias = Cliente.PagaNosDias;
    const bool flags[5] = {Sim(Cliente.Paga2a), Sim(Cliente.Paga3a), Sim(Cliente.Paga4a), Sim(Cliente.Paga5a),
                           Sim(Cliente.Paga6a)};
    // Five equal flags, all set or none, express no preference; without listed days either, the
    // date is returned untouched, even on a weekend.
    const bool todasIguais = std::all_of(flags, flags + 5, [&](bool f) { return f == flags[0]; });
    if (dias.isEmpty() && todasIguais) return Data;
    const TDateTime inicio = Data;
    for (int i = 0; i < LimiteDiasCliente; ++i) {
        // Listed days take precedence: the weekday flags and the calendar are consulted only when
        // the list is empty.
        if (dias.isEmpty()) {
            Calendario.ProximoDiaUtil(Data, u"N", u"N", PkEntidade, 1);
            const int semana = DayOfWeek(Data); // 2 Monday .. 6 Friday
            if (semana >= 2 && semana <= 6 && flags[semana - 2]) return Data;
        } else {
            int ano, mes, dia;
            DecodeDate(Data, ano, mes, dia);
            // The day is sought with two digits and its ';', so the 5th matches "05;". Each entry
            // of the list needs the leading zero and the closing ';', the last one included.
            if (dias.contains(u"%1;"_s.arg(dia, 2, 10, QLatin1Char('0')))) return Data;
        }
        Data += 1;
    }
    // Names the date the search began with, since Data has moved on by now.
    throw Exception(u"Nenhum dia de pagamento do cliente encontrado a partir de "_s +
                    ToQDate(inicio).toString(u"dd/MM/yyyy"_s) + u"."_s);
}

// The due date stays as given even on a day the company does not work; only the forecast and the
// fine deadline take the calendar's date.
void DefineDatasParcela(TParcela& Parcela, TDateTime D, TCalendario& Calendario) {
    Parcela.DataVencimento = D;
    Parcela.DataPrevisao = Calendario.ProximoDiaUtilEmpresa(D);
    Parcela.DataPrazoMulta = Parcela.DataPrevisao;
}

QString DocumentoParcela(const QString& Documento, int Numero, int Quantidade) {
    return Documento + u'-' + QString::number(Numero) + u'/' + QString::number(Quantidade);
}

Currency CotaParcela(Currency Valor, int N) {
    if (N <= 1) return Valor;
    // Each instalment must be worth at least one cent: 0,02 in 3 is refused, 0,03 passes. A single
    // instalment takes the value unchecked.
    if (Valor < DeCentavos(N)) throw Exception(u"Valor insuficiente para o número de parcelas."_s);
    return CotaSemExceder(Valor, N);
}

Currency CotaSemExceder(Currency Valor, int N) {
    const Currency q = DivideArredonda2(Valor, N);
    // For 0,16 in 10 the rounded share is 0,02 and nine of them take 0,18, more than the whole.
    // The cut share of 0,01 leaves 0,07 for the last.
    if (q * (N - 1) <= Valor) return q;
    // Rounding the share up would take more than the whole from the first N − 1 instalments.
    return DivideTrunca2(Valor, N);
}

// The pointers refer to the caller's vector and hold only until it grows or shrinks. Equal numbers
// keep their order in the list.
std::vector<TParcela*> ParcelasPorNumero(std::vector<TParcela>& Parcelas) {
    std::vector<TParcela*> r;
    r.reserve(Parcelas.size());
    for (auto& p : Parcelas)
        r.push_back(&p);
    std::stable_sort(r.begin(), r.end(), [](const TParcela* a, const TParcela* b) {
        return a->NumeroDaParcela < b->NumeroDaParcela;
    });
    return r;
}

void GeraParcelasTitulo(int Quantidade, const TTituloParcelas& Titulo, std::vector<TParcela>& Parcelas,
                        QStringView Parcelamento, QStringView IcmsSTPrimeiraParcela, Currency ValorIcmsST,
                        QStringView IpiPrimeiraParcela, Currency ValorIpi, const THabitosCliente& Cliente,
                        TCalendario& Calendario) {
    Currency st, ipi;
    if (IcmsSTPrimeiraParcela == u"S") st = ValorIcmsST;
    if (IpiPrimeiraParcela == u"S") ipi = ValorIpi;
    // Taxes marked "S" leave the shared amount and are added whole to instalment 1. With a total
    // of 1060,00, a tax of 60,00 and 3 instalments, the base is 1000,00 and the values are 393,33,
    // 333,33 and 333,34.
    const Currency base = Titulo.ValorTotal - st - ipi;
    const TDateTime inicio = DataInicioCobranca(Cliente.FK_InicioCobranca, Titulo.DataEmissao);

    // Everything is computed before the old instalments go, so a refusal leaves them as they were.
    std::vector<TParcela> novas;
    novas.reserve(std::max(Quantidade, 0));
    const bool comPlano = !Parcelamento.isEmpty();
    const auto plano =
        comPlano ? LeParcelamento(Parcelamento, Quantidade) : std::vector<TEntradaParcelamento>{};
    const Currency cota = comPlano || Quantidade <= 0 ? Currency() : CotaParcela(base, Quantidade);
    Currency soma;
    for (int i = 1; i <= Quantidade; ++i) {
        TParcela p;
        p.FK_TituloPagarReceber = Titulo.PK;
        p.NumeroDaParcela = i;
        p.DocumentoParcela = DocumentoParcela(Titulo.Documento, i, Quantidade);
        // Days count from the common start, not from the previous due date, so moving one
        // instalment to suit the client does not push the next ones.
        const int dias = comPlano ? plano[i - 1].Dias : (i - 1) * 30;
        DefineDatasParcela(
            p, AjustaVencimentoCliente(inicio + dias, Cliente, Titulo.FK_Entidades, Calendario), Calendario);
        Currency valor;
        if (i < Quantidade) {
            valor = comPlano ? ValorDoPercentual(base, plano[i - 1].Percentual) : cota;
            if (i == 1) valor += st + ipi;
            soma += valor;
        } else {
            // Also the path of a single instalment, which takes base and taxes together.
            valor = Arredonda2(base + st + ipi - soma);
            // Happens when a plan's percentages before the last pass 100 %; a last instalment of
            // exactly zero is accepted.
            if (valor < Currency()) throw Exception(MensagemTotalPercentuais());
        }
        p.ValorParcela = p.ValorTotal = p.ValorEmAbertoParcela = valor;
        p.FK_TipoPagamentoRecebimento = Titulo.FK_TipoPagamentoRecebimento;
        p.FK_ContaCorrente = Titulo.FK_ContaCorrente;
        p.FK_Bancos = Titulo.FK_Bancos;
        p.FK_TipoCobranca = Titulo.FK_TipoCobranca;
        p.StatusAtual = u"Em Aberto"_s;
        novas.push_back(std::move(p));
    }
    // Instalments of other titles in the same list are kept. A quantity of 0 or less only removes
    // those of this title.
    std::erase_if(Parcelas, [&](const TParcela& p) { return p.FK_TituloPagarReceber == Titulo.PK; });
    Parcelas.insert(Parcelas.end(), novas.begin(), novas.end());
}

namespace {
void MoveParaVencimento(TParcela& p, TDateTime N, TCalendario& Calendario) {
    p.DataVencimento = N;
    p.DataPrazoMulta = N;
    // An instalment without a discount deadline has no discount: moving it must not grant one.
    if (p.DataPrazoDesconto != DataVazia) p.DataPrazoDesconto = N;
    p.DataPrevisao = Calendario.ProximoDiaUtilEmpresa(N);
}
} // namespace

// Each due date moves from its own position, so the spacing is kept; the client's paying days are
// not applied here.
void DeslocaVencimentos(std::vector<TParcela>& Parcelas, int Dias, TCalendario& Calendario) {
    for (auto& p : Parcelas)
        MoveParaVencimento(p, p.DataVencimento + Dias, Calendario);
}

void RecalculaVencimentosCliente(std::vector<TParcela>& Parcelas, const THabitosCliente& Cliente,
                                 int PkEntidade, TDateTime DataAnterior, TDateTime DataNova,
                                 TCalendario& Calendario) {
    // The shift is measured between the two charging starts, not between the dates themselves.
    // Under rule 5 a change from 5 to 20 March starts on 1 April both times, so the shift is 0,
    // though each due date still goes through the client's adjustment.
    const TDateTime delta = DataInicioCobranca(Cliente.FK_InicioCobranca, DataNova) -
                            DataInicioCobranca(Cliente.FK_InicioCobranca, DataAnterior);
    for (auto& p : Parcelas)
        MoveParaVencimento(p,
                           AjustaVencimentoCliente(p.DataVencimento + delta, Cliente, PkEntidade, Calendario),
                           Calendario);
}

void RedistribuiValorParcelas(std::vector<TParcela>& Parcelas, int Quantidade,
                              QStringView IcmsSTPrimeiraParcela, Currency TotalAnterior, Currency NovoTotal,
                              Currency ValorIcmsST, QStringView IpiPrimeiraParcela, Currency ValorIpi) {
    if (Parcelas.empty()) return;
    const auto ordem = ParcelasPorNumero(Parcelas);
    Currency impostos;
    if (IcmsSTPrimeiraParcela == u"S") impostos += ValorIcmsST;
    if (IpiPrimeiraParcela == u"S") impostos += ValorIpi;
    // The taxes are charged whole on instalment 1 before and after: only the rest is rescaled.
    const Currency baseAnterior = TotalAnterior - impostos;
    const Currency baseNova = NovoTotal - impostos;
    // Counts only when the old base is zero and there is no proportion to keep: the new base is
    // then split into n equal shares.
    const int n = Quantidade > 0 ? Quantidade : int(ordem.size());
    // Computes a complete set without touching the instalments, so a first set that does not fit
    // can be dropped and computed again with cut shares.
    auto valores = [&](bool trunca) {
        std::vector<Currency> v(ordem.size());
        Currency soma;
        for (size_t i = 0; i + 1 < ordem.size(); ++i) {
            const TParcela& p = *ordem[i];
            // The taxes follow the number 1, not the position: a list without that instalment gets
            // them added nowhere.
            const bool primeira = p.NumeroDaParcela == 1;
            const Currency antes = primeira ? p.ValorParcela - impostos : p.ValorParcela;
            if (!baseAnterior.IsZero())
                v[i] = trunca ? DeCentavos(DivideTruncando(__int128(antes.Raw()) * baseNova.Raw(),
                                                           __int128(baseAnterior.Raw()) * 100))
                              : Proporcao2(antes, baseNova, baseAnterior);
            else
                v[i] = trunca ? DivideTrunca2(baseNova, n) : DivideArredonda2(baseNova, n);
            if (primeira) v[i] += impostos;
            soma = Arredonda2(soma + v[i]);
        }
        // The last in number order closes the sum on the new total; a lone instalment skips the
        // loop and takes all of it.
        v.back() = Arredonda2(NovoTotal - soma);
        return v;
    };
    auto v = valores(false);
    // Shares rounded up could leave the last instalment below zero (a last that was 0): cut them to
    // the cent instead.
    if (v.back() < Currency() && baseNova >= Currency()) v = valores(true);
    for (size_t i = 0; i < ordem.size(); ++i) {
        TParcela& p = *ordem[i];
        p.ValorParcela = v[i];
        p.ValorTotal = v[i] - p.ValorAbatimento;
        p.ValorEmAbertoParcela = v[i];
    }
}

void RenomeiaDocumentoParcelas(std::vector<TParcela>& Parcelas, const QString& DocumentoAnterior,
                               const QString& DocumentoNovo) {
    const QString anterior = DocumentoAnterior.trimmed();
    // From "T100" to "T200", "T100-1/3" becomes "T200-1/3". Texts that do not begin with the old
    // document stay as they are, while an empty old document matches all and puts the new one in
    // front.
    for (auto& p : Parcelas)
        if (p.DocumentoParcela.startsWith(anterior))
            p.DocumentoParcela = DocumentoNovo + p.DocumentoParcela.mid(anterior.size());
}

QString NumeroAutomaticoTituloPagar(const std::function<int64_t(const QString&)>& LeGenerator) {
    const int64_t n = LeGenerator(u"G_NumAutoTituloPagar"_s);
    // Padded with zeros to six digits: 42 gives "A000042". A longer number is not cut.
    return u"A"_s + u"%1"_s.arg(n, 6, 10, QLatin1Char('0'));
}

void GeraParcelasRepasseCartao(const TControleCartao& ControleCartao, std::vector<TParcelaRepasse>& Parcelas,
                               TCalendario& Calendario) {
    Parcelas.clear();
    // An administrator that finances the card instalments passes the whole sale on at once.
    const int n =
        ControleCartao.ParcPelaAdministradora == u"S" ? 1 : std::max(ControleCartao.NumeroParcelas, 1);
    // Runs in plain steps of 30 days. Only DataRepasse takes the calendar's date, so a transfer
    // moved past a holiday does not delay the following ones.
    TDateTime data = ControleCartao.DataLancamento + ControleCartao.CalcDiasRepasse;
    const Currency v = CotaParcela(ControleCartao.ValorVenda, n);
    Currency soma;
    for (int i = 1; i <= n; ++i) {
        TParcelaRepasse p;
        p.NumeroParcela = i;
        p.FK_ControleCartao = ControleCartao.PK;
        p.DataRepasse = Calendario.ProximoDiaUtilEmpresa(data);
        Currency valor = v;
        // The last transfer closes the sum: 100,00 in 3 gives 33,33, 33,33 and 33,34.
        if (i == n && n > 1) valor = Arredonda2(ControleCartao.ValorVenda - soma);
        soma += valor;
        p.ValorParcela = valor;
        // The fee is in hundredths of a point, so 10'000 is the whole: a fee of 250 leaves 9750,
        // and 100,00 yields 97,50.
        p.ValorReceber = ValorDaTaxa(valor, 10'000 - ControleCartao.TaxaAdministrativa);
        p.ValorEmAberto = p.ValorReceber;
        Parcelas.push_back(p);
        data += 30;
    }
}
