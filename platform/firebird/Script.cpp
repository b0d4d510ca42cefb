/*
 * Splits an isql-style script into single statements and runs them one after another on a Firebird
 * attachment. The splitter makes one pass over the text, tracking the current terminator and line
 * number, and drops isql's own commands so that the runner never sees them. The runner classifies
 * each statement by its upper-cased first words: COMMIT and ROLLBACK act on its own transaction,
 * and anything else is sent to the server. Splitting ends before the first statement runs, so an
 * unterminated string or comment stops the script with nothing executed.
 */
#include "platform/firebird/Script.h"

#include "platform/firebird/Database.h"
#include "platform/firebird/FbInternal.h"
#include "platform/firebird/Transaction.h"

#include <QFile>
#include <QRegularExpression>
#include <memory>

using namespace Qt::StringLiterals;

namespace fb {

namespace {

// isql's own SET commands; SET GENERATOR, SET STATISTICS and SET TRANSACTION are SQL.
bool IsIsqlSetCommand(const QString& upper) {
    // The pattern is case-sensitive, so callers must pass text already upper-cased by Head. The
    // closing \b makes PLAN fail on SET PLANONLY, and the longer alternative is then tried.
    static const QRegularExpression re(
        uR"(^SET\s+(AUTODDL|NAMES|SQL\s+DIALECT|ECHO|BAIL|LIST|STATS|PLAN|PLANONLY|COUNT|HEADING|)"
        R"(WARNINGS|WNG|BLOB|BLOBDISPLAY|TIME|ROWCOUNT|WIDTH|EXPLAIN|KEEP_TRAN_PARAMS|PER_TABLE_STATS|MAXROWS)\b)"_s);
    return re.match(upper).hasMatch();
}

// First words of a statement, upper-cased and with single blanks, for classifying it.
QString Head(const QString& text) {
    // Line breaks count as blanks, so "commit\n  work" becomes COMMIT WORK, which ExecuteSqlScript
    // compares for equality. SplitSqlScript drops leading comments, so the head starts with the
    // statement's keyword.
    return text.simplified().left(64).toUpper();
}

// Decides which statements ExecuteSqlScript commits at once. Like IsIsqlSetCommand it expects the
// upper-cased result of Head.
bool IsDdl(const QString& head) {
    static const QRegularExpression re(
        uR"(^(CREATE|ALTER|DROP|RECREATE|DECLARE|COMMENT|GRANT|REVOKE|SET\s+GENERATOR|SET\s+STATISTICS)\b)"_s);
    return re.match(head).hasMatch();
}

} // namespace

// Each pass of the main loop consumes a whole comment, a whole quoted text, a terminator or one
// plain character. Because comments and quoted texts are taken whole, a terminator inside them
// does not split, "--" inside quotes is no comment, and an apostrophe inside a comment opens no
// string.
std::vector<ScriptStatement> SplitSqlScript(const QString& script) {
    std::vector<ScriptStatement> out;
    QString term = u";"_s;
    QString current;
    int currentLine = 0; // 0 while the statement has no token yet
    int line = 1;
    const qsizetype n = script.size();
    qsizetype i = 0;
    static const QRegularExpression setTerm(uR"(^SET\s+TERM\s+(\S+)\s*$)"_s,
                                            QRegularExpression::CaseInsensitiveOption);

    // Ends the current statement: SET TERM changes the terminator, other isql commands vanish and
    // empty text is ignored, so ";;" adds nothing. With ";" in force, "SET TERM ^ ;" arrives here
    // as "SET TERM ^" and makes "^" the new terminator.
    auto finish = [&]() {
        const QString text = current.trimmed();
        if (!text.isEmpty()) {
            const auto m = setTerm.match(text);
            if (m.hasMatch())
                term = m.captured(1);
            else if (!IsIsqlSetCommand(Head(text)))
                out.push_back({text, currentLine});
        }
        current.clear();
        currentLine = 0;
    };

    while (i < n) {
        const QChar c = script[i];
        if (c == QLatin1Char('\n')) ++line;
        // Comments: kept inside a statement (procedure bodies), dropped between statements.
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            // j stops on the line break without consuming it, so the next pass counts that line
            // and keeps the break as a separator.
            qsizetype j = script.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n;
            if (currentLine) current += script.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const qsizetype j = script.indexOf(QLatin1String("*/"), i + 2);
            if (j < 0)
                throw EDatabaseError(u"Comentário sem fim na linha %1 do script"_s.arg(line));
            const QString body = script.mid(i, j + 2 - i);
            line += int(body.count(QLatin1Char('\n')));
            if (currentLine) current += body;
            i = j + 2;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            if (!currentLine) currentLine = line;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n)
                    throw EDatabaseError(
                        u"Texto sem fim a partir da linha %1 do script"_s.arg(line));
                // A doubled quote stands for one quote character inside the text: in 'it''s' both
                // middle quotes are skipped together and only the last one ends the loop.
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const QString body = script.mid(i, j + 1 - i);
            // Line breaks inside the quoted text bypass the count at the top of the loop, so they
            // are added here to keep later line numbers right.
            line += int(body.count(QLatin1Char('\n')));
            current += body;
            i = j + 1;
            continue;
        }
        // Compared without regard to case, since SET TERM accepts any word without blanks, letters
        // included.
        if (QStringView(script).mid(i).startsWith(term, Qt::CaseInsensitive)) {
            // For "SET TERM ^^ ;" the text to skip is the old ";" of length 1, although term is
            // already "^^" of length 2 when finish() returns.
            const qsizetype skip = term.size(); // finish() may change the terminator
            finish();
            i += skip;
            continue;
        }
        if (!currentLine && !c.isSpace()) currentLine = line;
        current += c;
        ++i;
    }
    // The last statement needs no terminator.
    finish();
    return out;
}

// One transaction object serves the whole script and is started again whenever a statement finds
// it inactive. In "INSERT a; ROLLBACK; INSERT b;" the first insert is undone, the second starts a
// new transaction and the commit after the loop keeps it. When an exception leaves this function,
// the unique_ptr destroys the transaction, whose destructor rolls back what is still uncommitted.
void ExecuteSqlScript(TCvDataBase& db, const QString& script, const ScriptOptions& options) {
    const std::vector<ScriptStatement> statements = SplitSqlScript(script);
    std::unique_ptr<TCvTransaction> tr;
    auto commit = [&]() {
        // A COMMIT with nothing pending does nothing, whereas TCvTransaction::Commit would throw
        // on an inactive transaction.
        if (tr && tr->Active()) tr->Commit();
    };
    Firebird::IAttachment* att = db.Attachment();
    const int count = int(statements.size());
    for (int k = 0; k < count; ++k) {
        const ScriptStatement& s = statements[size_t(k)];
        // The index runs from 0 to count - 1, and COMMIT and ROLLBACK statements are counted too.
        if (options.progress) options.progress(k, count);
        const QString head = Head(s.text);
        const QString where =
            u"Erro no script %1, linha %2:\n%3"_s
                .arg(options.scriptName.isEmpty() ? u"SQL"_s : options.scriptName)
                .arg(s.line)
                .arg(s.text);
        if (head == QLatin1String("COMMIT") || head == QLatin1String("COMMIT WORK")) {
            commit();
            continue;
        }
        if (head == QLatin1String("ROLLBACK") || head == QLatin1String("ROLLBACK WORK")) {
            if (tr && tr->Active()) tr->Rollback();
            continue;
        }
        // Such statements would create or choose another database, while the script is bound to
        // the attachment of db.
        if (head.startsWith(QLatin1String("CREATE DATABASE")) ||
            head.startsWith(QLatin1String("CREATE SCHEMA")) || head.startsWith(QLatin1String("CONNECT ")))
            throw EDatabaseError(where +
                                 u"\nO script roda sobre um banco já criado e conectado."_s);
        if (!tr) {
            tr = std::make_unique<TCvTransaction>();
            tr->SetDefaultDatabase(&db);
        }
        if (!tr->Active()) tr->StartTransaction();
        const QByteArray sql = fbi::ToConnection(s.text, where + u"\nO comando"_s);
        fbi::Status st;
        // The 3 is the SQL dialect. The null arguments mean that no input values are passed and no
        // output row is fetched.
        att->execute(&st, tr->Handle(), unsigned(sql.size()), sql.constData(), 3, nullptr, nullptr, nullptr,
                     nullptr);
        if (st.Failed()) {
            // The error is built from the status before the rollback, so the exception carries the
            // statement's own failure.
            const EDatabaseError e = fbi::ErrorFromStatus(st.get(), where);
            tr->ForceRollback();
            throw e;
        }
        // As isql with AUTODDL: metadata changes are committed at once so that the next
        // statements can use the new objects.
        if (IsDdl(head)) {
            try {
                commit();
            } catch (const EDatabaseError& e) {
                // A failed Commit leaves the transaction active, so it is ended here before the
                // error is thrown again with the script's name, line and statement in front,
                // keeping the SQL and GDS codes.
                tr->ForceRollback();
                throw EDatabaseError(where + QLatin1Char('\n') + e.FullMessage(), e.SqlCode(), e.GdsCodes(),
                                     e.SqlState());
            }
        }
    }
    // Keeps the work done since the last DDL statement or COMMIT.
    commit();
}

void ExecuteSqlScriptFile(TCvDataBase& db, const QString& fileName, const ScriptOptions& options) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EDatabaseError(
            u"Não foi possível ler o script %1: %2"_s.arg(fileName, f.errorString()));
    ScriptOptions o = options;
    // A name given by the caller wins over the file name in error messages.
    if (o.scriptName.isEmpty()) o.scriptName = fileName;
    ExecuteSqlScript(db, QString::fromUtf8(f.readAll()), o);
}

}  // namespace fb
