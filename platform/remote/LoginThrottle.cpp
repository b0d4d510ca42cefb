#include "platform/remote/LoginThrottle.h"
#include <algorithm>

namespace {
// Entries kept before old ones are dropped: names sent by a stranger must not fill the memory.
constexpr qsizetype kMaxEntries = 10000;
// An entry whose last failure is this old no longer delays anything worth keeping.
constexpr auto kForgetAfter = std::chrono::hours(1);
} // namespace

void TLoginThrottle::Configure(int baseDelayMs, int maxDelayMs) {
    QMutexLocker lock(&mutex_);
    base_ = baseDelayMs;
    max_ = maxDelayMs;
}

QString TLoginThrottle::PairKey(const QString& user, const QString& address) {
    // A separator no address contains keeps "A" + "B:C" apart from "A:B" + "C".
    return user.trimmed().toUpper() + QChar(u'\x1f') + address;
}

int TLoginThrottle::DelayOf(const Entry& e, Clock::time_point now) const {
    if (e.failures == 0) return 0;
    const int shift = std::min(e.failures - 1, 20);
    const qint64 wanted = std::min<qint64>(qint64(base_) << shift, max_);
    const qint64 passed = std::chrono::duration_cast<std::chrono::milliseconds>(now - e.last).count();
    return int(std::max<qint64>(0, wanted - passed));
}

int TLoginThrottle::DelayMs(const QString& user, const QString& address, Clock::time_point now) const {
    QMutexLocker lock(&mutex_);
    const Entry p = byPair_.value(PairKey(user, address));
    const Entry a = byAddress_.value(address);
    return std::max(DelayOf(p, now), DelayOf(a, now));
}

void TLoginThrottle::Prune(QHash<QString, Entry>& map, Clock::time_point now) {
    if (map.size() < kMaxEntries) return;
    for (auto it = map.begin(); it != map.end();) {
        if (now - it->last > kForgetAfter)
            it = map.erase(it);
        else
            ++it;
    }
}

void TLoginThrottle::RecordFailure(const QString& user, const QString& address, Clock::time_point now) {
    QMutexLocker lock(&mutex_);
    Prune(byPair_, now);
    Prune(byAddress_, now);
    for (Entry* e : {&byPair_[PairKey(user, address)], &byAddress_[address]}) {
        // Failures of long ago start the count afresh.
        if (e->failures > 0 && now - e->last > kForgetAfter) e->failures = 0;
        ++e->failures;
        e->last = now;
    }
}

void TLoginThrottle::RecordSuccess(const QString& user, const QString& address) {
    QMutexLocker lock(&mutex_);
    byPair_.remove(PairKey(user, address));
}

int TLoginThrottle::Failures(const QString& user, const QString& address) const {
    QMutexLocker lock(&mutex_);
    return byPair_.value(PairKey(user, address)).failures;
}

int TLoginThrottle::AddressFailures(const QString& address) const {
    QMutexLocker lock(&mutex_);
    return byAddress_.value(address).failures;
}

void TLoginThrottle::Clear() {
    QMutexLocker lock(&mutex_);
    byPair_.clear();
    byAddress_.clear();
}

bool TLoginThrottle::BeginCheck(const QString& user, const QString& address) {
    const QString key = PairKey(user, address);
    std::unique_lock lock(gateMutex_);
    gateCv_.wait(lock, [&] { return shutdown_ || !checking_.contains(key); });
    if (shutdown_) return false;
    checking_.insert(key);
    return true;
}

void TLoginThrottle::EndCheck(const QString& user, const QString& address) {
    {
        std::lock_guard lock(gateMutex_);
        checking_.remove(PairKey(user, address));
    }
    gateCv_.notify_all();
}

bool TLoginThrottle::Sleep(int ms) {
    std::unique_lock lock(gateMutex_);
    return !gateCv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return shutdown_; });
}

void TLoginThrottle::Shutdown() {
    {
        std::lock_guard lock(gateMutex_);
        shutdown_ = true;
    }
    gateCv_.notify_all();
}

bool TLoginThrottle::IsShutdown() const {
    std::lock_guard lock(gateMutex_);
    return shutdown_;
}

void TLoginThrottle::Reopen() {
    std::lock_guard lock(gateMutex_);
    shutdown_ = false;
}
