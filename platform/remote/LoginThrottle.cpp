/*
 * Slows down and bounds password checks with two separately locked groups of state. mutex_ guards
 * the failure counts per pair and per address and the guess times per user; gateMutex_ guards the
 * pairs being checked and the shutdown flag. The outcome of a check has to be recorded between
 * BeginCheck and EndCheck, so that the next check of the pair sees the updated count. The waits
 * use only the gate and release it while they sleep, so the counts stay available meanwhile.
 */
#include "platform/remote/LoginThrottle.h"
#include <algorithm>

namespace {
// Entries kept before old ones are dropped: names sent by a stranger must not fill the memory.
constexpr qsizetype kMaxEntries = 10000;
// An entry whose last failure is this old no longer delays anything worth keeping.
constexpr auto kForgetAfter = std::chrono::hours(1);
// Addresses remembered per user: a user's desks, not every address a roaming laptop ever had.
constexpr qsizetype kKnownAddressesPerUser = 16;
// How often a wait looks whether its client has gone.
constexpr auto kGoneCheck = std::chrono::milliseconds(100);

QString UserKey(const QString& user) {
    return user.trimmed().toUpper();
}

bool Gone(const std::atomic<bool>* gone) {
    return gone && gone->load();
}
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
    // The wait doubles with each failure: with a base of 500 and a maximum of 30000, four failures
    // want 4000 ms, and seven want 32000, cut to 30000. If 1500 ms have passed since the fourth,
    // 2500 remain. The shift stops at 20 so that a long run of failures cannot overflow it.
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
    // The two references come from different maps, so inserting into the second cannot move the
    // first.
    for (Entry* e : {&byPair_[PairKey(user, address)], &byAddress_[address]}) {
        // Failures of long ago start the count afresh.
        if (e->failures > 0 && now - e->last > kForgetAfter) e->failures = 0;
        ++e->failures;
        e->last = now;
    }
}

void TLoginThrottle::PruneUsers(Clock::time_point now) {
    if (byUser_.size() < kMaxEntries) return;
    for (auto it = byUser_.begin(); it != byUser_.end();) {
        auto& g = it->guesses;
        while (!g.isEmpty() && now - g.first() >= kGuessWindow)
            g.removeFirst();
        // Known addresses keep a user in the map, since losing them would put that user's own
        // desks under the guess bound again.
        if (g.isEmpty() && it->known.isEmpty())
            it = byUser_.erase(it);
        else
            ++it;
    }
}

bool TLoginThrottle::AdmitGuess(const QString& user, const QString& address, Clock::time_point now) {
    QMutexLocker lock(&mutex_);
    const QString key = UserKey(user);
    if (auto it = byUser_.find(key); it != byUser_.end() && it->known.contains(address)) return true;
    // Pruning comes before the entry is created, because a new entry is empty and would be erased.
    PruneUsers(now);
    auto& g = byUser_[key].guesses;
    while (!g.isEmpty() && now - g.first() >= kGuessWindow)
        g.removeFirst();
    // A refused guess leaves no time behind, so retrying does not prolong the refusal.
    if (g.size() >= guessesPerUser_) return false;
    g.append(now);
    return true;
}

void TLoginThrottle::RecordSuccess(const QString& user, const QString& address) {
    QMutexLocker lock(&mutex_);
    byPair_.remove(PairKey(user, address));
    UserEntry& u = byUser_[UserKey(user)];
    if (u.known.contains(address)) return;
    // Takes back the guess AdmitGuess counted for this check; a known address has returned above,
    // as none was counted for it.
    if (!u.guesses.isEmpty()) u.guesses.removeLast();
    if (u.known.size() >= kKnownAddressesPerUser) u.known.removeFirst();
    u.known.append(address);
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
    byUser_.clear();
}

bool TLoginThrottle::BeginCheck(const QString& user, const QString& address, const std::atomic<bool>* gone) {
    const QString key = PairKey(user, address);
    std::unique_lock lock(gateMutex_);
    const auto free = [&] { return shutdown_ || Gone(gone) || !checking_.contains(key); };
    // Setting gone does not signal the condition, hence the look every 100 ms.
    while (!free())
        gateCv_.wait_for(lock, kGoneCheck, free);
    if (shutdown_ || Gone(gone)) return false;
    // From here the caller owes an EndCheck; without it the pair's later checks would wait until
    // shutdown or until their client leaves.
    checking_.insert(key);
    return true;
}

void TLoginThrottle::EndCheck(const QString& user, const QString& address) {
    {
        std::lock_guard lock(gateMutex_);
        checking_.remove(PairKey(user, address));
    }
    // Waiters for different pairs and sleepers share one condition, so waking just one might pick
    // one that cannot go on.
    gateCv_.notify_all();
}

bool TLoginThrottle::Sleep(int ms, const std::atomic<bool>* gone) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock lock(gateMutex_);
    const auto over = [&] { return shutdown_ || Gone(gone); };
    while (!over() && Clock::now() < until)
        gateCv_.wait_until(lock, std::min(until, Clock::now() + kGoneCheck), over);
    return !over();
}

void TLoginThrottle::Shutdown() {
    {
        std::lock_guard lock(gateMutex_);
        // Set under the lock, so a waiter cannot test the old value and then sleep through the
        // notification.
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
