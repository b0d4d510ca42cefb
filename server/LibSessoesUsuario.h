#pragma once
// Logged-in sessions per user across the server's connections: one user opening connection after
// connection would take the room (threads, attachments, memory) of everyone else. A connection's
// session counts for the user it is logged in as, until it logs in as another user or ends.
#include <QString>

struct TSession;

// Sessions one user may hold at once when ServerLumetra.ini says nothing: more than any desk opens.
inline constexpr int kSessoesPorUsuarioPadrao = 16;

// The limit of [Server] SessoesPorUsuario of ServerLumetra.ini (at least 1), read at each login.
int LimiteSessoesPorUsuario();
// Counts `sessao` for `pkUsuario` (and no longer for the user it counted for before); false, with
// nothing changed, when that user already holds `limite` other sessions.
bool OcupaSessaoUsuario(const TSession* sessao, int pkUsuario, int limite);
// The session ended: it no longer counts.
void LiberaSessaoUsuario(const TSession* sessao);
int SessoesDoUsuario(int pkUsuario);
// What the user reads when the limit refuses a login.
QString MensagemLimiteSessoes(const QString& usuario, int limite);
