#pragma once
// Handles of the database engine that this process's wrappers hold now: attachments
// (TCvDataBase), transactions (TCvTransaction) and prepared statements (TCvCustomQuery). The
// engine's client library keeps every live handle reachable until the process ends, so the leak
// check cannot tell a forgotten attachment from a released one; these counts can. A test program
// fails when any is left after its tests, and the server logs them when it stops.
#include <QString>

namespace fb {

struct TLiveHandles {
    int Attachments = 0;
    int Transactions = 0;
    int Statements = 0;
    bool None() const { return Attachments == 0 && Transactions == 0 && Statements == 0; }
};

TLiveHandles LiveHandles() noexcept;
// "1 conexão com o banco, 2 transações, 3 comandos preparados": what is live, empty when nothing.
QString DescribeLiveHandles(const TLiveHandles& h);

namespace detail {
// Called by the wrappers when they obtain (+1) and give back (-1) a handle.
void CountAttachment(int delta) noexcept;
void CountTransaction(int delta) noexcept;
void CountStatement(int delta) noexcept;
} // namespace detail

} // namespace fb
