/*
 * Checks the stored form of sealed secrets and the key file behind it. A value is the prefix sbx1:
 * and then base64 of the nonce, the authenticator and the encrypted text, so opening it takes
 * nothing but the key. One fixed key and one known sealed value run through the tests and tie both
 * the format and the key file's encoding to known bytes.
 */
#include "platform/core/SecretBox.h"

#include "platform/core/Exceptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray KeyOneToThirtyTwo() {
    QByteArray k(32, '\0');
    for (int i = 0; i < 32; ++i)
        k[i] = char(i + 1);
    return k;
}

// Sealed with libsodium's crypto_secretbox_easy directly, key bytes 1..32 and nonce bytes 0..23:
// the stored form must stay readable by every later version of the server.
const QString kKnownSealed =
    u"sbx1:AAECAwQFBgcICQoLDA0ODxAREhMUFRYX/GgMQRA12qwrVFaEVHqMVJHouSHkK/WsT+OD8g=="_s;

TEST(SecretBox, OpensAValueSealedByLibsodium) {
    // After the prefix, 32 base64 characters hold the 24 nonce bytes and the other 40 hold 28
    // bytes: a tag of 16 and the 12 UTF-8 bytes of the text.
    EXPECT_EQ(SecretBox(KeyOneToThirtyTwo()).Decrypt(kKnownSealed), u"Senh@Ção 1"_s);
}

TEST(SecretBox, RoundTripWithAFreshNonceEachTime) {
    const SecretBox box(KeyOneToThirtyTwo());
    const QString a = box.Encrypt(u"Senh@Ção 1"_s);
    const QString b = box.Encrypt(u"Senh@Ção 1"_s);
    EXPECT_TRUE(SecretBox::IsEncrypted(a));
    // Text and key are the same, so only the nonce, drawn anew by each Encrypt, can make the two
    // values differ.
    EXPECT_NE(a, b);
    EXPECT_EQ(box.Decrypt(a), u"Senh@Ção 1"_s);
    EXPECT_EQ(box.Decrypt(box.Encrypt(QString())), QString());
}

TEST(SecretBox, RefusesAlteredForeignOrMalformedValues) {
    QByteArray otherKey = KeyOneToThirtyTwo();
    otherKey[0] = 'x';
    QString altered = kKnownSealed;
    // The prefix takes 5 characters and the nonce 32, so index 40 lies in the authenticator. The
    // swapped letter keeps the base64 valid: the refusal comes from checking the tag, not from
    // decoding.
    altered[40] = altered[40] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    struct Case {
        const char* name;
        QByteArray key;
        QString stored;
    };
    const Case cases[] = {
        {"altered", KeyOneToThirtyTwo(), altered},
        {"other key", otherKey, kKnownSealed},
        {"not base64", KeyOneToThirtyTwo(), u"sbx1:@@@"_s},
        {"too short", KeyOneToThirtyTwo(), u"sbx1:AAEC"_s},
        {"no prefix", KeyOneToThirtyTwo(), kKnownSealed.mid(5)},
    };
    for (const Case& c : cases) {
        try {
            SecretBox(c.key).Decrypt(c.stored);
            ADD_FAILURE() << c.name;
        } catch (const Exception& e) {
            // The five cases share one text, so the message does not tell a wrong key from a
            // damaged value.
            EXPECT_EQ(
                e.Message(),
                u"Não foi possível decifrar o segredo: chave diferente ou valor alterado."_s)
                << c.name;
        }
    }
    EXPECT_THROW(SecretBox(QByteArray(31, 'a')), Exception);
}

// The prefix decides the path: a value that has it is decrypted without touching the callback,
// another goes to the callback as it is. The counter shows which path was taken.
TEST(SecretBox, RevealTellsNewFromOldValues) {
    const SecretBox box(KeyOneToThirtyTwo());
    int calls = 0;
    const auto unscramble = [&](const QString& s) {
        ++calls;
        return u"old:"_s + s;
    };
    EXPECT_EQ(box.Reveal(kKnownSealed, unscramble), u"Senh@Ção 1"_s);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(box.Reveal(u"4A6F"_s, unscramble), u"old:4A6F"_s);
    EXPECT_EQ(calls, 1);
    // an empty column is no password, and the unscrambler would complain about its length
    EXPECT_EQ(box.Reveal(QString(), unscramble), QString());
    EXPECT_EQ(box.Reveal(u"  "_s, unscramble), QString());
    EXPECT_EQ(calls, 1);
}

TEST(SecretBoxKeyFile, CreatedOwnerOnlyAndReadBackTheSame) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"segredos.key"_s);
    // The first call finds no file and creates one; the second has to read the same key back,
    // since a sealed value opens only if both keys agree.
    const SecretBox first = SecretBox::FromKeyFile(path);
    ASSERT_TRUE(QFile::exists(path));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const SecretBox again = SecretBox::FromKeyFile(path);
    EXPECT_EQ(again.Decrypt(first.Encrypt(u"abc"_s)), u"abc"_s);

    // a key written by hand (base64 of bytes 1..32) is taken as it is
    const QString known = dir.filePath(u"conhecida.key"_s);
    {
        QFile f(known);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcYGRobHB0eHyA=\n");
    }
    // A new file takes its mode from the umask and may be readable by others, which FromKeyFile
    // refuses.
    QFile::setPermissions(known, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(SecretBox::FromKeyFile(known).Decrypt(kKnownSealed), u"Senh@Ção 1"_s);
}

// The first two cases hold a good key, so it is the extra read permission that is refused.
// AQIDBA== decodes to 4 bytes instead of 32. An empty file is refused like a short one, not taken
// for a missing file to be created.
TEST(SecretBoxKeyFile, RefusesLooseOrBadFiles) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray content;
        QFileDevice::Permissions permissions;
        const char* expectedStart;
    };
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const Case cases[] = {
        {"readable by the group", "AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcYGRobHB0eHyA=",
         owner | QFileDevice::ReadGroup, "O arquivo de chave "},
        {"readable by all", "AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcYGRobHB0eHyA=", owner | QFileDevice::ReadOther,
         "O arquivo de chave "},
        {"short key", "AQIDBA==", owner, "O arquivo de chave "},
        {"empty", "", owner, "O arquivo de chave "},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(u"k%1.key"_s.arg(n++));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        QFile::setPermissions(path, c.permissions);
        try {
            SecretBox::FromKeyFile(path);
            ADD_FAILURE() << c.name;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.expectedStart))) << c.name;
        }
    }
    EXPECT_THROW(SecretBox::FromKeyFile(dir.filePath(u"nao/existe/k.key"_s)), Exception);
}

} // namespace
