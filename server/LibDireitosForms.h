#pragma once
// The form rights behind a client's delta. Each provider of each module the client's forms write
// through is claimed by those forms, as their own sources show (FormsDosProviders, a tool of the
// build, reads them: the files each form's opening reaches, the modules they open and the
// providers they name); a provider so claimed takes, from a user who is not a supervisor, only the
// rows his rights on one of its forms allow: new rows need the right to include, changed rows (and
// rows that only carry nested changes) the right to change, deleted rows the right to delete. A
// right is to a form, and a form reaches the providers of the modules it opens: a provider of the
// same name in a module no form of it opens is no form's, and takes changes from a supervisor
// only. A provider that the program names outside any form (its start, main form and menu), or
// whose name no form names, is claimed by none.
#include "server/ProviderPacket.h"
#include <QString>
#include <QStringList>

#include "platform/firebird/Fwd.h"
struct TSession;
class TProviderBase;

// The text of a refused right, as the client's own refusal says it.
inline constexpr char16_t kUsuarioSemDireito[] =
    u"Usuário sem Direito.  Entre em contato com o Administrador do Sistema.";

// The forms that write through the provider `provedor` of the module `modulo` (the child name the
// client's connection gives, any capitals). Empty when no form claims it.
QStringList FormsDoProvider(const QString& modulo, const QString& provedor);
// Whether some form writes through a provider of that name, in any module.
bool ProviderDeAlgumForm(const QString& provedor);
// The child name of the module that publishes `provedor` (the root's property that creates it);
// empty for a provider no module publishes.
QString ModuloDoProvider(const TProviderBase& provedor);

// Refuses (Exception with kUsuarioSemDireito) a delta whose rows need a right the session's user
// holds on none of the provider's forms, unless another user authorised that operation on one of
// them (LibAutorizacaoDireito), which the delta then uses (`transacaoDoCliente`: the client's open
// transaction it is written in, null when it commits on its own). Read on `banco`, the server's
// attachment; a provider claimed by none passes, one that only other modules' forms name takes
// nothing from a user who is not a supervisor.
void ConfereDireitosDelta(TCvDataBase& banco, const TSession& sessao, const TProviderBase& provedor,
                          const TDeltaLido& delta, const void* transacaoDoCliente);
// The same for the rights a delta's top-level rows ask (new rows: include; changed rows and rows
// that only carry nested changes: change; deleted rows: delete), known before the delta is read.
void ConfereDireitosPedidos(TCvDataBase& banco, const TSession& sessao, const TProviderBase& provedor,
                            bool inclui, bool altera, bool exclui, const void* transacaoDoCliente);
