/*
 * Lays out the printed history of an instalment as fixed-width text. Both functions join cells of
 * set widths, cut or padded by the helpers, so that the columns line up from line to line without
 * any shared state.
 */
#include "payables/RelHistoricoParcela.h"

#include <QDate>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

QString DataCurta(TDateTime d) {
    // The blank date is 8 characters wide, like "dd/MM/yy", so an empty date does not shift the
    // columns after it.
    return d <= DataVazia ? u"  /  /  "_s : ToQDate(d).toString(u"dd/MM/yy"_s);
}

// Money as the reports print it: thousands with ".", two decimals after ",".
QString Valor(Currency v) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.ToDouble(), 'f', 2);
}

// Cuts first and pads after, so the result has exactly largura characters for short and long texts
// alike.
QString Ajusta(const QString& texto, int largura) {
    return texto.left(largura).leftJustified(largura, u' ');
}

} // namespace

QStringList CabecalhoRelHistorico(const TDadosRelHistorico& Dados) {
    const QString entidade = Dados.PagarReceber == u'P' ? u" Fornec.: "_s : u" Cliente: "_s;
    const QString titulos =
        u"Data     Descrição             Valor Baixa    Documento Baixa      Conta Corrente"_s;
    // The first line fills the 132 columns: 8 + 20 + 10 + 60 + 1 + 10 + 8 + 7 + 8. " Fornec.: "
    // and " Cliente: " both take 10, so either fits.
    return {u"Título: "_s + Ajusta(Dados.Documento, 20) + entidade + Ajusta(Dados.Entidade, 60) + u" "_s +
                u" Emissão: "_s + DataCurta(Dados.Emissao) + u" Vcto: "_s + DataCurta(Dados.Vencimento),
            u"Valor.: "_s + Valor(Dados.ValorParcela).rightJustified(14, u' ') + u"     "_s + u"Histórico: "_s +
                Ajusta(Dados.Historico, 93),
            titulos, QString(132, u'-')};
}

QString LinhaRelHistorico(const TOcorrenciaRelHistorico& Ocorrencia) {
    // An occurrence without a settlement value still gets 14 blanks, which keeps the document and
    // account under their titles.
    return DataCurta(Ocorrencia.Data) + u" "_s + Ajusta(Ocorrencia.Descricao, 21) + u" "_s +
           (Ocorrencia.ValorBaixa ? Valor(*Ocorrencia.ValorBaixa) : QString()).rightJustified(14, u' ') + u" "_s +
           Ajusta(Ocorrencia.DocumentoBaixa, 20) + u" "_s + Ajusta(Ocorrencia.ContaCorrente, 64);
}
