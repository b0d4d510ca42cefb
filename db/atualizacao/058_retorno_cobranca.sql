-- Upgrade of an older database to the bank return rules now delivered, run with isql as the owner
-- (it can be run again: a second run changes nothing):
--   isql-fb -user SYSTEMTABLES -password ... -i atualizacao/058_retorno_cobranca.sql servidor:/caminho/banco.fdb
-- - A boleto's current status (P_STATUSBOLETO, as sql/075_procedimentos_situacao.sql now has it)
--   passes over the clerk's notes ("Alterado", 6): a note closes nothing, so a boleto with a note
--   is still settled by the bank's return, copied and sent in a remittance.
-- - The delivered returns of Banco do Brasil 240, Santander 240, Caixa 240, Sicoob 240, AILOS 240
--   and Bradesco 400 map occurrence 28 (debit of fees or costs) to kind 8, as Sicredi 240 does,
--   so that a fee debit is no longer reported as a rejection.
-- - The wallets keep a modalidade (CARTEIRASCONTACORRENTE.MODALIDADE) for the banks whose bar code
--   needs one the wallet code does not give (BRB, Bic). Only the system's own layouts
--   (keys above 1000000000) are touched, and the code only where the layout lacks it.

SET TERM ^ ;

-- The wallet's modalidade (CARTEIRASCONTACORRENTE.MODALIDADE), where a clerk sets what BRB (the
-- key's modalidade, 1 or 2) and Bic (three characters, the last two in the nosso número) need.
EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                  WHERE RDB$RELATION_NAME = 'CARTEIRASCONTACORRENTE' AND RDB$FIELD_NAME = 'MODALIDADE')) THEN
    EXECUTE STATEMENT 'ALTER TABLE CARTEIRASCONTACORRENTE ADD MODALIDADE VARCHAR(3)';
END^

SET TERM ; ^
COMMIT;
SET TERM ^ ;

CREATE OR ALTER PROCEDURE P_STATUSBOLETO (IPKBOLETO INTEGER)
RETURNS (FK_STATUS INTEGER)
AS
BEGIN
  FK_STATUS = NULL;
  SELECT FIRST 1 H.FK_STATUSBOLETO FROM HISTORICOBOLETO H
    WHERE H.FK_BOLETOS = :IPKBOLETO AND H.FK_STATUSBOLETO IS NOT NULL AND H.FK_STATUSBOLETO <> 6
    ORDER BY H.DATA DESC NULLS LAST, H.PK DESC
    INTO :FK_STATUS;
  FK_STATUS = COALESCE(FK_STATUS, 1);
  SUSPEND;
END^

EXECUTE BLOCK
AS
  DECLARE VARIABLE ILAYOUT INTEGER;
BEGIN
  FOR SELECT PK FROM CONFIGURACAORETORNOCNAB
      WHERE PK > 1000000000
        AND DESCRICAO IN ('Banco do Brasil - Retorno CNAB 240', 'Santander - Retorno CNAB 240',
                          'Caixa - Retorno CNAB 240 (SIGCB)', 'Sicoob - Retorno CNAB 240',
                          'AILOS - Retorno CNAB 240', 'Bradesco - Retorno CNAB 400')
      ORDER BY PK
      INTO :ILAYOUT
  DO
    IF (NOT EXISTS (SELECT 1 FROM OCORRENCIASRETORNOCNAB
                    WHERE FK_CONFIGURACAORETORNOCNAB = :ILAYOUT AND CODIGO = '28')) THEN
      INSERT INTO OCORRENCIASRETORNOCNAB (PK, FK_TIPOOCORRENCIARETORNOCNAB, FK_CONFIGURACAORETORNOCNAB, CODIGO)
        VALUES ((SELECT COALESCE(MAX(PK), 1000000000) + 1 FROM OCORRENCIASRETORNOCNAB WHERE PK > 1000000000),
                8, :ILAYOUT, '28');
END^

SET TERM ; ^
COMMIT;
