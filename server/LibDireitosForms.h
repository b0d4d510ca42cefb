#pragma once
// The form rights behind a client's delta. A register form of the client names, in its own
// definition, the form (the internal name its rights are kept under), the module and the provider
// it saves through; a provider that only such forms write through takes, from a user who is not a
// supervisor, only the rows his rights on one of those forms allow: new rows need the right to
// include, changed rows (and rows that only carry nested changes) the right to change, deleted rows
// the right to delete. The list is written at build time from the client's sources
// (FormsDosProviders.cmake); a provider that other parts of the client also name is left to them.
#include "server/ProviderPacket.h"
#include <QString>
#include <QStringList>

#include "platform/firebird/Fwd.h"
struct TSession;

// The text of a refused right, as the client's own refusal says it.
inline constexpr char16_t kUsuarioSemDireito[] =
    u"Usuário sem Direito.  Entre em contato com o Administrador do Sistema.";

// The forms that write through `provedor` of the module named `modulo` (the module's component
// name or the root's property for it); empty when no form's definition claims it alone.
QStringList FormsDoProvider(const QString& modulo, const QString& provedor);

// Refuses (Exception with kUsuarioSemDireito) a delta whose rows need a right the session's user
// holds on none of the provider's forms. Read on `banco`, the server's attachment; a provider
// without forms passes.
void ConfereDireitosDelta(TCvDataBase& banco, const TSession& sessao, const QString& modulo,
                          const QString& provedor, const TDeltaLido& delta);
