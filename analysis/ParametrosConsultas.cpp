/*
 * Turns one filter, filled in by a report selection, into what the report generator needs: a list
 * of "name=value" lines and a printed title. Each report has a pair of functions that only read
 * the filter, so they can be called in any order. Small local helpers format keys, dates and flags
 * and decide the side and consolidation, which keeps those rules the same in each report. The
 * three dimension reports share one pair, steered by a table that tells their wording and whether
 * their codes are numbers or text.
 */
#include "analysis/ParametrosConsultas.h"

#include "payables/ParametrosRelatorios.h"

using namespace Qt::StringLiterals;

namespace {

QString Numero(qint64 n) {
    return QString::number(n);
}

// For parameter lines only; titles format their dates separately.
QString Data(TDateTime d) {
    return DataParametroRelatorio(d);
}

QString Flag(bool v) {
    return FlagParametroRelatorio(v);
}

// Adds no quotes and escapes nothing: a text value must have passed through
// TextoParametroRelatorio first.
QString Linha(const char16_t* Nome, const QString& Valor) {
    return QString::fromUtf16(Nome) + u"="_s + Valor;
}

// Compares the day alone, so a time of day does not make a date count as filled.
bool Preenchida(TDateTime d) {
    return DateOf(d) != DataVazia;
}

bool Consolidado(const TFiltroConsulta& F) {
    // outside a group the box is hidden and the flag goes as 'N'
    return F.Consolidado && F.GrupoEmpresas != 0;
}

// Reduces the side to the two letters the reports get: "P" and "F" give "P", anything else, an
// empty side included, gives "R".
QString Lado(const TFiltroConsulta& F) {
    return LadoPagar(F.Lado) ? u"P"_s : u"R"_s;
}

// An empty bound leaves its place blank: with only the final date set the result is " a 31/01/24".
QString Periodo(TDateTime Inicial, TDateTime Final) {
    return DataTituloConsulta(Inicial) + u" a "_s + DataTituloConsulta(Final);
}

// The values follow the field order of TDescritorDimensao. The last one decides whether a range is
// sent as quoted text or as integers, and the first row doubles as the fallback of
// DescritorDimensao.
const TDescritorDimensao kDimensoes[] = {
    {TDimensaoPagRec::CentroCusto, u"TSelConPagRecCentroCusto",
     u"Contas a Pagar/Receber por Centro de Custos", u"SelRelSaldoCreditoFornecedor",
     u"SelRelSaldoCreditoCliente", u"Centro de Custo Inicial", u"Centro de Custo Final", 108,
     u" por Centro de Custos", false},
    {TDimensaoPagRec::Areas, u"TSelConPagRecAreas", u"Contas a Pagar/Receber por Áreas",
     u"SelRelTituloPagarPorCentroCusto", u"SelRelTituloReceberPorCentroCusto", u"Área Inicial", u"Área Final",
     110, u" por Áreas", false},
    {TDimensaoPagRec::ClassFinan, u"TSelConPagRecClassFinan",
     u"Contas a Pagar/Receber por Classificação Financeira", u"SelRelTituloPagarPorClassFinan",
     u"SelRelTituloReceberPorClassFinan", u"Classificação Financeira Inicial",
     u"Classificação Financeira Final", 109, u" por Classificação Financeira", true}};

} // namespace

// Accepts both spellings of the payables side, "P" and the "F" of the financial statement. The
// comparison is case-sensitive, and whatever does not match counts as receivables.
bool LadoPagar(const QString& PagarReceber) {
    return PagarReceber == u"P"_s || PagarReceber == u"F"_s;
}

// Doubling the inner quotes keeps the value from ending its own literal early: D'Avila becomes
// 'D''Avila'.
QString TextoParametroRelatorio(const QString& Valor) {
    QString v = Valor;
    v.replace(u"'"_s, u"''"_s);
    return u"'"_s + v + u"'"_s;
}

QString DataTituloConsulta(TDateTime d) {
    if (!Preenchida(d)) return {};
    return ToQDate(d).toString(u"dd/MM/yy"_s);
}

QStringList ParametrosTitulosComBaixa(const TFiltroConsulta& F) {
    const bool pagar = LadoPagar(F.Lado);
    // The names must match the report's parameters exactly, and their prefixes differ from report
    // to report. Keys that were not chosen still go out, as 0, so the list has the same lines
    // whatever the filter holds.
    QStringList l{Linha(u"FK_Empresas", Numero(F.Empresa)),
                  Linha(u"FK_GrupoEmpresas", Numero(F.GrupoEmpresas)),
                  Linha(u"PagarReceber", TextoParametroRelatorio(Lado(F))),
                  Linha(u"Consolidado", Flag(Consolidado(F))),
                  Linha(u"VctoInicial", Data(F.VctoInicial)),
                  Linha(u"VctoFinal", Data(F.VctoFinal)),
                  Linha(u"EmissaoInicial", Data(F.EmissaoInicial)),
                  Linha(u"EmissaoFinal", Data(F.EmissaoFinal)),
                  Linha(u"FK_Entidades", Numero(F.Entidade)),
                  Linha(u"FK_TipoPagamentoRecebimento", Numero(F.TipoPagamento)),
                  Linha(u"FK_ContaCorrente", Numero(F.ContaCorrente)),
                  Linha(u"sStatus", TextoParametroRelatorio(QString(F.StatusTitulos))),
                  Linha(u"FK_TipoCobranca", Numero(F.TipoCobranca))};
    // receivables have no collection bank; the entity group is of suppliers or of clients
    l << Linha(u"FK_Bancos", Numero(pagar ? F.BancoCobranca : 0))
      << Linha(u"iFK_GrupoClientes", Numero(pagar ? 0 : F.GrupoEntidade))
      << Linha(u"iFK_GrupoFornecedores", Numero(pagar ? F.GrupoEntidade : 0));
    return l;
}

// Names only the filters in use. A period appears when both its dates are filled, and the bank
// only for payables, in step with the parameter, which is 0 for receivables.
QString TituloTitulosComBaixa(const TFiltroConsulta& F) {
    QString t = LadoPagar(F.Lado) ? u"Titulos a Pagar"_s : u"Titulos a Receber"_s;
    if (Preenchida(F.VctoInicial) && Preenchida(F.VctoFinal))
        t += u" Vcto: "_s + Periodo(F.VctoInicial, F.VctoFinal);
    if (Preenchida(F.EmissaoInicial) && Preenchida(F.EmissaoFinal))
        t += u" Emissao: "_s + Periodo(F.EmissaoInicial, F.EmissaoFinal);
    if (F.ContaCorrente != 0) t += u" Conta: "_s + F.TextoConta;
    if (F.TipoCobranca != 0) t += u" T.Cobr: "_s + F.DescricaoTipoCobranca;
    if (LadoPagar(F.Lado) && F.BancoCobranca != 0) t += u" Banco: "_s + F.DescricaoBanco;
    return t;
}

// Two ticks drive four flags: Receber sets both open and received, Pagar both open and paid, so
// neither half can be asked for alone.
QStringList ParametrosContasPagarReceber(const TFiltroConsulta& F) {
    return {Linha(u"iFKEmpresas", Numero(F.Empresa)), Linha(u"dDataInicial", Data(F.DataInicial)),
            Linha(u"dDataFinal", Data(F.DataFinal)),  Linha(u"sAReceber", Flag(F.Receber)),
            Linha(u"sRecebidos", Flag(F.Receber)),    Linha(u"sAPagar", Flag(F.Pagar)),
            Linha(u"sPagos", Flag(F.Pagar))};
}

QString TituloContasPagarReceber(const TFiltroConsulta& F) {
    return F.DescricaoLayout + u" Periodo "_s + Periodo(F.DataInicial, F.DataFinal);
}

QStringList ParametrosPrazoMedioVencimento(const TFiltroConsulta& F) {
    return {Linha(u"iFK_Empresas", Numero(F.Empresa)), Linha(u"dEmissaoInicial", Data(F.EmissaoInicial)),
            Linha(u"dEmissaoFinal", Data(F.EmissaoFinal)), Linha(u"dVencimentoInicial", Data(F.VctoInicial)),
            Linha(u"dVencimentoFinal", Data(F.VctoFinal))};
}

QString TituloPrazoMedioVencimento(const TFiltroConsulta& F) {
    QString t = u"Prazo Médio de Vctos"_s;
    // One filled date is enough here, whereas the title of the settlement report asks for both.
    if (Preenchida(F.EmissaoInicial) || Preenchida(F.EmissaoFinal))
        t += u" Emissão: "_s + Periodo(F.EmissaoInicial, F.EmissaoFinal);
    if (Preenchida(F.VctoInicial) || Preenchida(F.VctoFinal))
        t += u" Vcto: "_s + Periodo(F.VctoInicial, F.VctoFinal);
    return t;
}

QStringList ParametrosTitulosPorVendedor(const TFiltroConsulta& F) {
    return {Linha(u"iFK_Empresas", Numero(F.Empresa)),
            Linha(u"iFK_GrupoEmpresas", Numero(F.GrupoEmpresas)),
            Linha(u"sConsolidado", Flag(Consolidado(F))),
            Linha(u"dVencimentoInicial", Data(F.VctoInicial)),
            Linha(u"dVencimentoFinal", Data(F.VctoFinal)),
            Linha(u"dEmissaoInicial", Data(F.EmissaoInicial)),
            Linha(u"dEmissaoFinal", Data(F.EmissaoFinal)),
            Linha(u"iFK_StatusParcPagarReceber", Numero(F.StatusParcela)),
            Linha(u"sVencidos", Flag(F.Vencidos)),
            Linha(u"sAVencer", Flag(F.AVencer)),
            Linha(u"iFK_Cliente", Numero(F.Entidade)),
            Linha(u"iFK_Vendedor", Numero(F.Vendedor))};
}

QString TituloTitulosPorVendedor(const TFiltroConsulta& F) {
    QString t = u"Titulos por Vendedor "_s;
    // The status is named only when one is chosen and its code is not 1; the key and the code are
    // separate fields of the filter.
    if (F.StatusParcela != 0 && F.CodigoStatus != 1) t += u" - "_s + F.DescricaoStatus;
    t += u" Vcto: "_s + Periodo(F.VctoInicial, F.VctoFinal);
    t += u" Emissao: "_s + Periodo(F.EmissaoInicial, F.EmissaoFinal);
    if (F.Entidade != 0) t += u" Cliente:"_s + F.NomeEntidade;
    if (F.Vendedor != 0) t += u" Vendedor:"_s + F.NomeVendedor;
    return t;
}

QStringList ParametrosRazaoAuxiliar(const TFiltroConsulta& F) {
    return {Linha(u"iFK_Empresas", Numero(F.Empresa)),
            Linha(u"iFK_GrupoEmpresas", Numero(F.GrupoEmpresas)),
            Linha(u"iFK_Entidades", Numero(F.Entidade)),
            Linha(u"sPagarReceber", TextoParametroRelatorio(Lado(F))),
            Linha(u"sCreditosEntidade", Flag(F.IncluiCreditos)),
            Linha(u"sTitulos", Flag(F.IncluiTitulos)),
            Linha(u"sConsolidado", Flag(Consolidado(F))),
            Linha(u"dInicial", Data(F.DataInicial)),
            Linha(u"dFinal", Data(F.DataFinal))};
}

// Uses four-digit years, unlike the other titles, so it formats the dates itself instead of
// calling Periodo.
QString TituloRazaoAuxiliar(const TFiltroConsulta& F) {
    return u"Razão Auxiliar "_s + (LadoPagar(F.Lado) ? u"Fornecedor"_s : u"Cliente"_s) + u" "_s +
           F.NomeEntidade + u" - "_s + ToQDate(F.DataInicial).toString(u"dd/MM/yyyy"_s) + u" a "_s +
           ToQDate(F.DataFinal).toString(u"dd/MM/yyyy"_s);
}

const TDescritorDimensao& DescritorDimensao(TDimensaoPagRec Dimensao) {
    for (const TDescritorDimensao& d : kDimensoes)
        if (d.Dimensao == Dimensao) return d;
    // A dimension without a row gets the cost centre descriptor, so the reference is valid in any
    // case; a new dimension needs its own row in the table.
    return kDimensoes[0];
}

QStringList ParametrosPagRecDimensao(TDimensaoPagRec Dimensao, const TFiltroConsulta& F) {
    // This one flag picks both the name and the value of the range lines, and the two must agree.
    // Bounds of the other type are ignored even if they are set.
    const bool texto = DescritorDimensao(Dimensao).CodigoTexto;
    // a range bound not chosen goes empty; a chosen one as the row's own code
    const auto faixa = [&](const char16_t* nome, const std::optional<qint64>& numero,
                           const std::optional<QString>& textoCodigo) {
        // Stays empty unless the bound of the right type is present. Cost centre 5 gives
        // "iCodigoInicial=5", class 1.02 gives "sCodigoInicial='1.02'", and no choice gives
        // "iCodigoInicial=" or "sCodigoInicial=". Because the bounds are optionals, a chosen code
        // 0 is still sent as 0.
        QString valor;
        if (texto && textoCodigo) valor = TextoParametroRelatorio(*textoCodigo);
        if (!texto && numero) valor = Numero(*numero);
        return Linha(nome, valor);
    };
    QStringList l{Linha(u"Liquidado", Flag(F.Liquidados)),
                  Linha(u"Vencidos", Flag(F.Vencidos)),
                  Linha(u"AVencer", Flag(F.AVencer)),
                  Linha(u"DataEmissaoInicial", Data(F.EmissaoInicial)),
                  Linha(u"DataEmissaoFinal", Data(F.EmissaoFinal)),
                  Linha(u"DataVencimentoInicial", Data(F.VctoInicial)),
                  Linha(u"DataVencimentoFinal", Data(F.VctoFinal)),
                  Linha(u"DataBaixaInicial", Data(F.BaixaInicial)),
                  Linha(u"DataBaixaFinal", Data(F.BaixaFinal)),
                  Linha(u"FK_Empresas", Numero(F.Empresa)),
                  Linha(u"FK_GrupoEmpresas", Numero(F.GrupoEmpresas)),
                  Linha(u"PagarReceber", TextoParametroRelatorio(Lado(F))),
                  Linha(u"sConsolidado", Flag(Consolidado(F)))};
    l << faixa(texto ? u"sCodigoInicial" : u"iCodigoInicial", F.CodigoInicialNumero, F.CodigoInicialTexto)
      << faixa(texto ? u"sCodigoFinal" : u"iCodigoFinal", F.CodigoFinalNumero, F.CodigoFinalTexto)
      << Linha(u"iFK_Entidades", Numero(F.Entidade)) << Linha(u"FK_TipoDocumento", Numero(F.TipoDocumento))
      << Linha(u"ApenasTpDocNaoDefinido", Flag(F.ApenasTpDocNaoDefinido));
    return l;
}

// PalavraTitulo brings its own leading space, so payables by area start as "Contas a Pagar por
// Áreas". Each of the three periods follows when at least one of its dates is filled.
QString TituloPagRecDimensao(TDimensaoPagRec Dimensao, const TFiltroConsulta& F) {
    QString t = (LadoPagar(F.Lado) ? u"Contas a Pagar"_s : u"Contas a Receber"_s) +
                QString::fromUtf16(DescritorDimensao(Dimensao).PalavraTitulo) + u" "_s;
    if (Preenchida(F.EmissaoInicial) || Preenchida(F.EmissaoFinal))
        t += u" Emissao: "_s + Periodo(F.EmissaoInicial, F.EmissaoFinal);
    if (Preenchida(F.VctoInicial) || Preenchida(F.VctoFinal))
        t += u" Vcto: "_s + Periodo(F.VctoInicial, F.VctoFinal);
    if (Preenchida(F.BaixaInicial) || Preenchida(F.BaixaFinal))
        t += u" Baixa: "_s + Periodo(F.BaixaInicial, F.BaixaFinal);
    return t;
}
