#pragma once
// Failed password checks are counted per client address and per (user name, address); each
// failure doubles the wait before the next check of that pair or from that address, so guessing
// passwords gets slow while a user who mistyped once barely notices. Guesses spread over many
// addresses are bounded per user name too: at most a number a minute from addresses where that
// user never logged in. An address where the user did log in is never held back by the guesses
// of others, so nobody can lock a known user out from afar.
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class TLoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kDefaultGuessesPerUser = 30;
    static constexpr auto kGuessWindow = std::chrono::minutes(1);
    TLoginThrottle(int baseDelayMs = 500, int maxDelayMs = 30000, int guessesPerUser = kDefaultGuessesPerUser)
        : base_(baseDelayMs), max_(maxDelayMs), guessesPerUser_(guessesPerUser) {}

    void Configure(int baseDelayMs, int maxDelayMs);
    // How long the next attempt must wait from `now` (0 when it may go at once).
    int DelayMs(const QString& user, const QString& address, Clock::time_point now) const;
    void RecordFailure(const QString& user, const QString& address, Clock::time_point now);
    // Whether a check of `user` from `address` may verify a password now: always from an address
    // where the user logged in before; from any other, while the user's checks admitted from such
    // addresses in the last minute are fewer than the bound (this one is then counted).
    bool AdmitGuess(const QString& user, const QString& address, Clock::time_point now);
    // A good check clears the count of that user from that address and remembers the address as
    // the user's (its admitted check was no guess); the address keeps its own count (another
    // user's success there must not reset the guesses of a third one).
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
    // A check whose client has gone (`gone` set, read every tenth of a second) stops waiting too.
    bool BeginCheck(const QString& user, const QString& address, const std::atomic<bool>* gone = nullptr);
    void EndCheck(const QString& user, const QString& address);
    // Sleeps `ms`, cut short by Shutdown or by `gone` (false then).
    bool Sleep(int ms, const std::atomic<bool>* gone = nullptr);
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
    struct UserEntry {
        QList<Clock::time_point> guesses; // admitted from strange addresses, oldest first
        QList<QString> known;             // addresses where the user logged in, oldest first
    };
    int DelayOf(const Entry& e, Clock::time_point now) const;
    void PruneUsers(Clock::time_point now);
    static QString PairKey(const QString& user, const QString& address);
    void Prune(QHash<QString, Entry>& map, Clock::time_point now);
    mutable QMutex mutex_;
    QHash<QString, Entry> byPair_;
    QHash<QString, Entry> byAddress_;
    QHash<QString, UserEntry> byUser_;
    int base_;
    int max_;
    int guessesPerUser_;
    mutable std::mutex gateMutex_; // with gateCv_: the pairs being checked and the shutdown
    std::condition_variable gateCv_;
    QSet<QString> checking_;
    bool shutdown_ = false;
};
