/*
 * Classifies instalments and credits for the query screens and picks their colours. ValoresParcela
 * splits one instalment into amounts, and TTotaisConsultaTitulos::Soma adds that split to the
 * running totals, so it is called once per row. Dates are passed in rather than read from the
 * clock, which keeps amounts and colours consistent when the caller gives the same day.
 */
#include "payables/ConsultaTitulos.h"

#include "framework/LibFuncoes.h"

namespace {

QColor Rgb(int r, int g, int b) {
    return QColor(r, g, b);
}

// A colour value as the system stores it (0x00BBGGRR).
QColor CorSistema(int valor) {
    // Red sits in the lowest byte: 4706565 is 0x47D105, which gives red 5, green 209 and blue 71.
    return QColor(valor & 0xFF, (valor >> 8) & 0xFF, (valor >> 16) & 0xFF);
}

} // namespace

bool ParcelaVencida(TDateTime Vencimento, TDateTime Hoje) {
    return DateOf(Hoje) > DateOf(Vencimento);
}

TValoresParcela ValoresParcela(int Status, Currency Total, Currency EmAberto, TDateTime Vencimento,
                               TDateTime Hoje) {
    TValoresParcela v;
    // Returns with the other three amounts at zero, so a cancelled instalment never adds to open
    // or settled totals.
    if (Status >= 7 && Status <= 9) {
        v.Cancelado = Arredonda(Total, 2);
        return v;
    }
    if (ParcelaVencida(Vencimento, Hoje))
        v.EmAtraso = Arredonda(EmAberto, 2);
    else
        v.AVencer = Arredonda(EmAberto, 2);
    // With a total of 100.00 and 40.00 open, 60.00 counts as settled, whether or not the rest is
    // overdue.
    v.Liquidado = Arredonda(Total - EmAberto, 2);
    return v;
}

void TTotaisConsultaTitulos::Soma(Currency TotalParcela, const TValoresParcela& V) {
    Total += TotalParcela;
    Liquidado += V.Liquidado;
    Outros += V.Cancelado;
    AVencer += V.AVencer;
    EmAtraso += V.EmAtraso;
    // ValoresParcela fills at most one of these two, so the open value is not counted twice.
    EmAberto += V.AVencer + V.EmAtraso;
}

TCoresLinha CoresParcela(int Status, TDateTime Vencimento, TDateTime Hoje) {
    // Tested before the switch because only status 1 turns red when overdue; the same status not
    // yet overdue falls to the default colours.
    if (Status == 1 && ParcelaVencida(Vencimento, Hoje)) return {Rgb(255, 0, 0), Rgb(255, 157, 157)};
    switch (Status) {
    case 6:
        return {Rgb(0, 128, 0), Rgb(0, 255, 0)};
    case 7:
    case 8:
    case 9:
        return {Rgb(128, 0, 128), Rgb(255, 128, 255)};
    case 10:
        return {Rgb(128, 0, 0), Rgb(255, 255, 0)};
    case 11:
        return {Rgb(0, 0, 128), Rgb(179, 179, 255)};
    default:
        return {};
    }
}

Currency ValorCredito(Currency Valor, QStringView DebitoCredito) {
    // Blanks around the letter are ignored, and anything other than D counts as positive.
    return DebitoCredito.trimmed() == u"D" ? -Valor : Valor;
}

QColor CorOperacaoCredito(QStringView DebitoCredito) {
    return DebitoCredito.trimmed() == u"D" ? Rgb(255, 0, 0) : CorSistema(4706565);
}

QColor CorSaldoCredito(Currency Saldo) {
    return Saldo >= Currency() ? CorSistema(4706565) : Rgb(255, 0, 0);
}

TOrigemCredito OrigemCredito(bool TemBaixa, bool TemTitulo, bool TemCupom, bool TemDevolucao) {
    // The order of the tests is the precedence: a credit with both a settlement and a título shows
    // the settlement.
    if (TemBaixa) return TOrigemCredito::Baixa;
    if (TemTitulo) return TOrigemCredito::Titulo;
    if (TemCupom) return TOrigemCredito::Cupom;
    if (TemDevolucao) return TOrigemCredito::Devolucao;
    return TOrigemCredito::Nenhuma;
}

TVinculoCredito VinculoCredito(bool TemMovimento, bool TemCheque, bool TemCartao) {
    if (TemMovimento) return TVinculoCredito::Movimento;
    if (TemCheque) return TVinculoCredito::Cheque;
    if (TemCartao) return TVinculoCredito::Cartao;
    return TVinculoCredito::Nenhum;
}
