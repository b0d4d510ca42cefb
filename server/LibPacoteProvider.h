#pragma once
// The packets a provider answers a read with: the rows of its query, with the nested rows of its
// detail queries (read for many masters at once where the module declares it), each row checked
// against the user's companies.
#include <QByteArray>
#include <QString>
#include <map>
#include <utility>
#include <vector>

#include "platform/firebird/Fwd.h"
#include "server/LibEscopoEmpresa.h"

class TCvDataSetProvider;
struct TSession;

// The company scope of the rows a provider returns: every company or group column of a row
// (master or nested) must hold null, 0 or a key of the user's set; otherwise the read fails.
class TEscopoLinhas {
public:
    TEscopoLinhas(const TCvDataSetProvider& p, TSession& s) : provedor_(p), sessao_(s) {}
    // Throws the user's message when the current row of `q` names a company outside the set.
    void Confere(TCvCustomQuery& q);

private:
    const TCvDataSetProvider& provedor_;
    TSession& sessao_;
    std::map<const TCvCustomQuery*, std::vector<std::pair<int, TChaveEscopo>>> colunas_;
};

// Detail queries read for many masters at once, each with the condition that ties it to its master.
using TDetalhesEmLote = std::vector<std::pair<const TCvCustomQuery*, QString>>;

// The packet of `q`'s rows (at most `count`, -1 for all; only the columns when `metadataOnly`),
// read in the connection's shared reading transaction when the query's own is idle.
QByteArray Pacote(TCvCustomQuery& q, int count, bool metadataOnly, TEscopoLinhas* escopo = nullptr,
                  const TDetalhesEmLote* emLote = nullptr);
