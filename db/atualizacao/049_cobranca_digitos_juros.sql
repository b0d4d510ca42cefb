-- Upgrade of an older database to the boleto data now delivered, run once with isql as the owner
-- (it can be run again: a second run changes nothing):
--   isql-fb -user SYSTEMTABLES -password ... -i atualizacao/049_cobranca_digitos_juros.sql servidor:/caminho/banco.fdb
-- - AGENCIAS.DIGITOVERIFICADOR takes two characters: a Sicredi cooperative's post (posto) runs
--   from 01 to 99 and is kept there.
-- - The delivered remittance layouts send the late interest the boleto prints: the daily value
--   (PERCMORA on the value less the abatement) with the bank's code for a value per day, where
--   they sent a monthly rate (CNAB 240 code 2) or a thirtieth of the daily value (CNAB 400).
-- - The delivered Sicoob 240 layout sends the wallet's modalidade, the one the bar code carries,
--   where it sent a fixed "01".
-- Only the system's own rows (keys above 1000000000) are touched, and a field only where it still
-- holds what was delivered, so a layout a user changed keeps the change.
-- - The wallets keep a modalidade (CARTEIRASCONTACORRENTE.MODALIDADE, empty until a clerk sets
--   one; step 058 adds it too, for a database that ran this note before it had it).
-- The check digits of the stored boletos (BOLETOS.DIGITOVERIFICADOR) are recomputed by the
-- program, which knows the banks' rules and reads the wallet's modalidade: `lumetra-admin upgrade`
-- runs that step after this note.
ALTER TABLE AGENCIAS ALTER COLUMN DIGITOVERIFICADOR TYPE VARCHAR(2);
COMMIT;

SET TERM ^ ;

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

EXECUTE BLOCK
AS
BEGIN
  -- CNAB 400 (Itaú, Bradesco, Banco do Brasil, Santander, Banco do Nordeste): the daily value
  UPDATE CAMPOSREMESSACNAB SET CALCULADO = 'StrZero(Round((VALOR - VALORABATIMENTO) * PERCMORA, 0), 13, 0)'
  WHERE PK > 1000000000 AND FK_AREAREMESSACNAB > 1000000000
    AND CALCULADO = 'StrZero(Round(VALOR * PERCMORA / 100 / 30 * 100, 0), 13, 0)';
  -- Banrisul 400: code 0 (value per day) and the daily value
  UPDATE CAMPOSREMESSACNAB SET CALCULADO = 'If(PERCMORA > 0, "0", " ")'
  WHERE PK > 1000000000 AND FK_AREAREMESSACNAB > 1000000000
    AND CALCULADO = 'If(PERCMORA > 0, "1", " ")';
  UPDATE CAMPOSREMESSACNAB
  SET CALCULADO = 'If(PERCMORA > 0, StrZero(Round((VALOR - VALORABATIMENTO) * PERCMORA, 0), 12, 0), "            ")'
  WHERE PK > 1000000000 AND FK_AREAREMESSACNAB > 1000000000
    AND CALCULADO = 'If(PERCMORA > 0, StrZero(Round(PERCMORA * 100, 0), 12, 0), "            ")';
  -- CNAB 240 (Banco do Brasil, Santander, Caixa, Sicoob, Sicredi, AILOS): code 1 and the daily value
  UPDATE CAMPOSREMESSACNAB SET CALCULADO = 'If(PERCMORA > 0, "1", "3")'
  WHERE PK > 1000000000 AND FK_AREAREMESSACNAB > 1000000000
    AND CALCULADO = 'If(PERCMORA > 0, "2", "3")';
  UPDATE CAMPOSREMESSACNAB SET CALCULADO = 'If(PERCMORA > 0, "1", "0")'
  WHERE PK > 1000000000 AND FK_AREAREMESSACNAB > 1000000000
    AND CALCULADO = 'If(PERCMORA > 0, "2", "0")';
  UPDATE CAMPOSREMESSACNAB SET CALCULADO = 'StrZero(Round((VALOR - VALORABATIMENTO) * PERCMORA, 0), 15, 0)'
  WHERE PK > 1000000000 AND FK_AREAREMESSACNAB > 1000000000
    AND CALCULADO = 'StrZero(Round(PERCMORA * 100, 0), 15, 0)';
  -- Sicoob 240, segment P 38-57: the wallet's modalidade
  UPDATE CAMPOSREMESSACNAB
  SET CALCULADO = 'PadL(SoNumerico(NOSSONUMERO), 9, "0") || PadR(DIGITOBOLETO, 1, "0") || "01" || PadL(MODALIDADECARTEIRA, 2, "0") || "4" || "     "'
  WHERE PK > 1000000000 AND FK_AREAREMESSACNAB > 1000000000
    AND CALCULADO = 'PadL(SoNumerico(NOSSONUMERO), 9, "0") || PadR(DIGITOBOLETO, 1, "0") || "01" || "01" || "4" || "     "';
END^

SET TERM ; ^
COMMIT;
