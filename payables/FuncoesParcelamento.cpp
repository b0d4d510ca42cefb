/*
 * Parses, writes, balances and checks the instalment plan of a payment condition. The text is
 * turned into entries, the other functions work on those, and FormataParcelamento turns them back
 * into text. Percentages are whole numbers of millionths of a point, so sums are exact and the
 * last instalment can take precisely what rounding left over.
 */
#include "payables/FuncoesParcelamento.h"

#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

QString MensagemTotalPercentuais() {
    return u"Total dos percentuais difere de 100%."_s;
}

QString MensagemParcelamentoExcedido() {
    return u"Parcelamento excede %1 caracteres."_s.arg(kTamanhoMaximoParcelamento);
}

namespace {
int LeDias(QStringView Texto) {
    const QString t = Texto.trimmed().toString();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok) throw EConvertError(u"'%1' não é um número inteiro válido"_s.arg(t));
    return v;
}
} // namespace

std::vector<TEntradaParcelamento> LeEntradasParcelamento(QStringView Parcelamento) {
    std::vector<TEntradaParcelamento> r;
    qsizetype inicio = 0;
    while (inicio < Parcelamento.size()) {
        qsizetype fim = Parcelamento.indexOf(u';', inicio);
        if (fim < 0) fim = Parcelamento.size();
        const QStringView entrada = Parcelamento.mid(inicio, fim - inicio);
        // The first hyphen separates, so the days cannot carry a minus sign. Without a hyphen the
        // entry is days only: "30;60;" gives two entries of 0 %.
        const qsizetype hifen = entrada.indexOf(u'-');
        TEntradaParcelamento e;
        e.Dias = LeDias(hifen < 0 ? entrada : entrada.left(hifen));
        if (hifen >= 0) {
            const auto p = LePercentual(entrada.mid(hifen + 1));
            if (!p) throw EConvertError(u"'%1' não é um valor numérico válido"_s.arg(entrada.mid(hifen + 1)));
            e.Percentual = *p;
        }
        r.push_back(e);
        // Steps over the ';'. In "30-40;60-60;" the second step lands on the end of the text, so
        // the closing ';' opens no third entry.
        inicio = fim + 1;
    }
    return r;
}

std::vector<TEntradaParcelamento> LeParcelamento(QStringView Parcelamento, int Quantidade) {
    auto r = LeEntradasParcelamento(Parcelamento);
    r.resize(std::max(Quantidade, 0));
    return r;
}

QString FormataParcelamento(const std::vector<TEntradaParcelamento>& Entradas) {
    QString s;
    for (const auto& e : Entradas)
        s += QString::number(e.Dias) + u'-' + TextoPercentual(e.Percentual) + u';';
    return s;
}

QString ParcelamentoPartesIguais(int Quantidade) {
    if (Quantidade <= 0) return {};
    const TPercentual p = DivideArredondando(CemPorCento, Quantidade);
    std::vector<TEntradaParcelamento> e(Quantidade, TEntradaParcelamento{0, p});
    // The rest may be below the other shares: for 6 instalments five take 16,666667, together
    // 83,333335, and the last gets 16,666665.
    e.back().Percentual = CemPorCento - p * (Quantidade - 1);
    return FormataParcelamento(e);
}

void RedistribuiPercentuaisParcelamento(std::vector<TEntradaParcelamento>& Entradas, int k) {
    const int n = int(Entradas.size());
    if (k < 1 || k >= n) return;
    TPercentual s = 0;
    for (int i = 0; i < k; ++i)
        s += Entradas[i].Percentual;
    // The divisor stays N − k while S grows: each share is taken from what the previous ones left.
    for (int i = k; i < n - 1; ++i) {
        // With 4 instalments and 40 % typed in the first, the second gets 60 / 3 = 20, the third
        // 40 / 3 = 13,333333 and the last the remaining 26,666667.
        Entradas[i].Percentual = DivideArredondando(CemPorCento - s, n - k);
        s += Entradas[i].Percentual;
    }
    // When the kept instalments already pass 100 % the last stops at 0 and the sum stays too high,
    // which ConfirmaParcelamento then refuses.
    Entradas[n - 1].Percentual = std::max<TPercentual>(CemPorCento - s, 0);
}

QString ValidaDiasParcelamento(const std::vector<TEntradaParcelamento>& Entradas, int i) {
    if (i <= 1 || i > int(Entradas.size())) return {};
    // Equal days are refused too: 30 followed by 30 gives the message.
    if (Entradas[i - 1].Dias <= Entradas[i - 2].Dias)
        return u"a Quantidade de dias para parcela deve ser maior que a anterior."_s;
    return {};
}

void ConfirmaParcelamento(const std::vector<TEntradaParcelamento>& Entradas) {
    TPercentual soma = 0, antesDaUltima = 0;
    for (size_t i = 0; i < Entradas.size(); ++i) {
        soma += Entradas[i].Percentual;
        if (i + 1 < Entradas.size()) antesDaUltima += Entradas[i].Percentual;
    }
    // Rounded to whole percent, halves away from zero: 99,6 passes, 98 does not.
    const int64_t inteiro = DivideArredondando(soma, 1'000'000);
    // The second test catches what rounding hides: 100,3 % followed by 0 % rounds to 100, yet
    // leaves less than nothing for the last. An empty plan sums to 0 and is refused.
    if (inteiro != 100 || antesDaUltima > CemPorCento) throw Exception(MensagemTotalPercentuais());
}
