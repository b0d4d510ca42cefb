/*
 * Opens a filtered list of instalments and keeps, in client-side fields of each row, whether the
 * row is marked and the amounts to settle. CriaCamposLote has to add those fields before a row is
 * marked, and IniciaLinhasLote gives a newly opened list its starting amounts. The mark itself is
 * the text 'X' in CalcMarcado, which LinhaMarcada reads for the totals and for marking in bulk.
 * AcrescentaParcelaPaga then turns the current row into a paid instalment of a settlement.
 */
#include "payables/LibTitulosBaixar.h"

#include "framework/LibAmbiente.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibPercursoDataSet.h"
#include "payables/CamposDataSet.h"
#include "payables/ListasCicloParcelas.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"

using namespace Qt::StringLiterals;

// Only the text 'S' in the configuration field means yes. A null DMLumetra, a field that is not
// found or a standard exception on the way all answer no, so callers need no error handling of
// their own for these.
bool RequerAprovacaoTitulos(QChar PagarReceber) {
    if (!DMLumetra) return false;
    try {
        AtualizaConfigFinan();
        const TField* f = CampoConfigFinan(PagarReceber == u'P' ? u"AprovacaoTitulosPagar"_s
                                                                : u"AprovacaoTitulosReceber"_s);
        return f && f->AsString() == u"S"_s;
    } catch (const std::exception&) {
        return false;
    }
}

void AbreTitulosBaixar(TClientDataSet& Titulos, const TFiltroTitulosBaixar& Filtro) {
    Titulos.Close();
    // The parameter list is rebuilt before anything is assigned, because PreparaParametros
    // discards the values already set.
    PreparaParametros(Titulos);
    const auto inteiro = [&Titulos](const QString& nome, int valor) {
        DefineParametroCiclo(Titulos, ftInteger, nome, valor);
    };
    const auto texto = [&Titulos](const QString& nome, const QString& valor) {
        DefineParametroCiclo(Titulos, ftString, nome, valor);
    };
    inteiro(u"FK_Empresas"_s, Ambiente ? Ambiente->PkEmpresa : 0);
    inteiro(u"FK_Entidades"_s, Filtro.Entidade);
    inteiro(u"FK_TipoPgto"_s, Filtro.TipoPagamento);
    inteiro(u"Fk_Bancos"_s, Filtro.BancoCobranca);
    inteiro(u"Fk_TipoCobranca"_s, Filtro.TipoCobranca);
    inteiro(u"Fk_ContaCorrente"_s, Filtro.ContaCorrente);
    texto(u"Liquidado"_s, Filtro.Liquidado ? u"S"_s : u"N"_s);
    texto(u"sPagarReceber"_s, QString(Filtro.PagarReceber));
    texto(u"sValorIgual"_s, Filtro.ValorIgual ? u"S"_s : u"N"_s);
    // This makes sure the parameter exists, creating it when the statement has none, so the loop
    // below has something to write to. The integer setter cannot carry cents, hence the second
    // pass with SetAsCurrency over every parameter of that name.
    inteiro(u"nValorParcela"_s, 0);
    for (TParam& p : Titulos.Params())
        if (p.Name().compare(u"nValorParcela"_s, Qt::CaseInsensitive) == 0) p.SetAsCurrency(Filtro.ValorParcela);
    texto(u"cExclueParcComDuplDescontadas"_s, Filtro.ExcluiDuplicatasDescontadas ? u"S"_s : u"N"_s);
    texto(u"cRequerAprovacao"_s, RequerAprovacaoTitulos(Filtro.PagarReceber) ? u"S"_s : u"N"_s);
    DefineParametroData(Titulos, u"VencimentoInicial"_s, Filtro.VencimentoInicial);
    DefineParametroData(Titulos, u"VencimentoFinal"_s, Filtro.VencimentoFinal);
    DefineParametroData(Titulos, u"EmissaoInicial"_s, Filtro.EmissaoInicial);
    DefineParametroData(Titulos, u"EmissaoFinal"_s, Filtro.EmissaoFinal);
    Titulos.Open();
}

void CriaCamposLote(TClientDataSet& t) {
    // CalcMarcado stands for the whole set: when it is there the other fields are taken to be
    // there too, and a second call adds nothing.
    if (t.FindField(u"CalcMarcado"_s)) return;
    t.AddCalculatedField(u"CalcMarcado"_s, ftString, 1, fkInternalCalc);
    t.AddCalculatedField(u"CalcDataEmissaoCheque"_s, ftDate, 0, fkInternalCalc);
    for (const char16_t* c : {u"CalcValorJuros", u"CalcValorMora", u"CalcValorDesconto",
                              u"CalcValorAbatimentos", u"CalcValorPagoParcela", u"CalcValorBaixa"})
        t.AddCalculatedField(QString::fromUtf16(c), ftCurrency, 0, fkInternalCalc);
    t.AddCalculatedField(u"CalcBaixaTotal"_s, ftString, 1, fkInternalCalc);
}

void MarcaLinhaLote(TClientDataSet& t, bool Marca) {
    if (!t.Active() || t.IsEmpty()) return;
    const Currency aberto = ValorCampo(t, u"VALOREMABERTOPARCELA");
    t.Edit();
    t.FieldByName(u"CalcMarcado")->SetAsString(Marca ? u"X"_s : u" "_s);
    t.FieldByName(u"CalcBaixaTotal")->SetAsString(Marca ? u"S"_s : u"N"_s);
    t.FieldByName(u"CalcValorPagoParcela")->SetAsCurrency(Marca ? aberto : Currency());
    t.FieldByName(u"VALORTOTAL")->SetAsCurrency(aberto);
    t.FieldByName(u"CalcValorBaixa")->SetAsCurrency(aberto);
    for (const char16_t* c :
         {u"CalcValorJuros", u"CalcValorMora", u"CalcValorDesconto", u"CalcValorAbatimentos"})
        t.FieldByName(QString::fromUtf16(c))->SetAsCurrency(Currency());
    t.Post();
}

bool LinhaMarcada(const TClientDataSet& t) {
    return t.Active() && !t.IsEmpty() && t.FieldByName(u"CalcMarcado")->AsString() == u"X"_s;
}

TTotaisSelecao TotalizaMarcados(TClientDataSet& t, const QString& Campo) {
    TTotaisSelecao r;
    if (!t.Active()) return r;
    const TBookmark b = t.GetBookmark();
    for (t.First(); !t.Eof(); t.Next()) {
        const Currency v = ValorCampo(t, Campo);
        // Summed before the mark is tested, so ValorTodos includes the marked rows. Rows of 100.00
        // marked, 50.00 unmarked and 30.00 marked give Quantidade 2, Valor 130.00 and ValorTodos
        // 180.00.
        r.ValorTodos += v;
        if (!LinhaMarcada(t)) continue;
        ++r.Quantidade;
        r.Valor += v;
    }
    if (t.BookmarkValid(b)) t.GotoBookmark(b);
    return r;
}

void MarcaTodasLinhasLote(TClientDataSet& Titulos, bool Marca) {
    if (!Titulos.Active()) return;
    ParaCadaLinha(Titulos, [&] {
        // The mark is compared first because MarcaLinhaLote would wipe the charges already entered
        // on a row.
        if (LinhaMarcada(Titulos) != Marca) MarcaLinhaLote(Titulos, Marca);
    });
}

void IniciaLinhasLote(TClientDataSet& Titulos) {
    // Each row is written without testing its mark. A new row already reads as unmarked, so the
    // test used in MarcaTodasLinhasLote would skip it and leave its amounts unfilled.
    for (Titulos.First(); !Titulos.Eof(); Titulos.Next())
        MarcaLinhaLote(Titulos, false);
    Titulos.First();
}

// Works on whatever row of Titulos is current and neither moves the cursor nor tests the mark; the
// caller does both. Each call posts one new row with its own generated key.
void AcrescentaParcelaPaga(TClientDataSet& Parcelas, const TClientDataSet& Titulos, int PkBaixa) {
    TClientDataSet& l = Parcelas;
    const TClientDataSet& t = Titulos;
    l.Append();
    l.FieldByName(u"PK")->SetAsLargeInt(LeGenerator(u"G_PARCELASPAGASBAIXA"_s));
    l.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(PkBaixa);
    l.FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(t.FieldByName(u"PK")->AsInteger());
    l.FieldByName(u"FK_ENTIDADES")->SetAsInteger(t.FieldByName(u"FK_ENTIDADES")->AsInteger());
    l.FieldByName(u"VALORPARCELA")->SetAsCurrency(ValorCampo(t, u"VALOREMABERTOPARCELA"));
    l.FieldByName(u"VALORPARCELAPAGO")->SetAsCurrency(ValorCampo(t, u"CalcValorPagoParcela"));
    // Each pair is destination, then source. The names do not always match: PERCENTUALMORA is read
    // from PERCENTUALMULTA and VALORBAIXA from VALORTOTAL.
    static const std::pair<const char16_t*, const char16_t*> copias[] = {
        {u"PERCENTUALJUROS", u"PERCENTUALJUROS"},
        {u"PERCENTUALMORA", u"PERCENTUALMULTA"},
        {u"PERCENTUALDESCONTO", u"PERCENTUALDESCONTO"},
        {u"VALORBAIXA", u"VALORTOTAL"},
        {u"VALORDESCONTO", u"CalcValorDesconto"},
        {u"VALORABATIMENTOS", u"CalcValorAbatimentos"},
        {u"VALORJUROS", u"CalcValorJuros"},
        {u"VALORMORA", u"CalcValorMora"}};
    for (const auto& [destino, origem] : copias)
        l.FieldByName(QString::fromUtf16(destino))->SetAsCurrency(ValorCampo(t, origem));
    // Anything but 'S', a blank included, is stored as 'N'.
    l.FieldByName(u"BAIXATOTAL")
        ->SetAsString(t.FieldByName(u"CalcBaixaTotal")->AsString() == u"S"_s ? u"S"_s : u"N"_s);
    l.Post();
}
