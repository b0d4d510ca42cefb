#pragma once
// The server's own statements that every save or key request runs (the rights of a form, the
// apply's rules and checks, a generator), kept prepared on each attachment for as long as it
// lives: the engine keeps no prepared statement between two of them, and preparing costs about
// what running costs. Each is found by its text, which is the program's own and never carries a
// value (values go in its parameters), so their number stays that of the program's statements.
#include <QString>

#include "platform/firebird/Fwd.h"

// The statement `sql` prepared on `banco` (at first use, and again after the attachment was
// closed), to run in `transacao`. A caller runs it to the end (ExecSQL, or Open ... Close) before
// it asks for the same text again; the statement belongs to the attachment and goes with it. At
// most kMaximoComandosPreparados texts per attachment: beyond them (or on another thread than the
// attachment's object's) nullptr, and the caller prepares one of its own.
inline constexpr int kMaximoComandosPreparados = 512;
fb::TCvQuery* ComandoDoAnexo(fb::TCvDataBase& banco, const QString& sql, fb::TCvTransaction* transacao);
