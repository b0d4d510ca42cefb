/*
 * Reads a password as one line of standard input, by a path that depends on whether that input is
 * a terminal. A terminal gets a prompt and hidden typing, asked twice when confirmation is wanted;
 * a pipe or file gets one plain read, with neither prompt nor confirmation. An empty line counts
 * as an empty password, and only the end of input gives none.
 */
#include "apps/lumetra-admin/PasswordInput.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

std::optional<std::string> ReadLine() {
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    // Input with CRLF line ends would otherwise leave a carriage return at the end of the
    // password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Reads a line from the terminal with echo off, restoring the terminal in every case.
std::optional<std::string> ReadHidden(const QString& prompt) {
    std::cerr << prompt.toStdString() << std::flush;
    termios old{};
    const bool tty = tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also discards what was typed before the prompt.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    auto line = ReadLine();
    if (tty) tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    // The user's Enter was not echoed, so the cursor is still on the prompt's line.
    std::cerr << '\n';
    return line;
}

} // namespace

std::optional<QString> ReadPassword(const QString& prompt, bool confirm) {
    if (!isatty(STDIN_FILENO)) {
        auto line = ReadLine();
        if (!line) {
            std::cerr << "lumetra-admin: Nenhuma senha na entrada padrão.\n";
            return std::nullopt;
        }
        return QString::fromStdString(*line);
    }
    auto first = ReadHidden(prompt + u": "_s);
    if (!first) return std::nullopt;
    if (confirm) {
        auto second = ReadHidden(u"Confirme a senha: "_s);
        if (!second || *second != *first) {
            std::cerr << "lumetra-admin: As senhas digitadas não conferem.\n";
            return std::nullopt;
        }
    }
    return QString::fromStdString(*first);
}
