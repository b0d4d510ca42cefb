// The program's key request over the wire: one user's requests, however many and however large,
// never carry a generator that every company's rows share to the end of its keys; keys come only
// for tables the user may write, and what he holds reserved outlasts a restart of the server. The
// keys his saved rows take stop counting, and so does a range nobody drew from for a day, or that
// the administrator cleared.
#include "CenarioEmpresas.h"
#include "db/CriaBancoDados.h"
#include "platform/remote/RemoteServer.h"
#include "server/LibDireitosForms.h"
#include "server/LibReservaChaves.h"
#include "platform/remote/CodigoDataRequest.h"
#include "server/ProviderPacket.h"
#include "tests/server/casos/ServerTestSupport.h"
#include "tests/support/SenhaTeste.h"
#include <QElapsedTimer>
#include <QMutex>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <latch>
#include <map>
#include <thread>

using namespace Qt::StringLiterals;
using cenario::TCenarioEmpresas;

namespace {

const QString kProvedorDasChaves = u"DSPGenericoCorvane"_s;

// The request the program sends for `quantidade` keys of `generator`: "(reservou)" or the refusal.
QString Reserva(TCvSharedConnection& lib, const QString& generator, int quantidade) {
    TRemoteParams nome{{u"NOME"_s, TipoCampo::String, generator, 1}};
    try {
        lib.AS_GetRecords(
            kProvedorDasChaves, nome,
            u"Select Gen_ID(%1, %2) from RDB$GENERATORS where RDB$GENERATOR_NAME = :NOME"_s.arg(generator)
                .arg(quantidade));
    } catch (const ERemoteError& e) {
        return e.Message();
    }
    return u"(reservou)"_s;
}

// What the server answers a user who holds `pendentes` keys and asks for `pedidas` more, over the
// allowance of 1,000,000.
QString RecusaChaves(const char* pendentes, const char* pedidas) {
    return u"Reserva de chaves recusada: este usuário já tem %1 chaves reservadas que nenhum registro usou, e "
           "com mais %2 passaria do limite de 1.000.000 chaves. Conclua ou cancele o que está em andamento e "
           "tente novamente."_s.arg(QString::fromLatin1(pendentes), QString::fromLatin1(pedidas));
}

const QString kRecusaFaixas =
    u"Reserva de chaves recusada: este usuário já tem 100.000 faixas de chaves reservadas que nenhum registro "
    "usou, o limite de faixas. Conclua ou cancele o que está em andamento e tente novamente."_s;

// MARIA saves new regions under `chaves` through the regions' form, in one apply; `antes` runs
// between the opening and the apply (a transaction of the client's), `depois` after it. The
// apply's first error, or "(gravou)".
QString GravaRegioes(TCenarioEmpresas& c, const std::vector<qint64>& chaves, int drAntes = -1, int drDepois = -1) {
    auto s = c.EntraMaria(u"DmCadRegiao"_s, u"dspCadRegiao"_s);
    TClientDataSet ds;
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"PK", -1}});
    for (const qint64 pk : chaves) {
        ds.Append();
        ds.FieldByName(u"PK"_s)->SetAsInteger(int(pk));
        ds.FieldByName(u"CODREGIAO"_s)->SetAsInteger(int(pk % 1000000));
        ds.FieldByName(u"DESCRICAO"_s)->SetAsString(u"REGIAO %1"_s.arg(pk));
        ds.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(1);
        ds.Post();
    }
    if (drAntes >= 0) s->prov->DataRequest(QVariant(drAntes));
    const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
    if (drDepois >= 0) s->prov->DataRequest(QVariant(drDepois));
    return r.ErrorCount == 0 ? u"(gravou)"_s : r.Errors[0].Message;
}

qint64 Gerador(TCenarioEmpresas& c, const QString& nome) {
    return c.Valor(u"select gen_id(%1, 0) from RDB$DATABASE"_s.arg(nome)).toLongLong();
}

// A settlement's movement as the settlement procedure writes it, in each company's own account.
void Liquida(TCenarioEmpresas& c, int empresa, int conta) {
    c.Executa(
        u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR,\n"
        "  DATAEMISSAO, DATACOMPENSACAO, VINCULADO, DESCRICAOHISTORICO)\n"
        "values (next value for G_MOVTOCONTACORRENTE, %1, %2, 'D', 10, '2026-03-10', '2026-03-10', 'N',\n"
        "  'BAIXA')"_s.arg(empresa)
            .arg(conta));
}

TEST(ReservaChaves, OneUsersRequestsLeaveEveryCompanysSettlementsWorking) {
    TCenarioEmpresas c;
    c.Executa(
        u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (500, 1, '500', 'S')"_s);
    c.Executa(
        u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (501, 2, '501', 'S')"_s);
    const qint64 antes = c.Valor(u"select gen_id(G_MOVTOCONTACORRENTE, 0) from RDB$DATABASE"_s).toLongLong();
    auto s = c.EntraMaria(u"DMLib"_s, kProvedorDasChaves);

    // The 2,148 requests of a million keys that took the generator past 2^31, and a hundred
    // times as many again: one allowance of keys is given, every other request is refused.
    const QString recusa = RecusaChaves("1.000.000", "1.000.000");
    // the pause before each refusal, which spares the other clerks, left out of this loop
    DefineEsperaRecusaReservas(std::chrono::milliseconds(0));
    int reservou = 0;
    QElapsedTimer tempo;
    tempo.start();
    for (int i = 0; i < 2148 * 101; ++i) {
        const QString r = Reserva(s->modulo, u"G_MOVTOCONTACORRENTE"_s, 1000000);
        if (r == u"(reservou)"_s)
            ++reservou;
        else
            ASSERT_EQ(r, recusa) << i;
    }
    std::printf("%d pedidos em %lld ms\n", 2148 * 101, static_cast<long long>(tempo.elapsed()));
    DefineEsperaRecusaReservas(std::chrono::milliseconds(50));
    EXPECT_EQ(reservou, 1);
    const qint64 depois = c.Valor(u"select gen_id(G_MOVTOCONTACORRENTE, 0) from RDB$DATABASE"_s).toLongLong();
    EXPECT_EQ(depois, antes + 1000000);
    EXPECT_EQ(Reserva(s->modulo, u"G_MOVTOCONTACORRENTE"_s, 1), RecusaChaves("1.000.000", "1"));

    // Settlements of both companies draw their movements as before; another user still reserves.
    Liquida(c, 1, 500);
    Liquida(c, 2, 501);
    EXPECT_EQ(c.Conta(u"select count(*) from MOVTOCONTACORRENTE where DESCRICAOHISTORICO = 'BAIXA'"_s), 2);
    auto chefe = c.EntraChefe(u"DMLib"_s, kProvedorDasChaves);
    EXPECT_EQ(Reserva(chefe->modulo, u"G_MOVTOCONTACORRENTE"_s, 5), u"(reservou)"_s);
}

// Keys that the user's saved rows took stop counting, once their transaction commits: a save
// rolled back, or refused, leaves them counted. Rows written outside the program's saves do not
// touch anyone's allowance.
TEST(ReservaChaves, KeysTakenBySavedRowsFreeTheAllowance) {
    TCenarioEmpresas c;
    auto s = c.EntraMaria(u"DMLib"_s, kProvedorDasChaves);
    ASSERT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, int(kChavesPendentesPorUsuario) - 4), u"(reservou)"_s);
    ASSERT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 4), u"(reservou)"_s);
    const qint64 ultima = Gerador(c, u"G_REGIAO"_s);
    EXPECT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 3), RecusaChaves("1.000.000", "3"));

    // Saved in the client's transaction, then rolled back: still counted.
    EXPECT_EQ(GravaRegioes(c, {ultima - 3, ultima - 2}, drIniciaTransacao, drRollBack), u"(gravou)"_s);
    EXPECT_EQ(c.Conta(u"select count(*) from REGIAO where PK >= %1"_s.arg(ultima - 3)), 0);
    EXPECT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 1), RecusaChaves("1.000.000", "1"));
    // A save refused half way (the second row repeats the first's key): still counted.
    EXPECT_NE(GravaRegioes(c, {ultima - 3, ultima - 3}), u"(gravou)"_s);
    EXPECT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 1), RecusaChaves("1.000.000", "1"));
    // A row written straight into the database: still counted (until the range expires).
    c.Executa(u"insert into REGIAO (PK, FK_EMPRESAS, CODREGIAO, DESCRICAO) values (%1, 1, 1, 'R')"_s.arg(ultima));

    // Saved on its own, and in the client's transaction committed: three keys free.
    EXPECT_EQ(GravaRegioes(c, {ultima - 3}), u"(gravou)"_s);
    EXPECT_EQ(GravaRegioes(c, {ultima - 2, ultima - 1}, drIniciaTransacao, drCommit), u"(gravou)"_s);
    EXPECT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 4), RecusaChaves("999.997", "4"));
    EXPECT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 3), u"(reservou)"_s);
    EXPECT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 1), RecusaChaves("1.000.000", "1"));
    // What the database keeps agrees: a restart finds the same.
    EXPECT_EQ(c.Conta(u"select sum(LIVRES) from CV_CHAVESRESERVADAS where FK_USUARIOS = 50"_s), 1000000);
    c.Servidor().Reinicia();
    auto depois = c.EntraMaria(u"DMLib"_s, kProvedorDasChaves);
    EXPECT_EQ(Reserva(depois->modulo, u"G_REGIAO"_s, 1), RecusaChaves("1.000.000", "1"));
}

// A range nobody drew from for a day stops counting, whatever became of its keys: a client that
// crashed after reserving, a bank return cancelled, never lock a clerk out for good.
TEST(ReservaChaves, ARangeUnusedForADayStopsCounting) {
    TCenarioEmpresas c;
    {
        auto s = c.EntraMaria(u"DMLib"_s, kProvedorDasChaves);
        ASSERT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 600000), u"(reservou)"_s);
        ASSERT_EQ(Reserva(s->modulo, u"G_MOVTOCONTACORRENTE"_s, 400000), u"(reservou)"_s);
        EXPECT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 1), RecusaChaves("1.000.000", "1"));
    }
    const auto atrasa = [&](const char* gerador, qint64 segundos) {
        c.Executa(u"update CV_CHAVESRESERVADAS set MOMENTO = MOMENTO - %1 where FK_USUARIOS = 50 and GERADOR = '%2'"_s
                      .arg(segundos)
                      .arg(QString::fromLatin1(gerador)));
        c.Servidor().Reinicia();
    };
    atrasa("G_REGIAO", 23 * 3600);
    {
        auto s = c.EntraMaria(u"DMLib"_s, kProvedorDasChaves);
        EXPECT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 1), RecusaChaves("1.000.000", "1"));
    }
    atrasa("G_REGIAO", 2 * 3600);
    {
        auto s = c.EntraMaria(u"DMLib"_s, kProvedorDasChaves);
        EXPECT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 600001), RecusaChaves("400.000", "600.001"));
        EXPECT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 600000), u"(reservou)"_s);
    }
    // the expired row went with the next range
    EXPECT_EQ(c.Conta(u"select count(*) from CV_CHAVESRESERVADAS where FK_USUARIOS = 50"_s), 2);
}

// The administrator clears a user's reservations (lumetra-admin clear-reservations deletes his
// rows): a running server gives him his allowance back at his next refused request once its
// interval to read them again has passed, without a restart.
TEST(ReservaChaves, AClearingByTheAdministratorIsSeenWithoutARestart) {
    TCenarioEmpresas c;
    DefineIntervaloReleituraReservas(std::chrono::milliseconds(200));
    auto s = c.EntraMaria(u"DMLib"_s, kProvedorDasChaves);
    ASSERT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 1000000), u"(reservou)"_s);
    EXPECT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 10), RecusaChaves("1.000.000", "10"));
    c.Executa(u"delete from CV_CHAVESRESERVADAS where FK_USUARIOS = 50"_s);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 10), u"(reservou)"_s);
    DefineIntervaloReleituraReservas(std::chrono::seconds(60));
}

// A user who took his keys one by one while others took theirs in between holds many small
// ranges: at 100,000 of them he is refused by the ranges, and told so.
TEST(ReservaChaves, TheRangeCapRefusesNamingTheRanges) {
    TCenarioEmpresas c;
    c.Executa(u"insert into CV_CHAVESRESERVADAS (PK, FK_USUARIOS, GERADOR, TABELA, PRIMEIRA, ULTIMA, LIVRES, MOMENTO)\n"
              "with D (X) as (select 0 from RDB$DATABASE union all select 1 from RDB$DATABASE union all\n"
              "  select 2 from RDB$DATABASE union all select 3 from RDB$DATABASE union all select 4 from RDB$DATABASE\n"
              "  union all select 5 from RDB$DATABASE union all select 6 from RDB$DATABASE union all\n"
              "  select 7 from RDB$DATABASE union all select 8 from RDB$DATABASE union all select 9 from RDB$DATABASE),\n"
              "N (I) as (select A.X + 10 * B.X + 100 * C.X + 1000 * E.X + 10000 * F.X from D A, D B, D C, D E, D F)\n"
              "select next value for G_CV_CHAVESRESERVADAS, 50, 'G_REGIAO', 'REGIAO', 10 + 2 * I, 10 + 2 * I, 1,\n"
              "  datediff(second from timestamp '1970-01-01 00:00:00' to current_timestamp) - 10800 from N"_s);
    c.Servidor().Reinicia();
    auto s = c.EntraMaria(u"DMLib"_s, kProvedorDasChaves);
    EXPECT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 1), kRecusaFaixas);
    auto chefe = c.EntraChefe(u"DMLib"_s, kProvedorDasChaves);
    EXPECT_EQ(Reserva(chefe->modulo, u"G_REGIAO"_s, 1), u"(reservou)"_s);
    // A range whose keys rows took whole counts no more.
    s.reset();
    chefe.reset();
    c.Executa(u"update CV_CHAVESRESERVADAS set LIVRES = 0 where FK_USUARIOS = 50 and PRIMEIRA = 10"_s);
    c.Servidor().Reinicia();
    auto depois = c.EntraMaria(u"DMLib"_s, kProvedorDasChaves);
    EXPECT_EQ(Reserva(depois->modulo, u"G_REGIAO"_s, 1), u"(reservou)"_s);
    EXPECT_EQ(Reserva(depois->modulo, u"G_FERIADOS"_s, 1), kRecusaFaixas);
}

// Sixteen sessions of one user asking at once, beyond his allowance, while another clerk asks and
// saves: the user is given exactly his allowance, no more; the other clerk is given all he asks.
TEST(ReservaChaves, ManySessionsOfOneUserAtOnceGetNoMoreThanTheAllowance) {
    TCenarioEmpresas c;
    c.Servidor().AcrescentaIni("SessoesPorUsuario=32\n");
    const qint64 antes = Gerador(c, u"G_REGIAO"_s);
    constexpr int kSessoes = 16;
    constexpr int kPedidos = 25;
    std::vector<std::unique_ptr<cenario::TSessao>> sessoes;
    for (int i = 0; i < kSessoes; ++i)
        sessoes.push_back(c.EntraMaria(u"DMLib"_s, kProvedorDasChaves));
    auto chefe = c.EntraChefe(u"DMLib"_s, kProvedorDasChaves);
    std::atomic<int> reservou{0};
    QMutex mutex;
    QStringList outras;
    std::latch largada(kSessoes + 1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kSessoes; ++i)
        threads.emplace_back([&, i] {
            largada.arrive_and_wait();
            for (int k = 0; k < kPedidos; ++k) {
                const QString r = Reserva(sessoes[size_t(i)]->modulo, u"G_REGIAO"_s, 20000);
                if (r == u"(reservou)"_s) {
                    ++reservou;
                } else if (!r.startsWith(u"Reserva de chaves recusada: este usuário já tem "_s)) {
                    QMutexLocker trava(&mutex);
                    outras.append(r);
                }
            }
        });
    int doChefe = 0;
    threads.emplace_back([&] {
        largada.arrive_and_wait();
        for (int k = 0; k < 50; ++k)
            if (Reserva(chefe->modulo, u"G_MOVTOCONTACORRENTE"_s, 2) == u"(reservou)"_s) ++doChefe;
    });
    for (std::thread& t : threads)
        t.join();
    EXPECT_TRUE(outras.isEmpty()) << outras.join(u'\n').toStdString();
    EXPECT_EQ(reservou.load(), 50); // 50 x 20,000 = the allowance
    EXPECT_EQ(doChefe, 50);
    EXPECT_EQ(Gerador(c, u"G_REGIAO"_s), antes + 1000000);
    EXPECT_EQ(c.Conta(u"select sum(LIVRES) from CV_CHAVESRESERVADAS where FK_USUARIOS = 50"_s), 1000000);
    EXPECT_EQ(Reserva(sessoes[0]->modulo, u"G_REGIAO"_s, 1), RecusaChaves("1.000.000", "1"));
}

// Only a generator that numbers a table's keys is advanced.
TEST(ReservaChaves, OnlyGeneratorsOfATablesKeys) {
    TCenarioEmpresas c;
    auto s = c.EntraMaria(u"DMLib"_s, kProvedorDasChaves);
    EXPECT_EQ(Reserva(s->modulo, u"G_NAOEXISTE"_s, 1), u"Erro ao tentar ler generator G_NAOEXISTE"_s);
    EXPECT_EQ(Reserva(s->modulo, u"RDB$BACKUP_HISTORY"_s, 1).isEmpty(), false);
    EXPECT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 1), u"(reservou)"_s);
}

// Keys only for a table the user may write: one whose new rows a provider takes through a form
// he may include with (or, for rows saved nested in a master, change).
TEST(ReservaChaves, OnlyForTablesTheUserMayWrite) {
    TCenarioEmpresas c;
    // CLARA may open the regions' form and nothing more.
    for (const QString& sql : {
             u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (52, 'CLARA', 52, 'N', 'S')"_s,
             u"insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) values (70, 52, 3, 'N')"_s,
             u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (72, 70, 1)"_s,
             u"insert into FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE, IMPRIME)\n"
             "select 900, 70, F.PK, 'S', 'N', 'N', 'N', 'N' from FORMS F\n"
             "where F.FK_SISTEMAS = 3 and upper(F.NOMEINTERNO) = 'CADREGIAO'"_s,
         })
        c.Executa(sql);
    senhateste::Define(c.Servidor().Anexo(), u"CLARA"_s, u"Clara1"_s);
    const QString semDireito = QString::fromUtf16(kUsuarioSemDireito);
    const auto reserva = [&](const QString& generator) {
        auto s = c.Entra(u"CLARA"_s, u"Clara1"_s, u"DMLib"_s, kProvedorDasChaves);
        return Reserva(s->modulo, generator, 1);
    };
    const qint64 regioes = c.Valor(u"select gen_id(G_REGIAO, 0) from RDB$DATABASE"_s).toLongLong();

    EXPECT_EQ(reserva(u"G_REGIAO"_s), semDireito);
    // a bank account's wallets go in nested in the account
    EXPECT_EQ(reserva(u"G_CARTEIRASCONTACORRENTE"_s), semDireito);
    EXPECT_EQ(c.Valor(u"select gen_id(G_REGIAO, 0) from RDB$DATABASE"_s).toLongLong(), regioes);
    // the movements go in through settlements, transfers, boletos...: forms she holds none of
    EXPECT_EQ(reserva(u"G_MOVTOCONTACORRENTE"_s), semDireito);
    EXPECT_EQ(reserva(u"G_NUMAUTOTITULOPAGAR"_s), u"(reservou)"_s); // numbers no table

    // Granted the right to include regions, and to change bank accounts: their keys come.
    c.Executa(u"update FORMSUSUARIO set INCLUE = 'S' where PK = 900"_s);
    c.Executa(u"insert into FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE,\n"
              "  IMPRIME) select 901, 70, F.PK, 'S', 'N', 'S', 'N', 'N' from FORMS F\n"
              "where F.FK_SISTEMAS = 3 and upper(F.NOMEINTERNO) = 'CADCONTACORRENTE'"_s);
    EXPECT_EQ(reserva(u"G_REGIAO"_s), u"(reservou)"_s);
    EXPECT_EQ(reserva(u"G_CARTEIRASCONTACORRENTE"_s), u"(reservou)"_s);
    EXPECT_EQ(c.Valor(u"select gen_id(G_REGIAO, 0) from RDB$DATABASE"_s).toLongLong(), regioes + 1);
    // A new bank account itself needs the right to include one.
    EXPECT_EQ(reserva(u"G_CONTACORRENTE"_s), semDireito);

    // A supervisor holds every right without a row of the form.
    auto chefe = c.EntraChefe(u"DMLib"_s, kProvedorDasChaves);
    EXPECT_EQ(Reserva(chefe->modulo, u"G_FERIADOS"_s, 1), u"(reservou)"_s);
}

// The key the program's request answers: the last of the range, as the generator stands.
qint64 ChaveDada(TCvSharedConnection& lib, const QString& generator, int quantidade) {
    TRemoteParams nome{{u"NOME"_s, TipoCampo::String, generator, 1}};
    TClientDataSet ds;
    ds.SetData(lib.AS_GetRecords(
        kProvedorDasChaves, nome,
        u"Select Gen_ID(%1, %2) from RDB$GENERATORS where RDB$GENERATOR_NAME = :NOME"_s.arg(generator).arg(
            quantidade)));
    return ds.Fields(0)->AsLargeInt();
}

// A clerk's keys for the form he is saving (a few, far from his allowance) cost the database no
// row of their own: his save takes them, and nothing of them is ever written. Once his draws not
// written would pass 1,000 keys, or he nears an allowance, the draw writes them all with itself,
// and a restart finds them.
TEST(ReservaChaves, AClerksFewKeysAreWrittenOnlyWhenTheyCount) {
    TCenarioEmpresas c;
    auto s = c.EntraMaria(u"DMLib"_s, kProvedorDasChaves);
    const auto linhas = [&] {
        return c.Conta(u"select count(*) from CV_CHAVESRESERVADAS where FK_USUARIOS = 50"_s);
    };
    const qint64 primeira = ChaveDada(s->modulo, u"G_REGIAO"_s, 1);
    EXPECT_EQ(primeira, Gerador(c, u"G_REGIAO"_s));
    // nor a transaction of their own once the user's first request read what it needs (each
    // would cost forced writes of the database's pages): between two reads of the next
    // transaction's number, only the second read's own
    const auto proximaTransacao = [&] {
        return c.Valor(u"select MON$NEXT_TRANSACTION from MON$DATABASE"_s).toLongLong();
    };
    const qint64 transacaoAntes = proximaTransacao();
    EXPECT_EQ(ChaveDada(s->modulo, u"G_REGIAO"_s, 2), primeira + 2);
    EXPECT_EQ(proximaTransacao() - transacaoAntes, 1);
    EXPECT_EQ(linhas(), 0);
    // the save takes one of the three keys: still no row
    EXPECT_EQ(GravaRegioes(c, {primeira}), u"(gravou)"_s);
    EXPECT_EQ(linhas(), 0);
    // 998,998 more: written at once, with the two keys left of the first range
    EXPECT_EQ(ChaveDada(s->modulo, u"G_REGIAO"_s, 998998), primeira + 2 + 998998);
    EXPECT_EQ(c.Conta(u"select sum(LIVRES) from CV_CHAVESRESERVADAS where FK_USUARIOS = 50"_s), 999000);
    EXPECT_EQ(c.Conta(u"select count(*) from CV_CHAVESRESERVADAS where FK_USUARIOS = 50 and PRIMEIRA = %1 and\n"
                      "  ULTIMA = %2 and LIVRES = 2"_s.arg(primeira).arg(primeira + 2)),
              1);
    c.Servidor().Reinicia();
    auto depois = c.EntraMaria(u"DMLib"_s, kProvedorDasChaves);
    EXPECT_EQ(Reserva(depois->modulo, u"G_REGIAO"_s, 1001), RecusaChaves("999.000", "1.001"));
    // 1,000 short of the allowance: even one key is written at once
    EXPECT_EQ(Reserva(depois->modulo, u"G_FERIADOS"_s, 1), u"(reservou)"_s);
    EXPECT_EQ(c.Conta(u"select sum(LIVRES) from CV_CHAVESRESERVADAS where FK_USUARIOS = 50"_s), 999001);
}

// Clerks of two users asking at once for a few keys each of two tables, as a busy morning's saves
// do (draws that wait in memory, none written as a range): every key is given once, each answer
// is the last key of its own range, and the generators, read by another connection, stand at the
// end of all that was given.
TEST(ReservaChaves, KeysAskedAtOnceByManyClerksAreEachGivenOnce) {
    TCenarioEmpresas c;
    c.Servidor().AcrescentaIni("SessoesPorUsuario=32\n");
    const QStringList geradores{u"G_REGIAO"_s, u"G_FERIADOS"_s};
    std::map<QString, qint64> antes;
    for (const QString& g : geradores)
        antes[g] = Gerador(c, g);
    constexpr int kSessoes = 8;
    constexpr int kPedidos = 30;
    std::vector<std::unique_ptr<cenario::TSessao>> sessoes;
    for (int i = 0; i < kSessoes; ++i)
        sessoes.push_back(i % 2 ? c.EntraChefe(u"DMLib"_s, kProvedorDasChaves)
                                : c.EntraMaria(u"DMLib"_s, kProvedorDasChaves));
    struct TFaixaDada {
        QString gerador;
        qint64 primeira, ultima;
    };
    QMutex mutex;
    std::vector<TFaixaDada> dadas;
    QStringList erros;
    std::latch largada(kSessoes);
    std::vector<std::thread> threads;
    for (int i = 0; i < kSessoes; ++i)
        threads.emplace_back([&, i] {
            largada.arrive_and_wait();
            for (int k = 0; k < kPedidos; ++k) {
                const QString& g = geradores[(i + k) % 2];
                const int quantidade = 1 + k % 3;
                try {
                    const qint64 ultima = ChaveDada(sessoes[size_t(i)]->modulo, g, quantidade);
                    QMutexLocker trava(&mutex);
                    dadas.push_back({g, ultima - quantidade + 1, ultima});
                } catch (const std::exception& e) {
                    QMutexLocker trava(&mutex);
                    erros.append(QString::fromUtf8(e.what()));
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
    ASSERT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    ASSERT_EQ(dadas.size(), size_t(kSessoes * kPedidos));
    // per generator, the ranges given follow one another from its value before to its value now
    for (const QString& g : geradores) {
        std::vector<std::pair<qint64, qint64>> faixas;
        for (const TFaixaDada& d : dadas)
            if (d.gerador == g) faixas.emplace_back(d.primeira, d.ultima);
        std::sort(faixas.begin(), faixas.end());
        qint64 esperada = antes[g] + 1;
        for (const auto& [primeira, ultima] : faixas) {
            EXPECT_EQ(primeira, esperada) << g.toStdString();
            esperada = ultima + 1;
        }
        EXPECT_EQ(Gerador(c, g), esperada - 1) << g.toStdString();
    }
    // each session's 30 draws take 1, 2 or 3 keys, alternating the generators: 30 keys of each
    for (const QString& g : geradores)
        EXPECT_EQ(Gerador(c, g) - antes[g], kSessoes * 30) << g.toStdString();
}

// Keys drawn one at a time, each save taking its own (a clerk's morning): none of them ever makes
// a row, and none stays counted.
TEST(ReservaChaves, KeysTakenBeforeTheyAreWrittenLeaveNothingCounted) {
    TCenarioEmpresas c;
    auto s = c.EntraMaria(u"DMLib"_s, kProvedorDasChaves);
    for (int i = 0; i < 30; ++i) {
        const qint64 k = ChaveDada(s->modulo, u"G_REGIAO"_s, 1);
        ASSERT_EQ(GravaRegioes(c, {k}), u"(gravou)"_s);
    }
    EXPECT_EQ(c.Conta(u"select count(*) from CV_CHAVESRESERVADAS where FK_USUARIOS = 50"_s), 0);
    // the whole allowance is there to be drawn, and is written as it is
    EXPECT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 1000000), u"(reservou)"_s);
    EXPECT_EQ(c.Conta(u"select sum(LIVRES) from CV_CHAVESRESERVADAS where FK_USUARIOS = 50"_s), 1000000);
    EXPECT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 1), RecusaChaves("1.000.000", "1"));
}

// What a user holds reserved is kept in the database: a server stopped and started again on the
// same database still refuses the user who was over his allowance.
TEST(ReservaChaves, TheAllowanceOutlastsARestartOfTheServer) {
    TCenarioEmpresas c;
    const QString recusa = RecusaChaves("1.000.000", "1");
    {
        auto s = c.EntraMaria(u"DMLib"_s, kProvedorDasChaves);
        ASSERT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 600000), u"(reservou)"_s);
        // contiguous: one range of the user's
        ASSERT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 400000), u"(reservou)"_s);
        EXPECT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 1), recusa);
    }
    const qint64 ultima = c.Valor(u"select gen_id(G_REGIAO, 0) from RDB$DATABASE"_s).toLongLong();
    EXPECT_EQ(c.Conta(u"select count(*) from CV_CHAVESRESERVADAS where FK_USUARIOS = 50 and GERADOR = 'G_REGIAO'\n"
                      "  and TABELA = 'REGIAO' and LIVRES = 1000000 and ULTIMA = %1"_s.arg(ultima)),
              1);

    c.Servidor().Reinicia();
    {
        auto s = c.EntraMaria(u"DMLib"_s, kProvedorDasChaves);
        EXPECT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 1), recusa);
        EXPECT_EQ(Reserva(s->modulo, u"G_MOVTOCONTACORRENTE"_s, 1), recusa);
    }
    EXPECT_EQ(c.Valor(u"select gen_id(G_REGIAO, 0) from RDB$DATABASE"_s).toLongLong(), ultima);
    // Another user is not held back by hers.
    auto chefe = c.EntraChefe(u"DMLib"_s, kProvedorDasChaves);
    EXPECT_EQ(Reserva(chefe->modulo, u"G_REGIAO"_s, 5), u"(reservou)"_s);
}

} // namespace

// A document's automatic number is drawn from a generator that numbers no table: what a clerk
// draws counts against her allowance for a day after her last draw of a range, then no more, so
// that years of numbering documents never lock her out.
TEST(ReservaChaves, DrawsOfAGeneratorOfNoTableStopCountingAfterADay) {
    TCenarioEmpresas c;
    {
        auto s = c.EntraMaria(u"DMLib"_s, kProvedorDasChaves);
        ASSERT_EQ(Reserva(s->modulo, u"G_NUMAUTOTITULOPAGAR"_s, 1000000), u"(reservou)"_s);
        EXPECT_NE(Reserva(s->modulo, u"G_NUMAUTOTITULOPAGAR"_s, 1), u"(reservou)"_s);
    }
    // Twenty-three hours later it still counts; twenty-five hours later it does not.
    const auto atrasa = [&](qint64 segundos) {
        c.Executa(u"update CV_CHAVESRESERVADAS set MOMENTO = MOMENTO - %1 where FK_USUARIOS = 50"_s.arg(segundos));
        c.Servidor().Reinicia();
    };
    atrasa(23 * 3600);
    {
        auto s = c.EntraMaria(u"DMLib"_s, kProvedorDasChaves);
        EXPECT_NE(Reserva(s->modulo, u"G_NUMAUTOTITULOPAGAR"_s, 1), u"(reservou)"_s);
    }
    atrasa(2 * 3600);
    {
        auto s = c.EntraMaria(u"DMLib"_s, kProvedorDasChaves);
        EXPECT_EQ(Reserva(s->modulo, u"G_NUMAUTOTITULOPAGAR"_s, 1), u"(reservou)"_s);
    }
    EXPECT_EQ(c.Conta(u"select count(*) from CV_CHAVESRESERVADAS where FK_USUARIOS = 50 and LIVRES = 1000000"_s), 0);
}
