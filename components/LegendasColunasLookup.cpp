/*
 * Turns a column name into a title for the user: the name loses outer blanks and table prefix, is
 * put in capitals and is looked up in a fixed table; a name not found there is merely recased.
 */
#include "components/LegendasColunasLookup.h"

#include <QHash>

using namespace Qt::StringLiterals;

// The table is built once, on the first call. Different columns may share a title (CODIGOBANCO and
// BANCO both give "Banco"), so a title cannot serve to identify its column.
QString LegendaColunaLookup(const QString& Campo) {
    // the captions the registers' own fields and grids show for these columns
    static const QHash<QString, QString> legendas = {
        {u"AGENCIA"_s, u"Agência"_s},
        {u"ARQUIVO"_s, u"Arquivo"_s},
        {u"BAIRRO"_s, u"Bairro"_s},
        {u"BANCO"_s, u"Banco"_s},
        {u"CIDADE"_s, u"Cidade"_s},
        {u"CNPJ"_s, u"CNPJ"_s},
        {u"CODADMCARTAO"_s, u"Código"_s},
        {u"CODIGO"_s, u"Código"_s},
        {u"CODIGOAGENCIA"_s, u"Agência"_s},
        {u"CODIGOBACEN"_s, u"Código"_s},
        {u"CODIGOBANCO"_s, u"Banco"_s},
        {u"CODIGOCENTROCUSTO"_s, u"Código"_s},
        {u"CODIGOCLASSIFICACAO"_s, u"Código"_s},
        {u"CODIGOCONTA"_s, u"Conta"_s},
        {u"CODIGOGRUPO"_s, u"Código"_s},
        {u"CODIGOHISTORICO"_s, u"Código"_s},
        {u"CODIGOIBGE"_s, u"Código IBGE"_s},
        {u"CODIGOREDUZIDO"_s, u"Código Reduzido"_s},
        {u"CODREGIAO"_s, u"Código"_s},
        {u"CONTACORRENTE"_s, u"Conta Corrente"_s},
        {u"CPF"_s, u"CPF"_s},
        {u"DATA"_s, u"Data"_s},
        {u"DATAEMISSAO"_s, u"Emissão"_s},
        {u"DATAPROCESSAMENTO"_s, u"Processamento"_s},
        {u"DATAVENCIMENTO"_s, u"Vencimento"_s},
        {u"DESCRICAO"_s, u"Descrição"_s},
        {u"DIGITOVERIFICADOR"_s, u"Dígito"_s},
        {u"DOCUMENTO"_s, u"Documento"_s},
        {u"DOCUMENTOPARCELA"_s, u"Documento"_s},
        {u"ENVIORETORNO"_s, u"Envio/Retorno"_s},
        {u"GRAFICO"_s, u"Gráfico"_s},
        {u"NOME"_s, u"Nome"_s},
        {u"NOME_LOCAL"_s, u"Município"_s},
        {u"NOMEAGENCIA"_s, u"Agência"_s},
        {u"NOMEREDUZ"_s, u"Nome Reduzido"_s},
        {u"NOMEREDUZIDO"_s, u"Nome Reduzido"_s},
        {u"NOSSONUMERO"_s, u"Nosso Número"_s},
        {u"NUMERODOCUMENTO"_s, u"Documento"_s},
        {u"SIGLAESTADOS"_s, u"UF"_s},
        {u"SINTETICO"_s, u"Sintética"_s},
        {u"UF_LOCAL"_s, u"UF"_s},
        {u"VALOR"_s, u"Valor"_s},
        {u"VALOREMABERTOPARCELA"_s, u"Valor em Aberto"_s},
        {u"VALORPARCELA"_s, u"Valor"_s},
        {u"VALORTOTAL"_s, u"Valor Total"_s},
        {u"VENCIMENTO"_s, u"Vencimento"_s},
    };
    QString nome = Campo.trimmed();
    // The cut is at the last dot, so "X.Y.NOME" also becomes "NOME"; without a dot the name stays
    // whole.
    if (const qsizetype ponto = nome.lastIndexOf(u'.'); ponto >= 0) nome = nome.mid(ponto + 1);
    // The lookup is case-sensitive: keys added to the table must be in capitals, or they are never
    // found.
    nome = nome.toUpper();
    if (auto it = legendas.constFind(nome); it != legendas.cend()) return *it;
    // Reached by a blank name and by one ending in a dot, whose cut leaves nothing.
    if (nome.isEmpty()) return {};
    // Underscores and missing accents stay: "DATA_BAIXA" gives "Data_baixa".
    return nome.left(1) + nome.mid(1).toLower();
}
