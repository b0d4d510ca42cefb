#include "platform/remote/LoginThrottle.h"
#include <algorithm>

int TLoginThrottle::DelayOf(const Entry& e, Clock::time_point now) const {
    if (e.failures == 0) return 0;
    const int shift = std::min(e.failures - 1, 20);
    const qint64 wanted = std::min<qint64>(qint64(base_) << shift, max_);
    const qint64 passed = std::chrono::duration_cast<std::chrono::milliseconds>(now - e.last).count();
    return int(std::max<qint64>(0, wanted - passed));
}

int TLoginThrottle::DelayMs(const QString& user, const QString& address, Clock::time_point now) const {
    QMutexLocker lock(&mutex_);
    const Entry u = byUser_.value(user.toUpper());
    const Entry a = byAddress_.value(address);
    return std::max(DelayOf(u, now), DelayOf(a, now));
}

void TLoginThrottle::RecordFailure(const QString& user, const QString& address, Clock::time_point now) {
    QMutexLocker lock(&mutex_);
    Entry& u = byUser_[user.toUpper()];
    ++u.failures;
    u.last = now;
    Entry& a = byAddress_[address];
    ++a.failures;
    a.last = now;
}

void TLoginThrottle::RecordSuccess(const QString& user, const QString& address) {
    QMutexLocker lock(&mutex_);
    byUser_.remove(user.toUpper());
    byAddress_.remove(address);
}

int TLoginThrottle::Failures(const QString& user, const QString& address) const {
    QMutexLocker lock(&mutex_);
    return std::max(byUser_.value(user.toUpper()).failures, byAddress_.value(address).failures);
}
