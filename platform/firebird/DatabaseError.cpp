#include "platform/firebird/DatabaseError.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace fb {

EDatabaseError::EDatabaseError(QString message, int sqlCode, std::vector<intptr_t> gdsCodes,
                               QByteArray sqlState)
    : Exception(WithoutExceptionHeader(WithoutPsqlLocation(message))), fullMessage_(std::move(message)),
      sqlCode_(sqlCode), gdsCodes_(std::move(gdsCodes)), sqlState_(std::move(sqlState)) {}

EDatabaseError::EDatabaseError(TextoUsuario user, QString fullMessage, int sqlCode,
                               std::vector<intptr_t> gdsCodes, QByteArray sqlState)
    : Exception(std::move(user.texto)), fullMessage_(std::move(fullMessage)), sqlCode_(sqlCode),
      gdsCodes_(std::move(gdsCodes)), sqlState_(std::move(sqlState)) {}

QString WithoutPsqlLocation(const QString& message) {
    // Firebird writes "-At procedure 'P' line: 3, col: 5"; the lines of the outer callers
    // follow without the dash ("At procedure 'Q' line: 2, col: 1", "At trigger 'T' ...",
    // "At block line: ...", "At function 'F' ...", "At sub procedure 'S' ...").
    static const QRegularExpression location(
        u"^-?At (?:sub )?(?:procedure|function|trigger|block)\\b"_s);
    QStringList lines = message.split(QLatin1Char('\n'));
    qsizetype keep = lines.size();
    while (keep > 1 && location.match(lines[keep - 1].trimmed()).hasMatch())
        --keep;
    if (keep == lines.size()) return message;
    lines.resize(keep);
    return lines.join(QLatin1Char('\n')).trimmed();
}

QString WithoutExceptionHeader(const QString& message) {
    // Firebird writes a PSQL exception as "exception 2", "-E_FORMNAOCADASTRADO", "-<its text>";
    // a caller may have put lines of its own (where a script failed) before them.
    static const QRegularExpression number(u"^exception \\d+$"_s);
    static const QRegularExpression name(u"^-\\S+$"_s);
    QStringList lines = message.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
        if (!number.match(lines[i].trimmed()).hasMatch() || !name.match(lines[i + 1].trimmed()).hasMatch() ||
            !lines[i + 2].startsWith(QLatin1Char('-')))
            continue;
        lines[i + 2].remove(0, 1);
        lines.remove(i, 2);
        return lines.join(QLatin1Char('\n'));
    }
    return message;
}

bool EDatabaseError::HasGdsCode(intptr_t code) const {
    return std::find(gdsCodes_.begin(), gdsCodes_.end(), code) != gdsCodes_.end();
}

bool EDatabaseError::IsLockConflict() const {
    if (sqlCode_ == -913 || sqlState_ == "40001") return true;
    if (HasGdsCode(FbGds::LockConflict) || HasGdsCode(FbGds::UpdateConflict) || HasGdsCode(FbGds::Deadlock) ||
        HasGdsCode(FbGds::LockTimeout))
        return true;
    // -901 also covers errors that are no conflict at all (an object in use, a failed
    // metadata update); without the detail codes (an error that crossed the wire as a bare
    // SQLCODE) the older servers' meaning is the one to assume.
    return sqlCode_ == -901 && gdsCodes_.empty();
}

}  // namespace fb
