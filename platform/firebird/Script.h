#pragma once
// Running SQL scripts written for isql: statements end with the current terminator (";"
// unless "SET TERM" changed it, as scripts do around procedure and trigger bodies); "--" line
// comments and "/* */" block comments are skipped; "COMMIT" and "ROLLBACK" end the work;
// isql's own SET commands (SET TERM, SET AUTODDL, SET NAMES, SET SQL DIALECT, SET ECHO...)
// are not sent to the server.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace fb {

class TCvDataBase;

struct ScriptStatement {
    QString text; // without its terminator, comments kept when inside the statement
    int line;     // 1-based line of the script where the statement begins
};

// Splits a script into the statements to send to the server (isql commands removed).
// Throws EDatabaseError for an unterminated string or comment.
std::vector<ScriptStatement> SplitSqlScript(const QString& script);

struct ScriptOptions {
    // Called before each statement runs (progress), with its index and the total count.
    std::function<void(int index, int count)> progress;
    // Name of the script for error messages, e.g. its file name.
    QString scriptName;
};

// Runs a script on a connected (or connectable) database. Every DDL statement commits at
// once, as isql does with AUTODDL on, so that later statements see the new objects; other
// statements commit together at the next DDL, COMMIT or the end of the script.
// A failing statement rolls back the uncommitted work and throws EDatabaseError whose message
// names the script, the line and the statement's text, followed by the server's message; its
// SQLCODE and GDS codes are those of the server's error.
void ExecuteSqlScript(TCvDataBase& db, const QString& script, const ScriptOptions& options = {});
// Reads the file (UTF-8) and runs it. EDatabaseError when the file cannot be read.
void ExecuteSqlScriptFile(TCvDataBase& db, const QString& fileName, const ScriptOptions& options = {});

}  // namespace fb
using fb::ScriptStatement;
using fb::SplitSqlScript;
using fb::ScriptOptions;
using fb::ExecuteSqlScript;
using fb::ExecuteSqlScriptFile;
