#pragma once
// What an installation left under its root, as lines "mode kind path" sorted by path, and the
// comparison of the installed files with the expected ones of a fixture folder.
#include <QDir>
#include <algorithm>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <sys/stat.h>

inline QStringList ListaArvore(const QString& raiz) {
    QList<std::pair<QString, QString>> entradas;  // path, line
    QDirIterator it(raiz, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        struct stat st{};
        ::lstat(QFile::encodeName(caminho).constData(), &st);
        const QChar tipo = S_ISDIR(st.st_mode) ? u'd' : S_ISLNK(st.st_mode) ? u'l' : u'f';
        const QString rel = caminho.mid(raiz.size());
        entradas << std::pair{rel, QStringLiteral("%1 %2 %3")
                      .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
                      .arg(tipo)
                      .arg(rel)};
    }
    std::sort(entradas.begin(), entradas.end());
    QStringList linhas;
    for (const auto& e : entradas) linhas << e.second;
    return linhas;
}

inline QByteArray LeTudo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// The fixture folder holds "arvore.txt" and, under "arquivos/", the expected content of the
// text files that the installation writes (same relative paths as under the root).
inline void ComparaComFixture(const QString& raiz, const QString& nome) {
    const QString fixture = QStringLiteral(LUMETRA_SOURCE_DIR "/tests/fixtures/installer/") + nome;
    const QStringList arvore = ListaArvore(raiz);
    const QString esperada = QString::fromUtf8(LeTudo(fixture + QStringLiteral("/arvore.txt")));
    EXPECT_EQ(arvore.join(u'\n') + u'\n', esperada) << nome.toStdString();
    const QString arquivos = fixture + QStringLiteral("/arquivos");
    QDirIterator it(arquivos, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int comparados = 0;
    while (it.hasNext()) {
        const QString e = it.next();
        const QString rel = e.mid(arquivos.size());
        EXPECT_EQ(LeTudo(raiz + rel), LeTudo(e)) << rel.toStdString();
        ++comparados;
    }
    EXPECT_GT(comparados, 0) << nome.toStdString();
}
