#pragma once
// The command of the search window, without widgets: each filter (a field, a comparison mode, a
// value, case ignored or not) becomes a condition whose value is checked and written as an SQL
// literal by the field's type (text quoted with its quotes doubled, numbers as numbers, dates as
// a cast), and the filter expression may only combine the placeholders with and, or, not and
// parentheses, so nothing the user types can change the statement itself.
#include <QString>
#include <QStringList>
#include <vector>

enum class TTipoCampoPesquisa { Outro, Texto, Numero, Data };

struct TCampoPesquisa {
    QString Caption;
    QString Alias;
    QString Expressao;                                         // the SELECT item (with its alias)
    TTipoCampoPesquisa TipoOrigem = TTipoCampoPesquisa::Outro; // type in the form's dataset
    bool Textual = true;                                       // the result column is text (Upper applies)
};

struct TFiltroPesquisa {
    int Codigo = 1;
    int Campo = -1;       // index into the fields, -1 none
    QString Expressao;    // the value as typed
    int ModoPesquisa = 0; // 0 "=", 1 starts with, 2 contains, 3 "<>", 4 ">", 5 ">=", 6 "<", 7 "<="
    bool IgnoreCase = true;
};

// Adds "and <Condicao>" to the WHERE of a command; a command without WHERE gets one, and the
// condition goes before an ORDER BY, GROUP BY, PLAN, ROWS or UNION that ends the command.
QString AdicionaCondicaoWhere(const QString& Comando, const QString& Condicao);
// "[Filtro" + N in two digits + "]".
QString MarcadorFiltro(int N);
// The expression without its alias (a cast keeps its AS).
QString RetiraAlias(const QString& Expressao);
// The condition of one filter; False when the value does not fit the field (e.g. 12a for a number).
bool CondicaoFiltro(const TCampoPesquisa& Campo, const TFiltroPesquisa& Filtro, QString& Condicao);
// Replaces the placeholders of the filter expression by their conditions. False when the
// expression holds anything but placeholders of existing filters, and, or, not and parentheses,
// or when its parentheses do not match.
bool SubstituiFiltros(const QString& ExpressaoFiltros, const std::vector<QString>& Condicoes,
                      QString& Resultado);
// The result command: "Pk" and the grid columns of the form's SELECT, the form's own conditions
// kept, the search condition added to its WHERE (or as a WHERE), the user-defined columns.
QString MontaComandoPesquisa(const QString& SqlPesquisa, const QStringList& Colunas, const QString& Condicao,
                             const QString& ExpressoesMD);
