/*
 * Works out when an instalment is paid and what discount or surcharge applies on that day, checks
 * its payment code against its value, due date and bank, and validates the payment's dates and
 * amounts. The functions keep no state between calls and report through their return values: an
 * absent optional or an empty string means there is nothing to apply or to complain about. Today's
 * date comes in as a parameter, except in the payment code check, which reads the clock when the
 * instalment has no due date.
 */
#include "collection/RemessaPagamentosCNAB.h"

#include "collection/CodigoPagamento.h"

using namespace Qt::StringLiterals;

namespace {

// Total x (percentages) / 100, exact, rounded once to 2 decimals half away from zero.
Currency PercentualDe(Currency Total, __int128 PercentualRaw) {
    // The product is widened to 128 bits before dividing, so a large total times a summed
    // percentage does not overflow. For 250.00 at 2%: 2500000 x 20000 / 10^8 = 500 cents, and the
    // final x 100 brings it back to raw 50000, that is 5.00.
    const __int128 n = static_cast<__int128>(Total.Raw()) * PercentualRaw;
    // raw x raw carries 10^8; /100 for the percentage; to cents (10^-2) is a further /10^6
    return Currency::FromRaw(DivideArredondando(n, static_cast<__int128>(Currency::Scale) * 100 * 100) * 100);
}

void Junta(QString& Texto, const QString& Mais) {
    Texto += Texto.isEmpty() ? Mais : u'/' + Mais;
}

} // namespace

TDateTime DataPagamentoRemessa(bool UsaHoje, TDateTime Previsao, TDateTime Hoje) {
    // A forecast already past moves to today, so the result is never earlier than Hoje.
    if (UsaHoje || Previsao == DataVazia || Previsao < Hoje) return Hoje;
    return Previsao;
}

std::optional<Currency> DescontoPagamento(Currency Total, Currency Percentual, TDateTime PrazoDesconto,
                                          TDateTime DataPagamento) {
    if (DataPagamento == DataVazia || PrazoDesconto == DataVazia || Percentual.Raw() == 0)
        return std::nullopt;
    // The deadline is inclusive: paying on that very day still earns the discount.
    if (PrazoDesconto < DataPagamento) return std::nullopt;
    return PercentualDe(Total, Percentual.Raw());
}

std::optional<Currency> AcrescimoPagamento(Currency Total, Currency PercMulta, Currency PercJuros,
                                           TDateTime PrazoMulta, TDateTime Vencimento,
                                           TDateTime DataPagamento) {
    if (DataPagamento == DataVazia || (PercMulta.Raw() == 0 && PercJuros.Raw() == 0)) return std::nullopt;
    // The fine's deadline, when given, replaces the due date both as the limit and as the day
    // interest is counted from.
    const TDateTime referencia = PrazoMulta != DataVazia ? PrazoMulta : Vencimento;
    if (!(DataPagamento > referencia)) return std::nullopt;
    const auto dias = static_cast<int64_t>(DataPagamento) - static_cast<int64_t>(referencia);
    // Fine and daily interest are added as percentages and rounded once. On 1000.00, with 2% and
    // 0.1% a day, 5 days late gives 2.5%, or 25.00.
    return PercentualDe(Total, static_cast<__int128>(PercMulta.Raw()) +
                                   static_cast<__int128>(PercJuros.Raw()) * dias);
}

QString InconsistenciasPagamento(const TParcelaPagamento& Parcela,
                                 TCodigoPagamentoDecodificado* Decodificado) {
    QString codigo = Parcela.CodigoPagamento;
    // The stripped copy only tells whether anything was typed, so a code made of separators alone
    // counts as missing; the decoder receives the original text.
    codigo.remove(u'.').remove(u',').remove(u'-');
    codigo = codigo.trimmed();
    if (codigo.isEmpty()) return u"Não informado"_s;
    TCodigoPagamentoDecodificado d;
    QString valor;
    if (!DecodificaCodigoPagamento(Parcela.CodigoPagamento, Parcela.CodigoDeBarras, d.Banco, d.Moeda,
                                   d.Digito, d.FatorVencimento, valor, d.CampoLivre, false))
        return u"Digito(s) não confere(m)"_s;
    // The code carries its value in cents and Currency keeps four decimals, hence x 100: "15000"
    // becomes 150.00.
    d.Valor = Currency::FromRaw(valor.toLongLong() * 100);
    const int fator = d.FatorVencimento.toInt();
    if (fator != 0)
        d.Vencimento = DataVencimentoPorFator(static_cast<uint16_t>(fator),
                                              Parcela.Vencimento != DataVazia ? Parcela.Vencimento : Date());
    // Filled in once the code decodes, even if divergences are found below; left untouched on the
    // two earlier returns.
    if (Decodificado) *Decodificado = d;
    QString r;
    // A zero value or a zero factor in the code means it states none, so that comparison is
    // skipped.
    if (d.Valor.Raw() != 0 && d.Valor.Rounded(2) != Parcela.Total.Rounded(2)) r = u"Valor diverge"_s;
    if (fator != 0 && d.Vencimento != Parcela.Vencimento) Junta(r, u"Data Vencimento diverge"_s);
    // Banks are compared as numbers, so leading zeros do not matter; an instalment without a bank
    // always diverges.
    if (!Parcela.CodigoBanco || Parcela.CodigoBanco->toInt() != d.Banco.toInt())
        Junta(r, u"Código do Banco diverge"_s);
    return r;
}

QString ValidaCampoPagamento(const TDadosPagamentoParcela& d, TCampoPagamento Campo, TDateTime Hoje) {
    // An empty date on either side makes the comparison false, so dates not filled in yet raise no
    // order error.
    const auto antes = [](TDateTime a, TDateTime b) { return a != DataVazia && b != DataVazia && a < b; };
    switch (Campo) {
    case TCampoPagamento::Vencimento:
        if (antes(d.Vencimento, d.Emissao))
            return u"A \"Data de Vencimento\" não pode ser menor que a \"Data de Emissão\""_s;
        break;
    case TCampoPagamento::Previsao:
        if (antes(d.Previsao, d.Emissao))
            return u"A \"Data de Previsão\" não pode ser menor que a \"Data de Emissão\""_s;
        break;
    case TCampoPagamento::DataPagamento:
        if (antes(d.DataPagamento, Hoje))
            return u"A Data do Pagamento não pode ser menor que a Data de Hoje"_s;
        break;
    case TCampoPagamento::PrazoDesconto:
        if (antes(d.PrazoDesconto, d.Emissao))
            return u"A \"Data Prazo para o Desconto\" não pode ser menor que a \"Data de Emissão\""_s;
        if (antes(d.Vencimento, d.PrazoDesconto))
            return u"A \"Data Prazo para o Desconto\" não pode ser maior que a \"Data de Vencimento\""_s;
        if (d.PrazoDesconto == DataVazia && d.Desconto.Raw() != 0)
            return u"\"Data Prazo para o Desconto\" obrigatória se informado \"Valor de Desconto\""_s;
        break;
    case TCampoPagamento::Desconto:
        if (d.Desconto.Raw() != 0 && antes(d.PrazoDesconto, d.DataPagamento))
            return u"\"Desconto\" informado mas \"Data de Pagamento\" superior à \"Data Prazo para o Desconto\""_s;
        // A discount equal to the total is refused too, as it would leave nothing to pay.
        if (d.Desconto.Raw() != 0 && !(d.Desconto < d.Total))
            return u"\"Desconto\" deve ser inferior ao \"Valor do Título\""_s;
        break;
    case TCampoPagamento::PrazoMulta:
        if (antes(d.PrazoMulta, d.Vencimento))
            return u"A Data Prazo Multa não pode ser menor que Data de Vencimento"_s;
        break;
    case TCampoPagamento::Acrescimo:
        if (d.Acrescimo.Raw() == 0) break;
        // Payment on the deadline itself is still on time, so a surcharge needs a strictly later
        // date, matching AcrescimoPagamento.
        if (d.PrazoMulta != DataVazia && !(d.DataPagamento > d.PrazoMulta))
            return u"\"Acréscimo\" informado mas \"Data de Pagamento\" respeita a \"Data Prazo Multa\""_s;
        if (d.PrazoMulta == DataVazia && !(d.DataPagamento > d.Vencimento))
            return u"\"Acréscimo\" informado mas \"Data de Pagamento\" respeita a \"Data Vencimento\""_s;
        break;
    }
    return {};
}

std::optional<std::pair<TCampoPagamento, QString>> ValidaDadosPagamento(const TDadosPagamentoParcela& Dados,
                                                                        TDateTime Hoje) {
    // The list order decides which error is reported when several fields fail, since the first one
    // ends the loop. A new field must be added here as well as to the switch, or it goes
    // unchecked.
    for (TCampoPagamento c :
         {TCampoPagamento::Vencimento, TCampoPagamento::Previsao, TCampoPagamento::DataPagamento,
          TCampoPagamento::PrazoDesconto, TCampoPagamento::Desconto, TCampoPagamento::PrazoMulta,
          TCampoPagamento::Acrescimo}) {
        const QString m = ValidaCampoPagamento(Dados, c, Hoje);
        if (!m.isEmpty()) return std::make_pair(c, m);
    }
    return std::nullopt;
}
