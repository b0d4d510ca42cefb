// Procedures of date parts, automatic numbering and the copy of a report layout.
#include "BancoTeste.h"
#include "platform/firebird/Script.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Consulta;
using dbteste::Executa;
using dbteste::Linha;

class ProcedimentosTest : public dbteste::SuiteComBanco<dbteste::TipoBanco::Principal> {};

TEST_F(ProcedimentosTest, DiaMesEMesesEntreDatas) {
    struct Caso {
        const char* inicial;
        const char* final_;
        const char* meses;
    };
    const Caso casos[] = {
        {"2026-01-15", "2026-03-02", "2"},   {"2026-01-31", "2026-02-01", "1"}, {"2025-11-10", "2026-02-10", "3"},
        {"2026-05-20", "2026-05-01", "0"},   {"2026-03-01", "2025-12-31", "-3"}, {"2020-02-29", "2026-02-28", "72"},
    };
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    for (const Caso& c : casos) {
        const auto l = Consulta(tr, u"select iResult from Proc_Cv_DifMeses(cast(:A as date), cast(:B as date))"_s,
                                {QString::fromLatin1(c.inicial), QString::fromLatin1(c.final_)});
        EXPECT_EQ(l[0][0], QLatin1String(c.meses)) << c.inicial << " " << c.final_;
    }
    const auto dm = Consulta(tr, u"select (select iDia from Proc_Cv_Day(date '2026-08-03')), "
                                                "(select iMes from Proc_Cv_Month(date '2026-08-03')) from RDB$DATABASE"_s);
    EXPECT_EQ(dm[0], (Linha{"3", "8"}));
}

// An amount's share in whole cents, rounded half away from zero, checked against hand division; the
// shares of a split telescope to the amount, also near a billion where a product of two amounts
// overflows 64 bits.
TEST_F(ProcedimentosTest, ParteDeUmRateioAoCentavo) {
    struct Caso {
        const char *valor, *parte, *total, *esperado;
    };
    const Caso casos[] = {
        {"3000.00", "1000.00", "3000.00", "1000.00"},
        {"845.37", "422.69", "845.37", "422.69"},
        {"100.01", "50.00", "100.00", "50.01"}, // 50,005: the half goes up
        {"100.03", "50.00", "100.00", "50.02"}, // 50,015
        {"0.01", "1.00", "3.00", "0.00"},       // 0,0033
        {"0.02", "1.00", "4.00", "0.01"},       // 0,005
        {"6345678.91", "4115226.30", "12345678.91", "2115226.30"},
        {"999999999.99", "333333333.33", "999999999.99", "333333333.33"},
        {"999999999.99", "666666666.66", "999999999.99", "666666666.66"},
        {"999999999.99", "1.00", "3.00", "333333333.33"},
        {"999999999.99", "2.00", "3.00", "666666666.66"},
        {"5.00", "0.00", "7.00", "0.00"},
        {"5.00", "7.00", "7.00", "5.00"},
        {"-10.00", "1.00", "3.00", "-3.33"},
    };
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    for (const Caso& c : casos) {
        const auto l = Consulta(
            tr,
            u"select F_CV_RATEIO(cast(:V as numeric(18,2)), cast(:P as numeric(18,2)), "
            "cast(:T as numeric(18,2))) from RDB$DATABASE"_s,
            {QString::fromLatin1(c.valor), QString::fromLatin1(c.parte), QString::fromLatin1(c.total)});
        // read as numbers: the query writes 1000.00 as 1000
        EXPECT_EQ(l[0][0].toDouble(), QString::fromLatin1(c.esperado).toDouble())
            << c.valor << " " << c.parte << " " << c.total;
    }
    // no total, no share
    EXPECT_EQ(Consulta(tr, u"select coalesce(F_CV_RATEIO(1, 1, 0), -1) from RDB$DATABASE"_s)[0][0].toDouble(),
              -1.0);
}

// The whole cents of an amount's share, rounded down, and what is left in 1/|total| of a cent
// (worked by hand); products far beyond 64 bits do not overflow.
TEST_F(ProcedimentosTest, RateioEmCentavosInteirosEResto) {
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    struct Caso {
        const char* valor;
        const char* parte;
        const char* total;
        const char* piso;
        const char* resto;
    };
    const Caso casos[] = {
        {"100", "400", "1200", "3333", "40000"},
        {"200", "400", "1200", "6666", "80000"},
        {"300", "400", "1200", "10000", "0"},
        {"-100", "400", "1200", "-3334", "80000"},
        {"100", "-400", "1200", "-3334", "80000"},
        {"100", "400", "-1200", "-3334", "80000"},
        {"0", "400", "1200", "0", "0"},
        {"10000000000.00", "3000000000.00", "9000000000.01", "333333333332", "866666666668"},
        {"-10000000000.00", "3000000000.00", "9000000000.01", "-333333333333", "33333333333"},
    };
    for (const Caso& c : casos) {
        const auto l = Consulta(tr,
                                u"select F_CV_RATEIO_CENTAVOS(cast(:V as numeric(18,2)), cast(:P as numeric(18,2)), "
                                "cast(:T as numeric(18,2)), 'N'), F_CV_RATEIO_CENTAVOS(cast(:V2 as numeric(18,2)), "
                                "cast(:P2 as numeric(18,2)), cast(:T2 as numeric(18,2)), 'S') from RDB$DATABASE"_s,
                                {QString::fromLatin1(c.valor), QString::fromLatin1(c.parte), QString::fromLatin1(c.total),
                                 QString::fromLatin1(c.valor), QString::fromLatin1(c.parte), QString::fromLatin1(c.total)});
        EXPECT_EQ(l[0][0], c.piso) << c.valor << " " << c.parte << " " << c.total;
        EXPECT_EQ(l[0][1], c.resto) << c.valor << " " << c.parte << " " << c.total;
    }
    EXPECT_EQ(Consulta(tr, u"select coalesce(F_CV_RATEIO_CENTAVOS(1, 1, 0, 'N'), -1) from RDB$DATABASE"_s)[0][0], "-1");
}

// Open is every status but renegotiated, cancelled, lost and settled.
TEST_F(ProcedimentosTest, StatusEmAberto) {
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    QStringList abertos;
    for (const auto& l : Consulta(tr, u"select PK from STATUSPARCPAGARRECEBER "
                                      "where F_CV_STATUSEMABERTO(PK) = 'S' order by PK"_s))
        abertos << l[0];
    EXPECT_EQ(abertos, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"10"_s}));
    EXPECT_EQ(Consulta(tr, u"select F_CV_STATUSEMABERTO(null) from RDB$DATABASE"_s)[0][0], "N");
}

TEST_F(ProcedimentosTest, NumeracaoAutomatica) {
    TCvTransaction tr(*db_);
    Executa(tr, u"insert into TIPOCADASTRO (PK, DESCRICAO) values (7, 'CLIENTES')"_s);
    Executa(tr, u"insert into PARAMETRONUMERACAO (PK, FK_EMPRESAS, FK_TIPOCADASTRO, SEQUENCIAL, ULTIMONUMERO) "
                               "values (1, 1, 7, 'S', 500)"_s);
    const QString atual = u"select iResult from P_SEQUENCIAATUAL(:E, :G, :T)"_s;
    const QString proxima = u"select iResult from P_PROXIMASEQUENCIA(:E, :G, :T, :D)"_s;
    // Before any number was drawn the current one is the rule's start; no rule, 0.
    EXPECT_EQ(Consulta(tr, atual, {1, 0, 7})[0][0], "500");
    EXPECT_EQ(Consulta(tr, atual, {2, 0, 7})[0][0], "0");
    EXPECT_EQ(Consulta(tr, proxima, {1, 0, 7, QString()})[0][0], "501");
    EXPECT_EQ(Consulta(tr, proxima, {1, 0, 7, QString()})[0][0], "502");
    EXPECT_EQ(Consulta(tr, atual, {1, 0, 7})[0][0], "502");
    // Boleto numbers: one sequence per portfolio, told apart by its key as text.
    EXPECT_EQ(Consulta(tr, proxima, {1, 0, 89, u"5"_s})[0][0], "1");
    EXPECT_EQ(Consulta(tr, proxima, {1, 0, 89, u"6"_s})[0][0], "1");
    EXPECT_EQ(Consulta(tr, proxima, {1, 0, 89, u"5"_s})[0][0], "2");
    const auto l = Consulta(tr, u"select SEQUENCIA from CV_SEQUENCIA where FK_TIPOCADASTRO = 89 "
                                               "and DIFERENCIADOR = '5'"_s);
    EXPECT_EQ(l[0][0], "2");
    tr.Rollback();
}

TEST_F(ProcedimentosTest, CopiaDeLayoutLevaTudoComChavesNovas) {
    TCvTransaction tr(*db_);
    const char* const layout[] = {
        // without the layouts delivered with the database, whose codes and keys would count
        "delete from LAYOUTSCUSTOMIZADOS",
        "insert into SELECTSRELATORIOS (PK, CODIGO, DESCRICAO, TEXTOSQL) values (1, 1, 'Clientes', 'select * from ENTIDADES')",
        "insert into LAYOUTSCUSTOMIZADOS (PK, FK_SELECTSRELATORIOS, CODIGO, DESCRICAO, LINHASPORPOLEGADA, FLAGSISTEMA, "
        "PAISAGEM, IMPRIMECOMPACTADO) values (1000000001, 1, 7, 'Clientes por cidade', 6, 'S', 'N', 'S')",
        "insert into ORDEMRELATORIO (PK, FK_LAYOUTSCUSTOMIZADOS, ORDEM, NOMECAMPO, QUEBRA) values (1000000001, 1000000001, 1, 'CIDADE', 'S')",
        "insert into AREASRELATORIO (PK, FK_LAYOUTSCUSTOMIZADOS, FK_TIPOAREARELATORIO, FK_ORDEMRELATORIO, CODIGO, ALTURALINHA) "
        "values (1000000001, 1000000001, 3, 1000000001, 1, 1)",
        "insert into AREASRELATORIO (PK, FK_LAYOUTSCUSTOMIZADOS, FK_TIPOAREARELATORIO, CODIGO, ALTURALINHA) "
        "values (1000000002, 1000000001, 4, 2, 1)",
        "insert into CAMPOSRELATORIO (PK, FK_AREASRELATORIO, NOMECAMPO, LINHA, COLUNA) values (1000000001, 1000000001, 'CIDADE', 1, 1)",
        "insert into CAMPOSRELATORIO (PK, FK_AREASRELATORIO, NOMECAMPO, LINHA, COLUNA) values (1000000002, 1000000002, 'NOME', 1, 3)",
        "insert into CAMPOSRELATORIO (PK, FK_AREASRELATORIO, NOMECAMPO, LINHA, COLUNA) values (1000000003, 1000000002, 'CNPJ', 1, 60)",
        "insert into ACUMULADORESRELATORIO (PK, FK_AREASRELATORIO, FK_TIPOCAMPORESUMO, FK_AREAAREINICIALIZAR, NOME, "
        "EXPRESSAOAACUMULAR) values (1000000001, 1000000002, 2, 1000000001, 'QTDE', '1')",
    };
    for (const char* sql : layout)
        Executa(tr, QString::fromLatin1(sql));
    // Rows loaded with their own keys move the generators past them, as a layout import does.
    Executa(tr, u"execute procedure P_CV_AJUSTAGERADORES"_s);
    const auto r = Consulta(tr, u"select iresult from PROC_COPIACONFIGRELATORIO(1000000001, 'N')"_s);
    ASSERT_EQ(r.size(), 1u);
    const QString nova = r[0][0];
    EXPECT_EQ(nova, "1");  // a user's layout: first key of the users' range

    EXPECT_EQ(Consulta(tr, u"select CODIGO, DESCRICAO, FLAGSISTEMA, IMPRIMECOMPACTADO, FK_SELECTSRELATORIOS "
                                          "from LAYOUTSCUSTOMIZADOS where PK = :P"_s, {nova}),
              (std::vector<Linha>{{"8", "Clientes por cidade", "N", "S", "1"}}));
    // The copied break-start area points to the copied sort row, the accumulator is reset by
    // the copied area, and every field went with its area.
    const auto areas = Consulta(tr, uR"(
select A.CODIGO, A.FK_TIPOAREARELATORIO, O.NOMECAMPO, O.FK_LAYOUTSCUSTOMIZADOS,
       (select list(C.NOMECAMPO, ',') from (select NOMECAMPO from CAMPOSRELATORIO where FK_AREASRELATORIO = A.PK
          order by COLUNA) C),
       (select count(*) from ACUMULADORESRELATORIO AC join AREASRELATORIO AR on AR.PK = AC.FK_AREAAREINICIALIZAR
          where AC.FK_AREASRELATORIO = A.PK and AR.FK_LAYOUTSCUSTOMIZADOS = A.FK_LAYOUTSCUSTOMIZADOS)
from AREASRELATORIO A left join ORDEMRELATORIO O on O.PK = A.FK_ORDEMRELATORIO
where A.FK_LAYOUTSCUSTOMIZADOS = :P order by A.CODIGO)"_s,
                                   {nova});
    EXPECT_EQ(areas, (std::vector<Linha>{{"1", "3", "CIDADE", nova, "CIDADE", "0"}, {"2", "4", "<null>", "<null>", "NOME,CNPJ", "1"}}));
    // The original is untouched and a system copy takes a key of the system's range.
    EXPECT_EQ(Consulta(tr, u"select count(*) from CAMPOSRELATORIO where PK >= 1000000000"_s)[0][0], "3");
    const auto sistema = Consulta(tr, u"select iresult from PROC_COPIACONFIGRELATORIO(:P, 'S')"_s, {nova});
    EXPECT_GT(sistema[0][0].toLongLong(), 1000000000LL);
    EXPECT_EQ(Consulta(tr, u"select FLAGSISTEMA, CODIGO from LAYOUTSCUSTOMIZADOS where PK = :P"_s, {sistema[0][0]}),
              (std::vector<Linha>{{"S", "9"}}));
    tr.Rollback();
}

TEST_F(ProcedimentosTest, CopiaDeLayoutInexistenteEhErro) {
    TCvTransaction tr(*db_);
    EXPECT_THROW(Consulta(tr, u"select iresult from PROC_COPIACONFIGRELATORIO(424242, 'N')"_s), EDatabaseError);
}

}  // namespace

namespace {
class ScriptsRelatoriosTest : public dbteste::SuiteComBanco<dbteste::TipoBanco::Principal> {};

// The scripts of the split by running totals and of the entities report run again on a database
// that has them: nothing is added, and a definition the installation changed keeps its text.
TEST_F(ScriptsRelatoriosTest, DeNovoNadaMudamEODefinidoPelaInstalacaoFica) {
    const QString contagem =
        u"select (select count(*) from LAYOUTSCUSTOMIZADOS) || '/' || (select count(*) from ORDEMRELATORIO) || '/' || "
        "(select count(*) from AREASRELATORIO) || '/' || (select count(*) from CAMPOSRELATORIO) || '/' || "
        "(select count(*) from ACUMULADORESRELATORIO) || '/' || (select count(*) from SELECTSRELATORIOS) "
        "from RDB$DATABASE"_s;
    const QString antes = Um(contagem);
    const QString texto108 = Um(u"select TEXTOSQL from SELECTSRELATORIOS where PK = 108"_s);
    ASSERT_TRUE(texto108.contains(u"F_CV_RATEIO_CENTAVOS"_s));
    ASSERT_EQ(Um(u"select count(*) from LAYOUTSCUSTOMIZADOS where FK_SELECTSRELATORIOS = 28 and FLAGSISTEMA = 'S'"_s),
              u"1"_s);
    Um(u"update SELECTSRELATORIOS set TEXTOSQL = 'SELECT 1 AS CODIGO FROM RDB$DATABASE' where PK = 109 "
       "returning PK"_s);
    for (const char16_t* script : {u":/db/sql/273_rateio_soma_apropriacao.sql", u":/db/sql/274_relatorio_entidades.sql"})
        ExecuteSqlScript(*db_, LeScriptBancoDados(QString::fromUtf16(script)));
    EXPECT_EQ(Um(contagem), antes);
    EXPECT_EQ(Um(u"select TEXTOSQL from SELECTSRELATORIOS where PK = 108"_s), texto108);
    EXPECT_EQ(Um(u"select TEXTOSQL from SELECTSRELATORIOS where PK = 109"_s), u"SELECT 1 AS CODIGO FROM RDB$DATABASE"_s);
}

} // namespace
