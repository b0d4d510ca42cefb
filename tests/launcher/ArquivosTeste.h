#pragma once
// Files with a given content, time and mode, for the launcher's tests.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <sys/stat.h>

inline void EscreveArquivo(const QString& caminho, const QByteArray& conteudo, const QDateTime& quando = {},
                           int modo = 0644) {
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    if (f.exists()) f.setPermissions(f.permissions() | QFileDevice::WriteOwner);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(conteudo);
    f.close();
    if (quando.isValid()) {
        const timespec t[2] = {{quando.toSecsSinceEpoch(), 0}, {quando.toSecsSinceEpoch(), 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(caminho).constData(), t, 0);
    }
    ::chmod(QFile::encodeName(caminho).constData(), mode_t(modo));
}

inline QByteArray LeArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

inline int ModoArquivo(const QString& caminho) {
    struct stat st{};
    return ::stat(QFile::encodeName(caminho).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

inline QDateTime Quando(const char* texto) {
    return QDateTime::fromString(QString::fromLatin1(texto), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
