// A statement line's identifier (an OFX FITID, up to 255 characters) kept whole by the bank
// movement and the entity credit, in a new database and after the upgrade of an older one whose
// columns held 30 characters.
#include "BancoTeste.h"

#include "platform/firebird/Script.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Consulta;
using dbteste::Executa;

class IdentificadorExtratoTest : public dbteste::SuiteComBanco<dbteste::TipoBanco::Principal> {
protected:
    // Two identifiers of 255 characters that share their first 254.
    const QString idA = QString(254, u'7') + u'A';
    const QString idB = QString(254, u'7') + u'B';

    QString Tamanho(TCvTransaction& tr, const QString& tabela) {
        return Consulta(tr,
                        u"select F.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS R join RDB$FIELDS F on "
                        "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME = :T and "
                        "R.RDB$FIELD_NAME = 'IDLCTOBANCO'"_s,
                        {tabela})[0][0];
    }
    // Movement `pk` and credit `pk` carrying `id`; both found again by the whole identifier only.
    void GravaEConfere(int pk, const QString& id, const QString& outro) {
        TCvTransaction tr(*db_);
        Executa(tr, u"update or insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) "
                    "values (970000, 1, '970000', 'S') matching (PK)"_s);
        Executa(tr,
                u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, DATAEMISSAO, "
                "IDLCTOBANCO) values (:PK, 1, 970000, 'C', 10, '2026-03-02', :ID)"_s,
                {pk, id});
        Executa(tr,
                u"insert into CREDITOSENTIDADES (PK, FK_EMPRESAS, CLIENTEFORNECEDOR, VALOR, IDLCTOBANCO) "
                "values (:PK, 1, 'C', 10, :ID)"_s,
                {pk, id});
        for (const QString& tabela : {u"MOVTOCONTACORRENTE"_s, u"CREDITOSENTIDADES"_s}) {
            EXPECT_EQ(
                Consulta(tr, u"select PK, IDLCTOBANCO from %1 where IDLCTOBANCO = :ID"_s.arg(tabela), {id}),
                (std::vector<dbteste::Linha>{{QString::number(pk), id}}))
                << tabela.toStdString();
            // the row is not found by the other identifier
            EXPECT_TRUE(Consulta(tr, u"select PK from %1 where IDLCTOBANCO = :ID and PK = :PK"_s.arg(tabela),
                                 {outro, pk})
                            .empty());
        }
        tr.Commit();
    }
};

TEST_F(IdentificadorExtratoTest, IdentificadorInteiroNoBancoNovo) {
    TCvTransaction tr(*db_);
    EXPECT_EQ(Tamanho(tr, u"MOVTOCONTACORRENTE"_s), u"255"_s);
    EXPECT_EQ(Tamanho(tr, u"CREDITOSENTIDADES"_s), u"255"_s);
    tr.Commit();
    GravaEConfere(970001, idA, idB);
    GravaEConfere(970002, idB, idA);
}

// An older database: the columns of 30 characters (the movement's with its index) and a line
// already reconciled; the upgrade widens both and keeps what they held.
TEST_F(IdentificadorExtratoTest, AtualizacaoAlargaAsColunasEGuardaOQueHavia) {
    // (the closed-period guard and the check of payments by cheque of later steps read the
    // column: an older database has neither)
    ExecuteSqlScript(*db_, uR"(
DROP TRIGGER TG_MOVTOCONTACORRENTE_FECHADO;
SET TERM ^ ;
CREATE OR ALTER PROCEDURE P_CV_BAIXASEMCHEQUE (IPKBAIXA INTEGER, SACAO VARCHAR(20)) AS BEGIN END^
SET TERM ; ^
DROP INDEX IX_MOVTOCONTACORRENTE_ID_1B95E4;
ALTER TABLE MOVTOCONTACORRENTE DROP IDLCTOBANCO;
ALTER TABLE CREDITOSENTIDADES DROP IDLCTOBANCO;
COMMIT;
ALTER TABLE MOVTOCONTACORRENTE ADD IDLCTOBANCO VARCHAR(30);
ALTER TABLE CREDITOSENTIDADES ADD IDLCTOBANCO VARCHAR(30);
COMMIT;
CREATE INDEX IX_MOVTOCONTACORRENTE_ID_1B95E4 ON MOVTOCONTACORRENTE (IDLCTOBANCO);
UPDATE OR INSERT INTO CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) VALUES (970000, 1, '970000', 'S')
  MATCHING (PK);
INSERT INTO MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, DATAEMISSAO, IDLCTOBANCO)
  VALUES (970100, 1, 970000, 'D', 5, '2026-03-02', 'FIT-ANTIGO-0001');
INSERT INTO CREDITOSENTIDADES (PK, FK_EMPRESAS, CLIENTEFORNECEDOR, VALOR, IDLCTOBANCO)
  VALUES (970100, 1, 'C', 5, 'FIT-ANTIGO-0002');
COMMIT;
)"_s);
    {
        TCvTransaction tr(*db_);
        ASSERT_EQ(Tamanho(tr, u"MOVTOCONTACORRENTE"_s), u"30"_s);
        tr.Commit();
    }
    ExecuteSqlScript(*db_, LeScriptBancoDados(u":/db/atualizacao/041_identificador_extrato.sql"_s));
    ExecuteSqlScript(*db_, LeScriptBancoDados(u":/db/sql/145_sinais_periodo_conciliado.sql"_s));
    ExecuteSqlScript(*db_, LeScriptBancoDados(u":/db/sql/154_periodo_concluido_correcoes.sql"_s));
    {
        TCvTransaction tr(*db_);
        EXPECT_EQ(Tamanho(tr, u"MOVTOCONTACORRENTE"_s), u"255"_s);
        EXPECT_EQ(Tamanho(tr, u"CREDITOSENTIDADES"_s), u"255"_s);
        EXPECT_EQ(Consulta(tr, u"select IDLCTOBANCO from MOVTOCONTACORRENTE where PK = 970100"_s)[0][0],
                  u"FIT-ANTIGO-0001"_s);
        EXPECT_EQ(Consulta(tr, u"select IDLCTOBANCO from CREDITOSENTIDADES where PK = 970100"_s)[0][0],
                  u"FIT-ANTIGO-0002"_s);
        // the movement's index still serves the reconciliation's search
        EXPECT_EQ(Consulta(tr,
                           u"select count(*) from RDB$INDEX_SEGMENTS where RDB$INDEX_NAME = "
                           "'IX_MOVTOCONTACORRENTE_ID_1B95E4' and RDB$FIELD_NAME = 'IDLCTOBANCO'"_s)[0][0],
                  u"1"_s);
        tr.Commit();
    }
    GravaEConfere(970101, idA, idB);
    GravaEConfere(970102, idB, idA);
}

} // namespace
