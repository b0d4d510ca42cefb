// The socket server's log: the file keeps what earlier runs wrote and every line carries its date
// and time; the host reports every request it refused and every error a client was given, and
// never a password.
#include "RemoteTestSupport.h"
#include "platform/remote/HostLog.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

using namespace remotetest;

namespace {

QStringList LinhasDe(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

TEST(HostLog, AppendsStampedLines) {
    QTemporaryDir dir;
    const QString caminho = dir.filePath(u"scktsrvr.log"_s);
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("linha de uma execução anterior\n");
    }
    {
        THostLog log(caminho);
        log.Write(u"escutando em 127.0.0.1:211 (TLS)"_s);
    }
    THostLog outra(caminho); // a restart
    outra.Write(u"erro em dspX.GetRecords: primeira linha\nsegunda linha"_s);
    const QStringList linhas = LinhasDe(caminho);
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0], u"linha de uma execução anterior"_s);
    const QRegularExpression carimbo(u"^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} "_s);
    EXPECT_TRUE(carimbo.match(linhas[1]).hasMatch()) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[1].endsWith(u" escutando em 127.0.0.1:211 (TLS)"_s));
    EXPECT_TRUE(carimbo.match(linhas[2]).hasMatch()) << linhas[2].toStdString();
    EXPECT_TRUE(linhas[2].endsWith(u" erro em dspX.GetRecords: primeira linha | segunda linha"_s));
    EXPECT_EQ(THostLog::Line(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9, 10)), u"x"_s),
              u"2026-03-05 07:08:09.010 x"_s);
}

// A disk that fills up while the host writes its log: a line that does not fit is left out whole,
// never cut in the middle; when room comes back, the first line says how many were lost. The full
// disk is played by a limit on the size of the files this process writes.
TEST(HostLog, AFullDiskNeverCutsALine) {
    QTemporaryDir dir;
    const QString caminho = dir.filePath(u"scktsrvr.log"_s);
    THostLog log(caminho);
    log.Write(u"conexão de 10.0.0.1 aceita"_s);
    const qint64 tamanho = QFileInfo(caminho).size();
    ASSERT_GT(tamanho, 0);

    struct sigaction ignora {
    }, anterior{};
    ignora.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignora, &anterior), 0);
    rlimit limite{}, original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    limite = original;
    limite.rlim_cur = rlim_t(tamanho + 20); // room for a piece of the next line only
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    log.Write(u"uma linha que não cabe no disco e seria cortada no meio"_s);
    log.Write(u"outra que também não cabe"_s);
    const qint64 cheio = QFileInfo(caminho).size();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &original), 0);
    ASSERT_EQ(sigaction(SIGXFSZ, &anterior, nullptr), 0);
    EXPECT_EQ(cheio, tamanho);

    log.Write(u"espaço liberado"_s);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray tudo = f.readAll();
    EXPECT_TRUE(tudo.endsWith('\n'));
    const QStringList linhas = QString::fromUtf8(tudo).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 3) << tudo.toStdString();
    EXPECT_TRUE(linhas[0].endsWith(u" conexão de 10.0.0.1 aceita"_s));
    EXPECT_TRUE(linhas[1].endsWith(u" 2 linha(s) do registro perdida(s) por falta de espaço em disco."_s))
        << linhas[1].toStdString();
    EXPECT_TRUE(linhas[2].endsWith(u" espaço liberado"_s));
}

TEST(HostLog, HostReportsRefusalsAndErrorsClientsSee) {
    THostFixture f(true);
    auto c = f.NewConnection();
    c->Open();
    TCvSharedConnection child;
    child.ParentConnection = c.get();
    child.ChildName = u"DmTeste"_s;
    EXPECT_THROW(child.Open(), ERemoteError);                              // before the login
    EXPECT_THROW(c->Login(u"ana"_s, u"senha-errada-123"_s), ERemoteError); // refused login
    c->Login(u"ana"_s, u"segredo"_s);
    EXPECT_THROW(child.AS_DataRequest(u"dspEco"_s, u"erro"_s), ERemoteError);
    QList<TApplyError> errors;
    EXPECT_EQ(child.AS_ApplyUpdates(u"dspEco"_s, "falha", -1, errors), 1);
    errors.clear();
    EXPECT_EQ(child.AS_ApplyUpdates(u"dspEco"_s, "falhas", -1, errors), 5000);
    EXPECT_THROW(child.AS_GetParams(u"dspNada"_s), ERemoteError);
    TCvSharedConnection nada;
    nada.ParentConnection = c.get();
    nada.ChildName = u"DmNaoExiste"_s;
    EXPECT_THROW(nada.Open(), ERemoteError);
    // A call that succeeds is no failure.
    EXPECT_NO_THROW(child.AS_DataRequest(u"dspEco"_s, u"ok"_s));

    const QString log = f.LogLines().join(u'\n');
    struct Case {
        const char* trecho;
    };
    const Case cases[] = {
        {"(-) erro em DmTeste.OpenChild: Acesso negado: é preciso fazer o login antes."},
        {"login recusado para ana de"},
        {"(ana) erro em dspEco.DataRequest: falhou [SQLCODE -901]"},
        {"(ana) gravação recusada em dspEco.ApplyUpdates, linha 7: violação [SQLCODE -803]"},
        {"(ana) erro em dspNada.GetParams: Provider not exported: dspNada"},
        {"(ana) erro em DmNaoExiste.OpenChild: Módulo DmNaoExiste não existe."},
    };
    for (const auto& k : cases)
        EXPECT_TRUE(log.contains(QString::fromUtf8(k.trecho))) << k.trecho << "\n" << log.toStdString();
    EXPECT_FALSE(log.contains(u"senha-errada-123"_s));
    EXPECT_FALSE(log.contains(u"segredo"_s));
    EXPECT_FALSE(log.contains(u"DataRequest: ok"_s));
    // the apply that refused 5,000 rows is one line, not 5,000
    EXPECT_EQ(log.count(u"o registro não existe"_s), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(u"dspEco.ApplyUpdates, linha 1: o registro não existe (e mais 4999 linha(s) recusada(s))"_s))
        << log.toStdString();
}

} // namespace
