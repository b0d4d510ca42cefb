#pragma once
// Analysis of the SELECT texts of the server's queries (Firebird dialect) without a parser:
// parameters replaced by values, comments blanked, parenthesised parts masked, command-level
// keywords found, the field list split into expressions and aliases, and a SELECT rebuilt
// without the left outer joins that nothing uses.
//
// Positions are 1-based characters. Comment removal and masking keep the text's length, so a
// position found in a masked text is valid in the original. String constants ('...') and quoted
// names ("...") are never taken for syntax: a colon, a parenthesis, a comma, a comment mark or a
// keyword inside them is plain text.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

// Scanners (0 when nothing is found). A name character is A-Z, a-z, 0-9 or "_".
bool EhCaracterNome(QChar c);
int PosPrimeiroCaracterNome(QStringView Texto);
int PosUltimoCaracterNome(QStringView Texto);
int PosCaracterForaNome(QStringView Texto, bool lPrimeiro);
int PosNaoNumerico(QStringView Texto, bool lPrimeiro, bool lAceitaPonto);
int PosPrimeiroNaoBranco(QStringView Texto);
bool EhPalavraInteira(QStringView Palavra, QStringView Texto, int Posicao);
int PosPalavra(QStringView Palavra, QStringView Texto);
// PosPalavra on the command level only: not inside parentheses, comments or string constants.
int PosPalavraComando(QStringView Palavra, QStringView Sql);
int PosFrom(QStringView Sql); // raises ""From" não localizado no comando." when absent
int PosWhere(QStringView Sql);
int PosLeftOuterJoin(QStringView Sql);
int PosUnion(QStringView Sql);
int PosUnionAll(QStringView Sql);
int PosInicioCampos(QStringView Sql);
int PosFimCampos(QStringView Sql);

// Transformers.
QString RetiraComentarios(QStringView Sql);
QString MascaraParenteses(QStringView Sql);
void PegaAliasCampo(QStringView Expressao, QString& Alias);
void SeparaCamposSelect(const QString& Sql, QStringList& Expressoes, QStringList& Aliases);
void PegaExpressoesCampos(const QString& Sql, const QStringList& Aliases, QString& Lista);
bool AliasReferenciado(const QString& Alias, int Ignorar, const QStringList& Lista);
void MontaSelectOtimizado(const QString& Sql, QString& Resultado);

// How a parameter's value becomes SQL text.
enum class TTipoValorSql {
    Automatico, // a number (or a list of numbers for IN) stays as written, a quoted literal stays
                // as written, a date becomes a date literal, anything else is quoted as text
    Numero,     // must be a number ("," or "." as decimal mark); written with "."
    Data,       // must be a date (dd/mm/yyyy, dd.mm.yyyy, two-digit years allowed)
    Texto,      // always quoted as text
    ListaChaves // whole numbers joined by ",": each one checked, the list written as one text
                // constant (long lists as concatenated text BLOB pieces) for the procedure
                // P_CV_LISTACHAVES to split, so that no IN list of the report reaches Firebird's
                // limit of 1,500 items
};
// The SQL literal of a parameter value; an empty value is NULL. Raises Exception naming the
// parameter when the value does not fit its type.
QString ValorSql(const QString& Nome, const QString& Valor, TTipoValorSql Tipo);

// Replaces every parameter (a colon followed by a name, outside string constants and comments)
// by its value from Valores (lines "name=value", names without regard to case), written as an
// SQL literal by ValorSql with the type given in Tipos (Automatico for names not there).
// lVazio tells whether the last value replaced was empty or "0" (a missing parent key).
bool SubstituiParametros(QString& Sql, const QStringList& Valores, bool& lVazio,
                         const QHash<QString, TTipoValorSql>& Tipos = {});
void PegaNomeParametro(int Posicao, QStringView Sql, QString& Nome);
void SubstituiParametro(QString& Sql, int Posicao, const QString& Nome, const QStringList& Valores,
                        bool& lVazio, TTipoValorSql Tipo = TTipoValorSql::Automatico);
// For callers that bind: every parameter becomes "?" and its raw value is appended to
// ValoresOrdenados in the order of the marks. Same errors and lVazio as SubstituiParametros.
QString MarcaParametros(const QString& Sql, const QStringList& Valores, QStringList& ValoresOrdenados,
                        bool& lVazio);
// The value of a "name=value" line (the first one whose name matches without regard to case).
bool ValorDaLista(const QStringList& Valores, const QString& Nome, QString& Valor);
