#pragma once
// The form rights behind a client's delta. Each provider the client's forms write through is
// claimed by those forms, as their own sources show (FormsDosProviders, a tool of the build, reads
// them: the files each form's opening reaches and the providers they name); a provider so claimed
// takes, from a user who is not a supervisor, only the rows his rights on one of its forms allow:
// new rows need the right to include, changed rows (and rows that only carry nested changes) the
// right to change, deleted rows the right to delete. A provider that the program names outside
// any form (its start, main form and menu), or that no form names, is claimed by none.
#include "server/ProviderPacket.h"
#include <QString>
#include <QStringList>

#include "platform/firebird/Fwd.h"
struct TSession;

// The text of a refused right, as the client's own refusal says it.
inline constexpr char16_t kUsuarioSemDireito[] =
    u"Usuário sem Direito.  Entre em contato com o Administrador do Sistema.";

// The forms that write through `provedor`, whatever its module: the client often reaches a module
// through a connection of the framework, where no source tells which, so a name that two modules
// share is claimed by the forms of both. Empty when no form claims it.
QStringList FormsDoProvider(const QString& provedor);

// Refuses (Exception with kUsuarioSemDireito) a delta whose rows need a right the session's user
// holds on none of the provider's forms, unless another user authorised that operation on one of
// them (LibAutorizacaoDireito), which the delta then uses (`transacaoDoCliente`: the client's open
// transaction it is written in, null when it commits on its own). Read on `banco`, the server's attachment; a provider without
// forms passes.
void ConfereDireitosDelta(TCvDataBase& banco, const TSession& sessao, const QString& provedor,
                          const TDeltaLido& delta, const void* transacaoDoCliente);
// The same for the rights a delta's top-level rows ask (new rows: include; changed rows and rows
// that only carry nested changes: change; deleted rows: delete), known before the delta is read.
void ConfereDireitosPedidos(TCvDataBase& banco, const TSession& sessao, const QString& provedor, bool inclui,
                            bool altera, bool exclui, const void* transacaoDoCliente);
