#include "platform/firebird/DatabaseError.h"

#include <algorithm>

EDatabaseError::EDatabaseError(QString message, int sqlCode, std::vector<intptr_t> gdsCodes,
                               QByteArray sqlState)
    : Exception(std::move(message)), sqlCode_(sqlCode), gdsCodes_(std::move(gdsCodes)),
      sqlState_(std::move(sqlState)) {}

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
