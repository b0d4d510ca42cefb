/*
 * Rules for payment orders and fixed expenses that need no form or dataset: they turn typed text
 * and radio indexes into checked values, build report parameters and titles, and decide whether
 * and how an expense's value may change. The functions keep no state; a new value is rounded by
 * NovoValorDespesa, which ReescalonaApropriacoes also applies before spreading it.
 */
#include "payables/RegrasOrdensDespesas.h"

#include "payables/ParametrosRelatorios.h"
#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

// Blank items are skipped, while order and duplicates are kept: "12; 15;;12" gives 12, 15, 12.
QList<int> ChavesListaOrdens(QStringView Lista) {
    QList<int> chaves;
    for (QStringView item : Lista.split(u';')) {
        item = item.trimmed();
        if (item.isEmpty()) continue;
        bool ok = false;
        const int chave = item.toInt(&ok);
        // One bad item, such as "abc", "0" or "-3", rejects the whole list.
        if (!ok || chave <= 0)
            throw Exception(u"Ordem de pagamento inválida na lista: "_s + item.toString());
        chaves.append(chave);
    }
    return chaves;
}

QString TituloEmissaoOrdens(int CodigoInicial, int CodigoFinal) {
    QString t = u"Ordem de Pagamento "_s + QString::number(CodigoInicial);
    if (CodigoInicial != CodigoFinal) t += u" a "_s + QString::number(CodigoFinal);
    return t;
}

QStringList ParametrosRelDespesasFixas(const TFiltroRelDespesasFixas& f) {
    const auto data = [](const char16_t* nome, TDateTime d) {
        return QString::fromUtf16(nome) + u"="_s + DataParametroRelatorio(d);
    };
    return {u"FK_Empresas="_s + QString::number(f.PkEmpresa),
            u"CodigoInicial="_s + QString::number(f.CodigoInicial),
            u"CodigoFinal="_s + QString::number(f.CodigoFinal),
            u"CodigoEntidadeInicial="_s + QString::number(f.CodigoEntidadeInicial),
            u"CodigoEntidadeFinal="_s + QString::number(f.CodigoEntidadeFinal),
            data(u"DataInicialInicioVigencia", f.InicioVigenciaInicial),
            data(u"DataFinalInicioVigencia", f.InicioVigenciaFinal),
            data(u"DataInicialFimVigencia", f.FimVigenciaInicial),
            data(u"DataFinalFimVigencia", f.FimVigenciaFinal)};
}

QString TituloRelDespesasFixas(int CodigoInicial, int CodigoFinal) {
    return u"Relação de Despesas Fixas - Codigos de:"_s + QString::number(CodigoInicial) + u" ate:"_s +
           QString::number(CodigoFinal);
}

std::optional<QString> MesAnoGeracao(QStringView Texto) {
    const QStringView t = Texto.trimmed();
    // The length is tested first, so that t[2] exists. "03/2024" passes, "3/2024" does not.
    if (t.size() != 7 || t[2] != u'/') return std::nullopt;
    bool okMes = false, okAno = false;
    const int mes = t.left(2).toInt(&okMes);
    const int ano = t.mid(3).toInt(&okAno);
    if (!okMes || !okAno || mes < 1 || mes > 12 || ano < 1900) return std::nullopt;
    return t.toString();
}

// Index 1 gives "N" here but "S" in FiltroValorFixo, so the two mappings are not interchangeable.
QString FiltroConfirmacao(int Indice) {
    switch (Indice) {
    case 0: return u"T"_s;
    case 2: return u"S"_s;
    default: return u"N"_s;
    }
}

QString FiltroValorFixo(int Indice) {
    switch (Indice) {
    case 0: return u"T"_s;
    case 1: return u"S"_s;
    default: return u"N"_s;
    }
}

// The value may change only with exactly one instalment and no settlement.
bool ValorDespesaAlteravel(const TDespesaGerada& Despesa) {
    return Despesa.QuantidadeParcelas == 1 && Despesa.QuantidadeBaixas == 0;
}

Currency NovoValorDespesa(Currency Digitado) {
    return Arredonda2(Digitado);
}

void ReescalonaApropriacoes(TApropriacoes& Lista, Currency Valor) {
    // Without rows there is nothing to spread, and back() below needs at least one.
    if (Lista.empty()) return;
    const Currency total = NovoValorDespesa(Valor);
    RedistribuiApropriacao(Lista, total);
    // A list whose percentages miss 100 % by a rounding still adds up to the título's value: the
    // last row takes the difference, so the título never differs from its apportionment.
    const Currency diferenca = total - SomaValores(Lista);
    // With a total of 100.00 and three rows of 33.33, the sum is 99.99 and the last row becomes
    // 33.34.
    if (!diferenca.IsZero()) Lista.back().Valor += diferenca;
}
