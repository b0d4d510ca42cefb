#pragma once
// Databases that take seconds to build are built once per version of what builds them: a model
// kept in the build folder, named by a hash of its sources and built under a lock file (ctest
// runs the test processes side by side: one builds, the others wait), then copied for each test.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QString>
#include <functional>

namespace modelobanco {

// The model "<pasta>/<prefixo>-<hash>.fdb", built by `cria` at a provisional path when missing
// and renamed once `cria` returns true. Returns its path, or an empty text when `cria` failed
// (nothing is kept then: the next caller tries again). What `cria` throws passes through.
inline QString Modelo(const QString& pasta, const QString& prefixo, const QByteArray& hash,
                      const std::function<bool(const QString&)>& cria) {
    QDir().mkpath(pasta);
    const QString modelo = pasta + QLatin1Char('/') + prefixo + QLatin1Char('-') +
                           QString::fromLatin1(hash.toHex().left(16)) + QLatin1String(".fdb");
    QLockFile trava(modelo + QLatin1String(".lock"));
    trava.setStaleLockTime(300000);
    trava.lock();
    if (QFile::exists(modelo)) return modelo;
    const QString provisorio = modelo + QLatin1String(".novo");
    QFile::remove(provisorio);
    if (!cria(provisorio)) return {};
    QFile::rename(provisorio, modelo);
    return modelo;
}

// A copy of the model at `destino`, readable and writable by its owner only. False when the
// copy failed.
inline bool CopiaModelo(const QString& modelo, const QString& destino) {
    if (!QFile::copy(modelo, destino)) return false;
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

} // namespace modelobanco
