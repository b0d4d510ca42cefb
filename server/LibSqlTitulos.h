#pragma once
// Pieces of SQL shared by the modules of títulos, instalments and settlements.
#include <QString>
#include <QStringList>

#include "platform/firebird/Fwd.h"
class TrDmAbstractLumetra;

// "A.C1, A.C2, ..."
QString ColunasCom(const QString& alias, const QStringList& colunas);

// The four statements of `tabela` over `colunas` (the first is PK): insert and update from
// parameters of the same names, delete by the old key, refresh by the key.
void AtualizaTabela(TrDmAbstractLumetra& m, TCvQuery* q, const QString& tabela, const QStringList& colunas);

// A date bound that the zero date (30.12.1899) switches off: "(:p = zero or expr op :p)".
QString LimiteData(const QString& expressao, const QString& operador, const QString& parametro);

// Joins the current status of instalment `aliasParcela` as SA.FK_STATUS, and its description
// as SP.DESCRICAO.
QString JuncaoStatusAtual(const QString& aliasParcela);

// The instalment columns that a form may write (the open value aside: it is derived).
const QStringList& ColunasParcela();

// Statements of PARCPAGARRECEBER for a query whose rows are instalments. The open value is never
// taken from the client: a new instalment is open for its whole total, a changed one without
// settlements follows its total, and one with settlements keeps what the database derived from
// them. `colunas` (starting with PK) are the columns written; with `insereExclui` false only
// changes are written. `condicao`, when given, is added to the change's WHERE.
void AtualizaParcelas(TrDmAbstractLumetra& m, TCvQuery* q, const QStringList& colunas, bool insereExclui,
                      const QString& condicao = {});

// The three nested apportionment lists of a título (`mestre` has the título's PK).
void ApropriacoesDoTitulo(TrDmAbstractLumetra& m, TCvTransaction* t, TCvQuery* mestre);
