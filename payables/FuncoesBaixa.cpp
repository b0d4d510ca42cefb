#include "payables/FuncoesBaixa.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

using namespace Qt::StringLiterals;

namespace {
Currency Valor(const TClientDataSet& ds, const char16_t* Nome) {
    const TField* f = ds.FindField(QString::fromUtf16(Nome));
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}
TDateTime Data(const TClientDataSet& ds, const char16_t* Nome) {
    const TField* f = ds.FindField(QString::fromUtf16(Nome));
    return f && !f->IsNull() ? f->AsDateTime() : DataVazia;
}
TTaxa Taxa(const TClientDataSet& ds, const char16_t* Nome) {
    return LeTaxa(ds.FindField(QString::fromUtf16(Nome)));
}
void GravaValor(TClientDataSet& ds, const char16_t* Nome, Currency v) {
    TField* f = ds.FindField(QString::fromUtf16(Nome));
    if (f && (f->IsNull() || f->AsCurrency() != v)) f->SetAsCurrency(v);
}
void GravaTaxaCampo(TClientDataSet& ds, const char16_t* Nome, TTaxa t) {
    TField* f = ds.FindField(QString::fromUtf16(Nome));
    if (f && (f->IsNull() || LeTaxa(f) != t)) GravaTaxa(f, t);
}
} // namespace

TTaxa LeTaxa(const TField* Campo) {
    if (!Campo || Campo->IsNull()) return 0;
    // hundredths of a point: the currency's four decimals cut to two, rounded
    return Arredonda2(Campo->AsCurrency()).Raw() / 100;
}

void GravaTaxa(TField* Campo, TTaxa Taxa) {
    if (Campo) Campo->SetAsCurrency(Currency::FromRaw(Taxa * 100));
}

TLinhaBaixa LeLinhaBaixa(const TClientDataSet& ds) {
    TLinhaBaixa L;
    L.VALORPARCELA = Valor(ds, u"VALORPARCELA");
    L.PERCENTUALJUROS = Taxa(ds, u"PERCENTUALJUROS");
    L.VALORJUROS = Valor(ds, u"VALORJUROS");
    L.PERCENTUALMORA = Taxa(ds, u"PERCENTUALMORA");
    L.VALORMORA = Valor(ds, u"VALORMORA");
    L.PERCENTUALDESCONTO = Taxa(ds, u"PERCENTUALDESCONTO");
    L.VALORDESCONTO = Valor(ds, u"VALORDESCONTO");
    L.VALORABATIMENTOS = Valor(ds, u"VALORABATIMENTOS");
    L.VALORBAIXA = Valor(ds, u"VALORBAIXA");
    const TField* total = ds.FindField(u"BAIXATOTAL"_s);
    L.BAIXATOTAL = !total || total->AsString() != u"N"_s;
    L.VALORPARCELAPAGO = Valor(ds, u"VALORPARCELAPAGO");
    L.DATAVENCIMENTO = Data(ds, u"DATAVENCIMENTO");
    L.DATAPRAZOMULTA = Data(ds, u"DATAPRAZOMULTA");
    L.DATAPRAZODESCONTO = Data(ds, u"DATAPRAZODESCONTO");
    L.ULTIMOPAGAMENTO = Data(ds, u"ULTIMOPAGAMENTO");
    L.JurosDigitado = !L.VALORJUROS.IsZero() && L.VALORJUROS != ValorDaTaxa(L.VALORPARCELA, L.PERCENTUALJUROS);
    // the late fee is a rate per day: any amount with a rate came from the rate
    L.MoraDigitada = !L.VALORMORA.IsZero() && L.PERCENTUALMORA == 0;
    L.DescontoDigitado =
        !L.VALORDESCONTO.IsZero() && L.VALORDESCONTO != ValorDaTaxa(L.VALORPARCELA, L.PERCENTUALDESCONTO);
    L.TotalPagarExibido = TCalculoEncargos::TotalAPagar(L);
    return L;
}

void GravaLinhaBaixa(const TLinhaBaixa& L, TClientDataSet& ds) {
    GravaValor(ds, u"VALORPARCELA", L.VALORPARCELA);
    GravaTaxaCampo(ds, u"PERCENTUALJUROS", L.PERCENTUALJUROS);
    GravaValor(ds, u"VALORJUROS", L.VALORJUROS);
    GravaTaxaCampo(ds, u"PERCENTUALMORA", L.PERCENTUALMORA);
    GravaValor(ds, u"VALORMORA", L.VALORMORA);
    GravaTaxaCampo(ds, u"PERCENTUALDESCONTO", L.PERCENTUALDESCONTO);
    GravaValor(ds, u"VALORDESCONTO", L.VALORDESCONTO);
    GravaValor(ds, u"VALORABATIMENTOS", L.VALORABATIMENTOS);
    GravaValor(ds, u"VALORBAIXA", L.VALORBAIXA);
    GravaValor(ds, u"VALORPARCELAPAGO", L.VALORPARCELAPAGO);
    if (TField* f = ds.FindField(u"BAIXATOTAL"_s)) {
        const QString v = L.BAIXATOTAL ? u"S"_s : u"N"_s;
        if (f->AsString() != v) f->SetAsString(v);
    }
}

TTaxasParcela TaxasDaParcela(const TClientDataSet& d) {
    TTaxasParcela t;
    t.PercentualJuros = LeTaxa(d.FindField(u"PERCENTUALJUROS"_s));
    t.PercentualMulta = LeTaxa(d.FindField(u"PERCENTUALMULTA"_s));
    t.PercentualDesconto = LeTaxa(d.FindField(u"PERCENTUALDESCONTO"_s));
    return t;
}

void CopiaDadosParcela(const TClientDataSet& d, TClientDataSet& l) {
    // row field <- instalment-data field
    static const std::pair<const char16_t*, const char16_t*> copias[] = {
        {u"NOMEENTIDADE", u"NOMEENTIDADE"},
        {u"DESCRICAOHISTORICO", u"DESCRICAOHISTORICO"},
        {u"DATAPREVISAO", u"DATAPREVISAO"},
        {u"DATAVENCIMENTO", u"DATAVENCIMENTO"},
        {u"DATAPRAZODESCONTO", u"DATAPRAZODESCONTO"},
        {u"DATAPRAZOMULTA", u"DATAPRAZOMULTA"},
        {u"FK_ENTIDADES", u"FK_ENTIDADES"},
        {u"DOCUMENTOPARCELA", u"DOCUMENTOPARCELA"},
        {u"VALORTOTAL", u"VALORTOTAL"},
        {u"CODIGOTIPODOCUMENTO", u"CODIGOTIPODOCUMENTO"},
        {u"ULTIMOPAGAMENTO", u"ULTIMOPAGAMENTO"},
        {u"VALORPARCELA", u"VALOREMABERTOPARCELA"},
    };
    for (const auto& [destino, origem] : copias) {
        CopiaCampo(d.FindField(QString::fromUtf16(origem)), l.FindField(QString::fromUtf16(destino)));
    }
}

void CopiaCampo(const TField* Origem, TField* Destino) {
    if (!Origem || !Destino) return;
    // the copies the server computed (a join, a sub-select) come read-only: the row shows them
    const bool somenteLeitura = Destino->ReadOnly();
    Destino->SetReadOnly(false);
    if (Origem->IsNull())
        Destino->Clear();
    else
        Destino->SetValue(Origem->Value());
    Destino->SetReadOnly(somenteLeitura);
}

Currency SomaValorBaixa(TClientDataSet& l) {
    Currency t;
    if (!l.Active()) return t;
    const TBookmark b = l.GetBookmark();
    l.DisableControls();
    for (l.First(); !l.Eof(); l.Next())
        t += Valor(l, u"VALORBAIXA");
    if (l.BookmarkValid(b)) l.GotoBookmark(b);
    l.EnableControls();
    return t;
}

QString ParcelaComBaixaPosterior(TClientDataSet& l) {
    if (!l.Active()) return {};
    const TBookmark b = l.GetBookmark();
    l.DisableControls();
    QString primeira;
    bool achou = false;
    for (l.First(); !l.Eof(); l.Next()) {
        const TField* q = l.FindField(u"QTDEPARCPOSTERIORES"_s);
        if (!q || q->AsInteger() == 0) continue;
        const QString doc = l.FieldByName(u"DOCUMENTOPARCELA")->AsString();
        if (!achou || doc < primeira) primeira = doc;
        achou = true;
    }
    if (l.BookmarkValid(b)) l.GotoBookmark(b);
    l.EnableControls();
    return achou ? primeira : QString();
}
