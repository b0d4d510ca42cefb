#include "platform/remote/LoginThrottle.h"
#include <gtest/gtest.h>
#include <atomic>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

const auto t0 = TLoginThrottle::Clock::time_point{} + std::chrono::hours(10);

TEST(LoginThrottle, DelayDoublesPerFailureAndResetsOnSuccess) {
    TLoginThrottle t(100, 1000);
    EXPECT_EQ(t.DelayMs(u"ana"_s, u"10.0.0.1"_s, t0), 0);
    t.RecordFailure(u"ana"_s, u"10.0.0.1"_s, t0);
    EXPECT_EQ(t.DelayMs(u"ANA"_s, u"10.0.0.1"_s, t0), 100); // same user, any capitals
    EXPECT_EQ(t.DelayMs(u"bia"_s, u"10.0.0.1"_s, t0), 100); // same address
    EXPECT_EQ(t.DelayMs(u"bia"_s, u"10.0.0.2"_s, t0), 0);
    t.RecordFailure(u"ana"_s, u"10.0.0.1"_s, t0);
    t.RecordFailure(u"ana"_s, u"10.0.0.1"_s, t0);
    EXPECT_EQ(t.DelayMs(u"ana"_s, u"10.0.0.1"_s, t0), 400);
    EXPECT_EQ(t.DelayMs(u"ana"_s, u"10.0.0.1"_s, t0 + milliseconds(150)), 250);
    for (int i = 0; i < 10; ++i)
        t.RecordFailure(u"ana"_s, u"10.0.0.1"_s, t0);
    EXPECT_EQ(t.DelayMs(u"ana"_s, u"10.0.0.1"_s, t0), 1000); // capped
    t.RecordSuccess(u"Ana"_s, u"10.0.0.1"_s);
    EXPECT_EQ(t.Failures(u"ana"_s, u"10.0.0.1"_s), 0);
    // The address keeps its count until its wait has passed.
    EXPECT_EQ(t.DelayMs(u"ana"_s, u"10.0.0.1"_s, t0 + milliseconds(1000)), 0);
}

// Failures are keyed by (user, address) and by address, never by the user alone: whoever fails
// for a user elsewhere cannot slow that user down.
TEST(LoginThrottle, FailuresElsewhereNeverSlowAUserFromACleanAddress) {
    TLoginThrottle t(500, 30000);
    for (int i = 0; i < 12; ++i)
        t.RecordFailure(u"ana"_s, u"203.0.113.9"_s, t0);
    struct Case {
        const char16_t* user;
        const char16_t* address;
        int delay;
        int pairFailures;
        int addressFailures;
    };
    const Case cases[] = {
        {u"ana", u"10.0.0.1", 0, 0, 0}, // the victim at her own desk
        {u"ANA", u"10.0.0.1", 0, 0, 0},
        {u"bia", u"203.0.113.9", 30000, 0, 12}, // the guessing address, whoever it names
        {u"ana", u"203.0.113.9", 30000, 12, 12},
        {u"ana", u"203.0.113.90", 0, 0, 0}, // an address that merely starts alike
    };
    for (const auto& c : cases) {
        const QString user = QString::fromUtf16(c.user);
        const QString address = QString::fromUtf16(c.address);
        EXPECT_EQ(t.DelayMs(user, address, t0), c.delay) << c.delay;
        EXPECT_EQ(t.Failures(user, address), c.pairFailures);
        EXPECT_EQ(t.AddressFailures(address), c.addressFailures);
    }
}

TEST(LoginThrottle, SuccessOfOneUserKeepsTheAddressCountOfTheOthers) {
    TLoginThrottle t(100, 1000);
    t.RecordFailure(u"ana"_s, u"10.0.0.1"_s, t0);
    t.RecordFailure(u"ana"_s, u"10.0.0.1"_s, t0);
    t.RecordSuccess(u"bia"_s, u"10.0.0.1"_s);
    EXPECT_EQ(t.Failures(u"ana"_s, u"10.0.0.1"_s), 2);
    EXPECT_EQ(t.AddressFailures(u"10.0.0.1"_s), 2);
    EXPECT_EQ(t.DelayMs(u"ana"_s, u"10.0.0.1"_s, t0), 200);
}

TEST(LoginThrottle, OldFailuresStartTheCountAfresh) {
    TLoginThrottle t(100, 100000);
    for (int i = 0; i < 5; ++i)
        t.RecordFailure(u"ana"_s, u"10.0.0.1"_s, t0);
    const auto depois = t0 + std::chrono::hours(2);
    t.RecordFailure(u"ana"_s, u"10.0.0.1"_s, depois);
    EXPECT_EQ(t.Failures(u"ana"_s, u"10.0.0.1"_s), 1);
    EXPECT_EQ(t.DelayMs(u"ana"_s, u"10.0.0.1"_s, depois), 100);
}

// Guesses of one name from many addresses: at most the bound in any minute from addresses where
// the user never logged in; an address where the user did log in always gets through.
TEST(LoginThrottle, GuessesOfOneUserAreBoundedWhateverTheAddress) {
    TLoginThrottle t(500, 30000, 3);
    t.RecordSuccess(u"ana"_s, u"10.0.0.1"_s); // her desk
    struct Case {
        const char16_t* user;
        const char16_t* address;
        int secondsAfter;
        bool admitted;
    };
    const Case cases[] = {
        {u"ana", u"203.0.113.1", 0, true},
        {u"ANA", u"203.0.113.2", 1, true}, // any capitals: the same name
        {u"ana", u"203.0.113.3", 2, true},
        {u"ana", u"203.0.113.4", 3, false}, // a fourth address in the minute
        {u"ana", u"203.0.113.1", 4, false},
        {u"ana", u"10.0.0.1", 5, true}, // her desk, while the guessing goes on
        {u"ana", u"10.0.0.1", 6, true},
        {u"bia", u"203.0.113.4", 7, true}, // another name has a bound of its own
        {u"ana", u"203.0.113.4", 59, false},
        {u"ana", u"203.0.113.4", 60, true}, // the first guess left the minute
        {u"ana", u"203.0.113.5", 60, false},
        {u"ana", u"203.0.113.5", 62, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.AdmitGuess(QString::fromUtf16(c.user), QString::fromUtf16(c.address),
                               t0 + std::chrono::seconds(c.secondsAfter)),
                  c.admitted)
            << c.secondsAfter;
}

// A right password from a new address gives back its place among the guesses and makes the
// address the user's.
TEST(LoginThrottle, SuccessFromANewAddressIsNoGuess) {
    TLoginThrottle t(500, 30000, 2);
    EXPECT_TRUE(t.AdmitGuess(u"ana"_s, u"10.0.0.7"_s, t0));
    t.RecordSuccess(u"ana"_s, u"10.0.0.7"_s);
    EXPECT_TRUE(t.AdmitGuess(u"ana"_s, u"203.0.113.1"_s, t0));
    EXPECT_TRUE(t.AdmitGuess(u"ana"_s, u"203.0.113.2"_s, t0));
    EXPECT_FALSE(t.AdmitGuess(u"ana"_s, u"203.0.113.3"_s, t0));
    EXPECT_TRUE(t.AdmitGuess(u"ana"_s, u"10.0.0.7"_s, t0));
}

// A wait whose client has gone ends at its next look, whatever was left of it.
TEST(LoginThrottle, WaitsEndWhenTheClientGoes) {
    TLoginThrottle t;
    std::atomic<bool> foi{true};
    EXPECT_FALSE(t.Sleep(60000, &foi));
    ASSERT_TRUE(t.BeginCheck(u"ana"_s, u"10.0.0.1"_s));
    EXPECT_FALSE(t.BeginCheck(u"ana"_s, u"10.0.0.1"_s, &foi)); // queued behind the first
    t.EndCheck(u"ana"_s, u"10.0.0.1"_s);
    std::atomic<bool> ficou{false};
    EXPECT_TRUE(t.Sleep(1, &ficou));
}

} // namespace
