#pragma once
// How the provider reads the statements of a module's update SQL: which table an UPDATE, DELETE
// or INSERT writes, which columns it sets from a parameter alone, and where its condition lies, so
// that an apply can add its own conditions to the statement as written.
#include <QString>
#include <QStringView>
#include <utility>
#include <vector>

// An identifier as a quoted name of the database.
QString NomeEntreAspas(const QString& identificador);
// Whether `nome` is a plain ASCII identifier (a parameter name that needs no quoting).
bool IdentificadorSimples(QStringView nome);

// An UPDATE or DELETE of one table: the table, the columns it sets from a parameter alone, and
// where its condition lies in the text.
struct TComandoAlteracao {
    bool Valido = false;
    QString Tabela;
    std::vector<std::pair<QString, QString>> Escritas; // column, parameter
    qsizetype FimWhere = -1;                           // just after WHERE; -1 without one
    qsizetype FimCondicao = 0;                         // where the condition ends
};
TComandoAlteracao AnalisaComando(const QString& sql);
// The statement `texto` (read as `c`) with `extra` added to its WHERE clause.
QString ComCondicao(const QString& texto, const TComandoAlteracao& c, const QString& extra);
// The table an INSERT (or UPDATE OR INSERT, MERGE) statement writes; empty for any other
// statement. `simples` tells a plain INSERT.
QString TabelaDaInsercao(const QString& sql, bool& simples);

// How the provider reads an UPDATE or DELETE of one table of a module's update SQL: the table (in
// capitals unless quoted), the columns it sets from a parameter alone (column, parameter), and
// the statement with `condicao` added to its WHERE clause. An empty table: not such a statement.
struct TComandoLido {
    QString Tabela;
    std::vector<std::pair<QString, QString>> Escritas;
    QString ComCondicao;
};
TComandoLido LeComandoAlteracao(const QString& sql, const QString& condicao);
