#include "payables/ParcelasTitulo.h"

#include "framework/LibFuncoesClient.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

using namespace Qt::StringLiterals;

namespace {
TDateTime Data(TClientDataSet& ds, const char16_t* Campo) {
    TField* f = ds.FindField(QString::fromUtf16(Campo));
    return f && !f->IsNull() ? f->AsDateTime() : DataVazia;
}
void GravaData(TClientDataSet& ds, const char16_t* Campo, TDateTime Valor) {
    TField* f = ds.FindField(QString::fromUtf16(Campo));
    if (!f) return;
    if (Valor == DataVazia) {
        if (!f->IsNull()) f->Clear();
    } else if (f->IsNull() || f->AsDateTime() != Valor) {
        f->SetAsDateTime(Valor);
    }
}
Currency Valor(TClientDataSet& ds, const char16_t* Campo) {
    TField* f = ds.FindField(QString::fromUtf16(Campo));
    return f ? f->AsCurrency() : Currency();
}
void GravaValor(TClientDataSet& ds, const char16_t* Campo, Currency Valor) {
    TField* f = ds.FindField(QString::fromUtf16(Campo));
    if (f && (f->IsNull() || f->AsCurrency() != Valor)) f->SetAsCurrency(Valor);
}
int Inteiro(TClientDataSet& ds, const char16_t* Campo) {
    TField* f = ds.FindField(QString::fromUtf16(Campo));
    return f ? f->AsInteger() : 0;
}
void GravaInteiro(TClientDataSet& ds, const char16_t* Campo, int Valor) {
    TField* f = ds.FindField(QString::fromUtf16(Campo));
    if (!f) return;
    if (Valor == 0) {
        if (!f->IsNull()) f->Clear();
    } else if (f->IsNull() || f->AsInteger() != Valor) {
        f->SetAsInteger(Valor);
    }
}

TParcela LeLinha(TClientDataSet& ds) {
    TParcela p;
    p.FK_TituloPagarReceber = Inteiro(ds, u"FK_TITULOPAGARRECEBER");
    p.NumeroDaParcela = Inteiro(ds, u"NUMERODAPARCELA");
    if (TField* f = ds.FindField(u"DOCUMENTOPARCELA"_s)) p.DocumentoParcela = f->AsString();
    p.DataVencimento = Data(ds, u"DATAVENCIMENTO");
    p.DataPrevisao = Data(ds, u"DATAPREVISAO");
    p.DataPrazoMulta = Data(ds, u"DATAPRAZOMULTA");
    p.DataPrazoDesconto = Data(ds, u"DATAPRAZODESCONTO");
    p.ValorParcela = Valor(ds, u"VALORPARCELA");
    p.ValorTotal = Valor(ds, u"VALORTOTAL");
    p.ValorEmAbertoParcela = Valor(ds, u"VALOREMABERTOPARCELA");
    p.ValorAbatimento = Valor(ds, u"VALORABATIMENTO");
    p.FK_TipoPagamentoRecebimento = Inteiro(ds, u"FK_TIPOPAGAMENTORECEBIMENTO");
    p.FK_ContaCorrente = Inteiro(ds, u"FK_CONTACORRENTE");
    p.FK_Bancos = Inteiro(ds, u"FK_BANCOS");
    p.FK_TipoCobranca = Inteiro(ds, u"FK_TIPOCOBRANCA");
    if (TField* f = ds.FindField(u"STATUSATUAL"_s)) p.StatusAtual = f->AsString();
    return p;
}

void GravaLinha(TClientDataSet& ds, const TParcela& p) {
    GravaInteiro(ds, u"FK_TITULOPAGARRECEBER", p.FK_TituloPagarReceber);
    GravaInteiro(ds, u"NUMERODAPARCELA", p.NumeroDaParcela);
    if (TField* f = ds.FindField(u"DOCUMENTOPARCELA"_s); f && f->AsString() != p.DocumentoParcela)
        f->SetAsString(p.DocumentoParcela);
    GravaData(ds, u"DATAVENCIMENTO", p.DataVencimento);
    GravaData(ds, u"DATAPREVISAO", p.DataPrevisao);
    GravaData(ds, u"DATAPRAZOMULTA", p.DataPrazoMulta);
    GravaData(ds, u"DATAPRAZODESCONTO", p.DataPrazoDesconto);
    GravaValor(ds, u"VALORPARCELA", p.ValorParcela);
    GravaValor(ds, u"VALORABATIMENTO", p.ValorAbatimento);
    GravaValor(ds, u"VALORTOTAL", p.ValorTotal);
    GravaValor(ds, u"VALOREMABERTOPARCELA", p.ValorEmAbertoParcela);
    GravaInteiro(ds, u"FK_TIPOPAGAMENTORECEBIMENTO", p.FK_TipoPagamentoRecebimento);
    GravaInteiro(ds, u"FK_CONTACORRENTE", p.FK_ContaCorrente);
    GravaInteiro(ds, u"FK_BANCOS", p.FK_Bancos);
    GravaInteiro(ds, u"FK_TIPOCOBRANCA", p.FK_TipoCobranca);
}
} // namespace

TTituloParcelas LeTituloParcelas(TClientDataSet& Titulo) {
    TTituloParcelas t;
    t.PK = Inteiro(Titulo, u"PK");
    if (TField* f = Titulo.FindField(u"DOCUMENTO"_s)) t.Documento = f->AsString().trimmed();
    t.DataEmissao = Data(Titulo, u"DATAEMISSAO");
    t.ValorTotal = Valor(Titulo, u"VALORTOTAL");
    t.FK_Entidades = Inteiro(Titulo, u"FK_ENTIDADES");
    t.FK_TipoPagamentoRecebimento = Inteiro(Titulo, u"FK_TIPOPAGAMENTORECEBIMENTO");
    t.FK_ContaCorrente = Inteiro(Titulo, u"FK_CONTACORRENTE");
    t.FK_Bancos = Inteiro(Titulo, u"FK_BANCOS");
    t.FK_TipoCobranca = Inteiro(Titulo, u"FK_TIPOCOBRANCA");
    return t;
}

std::vector<TParcela> LeParcelasDataSet(TClientDataSet& Parcelas) {
    std::vector<TParcela> r;
    if (!Parcelas.Active()) return r;
    Parcelas.CheckBrowseMode();
    const TBookmark b = Parcelas.GetBookmark();
    Parcelas.DisableControls();
    for (Parcelas.First(); !Parcelas.Eof(); Parcelas.Next())
        r.push_back(LeLinha(Parcelas));
    if (Parcelas.BookmarkValid(b)) Parcelas.GotoBookmark(b);
    Parcelas.EnableControls();
    return r;
}

void GravaParcelasDataSet(TClientDataSet& Parcelas, const std::vector<TParcela>& Linhas) {
    Parcelas.CheckBrowseMode();
    const TBookmark b = Parcelas.GetBookmark();
    Parcelas.DisableControls();
    for (Parcelas.First(); !Parcelas.Eof(); Parcelas.Next()) {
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
    while (!Parcelas.IsEmpty()) {
        Parcelas.First();
        Parcelas.Delete();
    }
    for (const TParcela& p : Linhas) {
        Parcelas.Append();
        if (!Generator.isEmpty()) Parcelas.FieldByName(u"PK"_s)->SetAsInteger(int(LeGenerator(Generator)));
        if (TField* f = Parcelas.FindField(u"APROVADO"_s)) f->SetAsString(u"N"_s);
        if (TField* f = Parcelas.FindField(u"CODIGODEBARRAS"_s)) f->SetAsString(u"N"_s);
        GravaLinha(Parcelas, p);
        if (TField* f = Parcelas.FindField(u"STATUSATUAL"_s); f && !p.StatusAtual.isEmpty())
            f->SetAsString(p.StatusAtual);
        Parcelas.Post();
    }
    Parcelas.First();
    Parcelas.EnableControls();
}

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
