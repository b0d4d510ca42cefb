/*
 * Turns a report filter into the "name=value" lines that feed a report and into the title that
 * describes it. The reports have their own parameter names, so each builds its own list, while the
 * helpers fix how numbers, dates, flags and the side are written. The functions keep no state and
 * read no clock: today's date comes from the caller. An empty date still yields a parameter line,
 * whereas a range with an empty date is left out of the titles built with Faixa.
 */
#include "payables/ParametrosRelatorios.h"

#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

QString Numero(qint64 n) {
    return QString::number(n);
}

QString Dois(int n) {
    return u"%1"_s.arg(n, 2, 10, QLatin1Char('0'));
}

// The text a two-digit-year date edit shows; empty for the empty date.
QString DataTitulo(TDateTime d) {
    if (DateOf(d) == DataVazia) return {};
    int a = 0, m = 0, dia = 0;
    DecodeDate(d, a, m, dia);
    // Dois pads but does not shorten, so the year is cut to two digits here: 5 March 2026 gives
    // 05/03/26.
    return Dois(dia) + u"/"_s + Dois(m) + u"/"_s + Dois(a % 100);
}

// The time of day is dropped first, so a value that holds only a time counts as empty.
bool Preenchida(TDateTime d) {
    return DateOf(d) != DataVazia;
}

// " Vcto: 01/01/26 a 31/01/26" when both dates are filled.
QString Faixa(const QString& Rotulo, TDateTime Inicial, TDateTime Final) {
    // One empty date is enough to leave the range out of the title, although the other date still
    // goes to the report as a parameter.
    if (!Preenchida(Inicial) || !Preenchida(Final)) return {};
    return Rotulo + DataTitulo(Inicial) + u" a "_s + DataTitulo(Final);
}

// 'C' and 'F' also pass LadoRelatorio and read as "Receber" here.
QString NomeLado(const QString& Lado) {
    return Lado == u"P"_s ? u"Pagar"_s : u"Receber"_s;
}

bool ConsolidadoEfetivo(const TFiltroRelatorio& F) {
    // a company outside any group has no "Consolidado" to tick
    return F.Consolidado && F.GrupoEmpresas != 0;
}

// Both the parameter lists and the titles ask this function, so a bank still held in the filter of
// a receivables report becomes 0 in the one and is not mentioned in the other.
int BancoCobranca(const TFiltroRelatorio& F) {
    // receivables have no collection bank to choose
    return F.Lado == u"P"_s ? F.Banco : 0;
}

// The name brings its own equals sign. For the side it brings the opening quote too, so the value
// has to add the closing one: "sTipo='" and "P'" give sTipo='P'.
QString Linha(const char16_t* Nome, const QString& Valor) {
    return QString::fromUtf16(Nome) + Valor;
}

// " Conta: ...", " T.Cobr: ...", and the bank with its own label, each when chosen.
QString Complementos(const TFiltroRelatorio& F, const QString& RotuloBanco) {
    QString t;
    if (F.ContaCorrente != 0) t += u" Conta: "_s + F.TextoConta;
    if (F.TipoCobranca != 0) t += u" T.Cobr: "_s + F.DescricaoTipoCobranca;
    if (BancoCobranca(F) != 0) t += RotuloBanco + F.DescricaoBanco;
    return t;
}

} // namespace

TCaixasStatus CaixasDoPreset(TPresetStatus Preset) {
    using C = TCaixaStatus;
    // All boxes start unticked, so a preset without a case of its own would leave them that way.
    TCaixasStatus c{};
    const auto marca = [&c](std::initializer_list<C> l) {
        // The enum value is the index into the array. ParametrosRelTitulos walks the same array by
        // position, so the order of TCaixaStatus matters to both.
        for (C x : l)
            c[size_t(x)] = true;
    };
    switch (Preset) {
    case TPresetStatus::EmAberto:
        marca({C::EmAberto, C::DuplDescontada, C::DevDuplDescontada, C::Cobranca, C::DevCobranca, C::Protesto,
               C::ParcialmenteBaixado});
        break;
    case TPresetStatus::Liquidado:
        // ParcialmenteBaixado is ticked here and under EmAberto, so a partly settled instalment is
        // covered by either preset.
        marca({C::ParcialmenteBaixado, C::Liquidado});
        break;
    case TPresetStatus::Todas:
        c.fill(true);
        break;
    }
    return c;
}

// Day, month and four-digit year between single quotes, as in '05.03.2026'. The empty date is not
// decoded: the starting values stand and it goes out as '30.12.1899', the day zero of TDateTime,
// so the parameter is never blank.
QString DataParametroRelatorio(TDateTime Data) {
    int a = 1899, m = 12, d = 30;
    if (DateOf(Data) != DataVazia) DecodeDate(Data, a, m, d);
    return u"'"_s + Dois(d) + u"."_s + Dois(m) + u"."_s + u"%1"_s.arg(a, 4, 10, QLatin1Char('0')) + u"'"_s;
}

QString FlagParametroRelatorio(bool Valor) {
    return Valor ? u"'S'"_s : u"'N'"_s;
}

// The comparison is exact, so a lower-case 'p' or an empty text throws. The list builders that
// need the side call this before they build any line, so a wrong side yields no partial list.
QString LadoRelatorio(const QString& Lado) {
    if (Lado == u"P"_s || Lado == u"R"_s || Lado == u"C"_s || Lado == u"F"_s) return Lado;
    throw Exception(u"Tipo inválido: "_s + Lado);
}

QStringList ParametrosRelTitulos(const TFiltroRelatorio& F) {
    const QString lado = LadoRelatorio(F.Lado);
    QStringList l;
    l << Linha(u"IFK_Empresas=", Numero(F.Empresa)) << Linha(u"iFK_GrupoEmpresas=", Numero(F.GrupoEmpresas))
      << Linha(u"sTipo='", lado + u"'"_s)
      << Linha(u"dEmissaoInicial=", DataParametroRelatorio(F.EmissaoInicial))
      << Linha(u"dEmissaoFinal=", DataParametroRelatorio(F.EmissaoFinal))
      << Linha(u"dVctoInicial=", DataParametroRelatorio(F.VctoInicial))
      << Linha(u"dVctoFinal=", DataParametroRelatorio(F.VctoFinal))
      << Linha(u"dLctoInicial=", DataParametroRelatorio(F.LctoInicial))
      << Linha(u"dLctoFinal=", DataParametroRelatorio(F.LctoFinal))
      << Linha(u"DataBase=", DataParametroRelatorio(F.DataBase))
      << Linha(u"sConsolidado=", FlagParametroRelatorio(ConsolidadoEfetivo(F)))
      << Linha(u"sVencidos=", FlagParametroRelatorio(F.Vencidos))
      << Linha(u"sAVencer=", FlagParametroRelatorio(F.AVencer));
    // Entry i names the box whose TCaixaStatus value is i. A status added or moved in the enum
    // needs the same change here, or the flags go out under the wrong names. A name left out at
    // the end would be a null pointer.
    static const char16_t* const kStatus[kQtdeCaixasStatus] = {
        u"sEmAberto=", u"sDuplDescontada=", u"sDevDuplDescontada=", u"sCobranca=", u"sDevCobranca=",
        u"sProtesto=", u"sRenegociado=",    u"sCancelado=",         u"sPerda=",    u"sParcialmenteBaixado=",
        u"sLiquidado="};
    // Unticked boxes are written as well, with 'N', so the report receives a value for each
    // status.
    for (int i = 0; i < kQtdeCaixasStatus; ++i)
        l << Linha(kStatus[i], FlagParametroRelatorio(F.Status[size_t(i)]));
    l << Linha(u"sApenasTpDocNaoDefinido=", FlagParametroRelatorio(F.ApenasTpDocNaoDefinido))
      << Linha(u"iFK_Entidades=", Numero(F.Entidade))
      << Linha(u"iFK_TipoPagamentoRecebimento=", Numero(F.TipoPagamento))
      << Linha(u"iFK_ContaCorrente=", Numero(F.ContaCorrente))
      << Linha(u"iFK_TipoCobranca=", Numero(F.TipoCobranca))
      << Linha(u"iFK_CondicaoPagamento=", Numero(F.CondicaoPagamento))
      << Linha(u"iFK_Historico=", Numero(F.Historico))
      << Linha(u"iFK_TipoDocumento=", Numero(F.TipoDocumento))
      << Linha(u"iFK_Bancos=", Numero(BancoCobranca(F)));
    return l;
}

QString TituloRelTitulos(const TFiltroRelatorio& F, TDateTime Hoje) {
    QString t = u"Titulos a "_s + NomeLado(LadoRelatorio(F.Lado));
    // Only the days are compared, so a base date of today with another time of day adds nothing to
    // the title.
    if (DateOf(F.DataBase) != DateOf(Hoje)) t += u" Base:"_s + DataTitulo(F.DataBase);
    t += Faixa(u" Vcto: "_s, F.VctoInicial, F.VctoFinal);
    t += Faixa(u" Emissao: "_s, F.EmissaoInicial, F.EmissaoFinal);
    t += Faixa(u" Ocorr.: "_s, F.OcorrenciaInicial, F.OcorrenciaFinal);
    return t + Complementos(F, u" Bco: "_s);
}

// Here a single status key replaces the status boxes and the range of occurrence dates is added.
// The base date and the overdue and falling-due flags are not sent.
QStringList ParametrosRelTitulosPorOcorrencia(const TFiltroRelatorio& F) {
    const QString lado = LadoRelatorio(F.Lado);
    return {Linha(u"iFK_Empresas=", Numero(F.Empresa)),
            Linha(u"iFK_GrupoEmpresas=", Numero(F.GrupoEmpresas)),
            Linha(u"sTipo='", lado + u"'"_s),
            Linha(u"dEmissaoInicial=", DataParametroRelatorio(F.EmissaoInicial)),
            Linha(u"dEmissaoFinal=", DataParametroRelatorio(F.EmissaoFinal)),
            Linha(u"dVctoInicial=", DataParametroRelatorio(F.VctoInicial)),
            Linha(u"dVctoFinal=", DataParametroRelatorio(F.VctoFinal)),
            Linha(u"dLctoInicial=", DataParametroRelatorio(F.LctoInicial)),
            Linha(u"dLctoFinal=", DataParametroRelatorio(F.LctoFinal)),
            Linha(u"dOcorrenciaInicial=", DataParametroRelatorio(F.OcorrenciaInicial)),
            Linha(u"dOcorrenciaFinal=", DataParametroRelatorio(F.OcorrenciaFinal)),
            Linha(u"sConsolidado=", FlagParametroRelatorio(ConsolidadoEfetivo(F))),
            Linha(u"sApenasTpDocNaoDefinido=", FlagParametroRelatorio(F.ApenasTpDocNaoDefinido)),
            Linha(u"iFK_StatusParcPagarReceber=", Numero(F.StatusParcela)),
            Linha(u"iFK_Entidades=", Numero(F.Entidade)),
            Linha(u"iFK_TipoPagamentoRecebimento=", Numero(F.TipoPagamento)),
            Linha(u"iFK_ContaCorrente=", Numero(F.ContaCorrente)),
            Linha(u"iFK_TipoCobranca=", Numero(F.TipoCobranca)),
            Linha(u"iFK_CondicaoPagamento=", Numero(F.CondicaoPagamento)),
            Linha(u"iFK_Historico=", Numero(F.Historico)),
            Linha(u"iFK_TipoDocumento=", Numero(F.TipoDocumento)),
            Linha(u"iFK_Bancos=", Numero(BancoCobranca(F)))};
}

QString TituloRelTitulosPorOcorrencia(const TFiltroRelatorio& F) {
    QString t = u"Titulos a "_s + NomeLado(LadoRelatorio(F.Lado)) + u" Por Ocorrências"_s;
    // Status 1 adds nothing to the title; any other value, 0 included, adds its description.
    if (F.StatusParcela != 1) t += u" - "_s + F.DescricaoStatus;
    t += Faixa(u" Vcto: "_s, F.VctoInicial, F.VctoFinal);
    t += Faixa(u" Emissao: "_s, F.EmissaoInicial, F.EmissaoFinal);
    t += Faixa(u" Ocorr.: "_s, F.OcorrenciaInicial, F.OcorrenciaFinal);
    return t + Complementos(F, u" Bco: "_s);
}

// The same filter fields have other names in this report: the payment kind is iFK_TipoPgtoRecbto
// and the account iFK_Conta. The lines therefore cannot be shared with the lists above.
QStringList ParametrosRelBaixaTitulos(const TFiltroRelatorio& F) {
    const QString lado = LadoRelatorio(F.Lado);
    return {Linha(u"iFK_Empresas=", Numero(F.Empresa)), Linha(u"iFK_GrupoEmpresas=", Numero(F.GrupoEmpresas)),
            // the blank before the quote is the report's own; the generator reads the literal
            Linha(u"sTipo= '", lado + u"'"_s),
            Linha(u"sConsolidado=", FlagParametroRelatorio(ConsolidadoEfetivo(F))),
            Linha(u"iFK_TipoPgtoRecbto=", Numero(F.TipoPagamento)),
            Linha(u"iFK_Conta=", Numero(F.ContaCorrente)), Linha(u"iFK_Entidades=", Numero(F.Entidade)),
            Linha(u"dVctoInicial=", DataParametroRelatorio(F.VctoInicial)),
            Linha(u"dVctoFinal=", DataParametroRelatorio(F.VctoFinal)),
            Linha(u"dPagtoInicial=", DataParametroRelatorio(F.PagtoInicial)),
            Linha(u"dPagtoFinal=", DataParametroRelatorio(F.PagtoFinal)),
            Linha(u"iFK_TipoCobranca=", Numero(F.TipoCobranca)),
            Linha(u"iFK_TipoDocumento=", Numero(F.TipoDocumento)),
            Linha(u"sApenasTpDocNaoDefinido=", FlagParametroRelatorio(F.ApenasTpDocNaoDefinido)),
            Linha(u"iFK_Bancos=", Numero(BancoCobranca(F)))};
}

// The payment dates do not go through Faixa, so the words around them stay even when a date is
// empty. Lado is not validated here; it only decides whether the bank is mentioned.
QString TituloRelBaixaTitulos(const TFiltroRelatorio& F) {
    return u"Relação de Baixas de "_s + DataTitulo(F.PagtoInicial) + u" a "_s + DataTitulo(F.PagtoFinal) +
           Complementos(F, u" Banco: "_s);
}

// No side is sent, so Lado is not checked and cannot make this function throw. The date names are
// written out in full, dVencimentoInicial and dPagamentoInicial, unlike the dVctoInicial and
// dPagtoInicial of ParametrosRelBaixaTitulos.
QStringList ParametrosRelBaixaPorVendedor(const TFiltroRelatorio& F) {
    return {Linha(u"iFK_Empresas=", Numero(F.Empresa)),
            Linha(u"iFK_GrupoEmpresas=", Numero(F.GrupoEmpresas)),
            Linha(u"sConsolidado=", FlagParametroRelatorio(ConsolidadoEfetivo(F))),
            Linha(u"iFK_Entidades=", Numero(F.Entidade)),
            Linha(u"iFK_Vendedor=", Numero(F.Vendedor)),
            Linha(u"dVencimentoInicial=", DataParametroRelatorio(F.VctoInicial)),
            Linha(u"dVencimentoFinal=", DataParametroRelatorio(F.VctoFinal)),
            Linha(u"dPagamentoInicial=", DataParametroRelatorio(F.PagtoInicial)),
            Linha(u"dPagamentoFinal=", DataParametroRelatorio(F.PagtoFinal))};
}

QString TituloRelBaixaPorVendedor(const TFiltroRelatorio& F) {
    return u"Baixas por Vendedor "_s + Faixa(u" Vcto: "_s, F.VctoInicial, F.VctoFinal) +
           Faixa(u" Baixa: "_s, F.PagtoInicial, F.PagtoFinal);
}

// The side goes out under the name sClienteFornecedor, 'F' for suppliers. Only the company is
// sent, without the group or the consolidation flag.
QStringList ParametrosRelLancamentosCreditos(const TFiltroRelatorio& F) {
    const QString lado = LadoRelatorio(F.Lado);
    return {Linha(u"iFK_Empresas=", Numero(F.Empresa)), Linha(u"iFK_Entidades=", Numero(F.Entidade)),
            Linha(u"sClienteFornecedor='", lado + u"'"_s),
            Linha(u"dDataInicial=", DataParametroRelatorio(F.DataInicial)),
            Linha(u"dDataFinal=", DataParametroRelatorio(F.DataFinal))};
}

QString TituloRelLancamentosCreditos(const TFiltroRelatorio& F) {
    // Any side other than 'F' reads as "Clientes"; unlike the parameter list, the title does not
    // throw on an unknown one.
    return u"Lançamentos de Créditos de "_s + (F.Lado == u"F"_s ? u"Fornecedores"_s : u"Clientes"_s) +
           u" de: "_s + DataTitulo(F.DataInicial) + u" até: "_s + DataTitulo(F.DataFinal);
}

// Keys 3, 8 and 15 give PksParcelas=3,8,15, without quotes or blanks. Order and duplicates are
// kept as received, and an empty list leaves nothing after the equals sign.
QString ParametroPksParcelas(const QList<qint64>& Chaves) {
    QStringList l;
    l.reserve(Chaves.size());
    for (qint64 c : Chaves)
        l << Numero(c);
    return u"PksParcelas="_s + l.join(u',');
}
