/*
 * Hashes and checks passwords with libsodium's salted password hash. Both directions upper-case
 * the text and encode it as UTF-8 in the same way; a change to one without the other would make
 * stored hashes stop matching.
 */
#include "platform/core/PasswordHash.h"

#include "platform/core/Exceptions.h"

#include <QString>
#include <sodium.h>

using namespace Qt::StringLiterals;

namespace {
void InitSodium() {
    // Runs once, and a failure is remembered: each later call throws too.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw Exception(u"Não foi possível iniciar a biblioteca de criptografia."_s);
}
}  // namespace

QByteArray HashPassword(QStringView password) {
    InitSodium();
    const QByteArray utf8 = password.toString().toUpper().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: a login must answer in well under a second on a small server.
    if (crypto_pwhash_str(out, utf8.constData(), utf8.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Exception(u"Memória insuficiente para calcular a senha."_s);
    return QByteArray(out);
}

bool VerifyPassword(const QByteArray& storedHash, QStringView password) {
    InitSodium();
    if (storedHash.isEmpty()) return false;
    const QByteArray utf8 = password.toString().toUpper().toUtf8();
    // The verifier reads a C string, so the terminator is put there explicitly.
    const QByteArray z = storedHash + '\0';
    return crypto_pwhash_str_verify(z.constData(), utf8.constData(), utf8.size()) == 0;
}
