#pragma once
// Failed logins are counted per user name and per client address; each failure doubles the wait
// before the next attempt of that user or from that address is even checked, so guessing
// passwords gets slow while a user who mistyped once barely notices.
#include <QHash>
#include <QMutex>
#include <QString>
#include <chrono>

class TLoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    TLoginThrottle(int baseDelayMs = 500, int maxDelayMs = 30000) : base_(baseDelayMs), max_(maxDelayMs) {}

    // How long the next attempt must wait from `now` (0 when it may go at once).
    int DelayMs(const QString& user, const QString& address, Clock::time_point now) const;
    void RecordFailure(const QString& user, const QString& address, Clock::time_point now);
    // A good login clears the user's count and the address's count.
    void RecordSuccess(const QString& user, const QString& address);
    int Failures(const QString& user, const QString& address) const;

private:
    struct Entry {
        int failures = 0;
        Clock::time_point last;
    };
    int DelayOf(const Entry& e, Clock::time_point now) const;
    mutable QMutex mutex_;
    QHash<QString, Entry> byUser_;
    QHash<QString, Entry> byAddress_;
    int base_;
    int max_;
};
