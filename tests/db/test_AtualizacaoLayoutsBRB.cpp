// The BRB layouts delivered by sql/141_layouts_cnab_brb.sql: a new database has them once; an older
// database without them gets them whole; a layout the user changed keeps the change; a second run
// changes nothing.
#include "BancoTeste.h"

#include "db/CriaBancoDados.h"
#include "platform/firebird/Script.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Executa;

class AtualizacaoLayoutsBRB : public dbteste::SuiteComBanco<dbteste::TipoBanco::Principal> {
protected:
    void Roda() { ExecuteSqlScript(*db_, LeScriptBancoDados(u":/db/sql/141_layouts_cnab_brb.sql"_s)); }
    // The BRB layouts as counts: remittances, their areas, their fields, the sum of the fields'
    // sizes by area kind, returns, their occurrences and the return's amount column.
    QString Estado() {
        return Um(
            u"select (select count(*) from CONFIGURACAOREMESSACNAB where CODIGO = 70400) || ' / ' || "
            "(select count(*) from AREAREMESSACNAB A join CONFIGURACAOREMESSACNAB L on L.PK = "
            "A.FK_CONFIGURACAOREMESSACNAB where L.CODIGO = 70400) || ' / ' || "
            "coalesce((select list(T, ',') from (select A.FK_TIPOAREAARQUIVOCNAB || ':' || sum(C.TAMANHO) as "
            "T from CAMPOSREMESSACNAB C join AREAREMESSACNAB A on A.PK = C.FK_AREAREMESSACNAB join "
            "CONFIGURACAOREMESSACNAB L on L.PK = A.FK_CONFIGURACAOREMESSACNAB where L.CODIGO = 70400 "
            "group by A.FK_TIPOAREAARQUIVOCNAB order by A.FK_TIPOAREAARQUIVOCNAB)), '') || ' / ' || "
            "(select count(*) from CONFIGURACAORETORNOCNAB where CODIGO = 70400) || ' / ' || "
            "coalesce((select list(T, ',') from (select O.CODIGO || ':' || O.FK_TIPOOCORRENCIARETORNOCNAB as "
            "T from OCORRENCIASRETORNOCNAB O join CONFIGURACAORETORNOCNAB L on L.PK = O.FK_CONFIGURACAORETORNOCNAB "
            "where L.CODIGO = 70400 order by O.CODIGO)), '') || ' / ' || "
            "coalesce((select VALORPAGOCOLUNA from CONFIGURACAORETORNOCNAB where CODIGO = 70400), 0) || "
            "' / ' || (select count(*) from CAMPOSREMESSACNAB) from RDB$DATABASE"_s);
    }
};

// One case: the suite shares its database.
TEST_F(AtualizacaoLayoutsBRB, NovoAntigoEAlteracaoDoUsuario) {
    const QString novo = Estado();
    EXPECT_EQ(novo.section(u" / "_s, 0, 5), u"1 / 3 / 1:39,3:400,5:400 / 1 / 02:1,03:2,05:3,09:7 / 258"_s);
    // the script again changes nothing
    Roda();
    EXPECT_EQ(Estado(), novo);
    {
        // an older database: no BRB layout
        TCvTransaction tr(*db_);
        Executa(tr, u"delete from CONFIGURACAOREMESSACNAB where CODIGO = 70400"_s);
        Executa(tr, u"delete from CONFIGURACAORETORNOCNAB where CODIGO = 70400"_s);
        tr.Commit();
    }
    EXPECT_EQ(Estado().section(u" / "_s, 0, 1), u"0 / 0"_s);
    Roda();
    EXPECT_EQ(Estado(), novo);
    {
        // the user moves the amount paid and drops occurrence 09
        TCvTransaction tr(*db_);
        Executa(tr, u"update CONFIGURACAORETORNOCNAB set VALORPAGOCOLUNA = 254 where CODIGO = 70400"_s);
        Executa(tr,
                u"delete from OCORRENCIASRETORNOCNAB where CODIGO = '09' and FK_CONFIGURACAORETORNOCNAB = "
                "(select PK from CONFIGURACAORETORNOCNAB where CODIGO = 70400)"_s);
        tr.Commit();
    }
    const QString usuario = Estado();
    EXPECT_EQ(usuario.section(u" / "_s, 4, 5), u"02:1,03:2,05:3 / 254"_s);
    Roda();
    EXPECT_EQ(Estado(), usuario);
}

} // namespace
