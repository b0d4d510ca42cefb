#pragma once
// Passwords are never taken from the command line (other users see it in the process list):
// they are typed at the terminal without echo, or read as one line from standard input.
#include <QString>
#include <optional>

// Asks for a password on the terminal (twice when confirm is true) or reads one line from
// standard input when it is not a terminal. nullopt when the input ended or the two typed
// passwords differ (message already written to standard error).
std::optional<QString> ReadPassword(const QString& prompt, bool confirm);
