#pragma once
// Values between the database layer and the provider's packets: a client's parameters and a
// delta's values into statement parameters, a column's value read as a key, the columns a query
// publishes (with those of its detail queries) and the statements an apply prepares once.
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/firebird/Fwd.h"
#include "platform/firebird/Params.h"
#include "platform/remote/Wire.h"
#include "server/LibEscopoEmpresa.h"
#include "server/ProviderPacket.h"

// The packet's type number of a database field type.
int TipoRemoto(fb::TFieldType t);
// A client's parameters (names, types and values) as the database layer's list.
fb::TParams ParametrosDoCliente(const TRemoteParams& params);
// A delta's value into a statement parameter, by the type the delta gives it.
void AtribuiValorDelta(fb::TParam& p, const TValorDelta& v);

// The detail queries linked to a master through their data source, in creation order.
std::vector<TCvCustomQuery*> Detalhes(TCvCustomQuery* mestre);
// The query of `referencia`'s module named `nome` (any capitals); null when there is none.
TCvCustomQuery* QueryPorNome(TCvCustomQuery* referencia, const QString& nome);
// The columns `q` publishes (prepared first), with a nested column per detail query when asked.
std::vector<TColunaPacote> ColunasDe(TCvCustomQuery& q, bool comDetalhes);
// The plain column of that name (any capitals); -1 when there is none.
int IndiceColuna(const std::vector<TColunaPacote>& cols, QStringView nome);

// A key read from a column as the database holds it; nullopt for a value that is no whole number.
std::optional<TChaveLida> ChaveDoCampo(const fb::TField& f);
// A key as the database would take it from a parameter; nullopt for a value that is no whole number.
std::optional<TChaveLida> ChaveDoParametro(const fb::TParam& p);
// A key from a delta's value; nullopt for a value that is no whole number.
std::optional<TChaveLida> ChaveDoValorDelta(const TValorDelta& v);

// The statements of one apply, by their text: each is prepared once and runs for every row.
using TComandosAplicacao = std::map<QString, std::unique_ptr<TCvQuery>>;
TCvQuery& ComandoPreparado(TComandosAplicacao& comandos, const QString& sql, TCvDataBase* banco,
                           TCvTransaction* transacao);
