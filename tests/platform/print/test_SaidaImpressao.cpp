#include "platform/print/SaidaImpressao.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

using namespace Qt::StringLiterals;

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

// A disk with no room takes the bytes into the file's buffer and refuses them when it is emptied:
// the append says so.
TEST(SaidaImpressao, AcrescimoNumDiscoCheioFalha) {
    if (!QFileInfo::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "sem /dev/full";
    EXPECT_TRUE(CriaArquivoVazio(QStringLiteral("/dev/full")));
    EXPECT_FALSE(AcrescentaArquivo(QStringLiteral("/dev/full"), "x"));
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

// A print server of the test's own: cupsd in the foreground on an ephemeral 127.0.0.1 port, with
// its configuration, spool and logs in a temporary folder, and one raw queue whose device is a
// socket printer that the test itself listens as (the bytes cupsd's socket backend sends are the
// bytes a printer would get). Started only where Debian's cupsd is installed and the test runs as
// root; stopped when the object goes.
class ServidorCupsTeste {
public:
    ServidorCupsTeste() {
        if (!QFileInfo::exists(u"/usr/sbin/cupsd"_s) || !QFileInfo::exists(u"/usr/sbin/lpadmin"_s) ||
            geteuid() != 0 || !pasta_.isValid()) {
            motivo_ = "cupsd ou lpadmin não instalado, ou o teste não roda como root";
            return;
        }
        QTcpServer livre;
        livre.listen(QHostAddress::LocalHost, 0);
        porta_ = livre.serverPort();
        livre.close();
        if (!impressora_.listen(QHostAddress::LocalHost, 0)) {
            motivo_ = "porta da impressora de teste indisponível";
            return;
        }
        for (const char* d : {"spool", "spool/tmp", "cache", "state", "ppd", "tmp"})
            QDir(pasta_.path()).mkpath(QString::fromLatin1(d));
        Escreve(u"cupsd.conf"_s, QStringLiteral("Listen 127.0.0.1:%1\nLogLevel warn\nDefaultAuthType None\n"
                                                 "WebInterface No\nBrowsing No\n"
                                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                                 "  </Limit>\n</Policy>\n")
                                     .arg(porta_));
        Escreve(u"cups-files.conf"_s,
                QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                               "TempDir %1/tmp\nErrorLog %1/error_log\nAccessLog %1/access_log\n"
                               "PageLog %1/page_log\n")
                    .arg(pasta_.path()));
        cupsd_.setProgram(u"/usr/sbin/cupsd"_s);
        cupsd_.setArguments({u"-f"_s, u"-c"_s, pasta_.filePath(u"cupsd.conf"_s), u"-s"_s,
                             pasta_.filePath(u"cups-files.conf"_s)});
        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        cupsd_.start();
        if (!cupsd_.waitForStarted(-1)) {
            motivo_ = "cupsd não iniciou";
            return;
        }
        // it listens once it has read its files: wait for that, or for it to end
        bool escuta = false;
        while (!escuta && cupsd_.state() == QProcess::Running) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, porta_);
            escuta = s.waitForConnected(100);
            if (!escuta) QThread::msleep(100);
        }
        if (!escuta) {
            motivo_ = "cupsd não passou a escutar: " + Le(pasta_.filePath(u"error_log"_s)).toStdString();
            return;
        }
        QProcess lpadmin;
        lpadmin.start(u"/usr/sbin/lpadmin"_s,
                      {u"-h"_s, Servidor(), u"-p"_s, u"matricial"_s, u"-E"_s, u"-v"_s,
                       u"socket://127.0.0.1:%1"_s.arg(impressora_.serverPort())});
        if (!lpadmin.waitForFinished(-1) || lpadmin.exitCode() != 0) {
            motivo_ = "lpadmin falhou: " + lpadmin.readAllStandardError().toStdString();
            return;
        }
        pronto_ = true;
    }
    ~ServidorCupsTeste() {
        if (cupsd_.state() == QProcess::NotRunning) return;
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(5000)) cupsd_.kill();
        cupsd_.waitForFinished(2000);
    }
    bool Pronto() const { return pronto_; }
    const std::string& Motivo() const { return motivo_; }
    QString Servidor() const { return u"127.0.0.1:%1"_s.arg(porta_); }
    // What the printer received: one connection of the backend, read until it closes (at most
    // `ms` milliseconds in all).
    QByteArray Recebe(int ms) {
        QElapsedTimer t;
        t.start();
        while (!impressora_.hasPendingConnections() && t.elapsed() < ms)
            impressora_.waitForNewConnection(100);
        std::unique_ptr<QTcpSocket> c(impressora_.nextPendingConnection());
        if (!c) {
            ADD_FAILURE() << "a impressora não recebeu o trabalho em " << ms / 1000 << " s";
            return {};
        }
        QByteArray bytes;
        while (t.elapsed() < ms) {
            if (c->bytesAvailable() == 0 && !c->waitForReadyRead(100) &&
                c->state() != QAbstractSocket::ConnectedState)
                break;
            bytes += c->readAll();
        }
        return bytes + c->readAll();
    }

private:
    void Escreve(const QString& nome, const QString& texto) {
        QFile f(pasta_.filePath(nome));
        if (f.open(QIODevice::WriteOnly)) f.write(texto.toUtf8());
    }
    QTemporaryDir pasta_;
    QProcess cupsd_;
    QTcpServer impressora_;
    quint16 porta_ = 0;
    bool pronto_ = false;
    std::string motivo_;
};

// A raw job through a real CUPS server: the bytes reach the printer unchanged. The test starts its
// own server where it can (above); otherwise it uses the machine's when a raw queue with a file
// device is named in LUMETRA_FILA_CUPS (its file in LUMETRA_FILA_CUPS_ARQUIVO).
TEST(SaidaImpressao, TrabalhoRawNumaFilaReal) {
    const QByteArray bytes("\x1b@Linha 1\r\n\x0f" "condensado\r\n\x0c", 25);
    const QString filaMaquina = qEnvironmentVariable("LUMETRA_FILA_CUPS");
    const QString arquivo = qEnvironmentVariable("LUMETRA_FILA_CUPS_ARQUIVO");
    std::unique_ptr<ServidorCupsTeste> servidor;
    QString fila = filaMaquina;
    if (filaMaquina.isEmpty() || arquivo.isEmpty()) {
        servidor = std::make_unique<ServidorCupsTeste>();
        if (!servidor->Pronto()) GTEST_SKIP() << servidor->Motivo();
        // libcups reads its server from the environment at its first call
        qputenv("CUPS_SERVER", servidor->Servidor().toUtf8());
        fila = u"matricial"_s;
    } else {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), 631);
        if (!s.waitForConnected(500)) GTEST_SKIP() << "cupsd não está em execução";
    }
    auto c = CriaCamadaCups();
    bool listada = false;
    for (const TInfoImpressora& i : c->ListaImpressoras())
        listada = listada || i.Nome == fila;
    EXPECT_TRUE(listada);
    ASSERT_TRUE(c->AbreFila(fila));
    ASSERT_TRUE(c->IniciaTrabalho(QStringLiteral("teste raw")));
    ASSERT_TRUE(c->IniciaDocumento());
    ASSERT_TRUE(c->Escreve(bytes));
    ASSERT_TRUE(c->TerminaDocumento());
    c->FechaTrabalho();
    c->FechaFila();
    if (servidor) {
        EXPECT_EQ(servidor->Recebe(240000), bytes);
        return;
    }
    for (int i = 0; i < 100 && Le(arquivo) != bytes; ++i)
        QThread::msleep(100);
    EXPECT_EQ(Le(arquivo), bytes);
}
