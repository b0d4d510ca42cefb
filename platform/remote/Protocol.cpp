/*
 * Writes and reads the error parts of the wire messages and tells request types from other bytes.
 * Each reader takes the fields in exactly the order its writer puts them, with lists preceded by a
 * 32-bit count, so both must change together. Counts from the wire are checked before their loop
 * starts.
 */
#include "platform/remote/Protocol.h"

using namespace Qt::StringLiterals;

// Relies on the request values being contiguous; a new request must lie between these two or move
// the upper end.
bool IsRequest(uint8_t type) {
    return type >= uint8_t(TMsg::Connect) && type <= uint8_t(TMsg::GetProviderNames);
}

namespace {
void WriteCodes(TWireWriter& w, const QList<qint64>& gds) {
    w.U32(uint32_t(gds.size()));
    for (qint64 c : gds)
        w.I64(c);
}

QList<qint64> ReadCodes(TWireReader& r) {
    const uint32_t n = r.U32();
    if (n > 64) throw EWireError(u"Mensagem inválida recebida (códigos de erro)."_s);
    QList<qint64> codes;
    for (uint32_t i = 0; i < n; ++i)
        codes.append(r.I64());
    return codes;
}
} // namespace

void WriteError(TWireWriter& w, const QString& message, int sqlCode, const QList<qint64>& gds) {
    w.Str(message);
    w.I32(sqlCode);
    WriteCodes(w, gds);
}

ERemoteError ReadError(TWireReader& r) {
    // Read into locals first, since the order in which constructor arguments are evaluated is not
    // fixed.
    QString message = r.Str();
    const int sqlCode = r.I32();
    return ERemoteError(std::move(message), sqlCode, ReadCodes(r));
}

void WriteApplyErrors(TWireWriter& w, const QList<TApplyError>& errors) {
    w.U32(uint32_t(errors.size()));
    for (const auto& e : errors) {
        w.I32(e.RowRef);
        w.I32(e.UpdateKind);
        w.Str(e.Message);
        w.I32(e.SqlCode);
        WriteCodes(w, e.GdsCodes);
    }
}

QList<TApplyError> ReadApplyErrors(TWireReader& r) {
    const uint32_t n = r.U32();
    if (n > 1000000) throw EWireError(u"Mensagem inválida recebida (erros)."_s);
    QList<TApplyError> errors;
    for (uint32_t i = 0; i < n; ++i) {
        TApplyError e;
        e.RowRef = r.I32();
        e.UpdateKind = r.I32();
        e.Message = r.Str();
        e.SqlCode = r.I32();
        e.GdsCodes = ReadCodes(r);
        errors.append(std::move(e));
    }
    return errors;
}
