// Saves of one row by several clients through the contact types register's provider (update SQL
// that finds the row by its key), through the host: a save made on values another client has changed
// since they were read is refused, so nothing a client wrote is silently overwritten.
#include "RemoteTestSupport.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/remote/RemoteDataProvider.h"
#include <QMutex>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace Qt::StringLiterals;

using namespace remotetest;

namespace {

const QString kAlterado = u"O registro foi alterado por outro usuário. Consulte-o novamente."_s;

// Its own connection (the test login's user) and the contact types module through it.
struct TCliente {
    TCvSocketConnection conexao;
    TCvSharedConnection modulo;
    std::unique_ptr<TRemoteDataProvider> prov;
    explicit TCliente(TServidorLumetra& s) {
        conexao.Address = u"127.0.0.1"_s;
        conexao.Port = s.Porta();
        conexao.ServerName = u"ServerLumetra.rDmLumetra"_s;
        conexao.ServerGUID = u"{C5740ED1-3AE7-4A59-988F-1063684911E3}"_s;
        conexao.Tls.TrustedCertificateFile = Certificate().Cert;
        conexao.Login(u"ana"_s, u"segredo"_s);
        modulo.ParentConnection = &conexao;
        modulo.ChildName = u"DmCadTipoContato"_s;
        prov = std::make_unique<TRemoteDataProvider>(&modulo, u"dspCadTipoContato"_s);
    }
    ~TCliente() {
        modulo.Close();
        conexao.Close();
    }
    // The contact type 900, read by its key as the register reads one row (one parameter for
    // each marker of the query, as the provider lists them).
    void Abre(TClientDataSet& ds) {
        ds.Close();
        ds.SetProvider(prov.get());
        ds.Params().Clear();
        for (const TRemoteParam& p : modulo.AS_GetParams(u"dspCadTipoContato"_s))
            ds.Params()
                .CreateParam(ftInteger, p.Name)
                .SetAsInteger(p.Name.compare(u"PK"_s, Qt::CaseInsensitive) == 0 ? 900 : 3);
        ds.Open();
    }
};

void Executa(TServidorLumetra& s, const char* sql) {
    const QByteArray bloco =
        QByteArray("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO ") + sql +
        "; N = 1; SUSPEND; END";
    ASSERT_EQ(s.Conta(bloco.constData()), 1) << sql;
}

void Altera(TClientDataSet& ds, const char* campo, const QVariant& valor) {
    ds.Edit();
    ds.FieldByName(QString::fromLatin1(campo))->SetValue(valor);
    ds.Post();
}

TEST(AtualizacaoConcorrente, TheSecondSaveOfARowReadBeforeTheFirstIsRefused) {
    TServidorLumetra s;
    struct Case {
        const char* primeiro;
        QVariant valorPrimeiro;
        const char* segundo;
        QVariant valorSegundo;
        const char* confere; // the row after the refusal
    };
    const Case cases[] = {
        {"CODIGO", 101, "CODIGO", 102,
         "select count(*) from TIPOCONTATOS where PK = 900 and CODIGO = 101 and DESCRICAO = 'ATLANTIDA'"},
        {"DESCRICAO", u"ATLANTIS"_s, "CODIGO", 103,
         "select count(*) from TIPOCONTATOS where PK = 900 and CODIGO = 100 and DESCRICAO = 'ATLANTIS'"},
        {"CODIGO", 7, "DESCRICAO", u"MU"_s,
         "select count(*) from TIPOCONTATOS where PK = 900 and CODIGO = 7 and DESCRICAO = 'ATLANTIDA'"},
    };
    TCliente a(s), b(s);
    for (const auto& c : cases) {
        Executa(s, "UPDATE OR INSERT INTO TIPOCONTATOS (PK, DESCRICAO, CODIGO) "
                   "VALUES (900, 'ATLANTIDA', 100) MATCHING (PK)");
        TClientDataSet da(u"cdsTipoContato"_s), db(u"cdsTipoContato"_s);
        a.Abre(da);
        b.Abre(db);
        Altera(da, c.primeiro, c.valorPrimeiro);
        ASSERT_EQ(da.ApplyUpdates(0), 0) << c.primeiro;
        Altera(db, c.segundo, c.valorSegundo);
        const TApplyResult r = b.prov->ApplyUpdates(db.Delta(), 0);
        ASSERT_EQ(r.ErrorCount, 1) << c.primeiro << "/" << c.segundo;
        EXPECT_EQ(r.Errors[0].Message, kAlterado);
        EXPECT_EQ(s.Conta(c.confere), 1) << c.primeiro << "/" << c.segundo;
        // Read again, the same change is saved over the first one's.
        b.Abre(db);
        Altera(db, c.segundo, c.valorSegundo);
        EXPECT_EQ(b.prov->ApplyUpdates(db.Delta(), 0).ErrorCount, 0);
        if (QByteArray(c.primeiro) != c.segundo) {
            EXPECT_EQ(db.FieldByName(QString::fromLatin1(c.primeiro))->AsString(),
                      c.valorPrimeiro.toString());
        }
    }
    // A row deleted meanwhile is not reported as saved.
    TClientDataSet da(u"cdsTipoContato"_s);
    a.Abre(da);
    Executa(s, "DELETE FROM TIPOCONTATOS WHERE PK = 900");
    Altera(da, "DESCRICAO", u"FANTASMA"_s);
    const TApplyResult r = a.prov->ApplyUpdates(da.Delta(), 0);
    ASSERT_EQ(r.ErrorCount, 1);
    EXPECT_EQ(r.Errors[0].Message, kAlterado);
}

// Clients incrementing one field of one row at the same time: the counter ends equal to the number
// of saves reported as successful.
TEST(AtualizacaoConcorrente, ConcurrentIncrementsLoseNoSave) {
    TServidorLumetra s;
    Executa(s, "INSERT INTO TIPOCONTATOS (PK, DESCRICAO, CODIGO) VALUES (900, 'ATLANTIDA', 0)");
    constexpr int kClientes = 12;
    constexpr int kTentativas = 6;
    std::atomic<int> salvos{0}, recusados{0};
    QMutex mutex;
    QStringList falhas;
    std::vector<std::thread> threads;
    for (int i = 0; i < kClientes; ++i) {
        threads.emplace_back([&] {
            try {
                TCliente c(s);
                TClientDataSet ds(u"cdsTipoContato"_s);
                for (int t = 0; t < kTentativas; ++t) {
                    c.Abre(ds);
                    Altera(ds, "CODIGO", ds.FieldByName(u"CODIGO")->AsInteger() + 1);
                    try {
                        const TApplyResult r = c.prov->ApplyUpdates(ds.Delta(), 0);
                        if (r.ErrorCount == 0)
                            ++salvos;
                        else
                            ++recusados;
                    } catch (const ERemoteError&) {
                        ++recusados; // a lock conflict of the commit: refused as well
                    }
                }
            } catch (const std::exception& e) {
                QMutexLocker lock(&mutex);
                falhas.append(QString::fromUtf8(e.what()));
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    EXPECT_EQ(salvos + recusados, kClientes * kTentativas);
    EXPECT_GT(salvos.load(), 0);
    RecordProperty("salvos", salvos.load());
    RecordProperty("recusados", recusados.load());
    EXPECT_EQ(s.Conta("select CODIGO from TIPOCONTATOS where PK = 900"), salvos.load());
}

} // namespace
