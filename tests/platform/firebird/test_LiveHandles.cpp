// The handles of the database that the wrappers hold are counted, and a test program that leaves
// one open after its tests fails (tests/support/AnexosEsquecidos.cpp): the database client keeps
// them reachable, so the leak check alone cannot tell an abandoned handle from a released one.
#include "FbTestSupport.h"
#include "platform/firebird/LiveHandles.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

bool operator==(const fb::TLiveHandles& a, const fb::TLiveHandles& b) {
    return a.Attachments == b.Attachments && a.Transactions == b.Transactions && a.Statements == b.Statements;
}

fb::TLiveHandles Mais(fb::TLiveHandles h, int anexos, int transacoes, int comandos) {
    h.Attachments += anexos;
    h.Transactions += transacoes;
    h.Statements += comandos;
    return h;
}

TEST(LiveHandles, SeguemOQueAbreEFecha) {
    fbtest::TempDatabase banco;
    const fb::TLiveHandles antes = fb::LiveHandles();
    {
        TCvDataBase db;
        banco.Configure(db);
        db.Open();
        EXPECT_TRUE(fb::LiveHandles() == Mais(antes, 1, 0, 0));
        TCvTransaction tr(db);
        EXPECT_TRUE(fb::LiveHandles() == Mais(antes, 1, 1, 0));
        TCvQuery q;
        q.SetDatabase(&db);
        q.SetTransaction(&tr);
        q.SetSQL(u"select 1 from RDB$DATABASE"_s);
        q.Open();
        EXPECT_TRUE(fb::LiveHandles() == Mais(antes, 1, 1, 1));
        q.Close();
        q.Unprepare();
        EXPECT_TRUE(fb::LiveHandles() == Mais(antes, 1, 1, 0));
        tr.Commit();
        EXPECT_TRUE(fb::LiveHandles() == Mais(antes, 1, 0, 0));
        // A query prepared again and the database closed under it: closing ends them all.
        tr.StartTransaction();
        q.Open();
        db.Close();
        EXPECT_TRUE(fb::LiveHandles() == antes);
    }
    EXPECT_TRUE(fb::LiveHandles() == antes);
    EXPECT_EQ(fb::DescribeLiveHandles(Mais({}, 1, 2, 3)),
              u"1 conexão com o banco, 2 transações, 3 comandos preparados"_s);
    EXPECT_EQ(fb::DescribeLiveHandles({}), QString());
}

// Probes run by the test below in a program of their own: one abandons an attachment, a
// transaction and a statement until the program ends; the other releases them.
struct Sonda {
    fbtest::TempDatabase banco;
    TCvDataBase db;
    TCvTransaction tr;
    TCvQuery q;
    Sonda() {
        banco.Configure(db);
        tr.SetDefaultDatabase(&db);
        tr.StartTransaction();
        q.SetDatabase(&db);
        q.SetTransaction(&tr);
        q.SetSQL(u"select 1 from RDB$DATABASE"_s);
        q.Open();
    }
};

TEST(LiveHandles, DISABLED_SondaQueAbandona) {
    // Kept to the end of the program, after the check of its tests.
    static Sonda abandonada;
    SUCCEED();
}

TEST(LiveHandles, DISABLED_SondaQueLibera) {
    Sonda liberada;
    SUCCEED();
}

QString Programa() {
    return QFile::symLinkTarget(u"/proc/self/exe"_s);
}

TEST(LiveHandles, ProgramaQueDeixaAlgoAbertoFalha) {
    struct Caso {
        const char* sonda;
        int saida;
        const char* relato;
    };
    const Caso casos[] = {
        {"LiveHandles.DISABLED_SondaQueAbandona", 1,
         "Ficaram abertos depois dos testes: 1 conexão com o banco, 1 transação, 1 comando preparado"},
        {"LiveHandles.DISABLED_SondaQueLibera", 0, nullptr},
    };
    for (const Caso& c : casos) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // the probe runs whole, whichever shard of the program this case runs in
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.remove(u"GTEST_TOTAL_SHARDS"_s);
        ambiente.remove(u"GTEST_SHARD_INDEX"_s);
        p.setProcessEnvironment(ambiente);
        p.start(Programa(), {u"--gtest_also_run_disabled_tests"_s, u"--gtest_filter="_s + QString::fromLatin1(c.sonda)});
        ASSERT_TRUE(p.waitForFinished(-1)) << c.sonda << " não terminou";
        const QString saida = QString::fromUtf8(p.readAll());
        EXPECT_EQ(p.exitCode(), c.saida) << c.sonda << "\n" << saida.toStdString();
        if (c.relato) EXPECT_TRUE(saida.contains(QString::fromUtf8(c.relato))) << saida.toStdString();
        else EXPECT_FALSE(saida.contains(u"Ficaram abertos"_s)) << saida.toStdString();
    }
}

} // namespace
