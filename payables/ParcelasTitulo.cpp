/*
 * Moves a título's header and instalments between client datasets and plain TTituloParcelas and
 * TParcela values. LeLinha and GravaLinha handle the row the cursor is on, and the functions after
 * them walk the dataset and call one or the other. Saving either edits rows matched by
 * NUMERODAPARCELA or deletes all rows and appends new ones. In the plain values a missing date is
 * DataVazia and a missing key is 0, and both go back to the dataset as null.
 */
#include "payables/ParcelasTitulo.h"

#include "framework/LibFuncoesClient.h"
#include "payables/CamposDataSet.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

using namespace Qt::StringLiterals;

namespace {
// A field the dataset lacks is skipped. The value is assigned only when it differs from the stored
// one; null is tested first, so it counts as different from any real date.
void GravaData(TClientDataSet& ds, const char16_t* Campo, TDateTime Valor) {
    TField* f = ds.FindField(Campo);
    if (!f) return;
    if (Valor == DataVazia) {
        if (!f->IsNull()) f->Clear();
    } else if (f->IsNull() || f->AsDateTime() != Valor) {
        f->SetAsDateTime(Valor);
    }
}
// Zero means no key and is stored as null: 0 over a stored 12 clears the field, while 12 over 12
// assigns nothing.
void GravaInteiro(TClientDataSet& ds, const char16_t* Campo, int Valor) {
    TField* f = ds.FindField(Campo);
    if (!f) return;
    if (Valor == 0) {
        if (!f->IsNull()) f->Clear();
    } else if (f->IsNull() || f->AsInteger() != Valor) {
        f->SetAsInteger(Valor);
    }
}

// Reads the current row without moving the cursor. The two text fields may be absent, and then
// keep the default of TParcela.
TParcela LeLinha(TClientDataSet& ds) {
    TParcela p;
    p.FK_TituloPagarReceber = InteiroCampo(ds, u"FK_TITULOPAGARRECEBER");
    p.NumeroDaParcela = InteiroCampo(ds, u"NUMERODAPARCELA");
    if (TField* f = ds.FindField(u"DOCUMENTOPARCELA"_s)) p.DocumentoParcela = f->AsString();
    p.DataVencimento = DataCampo(ds, u"DATAVENCIMENTO");
    p.DataPrevisao = DataCampo(ds, u"DATAPREVISAO");
    p.DataPrazoMulta = DataCampo(ds, u"DATAPRAZOMULTA");
    p.DataPrazoDesconto = DataCampo(ds, u"DATAPRAZODESCONTO");
    p.ValorParcela = ValorCampo(ds, u"VALORPARCELA");
    p.ValorTotal = ValorCampo(ds, u"VALORTOTAL");
    p.ValorEmAbertoParcela = ValorCampo(ds, u"VALOREMABERTOPARCELA");
    p.ValorAbatimento = ValorCampo(ds, u"VALORABATIMENTO");
    p.FK_TipoPagamentoRecebimento = InteiroCampo(ds, u"FK_TIPOPAGAMENTORECEBIMENTO");
    p.FK_ContaCorrente = InteiroCampo(ds, u"FK_CONTACORRENTE");
    p.FK_Bancos = InteiroCampo(ds, u"FK_BANCOS");
    p.FK_TipoCobranca = InteiroCampo(ds, u"FK_TIPOCOBRANCA");
    if (TField* f = ds.FindField(u"STATUSATUAL"_s)) p.StatusAtual = f->AsString();
    return p;
}

// The row must already be in edit or insert state, and the caller posts it. STATUSATUAL and PK are
// not written here, so an in-place rewrite keeps both.
void GravaLinha(TClientDataSet& ds, const TParcela& p) {
    GravaInteiro(ds, u"FK_TITULOPAGARRECEBER", p.FK_TituloPagarReceber);
    GravaInteiro(ds, u"NUMERODAPARCELA", p.NumeroDaParcela);
    if (TField* f = ds.FindField(u"DOCUMENTOPARCELA"_s); f && f->AsString() != p.DocumentoParcela)
        f->SetAsString(p.DocumentoParcela);
    GravaData(ds, u"DATAVENCIMENTO", p.DataVencimento);
    GravaData(ds, u"DATAPREVISAO", p.DataPrevisao);
    GravaData(ds, u"DATAPRAZOMULTA", p.DataPrazoMulta);
    GravaData(ds, u"DATAPRAZODESCONTO", p.DataPrazoDesconto);
    GravaValorCampo(ds, u"VALORPARCELA", p.ValorParcela);
    GravaValorCampo(ds, u"VALORABATIMENTO", p.ValorAbatimento);
    GravaValorCampo(ds, u"VALORTOTAL", p.ValorTotal);
    GravaValorCampo(ds, u"VALOREMABERTOPARCELA", p.ValorEmAbertoParcela);
    GravaInteiro(ds, u"FK_TIPOPAGAMENTORECEBIMENTO", p.FK_TipoPagamentoRecebimento);
    GravaInteiro(ds, u"FK_CONTACORRENTE", p.FK_ContaCorrente);
    GravaInteiro(ds, u"FK_BANCOS", p.FK_Bancos);
    GravaInteiro(ds, u"FK_TIPOCOBRANCA", p.FK_TipoCobranca);
}
} // namespace

TTituloParcelas LeTituloParcelas(TClientDataSet& Titulo) {
    TTituloParcelas t;
    t.PK = InteiroCampo(Titulo, u"PK");
    // The header's document is trimmed, while LeLinha takes the instalment's document as stored.
    if (TField* f = Titulo.FindField(u"DOCUMENTO"_s)) t.Documento = f->AsString().trimmed();
    t.DataEmissao = DataCampo(Titulo, u"DATAEMISSAO");
    t.ValorTotal = ValorCampo(Titulo, u"VALORTOTAL");
    t.FK_Entidades = InteiroCampo(Titulo, u"FK_ENTIDADES");
    t.FK_TipoPagamentoRecebimento = InteiroCampo(Titulo, u"FK_TIPOPAGAMENTORECEBIMENTO");
    t.FK_ContaCorrente = InteiroCampo(Titulo, u"FK_CONTACORRENTE");
    t.FK_Bancos = InteiroCampo(Titulo, u"FK_BANCOS");
    t.FK_TipoCobranca = InteiroCampo(Titulo, u"FK_TIPOCOBRANCA");
    return t;
}

std::vector<TParcela> LeParcelasDataSet(TClientDataSet& Parcelas) {
    std::vector<TParcela> r;
    if (!Parcelas.Active()) return r;
    // An edit still in progress is settled before the cursor starts to move.
    Parcelas.CheckBrowseMode();
    const TBookmark b = Parcelas.GetBookmark();
    Parcelas.DisableControls();
    for (Parcelas.First(); !Parcelas.Eof(); Parcelas.Next())
        r.push_back(LeLinha(Parcelas));
    // Puts the cursor back on the row it was on before the scan, so the caller sees no move.
    if (Parcelas.BookmarkValid(b)) Parcelas.GotoBookmark(b);
    Parcelas.EnableControls();
    return r;
}

// Rows whose number is not in Linhas stay untouched, and entries of Linhas without a row are
// ignored: no row is added or removed. If a number occurs twice in Linhas, the first entry wins.
void GravaParcelasDataSet(TClientDataSet& Parcelas, const std::vector<TParcela>& Linhas) {
    Parcelas.CheckBrowseMode();
    const TBookmark b = Parcelas.GetBookmark();
    Parcelas.DisableControls();
    for (Parcelas.First(); !Parcelas.Eof(); Parcelas.Next()) {
        // The number is the match key, so this field is fetched with FieldByName, unlike the
        // optional ones. GravaLinha writes the same number back, so the match stays stable during
        // the walk.
        const int n = Parcelas.FieldByName(u"NUMERODAPARCELA"_s)->AsInteger();
        const auto it = std::find_if(Linhas.begin(), Linhas.end(),
                                     [n](const TParcela& p) { return p.NumeroDaParcela == n; });
        if (it == Linhas.end()) continue;
        Parcelas.Edit();
        GravaLinha(Parcelas, *it);
        Parcelas.Post();
    }
    if (Parcelas.BookmarkValid(b)) Parcelas.GotoBookmark(b);
    Parcelas.EnableControls();
}

void SubstituiParcelasDataSet(TClientDataSet& Parcelas, const std::vector<TParcela>& Linhas,
                              const QString& Generator) {
    Parcelas.CheckBrowseMode();
    Parcelas.DisableControls();
    // Each pass deletes the first row until none is left, so the loop does not depend on where
    // Delete leaves the cursor.
    while (!Parcelas.IsEmpty()) {
        Parcelas.First();
        Parcelas.Delete();
    }
    for (const TParcela& p : Linhas) {
        Parcelas.Append();
        // One key is drawn for each appended row. With an empty Generator, PK is not assigned
        // here.
        if (!Generator.isEmpty()) Parcelas.FieldByName(u"PK"_s)->SetAsInteger(int(LeGenerator(Generator)));
        if (TField* f = Parcelas.FindField(u"APROVADO"_s)) f->SetAsString(u"N"_s);
        if (TField* f = Parcelas.FindField(u"CODIGODEBARRAS"_s)) f->SetAsString(u"N"_s);
        GravaLinha(Parcelas, p);
        // GravaLinha leaves the status out, so a new row gets it here; an empty status keeps what
        // the appended row already has.
        if (TField* f = Parcelas.FindField(u"STATUSATUAL"_s); f && !p.StatusAtual.isEmpty())
            f->SetAsString(p.StatusAtual);
        Parcelas.Post();
    }
    // The former rows are gone, so there is no earlier position to restore and the cursor ends on
    // the first new row.
    Parcelas.First();
    Parcelas.EnableControls();
}

// The field name is compared without regard to case, and any name other than the two tested sums
// ValorTotal. Rounding is done once, on the sum: 10.004 + 10.004 gives 20.01, where rounding each
// row first would give 20.00.
Currency SomaParcelas(TClientDataSet& Parcelas, const QString& Campo) {
    Currency s;
    for (const TParcela& p : LeParcelasDataSet(Parcelas)) {
        if (Campo.compare(u"VALORPARCELA"_s, Qt::CaseInsensitive) == 0)
            s += p.ValorParcela;
        else if (Campo.compare(u"VALORABATIMENTO"_s, Qt::CaseInsensitive) == 0)
            s += p.ValorAbatimento;
        else
            s += p.ValorTotal;
    }
    return Arredonda2(s);
}
