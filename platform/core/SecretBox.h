#pragma once
// Secrets kept in the database (the SMTP passwords of users and of the common configuration) are
// encrypted by the server with libsodium's secretbox (XSalsa20-Poly1305) under a key that lives
// in a file of its own, readable only by the server's user. Stored values are text:
// "sbx1:" + base64(nonce + ciphertext).
#include <QString>
#include <QStringView>
#include <array>
#include <functional>

class SecretBox {
public:
    static constexpr int KeyBytes = 32;

    // Raises Exception when the key does not have KeyBytes bytes.
    explicit SecretBox(const QByteArray& key);
    SecretBox(const SecretBox&) = default;
    SecretBox& operator=(const SecretBox&) = default;
    ~SecretBox();

    // The key of a key file (one line of base64). A missing file is created with a fresh random
    // key and permissions 0600. Raises Exception when the file cannot be read or created, holds
    // no valid key, or can be read or written by anyone but its owner.
    static SecretBox FromKeyFile(const QString& path);

    static bool IsEncrypted(QStringView stored);
    QString Encrypt(QStringView plain) const;
    // Raises Exception when the text is not in the encrypted form, was altered, or was encrypted
    // under another key.
    QString Decrypt(QStringView stored) const;

    // The clear value of a stored secret. Values written before encryption came in are in the
    // old scrambled form: those go through `unscramble` (the program's password unscrambler).
    // An empty value is no secret at all and stays empty.
    QString Reveal(const QString& stored, const std::function<QString(const QString&)>& unscramble) const;

private:
    std::array<unsigned char, KeyBytes> key_{};
};
