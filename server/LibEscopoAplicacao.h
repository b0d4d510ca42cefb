#pragma once
// The company checks of an apply: every row written, at every level, belongs before the change (as
// stored) and after it to a company or group of the user's, or to none, through its own company
// columns or the rows it references; the rows the checks read are read together for a level.
#include <optional>

#include "platform/firebird/Fwd.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibEscopoEmpresa.h"
#include "server/LibValoresProvider.h"
#include "server/ProviderPacket.h"

struct TNivel;
struct TAplicacao;
struct TLinhaDelta;
struct TValorDelta;
struct TSession;

// Whether the row that `chave` names through `c` belongs to a company of the user's (or to none):
// read as the query's own transaction sees it, else in the connection's shared reading
// transaction. An apply gives its statements, so that the check is prepared once for all its rows.
bool ChaveNoEscopo(const TCvCustomQuery& q, TSession& sessao, const TCvDataSetProvider::TChaveComEmpresa& c,
                   const TChaveLida& chave, TComandosAplicacao* comandos = nullptr);

enum class TMomento { Antes, Depois };
// The company and group keys a row had and will have must all be the user's.
bool LinhaNoEscopo(const TNivel& n, const TLinhaDelta& linha, TCvCustomQuery& q, TAplicacao& ap);
// Before the nested rows of a master row that is not written first, the master must be a row of
// the user's companies, in the database too; the error goes to the apply's list.
bool MestreNoEscopo(TCvCustomQuery& q, const TNivel& n, const TLinhaDelta& linha, TAplicacao& ap);
// The row (as stored before the change, or as written after it) belongs to the user's companies.
bool LinhaDaTabelaNoEscopo(TCvCustomQuery& q, const TNivel& n, const TLinhaDelta& linha, TAplicacao& ap,
                           TMomento momento);
// A row written under a key is read again by the checks that follow.
void EsqueceEscrita(const TNivel& n, const TLinhaDelta& linha, TAplicacao& ap);
// A row outside the user's companies: its error, and nothing of the apply stays written.
void Recusa(TAplicacao& ap, const TLinhaDelta& linha);
// The delta's column that holds `coluna` of `tabela`; -1 when there is none.
int ColunaDaTabelaNoDelta(const TNivel& n, const QString& tabela, const QString& coluna);
// The value a row's column had before the change, or has after it; null when the delta lacks it.
std::optional<TValorDelta> ValorDaLinha(const TLinhaDelta& linha, int i, TMomento momento);
