// Budget forecasts in the database: the key drawn when the client sends none, one row per
// company, key, year and month, and the upgrade that keeps the last of the months stored twice.
#include "BancoTeste.h"

#include "platform/firebird/Script.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Consulta;
using dbteste::Executa;

// Checks the forecast tables for areas and cost centres against the real database. The first test
// stays inside one transaction and rolls it back. The second has to commit between its stages,
// because the schema change, the duplicated rows and the upgrade script build on one another, and
// it puts the dropped constraint back at the end. Companies 910 and 920 keep their rows apart.
class PrevisaoOrcamentariaTest : public dbteste::SuiteComBanco<dbteste::TipoBanco::Principal> {};

TEST_F(PrevisaoOrcamentariaTest, ChaveDoBancoEUmMesPorChave) {
    TCvTransaction tr(*db_);
    Executa(tr, u"insert into EMPRESAS (PK, CODIGO, NOME) values (910, 910, 'E')"_s);
    Executa(tr, u"insert into AREAS (PK, FK_EMPRESAS, CODIGO, DESCRICAO, ATIVO) values (910, 910, 1, 'A', 'S')"_s);
    Executa(tr, u"insert into PREVISAOAREAS (FK_EMPRESAS, FK_AREAS, ANO, MES, VALORPREVISTO) values (910, 910, 2026, 1, 10)"_s);
    EXPECT_NE(Consulta(tr, u"select PK from PREVISAOAREAS where FK_EMPRESAS = 910"_s)[0][0], u""_s);
    // Only the value differs from the first row, so the amount does not make a month distinct.
    // Firebird undoes just the failed statement, which is why the same transaction can go on with
    // the inserts below.
    EXPECT_ANY_THROW(Executa(tr, u"insert into PREVISAOAREAS (FK_EMPRESAS, FK_AREAS, ANO, MES, VALORPREVISTO) "
                                 "values (910, 910, 2026, 1, 20)"_s));
    // another month, another year: accepted
    Executa(tr, u"insert into PREVISAOAREAS (FK_EMPRESAS, FK_AREAS, ANO, MES, VALORPREVISTO) values (910, 910, 2026, 2, 10)"_s);
    Executa(tr, u"insert into PREVISAOAREAS (FK_EMPRESAS, FK_AREAS, ANO, MES, VALORPREVISTO) values (910, 910, 2027, 1, 10)"_s);
    tr.Rollback();
}

TEST_F(PrevisaoOrcamentariaTest, AtualizacaoGuardaAUltimaLinhaDeUmMesRepetido) {
    {
        // The drop is committed on its own, before the repeated months are inserted; with the
        // constraint in force the second row of month 3 would be refused.
        TCvTransaction tr(*db_);
        Executa(tr, u"alter table PREVISAOCENTROCUSTO drop constraint UK_PREVISAOCENTROCUSTO"_s);
        tr.Commit();
    }
    {
        TCvTransaction tr(*db_);
        Executa(tr, u"insert into EMPRESAS (PK, CODIGO, NOME) values (920, 920, 'E')"_s);
        Executa(tr, u"insert into CENTROCUSTO (PK, FK_EMPRESAS, CODIGOCENTROCUSTO, DESCRICAO, ATIVO) "
                    "values (920, 920, 1, 'C', 'S')"_s);
        // Month 3 is stored twice, as 10 under key 1 and 20 under key 2; month 4 has a single row
        // that must come through untouched.
        for (const auto& [pk, mes, valor] : {std::tuple{1, 3, 10}, {2, 3, 20}, {3, 4, 30}})
            Executa(tr, u"insert into PREVISAOCENTROCUSTO (PK, FK_EMPRESAS, FK_CENTROCUSTO, ANO, MES, VALORPREVISTO) "
                        "values (:PK, 920, 920, 2026, :M, :V)"_s,
                    {pk, mes, valor});
        tr.Commit();
    }
    ExecuteSqlScript(*db_, LeScriptBancoDados(u":/db/atualizacao/023_previsao_orcamentaria.sql"_s));
    {
        TCvTransaction tr(*db_);
        // Of month 3 the row with the higher key remains, with 20 and not the sum of 30.
        EXPECT_EQ(Consulta(tr, u"select MES, VALORPREVISTO from PREVISAOCENTROCUSTO where FK_EMPRESAS = 920 order by MES"_s),
                  (std::vector<dbteste::Linha>{{u"3"_s, u"20"_s}, {u"4"_s, u"30"_s}}));
        // Adding the constraint again fails if a repeated month is left, and it restores the
        // schema for whatever uses this database next.
        Executa(tr, u"alter table PREVISAOCENTROCUSTO add constraint UK_PREVISAOCENTROCUSTO "
                    "unique (FK_EMPRESAS, FK_CENTROCUSTO, ANO, MES)"_s);
        tr.Commit();
    }
}

} // namespace
