/*
 * Keeps the column names of the layout, label and document tables in one place, so that the
 * queries using a table agree on its columns. Each list is written as one text, split by Lista
 * into a function-local static and handed out by reference: it is built at the first call and
 * shared afterwards. ComAlias then turns a list into the column part of a select.
 */
#include "server/LibDMColunasFramework.h"

using namespace Qt::StringLiterals;

namespace colunas {
namespace {
// Empty parts are dropped, so doubled spaces do no harm. A missing space does: adjacent literals
// are joined before the split, and "CODIGO" followed by "ALTURALINHA" would become the single name
// CODIGOALTURALINHA.
QStringList Lista(const char* texto) {
    return QString::fromLatin1(texto).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
} // namespace

const QStringList& LayoutsCustomizados() {
    // The language runs this initialisation once, even with several threads calling at the same
    // time.
    static const QStringList l = Lista(
        "PK FK_SELECTSRELATORIOS CODIGO DESCRICAO LINHASPORPOLEGADA FLAGSISTEMA PAISAGEM IMPRIMECOMPACTADO");
    return l;
}
const QStringList& OrdemRelatorio() {
    static const QStringList l =
        Lista("PK FK_LAYOUTSCUSTOMIZADOS ORDEM NOMECAMPO QUEBRA CALCULADO DESCENDENTE");
    return l;
}
// Holds columns of the table itself only; a query that needs QUEBRA or ORDEM of the linked sort
// field adds them after this list.
const QStringList& AreasRelatorio() {
    static const QStringList l =
        Lista("PK FK_LAYOUTSCUSTOMIZADOS FK_TIPOAREARELATORIO FK_ORDEMRELATORIO CODIGO "
              "ALTURALINHA INIBESECAMPOSVAZIOS INICIAAREAEMNOVALINHA");
    return l;
}
const QStringList& CamposRelatorio() {
    static const QStringList l =
        Lista("PK FK_AREASRELATORIO FK_TIPOCAMPO NOMECAMPO TEXTOFIXO COLUNA POSICAOINICIAL "
              "POSICAOFINAL DECIMAIS INTEIROS SEPARADORMILHAR ZEROSAESQUERDA ANO4DIGITOS "
              "CALCULADONUMERICO LINHA");
    return l;
}
const QStringList& AcumuladoresRelatorio() {
    static const QStringList l =
        Lista("PK FK_AREASRELATORIO FK_TIPOCAMPORESUMO FK_AREAAREINICIALIZAR NOME EXPRESSAOAACUMULAR");
    return l;
}
const QStringList& ConfiguracaoEtiquetas() {
    static const QStringList l = Lista("PK FK_TIPOETIQUETA FK_PADRAOETIQUETA CODIGO DESCRICAO ALTURA LARGURA "
                                       "COLUNAS LINHASPORPAGINA COMPACTADO "
                                       "LINHASPORPOLEGADA TEMPERATURA MARGEMESQUERDA MARGEMSUPERIOR "
                                       "MARGEMINFERIOR PAPELCARTA CARREIRASPORPAGINA "
                                       "ESPACOENTRECARREIRAS GRAFICA");
    return l;
}
const QStringList& CamposEtiqueta() {
    static const QStringList l = Lista(
        "PK FK_CONFIGURACAOETIQUETAS FK_TIPOCAMPO FK_FORMATOIMPRESSAOCAMPO LINHA COLUNA CAMPO EXPRESSAO "
        "TEXTOFIXO "
        "POSICAOINICIAL POSICAOFINAL INTEIROS DECIMAIS SEPARADORMILHAR ZEROSAESQUERDA ANO4DIGITOS NOMEFONTE "
        "CORFONTE "
        "TAMANHOFONTE FONTENEGRITO FONTEITALICO FONTESUBLINHADO ALTURA COMPRIMENTO ALINHAMENTO ROTACAO FONTE "
        "SUBTIPOFONTE REVERSO CODBARRASVISIVEL LARGURABARRALARGA LARGURABARRAFINA");
    return l;
}
const QStringList& ImagensEtiquetas() {
    static const QStringList l =
        Lista("PK FK_IMAGENS FK_TIPOIMAGEM FK_CONFIGURACAOETIQUETAS TOPO ESQUERDA LARGURA "
              "ALTURA ESPESSURALINHA COR CORBORDA NOMEARQUIVO ORDEM");
    return l;
}
const QStringList& ConfiguracaoDocumentos() {
    static const QStringList l = Lista("PK FK_SELECTSRELATORIOS CODIGO DESCRICAO TEXTODOCUMENTO FLAGSISTEMA "
                                       "COMPACTADO LINHASPORPOLEGADA LARGURA");
    return l;
}

// Alias "L" with PK and CODIGO gives "L.PK, L.CODIGO". No comma follows the last column, so a
// query that selects more must write its own; an empty list gives an empty text.
QString ComAlias(const QString& alias, const QStringList& lista) {
    QStringList r;
    for (const QString& c : lista)
        r.append(alias + QLatin1Char('.') + c);
    return r.join(u", "_s);
}
} // namespace colunas
