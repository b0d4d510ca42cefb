/*
 * Moves a paid row between its dataset and the TLinhaBaixa record on which the charge engine
 * works. LeLinhaBaixa builds the record, AplicaCampoLinhaBaixa picks the engine rule for the field
 * that changed, and GravaLinhaBaixa puts the result back. The marks for typed amounts are not
 * written to the dataset: every read derives them again from amount and rate. The scans over all
 * rows move the dataset's own cursor and then restore it.
 */
#include "payables/FuncoesBaixa.h"

#include "payables/CamposDataSet.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

using namespace Qt::StringLiterals;

namespace {
TTaxa Taxa(const TClientDataSet& ds, QStringView Nome) {
    return LeTaxa(ds.FindField(Nome));
}
} // namespace

// A missing field and a null one both read as 0. For 2,346 % the raw currency is 23460, rounding
// makes it 23500 and the division gives 235.
TTaxa LeTaxa(const TField* Campo) {
    if (!Campo || Campo->IsNull()) return 0;
    // hundredths of a point: the currency's four decimals cut to two, rounded
    return Arredonda2(Campo->AsCurrency()).Raw() / 100;
}

void GravaTaxa(TField* Campo, TTaxa Taxa) {
    // Hundredths of a point become the currency's four decimals: 235 is stored as raw 23500, that
    // is 2,35.
    if (Campo) Campo->SetAsCurrency(Currency::FromRaw(Taxa * 100));
}

void GravaTaxaCampo(TClientDataSet& Linhas, QStringView Nome, TTaxa Taxa) {
    TField* f = Linhas.FindField(Nome);
    // LeTaxa reads null as 0, so comparing alone would leave a null field null when the new rate
    // is 0; the IsNull test makes it an explicit 0.
    if (f && (f->IsNull() || LeTaxa(f) != Taxa)) GravaTaxa(f, Taxa);
}

TLinhaBaixa LeLinhaBaixa(const TClientDataSet& ds) {
    TLinhaBaixa L;
    L.VALORPARCELA = ValorCampo(ds, u"VALORPARCELA");
    L.PERCENTUALJUROS = Taxa(ds, u"PERCENTUALJUROS");
    L.VALORJUROS = ValorCampo(ds, u"VALORJUROS");
    L.PERCENTUALMORA = Taxa(ds, u"PERCENTUALMORA");
    L.VALORMORA = ValorCampo(ds, u"VALORMORA");
    L.PERCENTUALDESCONTO = Taxa(ds, u"PERCENTUALDESCONTO");
    L.VALORDESCONTO = ValorCampo(ds, u"VALORDESCONTO");
    L.VALORABATIMENTOS = ValorCampo(ds, u"VALORABATIMENTOS");
    L.VALORBAIXA = ValorCampo(ds, u"VALORBAIXA");
    const TField* total = ds.FindField(u"BAIXATOTAL"_s);
    // Only the text "N" means a partial settlement; a missing field or another text counts as
    // full.
    L.BAIXATOTAL = !total || total->AsString() != u"N"_s;
    L.VALORPARCELAPAGO = ValorCampo(ds, u"VALORPARCELAPAGO");
    L.DATAVENCIMENTO = DataCampo(ds, u"DATAVENCIMENTO");
    L.DATAPRAZOMULTA = DataCampo(ds, u"DATAPRAZOMULTA");
    L.DATAPRAZODESCONTO = DataCampo(ds, u"DATAPRAZODESCONTO");
    L.ULTIMOPAGAMENTO = DataCampo(ds, u"ULTIMOPAGAMENTO");
    // On an instalment of 100,00 at 2 % the rate gives 2,00: that amount counts as calculated,
    // 2,50 as typed. A zero amount is not marked as typed, whatever the rate.
    L.JurosDigitado = !L.VALORJUROS.IsZero() && L.VALORJUROS != ValorDaTaxa(L.VALORPARCELA, L.PERCENTUALJUROS);
    // the late fee is a rate per day: any amount with a rate came from the rate
    L.MoraDigitada = !L.VALORMORA.IsZero() && L.PERCENTUALMORA == 0;
    L.DescontoDigitado =
        !L.VALORDESCONTO.IsZero() && L.VALORDESCONTO != ValorDaTaxa(L.VALORPARCELA, L.PERCENTUALDESCONTO);
    // Comes last because TotalAPagar takes the whole record, with its amounts already filled in.
    L.TotalPagarExibido = TCalculoEncargos::TotalAPagar(L);
    return L;
}

// The dates of the record are not written back, so a change made to them in L stays out of the
// dataset.
void GravaLinhaBaixa(const TLinhaBaixa& L, TClientDataSet& ds) {
    GravaValorCampo(ds, u"VALORPARCELA", L.VALORPARCELA);
    GravaTaxaCampo(ds, u"PERCENTUALJUROS", L.PERCENTUALJUROS);
    GravaValorCampo(ds, u"VALORJUROS", L.VALORJUROS);
    GravaTaxaCampo(ds, u"PERCENTUALMORA", L.PERCENTUALMORA);
    GravaValorCampo(ds, u"VALORMORA", L.VALORMORA);
    GravaTaxaCampo(ds, u"PERCENTUALDESCONTO", L.PERCENTUALDESCONTO);
    GravaValorCampo(ds, u"VALORDESCONTO", L.VALORDESCONTO);
    GravaValorCampo(ds, u"VALORABATIMENTOS", L.VALORABATIMENTOS);
    GravaValorCampo(ds, u"VALORBAIXA", L.VALORBAIXA);
    GravaValorCampo(ds, u"VALORPARCELAPAGO", L.VALORPARCELAPAGO);
    if (TField* f = ds.FindField(u"BAIXATOTAL"_s)) {
        const QString v = L.BAIXATOTAL ? u"S"_s : u"N"_s;
        // An empty flag was read as a full settlement, so it is stored as "S" here if the record
        // still says full.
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
    // A pair whose field is absent from either dataset is skipped by CopiaCampo, so datasets with
    // fewer columns can be used.
    for (const auto& [destino, origem] : copias) {
        CopiaCampo(d.FindField(QString::fromUtf16(origem)), l.FindField(QString::fromUtf16(destino)));
    }
}

void CopiaCampo(const TField* Origem, TField* Destino) {
    if (!Origem || !Destino) return;
    // the copies the server computed (a join, a sub-select) come read-only: the row shows them
    const bool somenteLeitura = Destino->ReadOnly();
    Destino->SetReadOnly(false);
    // Null is carried over as null; otherwise the row would go on showing the value of the
    // instalment chosen before.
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
    // Keeps bound controls from following the cursor through the scan; the position is restored
    // before they are enabled again.
    l.DisableControls();
    for (l.First(); !l.Eof(); l.Next())
        t += ValorCampo(l, u"VALORBAIXA");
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
        // Documents are compared as text, so "T-10/12" comes before "T-2/12". The flag achou is
        // needed because the initial empty text sorts before every document and would never be
        // replaced.
        if (!achou || doc < primeira) primeira = doc;
        achou = true;
    }
    if (l.BookmarkValid(b)) l.GotoBookmark(b);
    l.EnableControls();
    return achou ? primeira : QString();
}

// Campo must not be null, as its name is read at once. Only Linha changes here; the dataset
// follows when the caller runs GravaLinhaBaixa. A null amount reaches the engine as zero, and the
// name is put in upper case so that its spelling in the dataset does not matter.
bool AplicaCampoLinhaBaixa(const TCalculoEncargos& Motor, TLinhaBaixa& Linha, const TField* Campo) {
    const QString nome = Campo->FieldName().toUpper();
    const auto valor = [Campo] { return Campo->IsNull() ? Currency() : Campo->AsCurrency(); };
    if (nome == u"VALORBAIXA"_s)
        Motor.DefineValorPago(Linha, valor());
    else if (nome == u"PERCENTUALJUROS"_s)
        Motor.DefinePercentualJuros(Linha, LeTaxa(Campo));
    else if (nome == u"PERCENTUALMORA"_s)
        Motor.DefinePercentualMora(Linha, LeTaxa(Campo));
    else if (nome == u"PERCENTUALDESCONTO"_s)
        Motor.DefinePercentualDesconto(Linha, LeTaxa(Campo));
    else if (nome == u"VALORJUROS"_s)
        Motor.DefineValorJuros(Linha, valor());
    else if (nome == u"VALORMORA"_s)
        Motor.DefineValorMora(Linha, valor());
    else if (nome == u"VALORDESCONTO"_s)
        Motor.DefineValorDesconto(Linha, valor());
    else if (nome == u"VALORABATIMENTOS"_s)
        Motor.DefineAbatimentos(Linha, valor());
    else if (nome == u"BAIXATOTAL"_s)
        Motor.ClicaBaixaTotal(Linha, Campo->AsString() != u"N"_s);
    else
        return false;
    return true;
}
