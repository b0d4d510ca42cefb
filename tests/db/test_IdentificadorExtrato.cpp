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
DROP TRIGGER MOVTOCONTACORRENTE_LINHAEXTRATO;
DROP INDEX IX_MOVTOCC_LINHAEXTRATO;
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
    ExecuteSqlScript(*db_, LeScriptBancoDados(u":/db/sql/197_extrato_linha_um_movimento.sql"_s));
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

// One movement of an account carries a statement line: a second movement of the same account with
// the same line (also with blanks around it) is refused, as is moving a movement that carries one
// line to another; another account, empty lines and the same movement saved again pass, and a line
// whose association was cancelled may be taken by another movement.
TEST_F(IdentificadorExtratoTest, UmaLinhaDoExtratoPorMovimentoDaConta) {
    {
        TCvTransaction tr(*db_);
        for (int conta : {970010, 970011})
            Executa(tr,
                    u"update or insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) "
                    "values (:P, 1, :N, 'S') matching (PK)"_s,
                    {conta, QString::number(conta)});
        tr.Commit();
    }
    const auto movimento = [](int pk, int conta, const QString& id) {
        return u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
               "DATAEMISSAO, DATACOMPENSACAO, VINCULADO, IDLCTOBANCO) values (%1, 1, %2, 'D', 100, "
               "'2026-03-10', "
               "'2026-03-10', 'N', %3)"_s.arg(QString::number(pk), QString::number(conta), id);
    };
    // each case in its own transaction, rolled back: the database's message or "" when taken
    const auto recusa = [](const QStringList& comandos) -> QString {
        TCvTransaction tr(*db_);
        try {
            for (const QString& c : comandos)
                Executa(tr, c);
        } catch (const EDatabaseError& e) {
            return e.Message();
        }
        tr.Rollback();
        return {};
    };
    const QString repetida = u"Linha do extrato bancário já conciliada com o lançamento"_s;
    const QString outraLinha = u"já está conciliado com outra linha do extrato bancário"_s;
    struct Caso {
        const char* descricao;
        QStringList comandos;
        QString mensagem; // empty: accepted
    };
    const Caso casos[] = {
        {"a mesma linha em dois lançamentos da conta",
         {movimento(970201, 970010, u"'T001'"_s), movimento(970202, 970010, u"'T001'"_s)},
         repetida},
        {"a mesma linha com espaços",
         {movimento(970201, 970010, u"'T001'"_s), movimento(970202, 970010, u"' T001  '"_s)},
         repetida},
        {"a mesma linha associada a um segundo lançamento",
         {movimento(970201, 970010, u"'T001'"_s), movimento(970202, 970010, u"null"_s),
          u"update MOVTOCONTACORRENTE set IDLCTOBANCO = 'T001' where PK = 970202"_s},
         repetida},
        {"o lançamento conciliado passado a outra linha",
         {movimento(970201, 970010, u"'T001'"_s),
          u"update MOVTOCONTACORRENTE set IDLCTOBANCO = 'T002' where PK = 970201"_s},
         outraLinha},
        {"a mesma linha em contas diferentes",
         {movimento(970201, 970010, u"'T001'"_s), movimento(970202, 970011, u"'T001'"_s)},
         {}},
        {"lançamentos sem linha",
         {movimento(970201, 970010, u"null"_s), movimento(970202, 970010, u"null"_s),
          movimento(970203, 970010, u"''"_s), movimento(970204, 970010, u"'  '"_s)},
         {}},
        {"o lançamento gravado de novo com a sua linha",
         {movimento(970201, 970010, u"'T001'"_s),
          u"update MOVTOCONTACORRENTE set IDLCTOBANCO = 'T001', DESCRICAOHISTORICO = 'TARIFA' where PK = 970201"_s},
         {}},
        {"a linha de uma associação cancelada tomada por outro lançamento",
         {movimento(970201, 970010, u"'T001'"_s),
          u"update MOVTOCONTACORRENTE set IDLCTOBANCO = null where PK = 970201"_s,
          movimento(970202, 970010, u"'T001'"_s)},
         {}},
    };
    for (const Caso& c : casos) {
        const QString r = recusa(c.comandos);
        if (c.mensagem.isEmpty())
            EXPECT_TRUE(r.isEmpty()) << c.descricao << ": " << r.toStdString();
        else
            EXPECT_TRUE(r.contains(c.mensagem)) << c.descricao << ": " << r.toStdString();
    }
}

} // namespace
