/*
 * Checks the wire format by writing values, parameter lists and frame headers to bytes and reading
 * them back. Each round trip goes through a writer, the bytes taken from it, and a reader over
 * those bytes. Hand-built byte strings and altered headers cover the failing side, where decoding
 * has to throw EWireError. The cases share no state, so they can run in any order.
 */
#include "platform/core/Currency.h"
#include "platform/remote/Protocol.h"
#include "platform/remote/Wire.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QVariant RoundTrip(const QVariant& v) {
    TWireWriter w;
    w.Value(v);
    const QByteArray bytes = w.Take();
    TWireReader r(bytes);
    QVariant back = r.Value();
    r.ExpectEnd();
    return back;
}

TEST(Wire, ValuesKeepTheirType) {
    struct Case {
        QVariant value;
        int typeId;
    };
    // 1 shifted by 40 is 1099511627776, too large for a 32-bit int. The byte array gets its size
    // explicitly because its first byte is zero.
    const Case cases[] = {
        {QVariant(5), QMetaType::Int},
        {QVariant(u"5"_s), QMetaType::QString},
        {QVariant(qlonglong(1) << 40), QMetaType::LongLong},
        {QVariant(2.5), QMetaType::Double},
        {QVariant(true), QMetaType::Bool},
        {QVariant(QByteArray("\x00\x01", 2)), QMetaType::QByteArray},
        {QVariant(u"ação"_s), QMetaType::QString},
    };
    for (const auto& c : cases) {
        const QVariant back = RoundTrip(c.value);
        // QVariant equality also compares across numeric types, so an int 5 that came back as a
        // qlonglong would still pass the next check.
        EXPECT_EQ(back.typeId(), c.typeId) << c.value.toString().toStdString();
        EXPECT_EQ(back, c.value);
    }
    EXPECT_FALSE(RoundTrip(QVariant()).isValid());
    const QVariant money = RoundTrip(QVariant::fromValue(Currency::FromRaw(123456789)));
    ASSERT_EQ(money.metaType(), QMetaType::fromType<Currency>());
    EXPECT_EQ(money.value<Currency>().Raw(), 123456789);
    const QVariant list = RoundTrip(QVariantList{1, u"a"_s, QVariantList{2.0}});
    EXPECT_EQ(list.toList().size(), 3);
    EXPECT_EQ(list.toList()[2].toList()[0].toDouble(), 2.0);
}

TEST(Wire, ParamsRoundTrip) {
    const TRemoteParams params{{u"TipoSelect"_s, 3, 2, 1},
                               {u"PK"_s, 3, QVariant(), 1}};
    TWireWriter w;
    WriteParams(w, params);
    const QByteArray bytes = w.Take();
    TWireReader r(bytes);
    EXPECT_EQ(ReadParams(r), params);
}

TEST(Wire, MalformedInputThrows) {
    struct Case {
        QByteArray bytes;
        const char* why;
    };
    // Sizes are explicit because the literals contain zero bytes. The first case announces 9 bytes
    // of text and supplies 2; its literal is split so that "ab" isn't read as part of the hex
    // escape. The last nests ten one-item lists.
    const Case cases[] = {
        {QByteArray("\x05\x00\x00\x00\x09"
                    "ab",
                    7),
         "text shorter than its length"},
        {QByteArray("\x08\xff\xff\xff\xff", 5), "list longer than the message"},
        {QByteArray("\x63", 1), "unknown tag"},
        {QByteArray(), "nothing at all"},
        {QByteArray("\x08\x00\x00\x00\x01", 5).repeated(10).append('\0'), "nesting too deep"},
    };
    for (const auto& c : cases) {
        TWireReader r(c.bytes);
        EXPECT_THROW(r.Value(), EWireError) << c.why;
    }
}

TEST(Wire, FrameHeaderChecks) {
    const QByteArray good = EncodeFrameHeader(uint8_t(TMsg::Login), 100);
    // The last four bytes are the length, high byte first: 0x64 is 100. That passes a limit of
    // 1000 and fails one of 99.
    EXPECT_EQ(good.toHex(), QByteArray("4c4d545200010200"
                                       "00000064"));
    EXPECT_EQ(DecodeFrameHeader(good.constData(), 1000).Length, 100u);
    EXPECT_THROW(DecodeFrameHeader(good.constData(), 99), EWireError);
    QByteArray badVersion = good;
    badVersion[5] = 2;
    EXPECT_THROW(DecodeFrameHeader(badVersion.constData(), 1000), EWireError);
    QByteArray badMagic = good;
    badMagic[0] = 'X';
    EXPECT_THROW(DecodeFrameHeader(badMagic.constData(), 1000), EWireError);
}

} // namespace
