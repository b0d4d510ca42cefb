// The reading user of the generic queries (sql/990_leitura.sql) and the secrets' own tables
// (sql/025_tabelas_segredos.sql): what the database itself lets that user do, whatever the SQL,
// and the upgrade script that brings an older database to the same rights.
#include "BancoTeste.h"

#include "platform/firebird/Script.h"
#include "platform/firebird/ServerConfig.h"

#include <QSet>
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_leitura {

using namespace Qt::StringLiterals;

namespace {

using dbteste::Consulta;
using dbteste::Executa;

// Refusals are recognised by this engine code, not by message text, so a statement that fails for
// another reason, such as a misspelt column or a missing table, does not count as refused.
constexpr intptr_t kSemPermissao = 335544352; // isc_no_priv

class LeituraTest : public dbteste::SuiteComBanco<dbteste::TipoBanco::Principal> {
protected:
    // An attachment of its own as the reading user (the embedded engine takes the name as given
    // and enforces that user's rights).
    static std::unique_ptr<TCvDataBase> Leitor() {
        // Not opened here: each caller starts its transaction straight on the returned object and
        // must keep that object alive longer than the transaction. Declaring the database first
        // does this, since locals are destroyed in reverse order.
        auto db = std::make_unique<TCvDataBase>();
        db->SetDatabaseName(banco_->Caminho());
        db->SetParams({u"User_Name="_s + UsuarioLeituraBanco(), u"Password="_s});
        return db;
    }
};

// The counts themselves are ignored; a case passes when the engine raises nothing. Counting the
// rows of a selectable procedure requires the right to execute it, so tables and procedures are
// tried the same way. The left join on 1 = 1 lets a column of the outer table be the procedure's
// argument.
TEST_F(LeituraTest, LeitorLeNegociosEProcedimentosDeLeitura) {
    auto db = Leitor();
    TCvTransaction tr(*db);
    const char* const lidos[] = {
        "select count(*) from EMPRESAS",
        "select count(*) from USUARIOS",
        "select count(*) from USUARIOSPORSISTEMA",
        "select count(*) from RDB$DATABASE",
        "select count(*) from P_EHFERIADOEMPRESA('25/12/2024', 1)",
        "select count(*) from PROC_DADOSCONSTRAINTS('PK_BANCOS')",
        "select count(*) from PROC_CV_DIFMESES('2024-01-31', '2024-03-01')",
        "select count(*) from ADMCARTAOCREDITO A left join P_TAXAADMCARTAOCREDITO(A.PK, 3) on 1 = 1",
    };
    for (const char* sql : lidos)
        EXPECT_NO_THROW(Consulta(tr, QString::fromLatin1(sql))) << sql;
    tr.Rollback();
}

TEST_F(LeituraTest, BancoRecusaAoLeitorSegredosGeradoresDireitosEEscrita) {
    struct Caso {
        const char* sql;
        bool consulta; // SELECT (else a statement that writes)
    };
    // The first five reach the secrets by different shapes of SQL: a plain star, a derived table
    // and a common table expression that rename the columns, a union behind a readable table, and
    // a q-quoted literal. A check on column names in the text or the result would miss some of
    // them, while a right on the table covers them all. The update that sets NOME to itself
    // changes no value but still needs the UPDATE right.
    const Caso casos[] = {
        {"select * from SEGREDOSUSUARIOS", true},
        {"select c2 from (select * from SEGREDOSUSUARIOS) t(c1, c2, c3)", true},
        {"with x (a, b, c) as (select * from SEGREDOSUSUARIOS) select b from x", true},
        {"select cast(PK as varchar(255)) from USUARIOS union all select SENHAHASH from SEGREDOSUSUARIOS",
         true},
        {"select q'{x}' as A, t.* from SEGREDOSCONFIGURACAOCOMUM t", true},
        {"select gen_id(G_REGIAO, 1000000) from RDB$DATABASE", true},
        {"select next value for G_REGIAO from RDB$DATABASE", true},
        {"select * from PROC_DIREITOSISTEMA(3, 'DEMO')", true},
        {"select * from PROC_DIREITOEMPRESA(3, 1, 1)", true},
        {"select * from PROC_DIREITOFORM(3, 1, 'X')", true},
        {"select * from P_ALERTASSISTEMA(3, 1)", true},
        {"select * from P_CV_USUARIOSISTEMA(3, 1)", true},
        {"select * from P_PROXIMASEQUENCIA(1, null, 89, 'X')", true},
        {"select * from PROC_COPIACONFIGRELATORIO(1, 'S')", true},
        {"select count(*) from PROC_GERADESPESASFIXAS(0, 0, 0, 0, 1, '03/2026')", true},
        {"select * from P_ACERTAAPROPBAIXAS(1)", true},
        {"update EMPRESAS set NOME = NOME", false},
        {"delete from REGIAO", false},
        {"insert into SEGREDOSUSUARIOS (PK, SENHAHASH) values (1, 'x')", false},
    };
    auto db = Leitor();
    for (const Caso& c : casos) {
        // One transaction per case, so nothing a statement leaves behind reaches the next one.
        TCvTransaction tr(*db);
        try {
            if (c.consulta)
                Consulta(tr, QString::fromLatin1(c.sql));
            else
                Executa(tr, QString::fromLatin1(c.sql));
            // Reached only when the statement raised nothing. It records the failure without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "o leitor conseguiu: " << c.sql;
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.HasGdsCode(kSemPermissao)) << c.sql << ": " << e.Message().toStdString();
        }
        // Runs after a refusal and after an unexpected success alike, undoing a write that got
        // through. A sequence is the exception: Firebird does not roll back its increments.
        tr.Rollback();
    }
}

// CONTAINING ignores case and matches anywhere in the name, so a new column such as SENHAFTP in a
// user table or view breaks the exact list until it is added here. The order by matters because
// the lists are compared position by position.
TEST_F(LeituraTest, SenhasSoNasTabelasDeSegredos) {
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    const auto l = Consulta(tr, uR"(
select trim(RF.RDB$RELATION_NAME) || '.' || trim(RF.RDB$FIELD_NAME) from RDB$RELATION_FIELDS RF
  join RDB$RELATIONS R on R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME
where coalesce(R.RDB$SYSTEM_FLAG, 0) = 0 and RF.RDB$FIELD_NAME containing 'SENHA'
order by 1)"_s);
    QStringList colunas;
    for (const auto& r : l)
        colunas << r[0];
    EXPECT_EQ(colunas, (QStringList{u"SEGREDOSCONFIGURACAOCOMUM.ENVIOEMAILSENHA"_s,
                                    u"SEGREDOSUSUARIOS.ENVIOEMAILSENHA"_s, u"SEGREDOSUSUARIOS.SENHAHASH"_s}));
}

// The rights the reading user holds, as one text per row.
QSet<QString> DireitosDoLeitor(TCvTransaction& tr) {
    // A set, because the catalogue's row order means nothing. Column names and the grant option
    // are left out of the text, so grants differing only in those collapse into one entry. A row
    // reads like "LUMETRA_LEITOR S EMPRESAS", with S for select and X for execute.
    QSet<QString> r;
    for (const auto& l : Consulta(tr, uR"(
select trim(RDB$USER) || ' ' || trim(RDB$PRIVILEGE) || ' ' || trim(RDB$RELATION_NAME)
from RDB$USER_PRIVILEGES
where RDB$USER = :LEITOR)"_s,
                                  {UsuarioLeituraBanco()}))
        r.insert(l[0]);
    return r;
}

// Works on a temporary database of its own, because it drops tables and revokes rights that the
// shared one needs. The rights of the new database are recorded first, then the old shape is
// built, and the upgrade must arrive at the same set.
TEST(AtualizacaoLeitura, BancoAntigoFicaComOsMesmosDireitosESegredosSeparados) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    QSet<QString> esperados;
    {
        TCvTransaction tr(db, TransactionMode::ReadOnly);
        esperados = DireitosDoLeitor(tr);
    }
    // Guards the final comparison: two empty sets would be equal and prove nothing. The named
    // rights below pin the recorded set itself, since a mistake made alike by creation and upgrade
    // would otherwise pass.
    ASSERT_GT(esperados.size(), 100);
    EXPECT_FALSE(esperados.contains(u"LUMETRA_LEITOR S SEGREDOSUSUARIOS"_s));
    EXPECT_TRUE(esperados.contains(u"LUMETRA_LEITOR S EMPRESAS"_s));
    EXPECT_TRUE(esperados.contains(u"LUMETRA_LEITOR X P_EHFERIADOEMPRESA"_s));
    EXPECT_TRUE(esperados.contains(u"LUMETRA_LEITOR X P_TAXAADMCARTAOCREDITO"_s));
    EXPECT_TRUE(esperados.contains(u"LUMETRA_LEITOR X P_CONTASCONTABEIS"_s));
    EXPECT_FALSE(esperados.contains(u"LUMETRA_LEITOR X PROC_GERADESPESASFIXAS"_s));
    EXPECT_FALSE(esperados.contains(u"LUMETRA_LEITOR X P_ACERTAAPROPBAIXAS"_s));
    EXPECT_FALSE(esperados.contains(u"LUMETRA_LEITOR X PROC_DIREITOEMPRESA"_s));
    EXPECT_FALSE(esperados.contains(u"LUMETRA_LEITOR X P_ALERTASSISTEMA"_s));

    // The shape of a database made before: secrets in the rows, no reading user.
    ExecuteSqlScript(db, uR"(
DROP TABLE SEGREDOSUSUARIOS;
DROP TABLE SEGREDOSCONFIGURACAOCOMUM;
DROP SEQUENCE G_SEGREDOSUSUARIOS;
DROP SEQUENCE G_SEGREDOSCONFIGURACAOCOMUM;
ALTER TABLE USUARIOS ADD SENHAHASH VARCHAR(255), ADD ENVIOEMAILSENHA VARCHAR(100);
ALTER TABLE CONFIGURACAOCOMUM ADD ENVIOEMAILSENHA VARCHAR(100);
REVOKE ALL ON ALL FROM USER LUMETRA_LEITOR;
UPDATE USUARIOS SET SENHAHASH = 'hash-da-demo', ENVIOEMAILSENHA = 'smtp-da-demo' WHERE NOME = 'DEMO';
INSERT INTO CONFIGURACAOCOMUM (PK, ENVIOEMAILSENHA) VALUES (900, 'smtp-comum');
)"_s);
    {
        // With nothing left after the revoke, every right found at the end was granted by the
        // upgrade scripts.
        TCvTransaction tr(db, TransactionMode::ReadOnly);
        EXPECT_TRUE(DireitosDoLeitor(tr).isEmpty());
    }
    // The database's commit check runs for the reading user too and holds its own rights.
    {
        TCvDataBase leitor;
        leitor.SetDatabaseName(banco.Caminho());
        leitor.SetParams({u"User_Name="_s + UsuarioLeituraBanco(), u"Password="_s});
        leitor.Open();
        TCvTransaction tr(leitor);
        // The commit is tried while the user has no grants in its own name, so its success cannot
        // come from them.
        EXPECT_NO_THROW(tr.Commit());
    }

    // The upgrade scripts that give the reading user its rights, in their order.
    for (const QString& script :
         {u"001_segredos_leitura.sql"_s, u"003_titulos_baixas.sql"_s, u"007_etiquetas.sql"_s,
          u"018_consulta_titulos_relatorios.sql"_s, u"030_apropriacoes.sql"_s,
          u"042_relatorios_selecoes.sql"_s, u"044_layouts_relatorios_selecoes.sql"_s,
          u"069_rateio_exato_relatorios.sql"_s, u"072_regra_numeracao.sql"_s,
          u"183_rateio_soma_apropriacao.sql"_s})
        ExecuteSqlScript(db, LeScriptBancoDados(u":/db/atualizacao/"_s + script));

    TCvTransaction tr(db, TransactionMode::ReadOnly);
    // Equality works both ways: a right the upgrade forgot fails, and so does one it grants beyond
    // those of a new database.
    EXPECT_EQ(DireitosDoLeitor(tr), esperados);
    // The join on PK also checks that the secrets row took the key of its user.
    const auto usuario = Consulta(tr, u"select S.SENHAHASH, S.ENVIOEMAILSENHA from SEGREDOSUSUARIOS S "
                                      "join USUARIOS U on U.PK = S.PK where U.NOME = 'DEMO'"_s);
    ASSERT_EQ(usuario.size(), 1u);
    EXPECT_EQ(usuario[0], (dbteste::Linha{u"hash-da-demo"_s, u"smtp-da-demo"_s}));
    EXPECT_EQ(Consulta(tr, u"select ENVIOEMAILSENHA from SEGREDOSCONFIGURACAOCOMUM where PK = 900"_s)[0][0],
              u"smtp-comum"_s);
    // Zero shows that the old columns were dropped, not merely copied; the one pattern covers both
    // SENHAHASH and ENVIOEMAILSENHA.
    EXPECT_EQ(Consulta(tr,
                       u"select count(*) from RDB$RELATION_FIELDS where RDB$FIELD_NAME containing 'SENHA' "
                       "and RDB$RELATION_NAME in ('USUARIOS', 'CONFIGURACAOCOMUM')"_s)[0][0],
              u"0"_s);
}

} // namespace

} // namespace teste_leitura
