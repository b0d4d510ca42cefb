#pragma once
// The database refuses a row without a column it cannot mean anything without (a bank movement
// without its account, a cheque without its value...). The user reads which field is missing, as
// the forms name it, and of what; not the database's text.
#include <QString>
#include <optional>

// The message for a refusal of a row that lacks a required column; none for another refusal.
std::optional<QString> MensagemCampoObrigatorio(const QString& mensagemBanco);
