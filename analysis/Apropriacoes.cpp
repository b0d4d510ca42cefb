/*
 * Classifies appropriation rows by their origin keys and builds the parameter lines and titles of
 * the appropriation reports. A key of 0 means no such origin, and the tests run in a fixed order,
 * so a row with several keys takes the first match. The entry form and the analytic query have
 * separate origin and destination functions, as their rows carry different fields. The report
 * functions turn a filter into name=value strings, with free texts quoted by one local helper.
 */
#include "analysis/Apropriacoes.h"

#include "reports/LibDMGeradorRelatorios.h"

using namespace Qt::StringLiterals;

namespace {
// A text for a report's SQL: between single quotes, inner quotes doubled.
QString Aspas(const QString& t) {
    // Works on a copy because replace changes the string in place; a'b becomes 'a''b'.
    QString s = t;
    return u"'"_s + s.replace(u"'"_s, u"''"_s) + u"'"_s;
}
} // namespace

QString CalcOrigemApropriacao(const TOrigemApropriacao& o) {
    // If a row holds both keys, the settlement wins over the título. A side other than "R", an
    // empty one too, counts as payable.
    if (o.ParcelaPagaBaixa != 0)
        return u"Baixa Títulos "_s + (o.PagarReceberBaixa == u"R"_s ? u"Receber"_s : u"Pagar"_s);
    if (o.Titulo != 0)
        return u"Entrada Título "_s + (o.PagarReceberTitulo == u"R"_s ? u"Receber"_s : u"Pagar"_s);
    if (o.Movimento != 0) return u"Movimento Conta Corrente"_s;
    return u"Avulso"_s;
}

bool LancamentoAvulso(const TOrigemApropriacao& o) {
    // The same three keys as in CalcOrigemApropriacao: true exactly when that function answers
    // "Avulso". A new origin must be added to both.
    return o.ParcelaPagaBaixa == 0 && o.Titulo == 0 && o.Movimento == 0;
}

TDestinoIr DestinoIrApropriacao(const TOrigemApropriacao& o) {
    // ParcelaPagaBaixa only decides the case; the form is opened with BaixaPagarReceber, the key
    // of the settlement itself.
    if (o.ParcelaPagaBaixa != 0)
        return {o.PagarReceberBaixa == u"R"_s ? u"AbreCadBaixaTitulosReceber"_s
                                              : u"AbreCadBaixaTitulosPagar"_s,
                {o.BaixaPagarReceber}};
    if (o.Titulo != 0)
        return {o.PagarReceberTitulo == u"R"_s ? u"AbreCadTituloReceber"_s : u"AbreCadTituloPagar"_s,
                {o.Titulo}};
    if (o.Movimento != 0) return {u"AbreCadLancamentoContaCorrente"_s, {o.Movimento}};
    return {};
}

TTotaisAnaliticos TotaisAnaliticos(const std::vector<TLinhaAnaliticaAprop>& Linhas) {
    TTotaisAnaliticos t;
    // The conditional picks which total receives the value: C 100 and D 30 leave a balance of 70.
    for (const TLinhaAnaliticaAprop& l : Linhas)
        (l.DebitoCredito == u"C"_s ? t.Creditos : t.Debitos) += l.Valor;
    t.Saldo = t.Creditos - t.Debitos;
    return t;
}

QString OrigemAnalitica(const TLinhaAnaliticaAprop& l, const QString& TextoAvulso) {
    const bool d = l.DebitoCredito == u"D"_s, c = l.DebitoCredito == u"C"_s;
    // A settlement whose side is neither "D" nor "C" returns an empty text at once; the título and
    // movement keys are not tried.
    if (l.Baixa != 0) return d ? u"Baixa Titulo Pagar"_s : c ? u"Baixa Receber"_s : QString();
    if (l.Titulo != 0) return d ? u"Titulo Pagar"_s : c ? u"Titulo Receber"_s : QString();
    if (l.Movimento != 0) return u"Movimento Conta Corrente"_s;
    if (l.Apropriacao != 0) return TextoAvulso;
    return {};
}

TDestinoIr DestinoIrAnalitico(const TLinhaAnaliticaAprop& l,
                              const std::function<QString(qint64)>& LadoTitulo) {
    // Baixa is not looked at here, unlike in OrigemAnalitica: a settlement row leads to its título
    // or, without one, to its movement.
    if (l.Titulo != 0) {
        // the título's own side: a receivable's settlement debit is still a receivable
        const QString lado = LadoTitulo ? LadoTitulo(l.Titulo) : QString();
        // The row's own side is the fallback when there is no lookup function or it returns an
        // empty text.
        const bool receber = lado.isEmpty() ? l.DebitoCredito == u"C"_s : lado == u"R"_s;
        return {receber ? u"AbreCadTituloReceber"_s : u"AbreCadTituloPagar"_s, {l.Titulo}};
    }
    if (l.Movimento != 0) return {u"AbreCadLancamentoContaCorrente"_s, {l.Movimento}};
    return {};
}

TFiltrosSemAprop FiltrosSemApropriacao(TDimensaoAprop Dimensao, bool UtilizaClassFinanceira,
                                       bool UtilizaRateioCentroCusto, bool UtilizaRateioAreas) {
    TFiltrosSemAprop f;
    f.ClassFinanceira = Dimensao != TDimensaoAprop::ClassFinanceira && UtilizaClassFinanceira;
    f.CentroCusto = Dimensao != TDimensaoAprop::CentroCusto && UtilizaRateioCentroCusto;
    f.Areas = Dimensao != TDimensaoAprop::Areas && UtilizaRateioAreas;
    return f;
}

QString SufixoDimensao(TDimensaoAprop Dimensao) {
    switch (Dimensao) {
    case TDimensaoAprop::ClassFinanceira:
        return u"Class.Financeira"_s;
    case TDimensaoAprop::CentroCusto:
        return u"Centro de Custo"_s;
    case TDimensaoAprop::Areas:
        return u"Áreas"_s;
    }
    // Reached only by a value outside the enum, such as a cast from another number.
    return {};
}

QStringList ParametrosSaldoApropriacao(const TFiltroSaldoAprop& f) {
    QString dimensao;
    // Only the key of the chosen dimension is sent, under a parameter name of its own; the class
    // is a quoted code, the others bare numbers.
    switch (f.Dimensao) {
    case TDimensaoAprop::ClassFinanceira:
        dimensao = u"sCodigoRecebido="_s + Aspas(f.CodigoClasse);
        break;
    case TDimensaoAprop::CentroCusto:
        dimensao = u"iFK_CentroCusto="_s + QString::number(f.ChaveDimensao);
        break;
    case TDimensaoAprop::Areas:
        dimensao = u"iFK_Area="_s + QString::number(f.ChaveDimensao);
        break;
    }
    // Anything but E or V becomes B, so only one of three known letters is placed between the
    // quotes below and Aspas is not needed.
    const QChar porData = f.PorData == u'E' || f.PorData == u'V' ? f.PorData : QChar(u'B');
    return {u"iFK_Empresas="_s + QString::number(f.PkEmpresa),
            u"iFK_GrupoEmpresas="_s + QString::number(f.PkGrupoEmpresas),
            dimensao,
            u"dInicial="_s + DataLinhaRelatorio(f.Inicial),
            u"dFinal="_s + DataLinhaRelatorio(f.Final),
            u"sPorData='"_s + porData + u"'"_s,
            u"iFK_TipoDocumento="_s + QString::number(f.PkTipoDocumento),
            u"sApenasTpDocNaoDefinido="_s + (f.ApenasNaoDefinidos ? u"'S'"_s : u"'N'"_s)};
}

QString TituloSaldoApropriacao(TDimensaoAprop Dimensao, const QString& Inicial, const QString& Final,
                               const QString& PorData) {
    QString prefixo;
    switch (Dimensao) {
    case TDimensaoAprop::ClassFinanceira:
        prefixo = u"Apropriação por Classificação Financeira - "_s;
        break;
    case TDimensaoAprop::CentroCusto:
        prefixo = u"Apropriação por Centro de Custo - "_s;
        break;
    case TDimensaoAprop::Areas:
        prefixo = u"Apropriação por Áreas - "_s;
        break;
    }
    return prefixo + Inicial + u" a "_s + Final + u" por "_s + PorData;
}

QStringList ParametrosCruzamentoApropriacao(const TFiltroCruzamentoAprop& f) {
    const QString ini = f.Areas ? u"iAreaInicial="_s : u"iCCInicial="_s;
    const QString fim = f.Areas ? u"iAreaFinal="_s : u"iCCFinal="_s;
    // The fallback here is E, not B as in the balance report.
    const QChar porData = f.PorData == u'B' || f.PorData == u'V' ? f.PorData : QChar(u'E');
    return {u"FK_Empresas="_s + QString::number(f.PkEmpresa),
            u"FK_GrupoEmpresas="_s + QString::number(f.PkGrupoEmpresas),
            ini + Aspas(f.SegundaInicial),
            fim + Aspas(f.SegundaFinal),
            u"sClassInicial="_s + Aspas(f.ClasseInicial),
            u"sClassFinal="_s + Aspas(f.ClasseFinal),
            u"DataInicial="_s + DataLinhaRelatorio(f.Inicial),
            u"DataFinal="_s + DataLinhaRelatorio(f.Final),
            u"IncluiInativos="_s + (f.IncluiInativos ? u"'S'"_s : u"'N'"_s),
            u"sPorData='"_s + porData + u"'"_s};
}

QString TituloCruzamentoApropriacao(bool Areas, const QString& Inicial, const QString& Final,
                                    const QString& PorData) {
    return (Areas ? u"Classificação Financeira X Área - "_s
                  : u"Classificação Financeira X Centro de Custo - "_s) +
           Inicial + u" a "_s + Final + u" por "_s + PorData;
}
