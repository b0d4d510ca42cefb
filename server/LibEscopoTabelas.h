#pragma once
// Which company a row of any table belongs to, read from the database's own definitions rather
// than from a list kept by hand: a table's company and group columns are its references into
// EMPRESAS and GRUPOEMPRESAS (or columns named as the modules name them); a table without them
// belongs to the companies of the rows it references (its master, up the chain), and a table
// whose references lead to no company belongs to none (banks, states, static tables). Read once
// per database and kept for the life of the process, so that the check of a written row costs one
// statement.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/firebird/Fwd.h"

// One single-column reference of a table: `Coluna` holds a value of `Tabela`.`ColunaAlvo`.
struct TReferenciaTabela {
    QString Coluna;
    QString Tabela;
    QString ColunaAlvo;
};

struct TTabelaEscopo {
    QString Nome;
    // The one column of its primary key; empty when it has none or more than one.
    QString Pk;
    QStringList Colunas;
    std::vector<TReferenciaTabela> Referencias;
    // Its own columns that hold a company, and a group of companies (EMPRESAS: its PK is the
    // company; GRUPOEMPRESAS: its PK is the group).
    QStringList ColunasEmpresa;
    QStringList ColunasGrupo;
    const TReferenciaTabela* Referencia(QStringView coluna) const;
};

// What a value of the scope statement means.
enum class TTipoValorEscopo {
    Empresa,         // a company key: null, 0 or a company of the session's set
    GrupoEmpresas,   // a group key: null, 0 or a group of the session's set
    EmpresasDoGrupo, // the keys of the companies of a group, as a comma-separated list: all of them
    Ligacao,         // the raw value of the row's link to its master (checked by the caller)
};

struct TExpressaoEscopo {
    QString Sql;
    TTipoValorEscopo Tipo;
    // The row's own column when the value is read from it directly (empty for a referenced row).
    QString Coluna;
};

class TMetadadosEscopo {
public:
    // The definitions of the database `banco` is attached to (read on first use, then shared by
    // every connection to the same database).
    static std::shared_ptr<const TMetadadosEscopo> Do(TCvDataBase& banco);
    // For tests and tools: definitions read now, not cached.
    static std::shared_ptr<const TMetadadosEscopo> Le(TCvDataBase& banco);

    const TTabelaEscopo* Tabela(QStringView nome) const;
    // Whether a row of the table belongs to some company: its own column, or up its references.
    bool TemEscopo(QStringView tabela) const;
    // The expressions that give the companies and groups a row of `tabela` touches: its own
    // company and group columns, and the company and group of every row its references name (up
    // the chain of references for rows without a company of their own). `coluna(nome)` gives the
    // SQL expression of the row's column `nome` (an alias's column, or a parameter marker); it
    // returns an empty text for a column the row source does not have.
    std::vector<TExpressaoEscopo> EscopoDaLinha(const QString& tabela,
                                                const std::function<QString(const QString&)>& coluna) const;

private:
    void EscopoDoAlvo(const QString& tabela, const QString& colunaAlvo, const QString& chave, int nivel,
                      QStringList& caminho, std::vector<TExpressaoEscopo>& saida) const;
    bool CalculaEscopo(const QString& tabela, QStringList& caminho) const;
    QHash<QString, TTabelaEscopo> tabelas_;
    QHash<QString, bool> temEscopo_;
};

// An SQL identifier in double quotes.
QString NomeCitado(const QString& identificador);
