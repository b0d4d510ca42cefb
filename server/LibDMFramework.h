#pragma once
// Base of the framework's data modules that TRDMLib owns: each is a small module of queries and
// transactions (no providers of its own), pointed at its database by TRDMLib::SetaDataBase.
#include "server/urDmAbstractLumetra.h"
#include <QString>
#include <QStringList>

class TCvQuery;
class TCvUpdateSql;

class TDMFramework : public TrDmAbstractLumetra {
public:
    explicit TDMFramework(const QString& nome) { Name = nome; }
};

// The navigation condition of a maintenance query: first or last row by `colunaOrdem` (the
// smallest and largest value of the whole table), one row by PK, or every row.
QString CondicaoNavegacao(const QString& alias, const QString& tabela, const QString& colunaOrdem);
