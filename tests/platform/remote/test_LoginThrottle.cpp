#include "platform/remote/LoginThrottle.h"
#include <gtest/gtest.h>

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

} // namespace
