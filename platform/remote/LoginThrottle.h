#pragma once
// Failed password checks are counted per client address and per (user name, address); each
// failure doubles the wait before the next check of that pair or from that address, so guessing
// passwords gets slow while a user who mistyped once barely notices. Nothing is counted per user
// name alone: failures from elsewhere never slow a user down who types the right password from
// an address that has not failed, so nobody can lock a known user out from afar.
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>

class TLoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    TLoginThrottle(int baseDelayMs = 500, int maxDelayMs = 30000) : base_(baseDelayMs), max_(maxDelayMs) {}

    void Configure(int baseDelayMs, int maxDelayMs);
    // How long the next attempt must wait from `now` (0 when it may go at once).
    int DelayMs(const QString& user, const QString& address, Clock::time_point now) const;
    void RecordFailure(const QString& user, const QString& address, Clock::time_point now);
    // A good check clears the count of that user from that address; the address keeps its own
    // (another user's success there must not reset the guesses of a third one).
    void RecordSuccess(const QString& user, const QString& address);
    // Failures counted for the pair and for the address alone.
    int Failures(const QString& user, const QString& address) const;
    int AddressFailures(const QString& address) const;
    // Forgets everything (tests).
    void Clear();

    // Checks of one (user, address) pair run one at a time, whatever connections send them: a
    // guess in flight is answered, and counted, before the next check of the pair reads its wait,
    // so guesses sent in parallel go no faster than guesses sent one after another. BeginCheck
    // waits for the pair's check in flight (false when Shutdown ended the wait); EndCheck lets the
    // next one go.
    bool BeginCheck(const QString& user, const QString& address);
    void EndCheck(const QString& user, const QString& address);
    // Sleeps `ms`, cut short by Shutdown (false then).
    bool Sleep(int ms);
    // Wakes every wait of the throttle for good: the server is stopping.
    void Shutdown();
    // Serves again after a Shutdown (a host started later in the same process).
    void Reopen();
    bool IsShutdown() const;

private:
    struct Entry {
        int failures = 0;
        Clock::time_point last;
    };
    int DelayOf(const Entry& e, Clock::time_point now) const;
    static QString PairKey(const QString& user, const QString& address);
    void Prune(QHash<QString, Entry>& map, Clock::time_point now);
    mutable QMutex mutex_;
    QHash<QString, Entry> byPair_;
    QHash<QString, Entry> byAddress_;
    int base_;
    int max_;
    mutable std::mutex gateMutex_; // with gateCv_: the pairs being checked and the shutdown
    std::condition_variable gateCv_;
    QSet<QString> checking_;
    bool shutdown_ = false;
};
