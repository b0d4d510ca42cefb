#include "analysis/RazaoAuxiliar.h"

#include "framework/LibFuncoes.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

using namespace Qt::StringLiterals;

namespace {

// Walks the rows with controls off, writes through `linha` and comes back to the row it was on.
template <typename F> void PercorreGravando(TClientDataSet& d, F&& linha) {
    if (!d.Active()) return;
    const TBookmark posicao = d.GetBookmark();
    d.DisableControls();
    for (d.First(); !d.Eof(); d.Next()) {
        d.Edit();
        linha(d);
        d.Post();
    }
    d.MergeChangeLog();
    if (d.BookmarkValid(posicao)) d.GotoBookmark(posicao);
    d.EnableControls();
}

Currency Valor(TClientDataSet& d, const char16_t* campo) {
    return d.FieldByName(QStringView(campo))->AsCurrency();
}

} // namespace

bool PeriodoLongoRazao(TDateTime DataInicial, TDateTime DataFinal) {
    return ToQDate(DataInicial).daysTo(ToQDate(DataFinal)) > 90;
}

QString LadoExtratoFinanceiro(const QString& ClienteFornecedor) {
    return ClienteFornecedor == u"F"_s ? u"P"_s : u"R"_s;
}

TValoresExtratoFinanceiro ValoresExtratoFinanceiro(const QString& Tipo, Currency ValorParcelaPago,
                                                   Currency ValorAbatimentos, Currency ValorJuros,
                                                   Currency ValorDesconto) {
    TValoresExtratoFinanceiro v;
    if (Tipo == u"B"_s) {
        v.Credito = Arredonda(ValorParcelaPago, 2);
        v.Abatimentos = Arredonda(ValorAbatimentos, 2);
        v.Juros = Arredonda(ValorJuros, 2);
        v.Desconto = Arredonda(ValorDesconto, 2);
    } else {
        v.Debito = Arredonda(ValorParcelaPago, 2);
    }
    return v;
}

TTotaisExtratoFinanceiro CalculaExtratoFinanceiro(TClientDataSet& Linhas) {
    TTotaisExtratoFinanceiro t;
    PercorreGravando(Linhas, [&t](TClientDataSet& d) {
        const TValoresExtratoFinanceiro v = ValoresExtratoFinanceiro(
            d.FieldByName(u"TIPO")->AsString(), Valor(d, u"VALORPARCELAPAGO"), Valor(d, u"VALORABATIMENTOS"),
            Valor(d, u"VALORJUROS"), Valor(d, u"VALORDESCONTO"));
        d.FieldByName(u"ValorDebito")->SetAsCurrency(v.Debito);
        d.FieldByName(u"ValorCredito")->SetAsCurrency(v.Credito);
        d.FieldByName(u"CalcAbatimentos")->SetAsCurrency(v.Abatimentos);
        d.FieldByName(u"CalcJuros")->SetAsCurrency(v.Juros);
        d.FieldByName(u"CalcDesconto")->SetAsCurrency(v.Desconto);
        t.Titulos += v.Debito;
        t.Pago += v.Credito;
        t.Abatimentos += v.Abatimentos;
        t.Juros += v.Juros;
        t.Descontos += v.Desconto;
    });
    t.Aberto = t.Titulos - t.Pago;
    return t;
}

TTotaisRazao CalculaRazaoAuxiliar(TClientDataSet& Linhas) {
    TTotaisRazao t;
    PercorreGravando(Linhas, [&t](TClientDataSet& d) {
        const Currency valor = Valor(d, u"VALOR");
        const QString lado = d.FieldByName(u"DEBITOCREDITO")->AsString();
        const Currency debito = lado == u"D"_s ? valor : Currency();
        const Currency credito = lado == u"C"_s ? valor : Currency();
        d.FieldByName(u"CalcValorDebito")->SetAsCurrency(debito);
        d.FieldByName(u"CalcValorCredito")->SetAsCurrency(credito);
        t.Debito += debito;
        t.Credito += credito;
    });
    return t;
}
