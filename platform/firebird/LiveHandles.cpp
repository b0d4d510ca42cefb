/*
 * Counts live engine handles in three process-wide atomics: the wrappers add and subtract through
 * the detail functions, LiveHandles copies the totals and DescribeLiveHandles turns them into
 * text.
 */
#include "platform/firebird/LiveHandles.h"

#include <QStringList>
#include <atomic>

using namespace Qt::StringLiterals;

namespace fb {

namespace {
std::atomic<int> g_attachments{0};
std::atomic<int> g_transactions{0};
std::atomic<int> g_statements{0};
} // namespace

TLiveHandles LiveHandles() noexcept {
    // Three separate loads, so handles changing in other threads meanwhile can give a mix of
    // moments.
    return {g_attachments.load(), g_transactions.load(), g_statements.load()};
}

QString DescribeLiveHandles(const TLiveHandles& h) {
    QStringList partes;
    const auto parte = [&](int n, const QString& um, const QString& varios) {
        // Kinds at zero are left out: counts 1, 0 and 2 give "1 conexão com o banco, 2 comandos
        // preparados".
        if (n != 0) partes << QString::number(n) + u' ' + (n == 1 ? um : varios);
    };
    parte(h.Attachments, u"conexão com o banco"_s, u"conexões com o banco"_s);
    parte(h.Transactions, u"transação"_s, u"transações"_s);
    parte(h.Statements, u"comando preparado"_s, u"comandos preparados"_s);
    return partes.join(u", "_s);
}

namespace detail {
void CountAttachment(int delta) noexcept {
    g_attachments += delta;
}
void CountTransaction(int delta) noexcept {
    g_transactions += delta;
}
void CountStatement(int delta) noexcept {
    g_statements += delta;
}
} // namespace detail

} // namespace fb
