#pragma once
// Pieces of SQL shared by the modules of títulos, instalments and settlements.
#include <QString>
#include <QStringList>

#include "platform/firebird/Fwd.h"
#include "server/LibCadastrosComum.h"
class TrDmAbstractLumetra;

// The date bound that the zero date switches off, as the registers write it.
using cadastros::LimiteData;

// "A.C1, A.C2, ..."
QString ColunasCom(const QString& alias, const QStringList& colunas);

// Joins the current status of instalment `aliasParcela` as SA.FK_STATUS, and its description
// as SP.DESCRICAO.
QString JuncaoStatusAtual(const QString& aliasParcela);

// The current status of instalment `aliasParcela` as an expression, decided as
// PROC_STATUSATUALPARCTITULO decides it: for reads of thousands of instalments, which would start
// the procedure once per row.
QString StatusAtualParcela(const QString& aliasParcela);

class TCvDataSetProvider;
// An instalment's history holds one occurrence out of payment (renegotiated, cancelled or lost) at
// most: the database's key refuses a second one that met the first, and the provider answers with
// the history form's message.
void OcorrenciaFinalUnica(TCvDataSetProvider& provedor);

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
