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
    // The expressions of EscopoDaLinha that the row's reference in its column `coluna` gives, read
    // from the referenced row itself, a row of the source `alias` (its own columns as they are,
    // the rows it references by sub-selects): the companies of a referenced row read by its key.
    std::vector<TExpressaoEscopo> EscopoDaReferencia(const QString& tabela, const QString& coluna,
                                                     const QString& alias) const;

private:
    // `linha`: the row of `tabela` is that source's row (`chave` is not read).
    void EscopoDoAlvo(const QString& tabela, const QString& colunaAlvo, const QString& chave, int nivel,
                      QStringList& caminho, std::vector<TExpressaoEscopo>& saida, const QString& linha = {}) const;
    bool CalculaEscopo(const QString& tabela, QStringList& caminho) const;
    QHash<QString, TTabelaEscopo> tabelas_;
    QHash<QString, bool> temEscopo_;
};

// An SQL identifier in double quotes.
QString NomeCitado(const QString& identificador);

// The company checks of a delta read the rows of many keys at once instead of one statement per
// row: a statement that reads a row by a key compared at its end ("select ... from T X ... where
// X.PK = :PK") is made into one that reads a range of keys (:A to :B), each row with its key in
// front. A range, not a list: the engine filters every row it reads against each value of a list,
// so that a list of n keys costs n comparisons a row, where a range costs two and reads the key's
// index once.
class TLeituraEmLote {
public:
    explicit TLeituraEmLote(const QString& consultaPorChave);
    // Whether the statement was of that form (otherwise the keys are read one by one with it).
    bool Valida() const { return !chave_.isEmpty(); }
    // The table whose key the statement compares (as written, without quotes).
    const QString& Tabela() const { return tabela_; }
    // The statement for the keys from :A to :B.
    QString Consulta() const;
    // The ranges that read `chaves` (any order, repeats allowed): the keys sorted, a range of at
    // most MaximoChaves of them and no more than about twice as wide as the keys it holds, so
    // that the rows read in vain stay fewer than those asked for (a return's own rows have
    // consecutive keys; a scattered key is a range of its own).
    static constexpr int MaximoChaves = 1024;
    static std::vector<std::pair<qint64, qint64>> Faixas(std::vector<qint64> chaves);
    // Reads each range with `s` (the prepared Consulta()) and hands each row to `linha` with its
    // key (the statement's field 0; the original statement's fields follow from 1 on). A range
    // the database refuses (a key out of the column's range), or whose key is no whole number,
    // is left out: its keys are read alone, as the check of their own row would read them, where
    // `falhou` is told them.
    void Le(const std::vector<std::pair<qint64, qint64>>& faixas, TCvQuery& s,
            const std::function<void(qint64, const TCvQuery&)>& linha,
            const std::function<void(qint64, qint64)>& falhou) const;

private:
    QString lista_;  // the original select list and the rest of the statement up to the key
    QString chave_;  // the key's expression
    QString tabela_;
};
