#include "platform/print/SaidaImpressao.h"

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QByteArray Le(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(SaidaImpressao, ArquivoCriadoVazioEAcrescentado) {
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("saida.txt"));
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
    f.close();
    ASSERT_TRUE(CriaArquivoVazio(arq));
    EXPECT_EQ(Le(arq), QByteArray());
    ASSERT_TRUE(AcrescentaArquivo(arq, QByteArray("\x1b@abc\r\n", 7)));
    ASSERT_TRUE(AcrescentaArquivo(arq, QByteArray("\xe7\x0c", 2)));
    EXPECT_EQ(Le(arq), QByteArray("\x1b@abc\r\n\xe7\x0c", 9));
}

TEST(SaidaImpressao, AcrescimoEmPastaInexistenteFalha) {
    QTemporaryDir dir;
    EXPECT_FALSE(AcrescentaArquivo(dir.filePath(QStringLiteral("nao/existe.txt")), "x"));
    EXPECT_FALSE(CriaArquivoVazio(dir.filePath(QStringLiteral("nao/existe.txt"))));
}

TEST(SaidaImpressao, CapturaGuardaOsBytesDoTrabalho) {
    TCapturaRaw c;
    ASSERT_TRUE(c.AbreFila(QStringLiteral("fila")));
    ASSERT_TRUE(c.IniciaTrabalho(QStringLiteral("doc")));
    ASSERT_TRUE(c.IniciaDocumento());
    ASSERT_TRUE(c.Escreve("ab"));
    ASSERT_TRUE(c.Escreve(QByteArray("\0c", 2)));
    ASSERT_TRUE(c.TerminaDocumento());
    ASSERT_TRUE(c.FechaTrabalho());
    c.FechaFila();
    EXPECT_EQ(c.Bytes, QByteArray("ab\0c", 4));
    EXPECT_TRUE(c.Terminado);
    EXPECT_FALSE(c.FilaAberta);
    EXPECT_FALSE(c.TrabalhoAberto);
}

TEST(SaidaImpressao, CapturaFalhaNoPassoPedido) {
    TCapturaRaw c;
    c.FalhaEm = TCapturaRaw::TPasso::IniciaTrabalho;
    ASSERT_TRUE(c.AbreFila(QStringLiteral("fila")));
    EXPECT_FALSE(c.IniciaTrabalho(QStringLiteral("doc")));
}

// A raw job through the CUPS server of the machine to a queue whose device is a file. Runs only
// where cupsd listens and the queue is named in LUMETRA_FILA_CUPS (its file in
// LUMETRA_FILA_CUPS_ARQUIVO); nothing is installed or started by the test.
TEST(SaidaImpressao, TrabalhoRawNumaFilaDeArquivo) {
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), 631);
    if (!s.waitForConnected(500)) GTEST_SKIP() << "cupsd não está em execução";
    const QString fila = qEnvironmentVariable("LUMETRA_FILA_CUPS");
    const QString arquivo = qEnvironmentVariable("LUMETRA_FILA_CUPS_ARQUIVO");
    if (fila.isEmpty() || arquivo.isEmpty()) GTEST_SKIP() << "fila raw com dispositivo file: não indicada";
    const QByteArray bytes("\x1b@Linha 1\r\n\x0fcondensado\r\n\x0c", 25);
    auto c = CriaCamadaCups();
    ASSERT_TRUE(c->AbreFila(fila));
    ASSERT_TRUE(c->IniciaTrabalho(QStringLiteral("teste raw")));
    ASSERT_TRUE(c->IniciaDocumento());
    ASSERT_TRUE(c->Escreve(bytes));
    ASSERT_TRUE(c->TerminaDocumento());
    c->FechaTrabalho();
    c->FechaFila();
    for (int i = 0; i < 100 && Le(arquivo) != bytes; ++i)
        QThread::msleep(100);
    EXPECT_EQ(Le(arquivo), bytes);
}
