-- Upgrade of an older database to what a new database has and an earlier step, found done by
-- hand, may have left behind. Run with isql as the owner (it can be run again: a second run
-- changes nothing):
--   isql-fb -user SYSTEMTABLES -password ... -i sql/990_leitura.sql servidor:/caminho/banco.fdb
--   isql-fb -user SYSTEMTABLES -password ... -i atualizacao/064_leitor_proxima_sequencia.sql servidor:/caminho/banco.fdb
-- - The reading user (LUMETRA_LEITOR) gets every right a new database gives it (sql/990_leitura.sql
--   again): a database that had the settlement checks of sql/136_... (CV_CONFEREBAIXAS,
--   CV_CONFERETITULOS) before the reader was granted them shows step 043 done and never got them.
-- - P_PROXIMASEQUENCIA as sql/136_baixas_regras_concorrencia.sql now has it: a database that ran an
--   earlier text of that script keeps a draw that fails when the sequence's owner (a company, a
--   register kind) is not committed yet.

SET TERM ^ ;

CREATE OR ALTER PROCEDURE P_PROXIMASEQUENCIA (IFK_EMPRESAS INTEGER, IFK_GRUPOEMPRESAS INTEGER,
                                              IFK_TIPOCADASTRO INTEGER, SDIFERENCIADOR VARCHAR(40))
RETURNS (IRESULT BIGINT)
AS
  DECLARE VARIABLE IPK INTEGER;
  DECLARE VARIABLE IINICIO BIGINT;
  DECLARE VARIABLE ITENTATIVA INTEGER = 0;
  DECLARE VARIABLE LPROPRIA SMALLINT = 0;
BEGIN
  IPK = NULL;
  WHILE (IPK IS NULL) DO
  BEGIN
    SELECT S.PK FROM CV_SEQUENCIA S
      WHERE S.FK_TIPOCADASTRO = :IFK_TIPOCADASTRO
        AND COALESCE(S.FK_EMPRESAS, 0) = COALESCE(:IFK_EMPRESAS, 0)
        AND COALESCE(S.FK_GRUPOEMPRESAS, 0) = COALESCE(:IFK_GRUPOEMPRESAS, 0)
        AND S.DIFERENCIADOR = COALESCE(:SDIFERENCIADOR, '')
      INTO :IPK;
    IF (IPK IS NULL) THEN
    BEGIN
      IINICIO = 0;
      IF (COALESCE(SDIFERENCIADOR, '') = '') THEN
        SELECT IRESULT FROM P_SEQUENCIAATUAL(:IFK_EMPRESAS, :IFK_GRUPOEMPRESAS, :IFK_TIPOCADASTRO) INTO :IINICIO;
      ITENTATIVA = ITENTATIVA + 1;
      LPROPRIA = IIF(ITENTATIVA > 50 OR RDB$GET_CONTEXT('SYSTEM', 'ISOLATION_LEVEL') <> 'READ COMMITTED', 1, 0);
      IF (LPROPRIA = 0) THEN
        IN AUTONOMOUS TRANSACTION DO
        BEGIN
          INSERT INTO CV_SEQUENCIA (PK, FK_TIPOCADASTRO, FK_EMPRESAS, FK_GRUPOEMPRESAS, DIFERENCIADOR, SEQUENCIA)
            VALUES (NEXT VALUE FOR G_CV_SEQUENCIA, :IFK_TIPOCADASTRO, NULLIF(:IFK_EMPRESAS, 0),
                    NULLIF(:IFK_GRUPOEMPRESAS, 0), COALESCE(:SDIFERENCIADOR, ''), :IINICIO);
          -- the owner (a company, a register kind) is not committed yet: made in this transaction
          WHEN GDSCODE foreign_key DO
            LPROPRIA = 1;
          -- made by another save an instant ago, or being made: read again
          WHEN ANY DO
          BEGIN
          END
        END
      IF (LPROPRIA = 1) THEN
      BEGIN
        IPK = NEXT VALUE FOR G_CV_SEQUENCIA;
        INSERT INTO CV_SEQUENCIA (PK, FK_TIPOCADASTRO, FK_EMPRESAS, FK_GRUPOEMPRESAS, DIFERENCIADOR, SEQUENCIA)
          VALUES (:IPK, :IFK_TIPOCADASTRO, NULLIF(:IFK_EMPRESAS, 0), NULLIF(:IFK_GRUPOEMPRESAS, 0),
                  COALESCE(:SDIFERENCIADOR, ''), :IINICIO);
      END
    END
  END
  UPDATE CV_SEQUENCIA SET SEQUENCIA = SEQUENCIA + 1 WHERE PK = :IPK RETURNING SEQUENCIA INTO :IRESULT;
  SUSPEND;
END^

SET TERM ; ^
COMMIT;
