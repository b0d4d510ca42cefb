// The program's key request over the wire: one user's requests, however many and however large,
// never carry a generator that every company's rows share to the end of its keys; keys come only
// for tables the user may write, and what he holds reserved outlasts a restart of the server.
#include "CenarioEmpresas.h"
#include "db/CriaBancoDados.h"
#include "platform/remote/RemoteServer.h"
#include "server/LibDireitosForms.h"
#include "server/LibReservaChaves.h"
#include "server/ProviderPacket.h"
#include "tests/server/casos/ServerTestSupport.h"
#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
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
    const QString recusa =
        u"Reserva de chaves recusada: este usuário já tem %L1 chaves reservadas que nenhum "
        "registro usou. Conclua ou cancele o que está em andamento e tente novamente."_s.arg(
            kChavesPendentesPorUsuario);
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
    EXPECT_EQ(reservou, 1);
    const qint64 depois = c.Valor(u"select gen_id(G_MOVTOCONTACORRENTE, 0) from RDB$DATABASE"_s).toLongLong();
    EXPECT_EQ(depois, antes + 1000000);
    EXPECT_EQ(Reserva(s->modulo, u"G_MOVTOCONTACORRENTE"_s, 1), recusa);

    // Settlements of both companies draw their movements as before; another user still reserves.
    Liquida(c, 1, 500);
    Liquida(c, 2, 501);
    EXPECT_EQ(c.Conta(u"select count(*) from MOVTOCONTACORRENTE where DESCRICAOHISTORICO = 'BAIXA'"_s), 2);
    auto chefe = c.EntraChefe(u"DMLib"_s, kProvedorDasChaves);
    EXPECT_EQ(Reserva(chefe->modulo, u"G_MOVTOCONTACORRENTE"_s, 5), u"(reservou)"_s);
}

// Keys the user's rows took count as used: they free his allowance again.
TEST(ReservaChaves, KeysUsedByRowsFreeTheAllowance) {
    TCenarioEmpresas c;
    auto s = c.EntraMaria(u"DMLib"_s, kProvedorDasChaves);
    ASSERT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, int(kChavesPendentesPorUsuario) - 2), u"(reservou)"_s);
    ASSERT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 2), u"(reservou)"_s);
    EXPECT_NE(Reserva(s->modulo, u"G_REGIAO"_s, 3), u"(reservou)"_s);
    const qint64 ultima = c.Valor(u"select gen_id(G_REGIAO, 0) from RDB$DATABASE"_s).toLongLong();
    for (qint64 pk = ultima - 2; pk <= ultima; ++pk)
        c.Executa(
            u"insert into REGIAO (PK, FK_EMPRESAS, CODREGIAO, DESCRICAO) values (%1, 1, %1, 'R')"_s.arg(pk));
    // counted again at most once a second
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(Reserva(s->modulo, u"G_REGIAO"_s, 3), u"(reservou)"_s);
    EXPECT_NE(Reserva(s->modulo, u"G_REGIAO"_s, 1), u"(reservou)"_s);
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
    DefineSenhaUsuario(c.Servidor().Anexo(), u"CLARA"_s, u"Clara1"_s);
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

// What a user holds reserved is kept in the database: a server stopped and started again on the
// same database still refuses the user who was over his allowance.
TEST(ReservaChaves, TheAllowanceOutlastsARestartOfTheServer) {
    TCenarioEmpresas c;
    const QString recusa =
        u"Reserva de chaves recusada: este usuário já tem %L1 chaves reservadas que nenhum "
        "registro usou. Conclua ou cancele o que está em andamento e tente novamente."_s.arg(
            kChavesPendentesPorUsuario);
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
