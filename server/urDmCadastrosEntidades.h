#pragma once
// The modules of the small registers that classify entities: entity groups (with the standard
// histories allowed to each group), regions, countries and contact types. Each is a table of
// queries, update statements and providers; groups and regions belong to the company's group
// when it has one, else to the company.
#include "server/urDmAbstractLumetra.h"

#include "platform/firebird/Fwd.h"

class TrDMCadGrupoEntidades : public TrDmAbstractLumetra {
public:
    TrDMCadGrupoEntidades();
    TCvTransaction* TrGrupoEntidades;
    TCvQuery* QGrupoEntidades;
    TCvQuery* qHistoricosGrupoEntidades;
};

class TrDMCadRegiao : public TrDmAbstractLumetra {
public:
    TrDMCadRegiao();
    TCvTransaction* trRegiao;
    TCvQuery* QRegiao;
};

class TRDMCadPaises : public TrDmAbstractLumetra {
public:
    TRDMCadPaises();
    TCvTransaction* TrPaises;
    TCvQuery* QPaises;
};

class TrDMCadTipoContato : public TrDmAbstractLumetra {
public:
    TrDMCadTipoContato();
    TCvTransaction* TrTipoContato;
    TCvQuery* QTipoContato;
};

// The navigation condition of a register with the TipoSelect rule: first or last row by
// `colunaOrdem` within `escopo` (a condition on the alias X), one row by PK, or every row.
QString CondicaoTipoSelect(const QString& alias, const QString& tabela, const QString& colunaOrdem,
                           const QString& escopoX = QString());
