#pragma once
// Test users' passwords, stored in the form the server checks but at the hash's least cost. A
// password hash of the installation's cost takes tens of milliseconds and 64 MiB to make and as
// much to check at each login; the tests that set passwords test who may log in, not the hash's
// cost, which the core tests and the database tests check with the installation's own hashes.
#include "db/CriaBancoDados.h"
#include "platform/core/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <sodium.h>

namespace senhateste {

// The stored form of `senha`: the password in capitals, as the server checks it.
inline QByteArray Hash(QStringView senha) {
    const QByteArray utf8 = senha.toString().toUpper().toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (sodium_init() < 0 || crypto_pwhash_str(hash, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_MIN,
                                               crypto_pwhash_MEMLIMIT_MIN) != 0)
        throw Exception(QStringLiteral("Falha ao calcular o hash da senha de teste."));
    return QByteArray(hash);
}

// The password of the user named `usuario` (in any case), in its secrets' row.
inline void Define(TCvDataBase& db, const QString& usuario, const QString& senha) {
    DefineHashSenhaUsuario(db, usuario, Hash(senha));
}

} // namespace senhateste
