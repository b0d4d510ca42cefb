-- Upgrade of an older database to the bank data the installation now delivers: first run
-- sql/130_layouts_cnab.sql again with isql as the owner (it adds the rejection reasons of the
-- CNAB 400 returns of Itaú, Santander and Banrisul, and leaves every layout the database has as it
-- is), then this one, which mends the delivered layouts themselves:
-- - the occurrence kind 8, a debit of fees or costs;
-- - Sicredi 240: the remittance writes the nosso número as the bank carries it (year, generation
--   byte, sequence and digit) and the return reads its sequence, so that the return finds the
--   boletos; occurrence 28 (debit of fees) maps to kind 8;
-- - Banco do Nordeste 400: occurrence 51 (entry rejected) and 52 to 72 (error of the instruction
--   02 to 22) map to kind 2.
-- Only the system's own rows (keys above 1000000000) are touched, and a field or column only where
-- it still holds what was delivered, so a layout a user changed keeps the change; an occurrence
-- code is added only where the layout lacks it. Running it again changes nothing.
UPDATE OR INSERT INTO TIPOOCORRENCIARETORNOCNAB (PK, CODIGO, DESCRICAO) VALUES (8, 8, 'Débito de Tarifas/Custas') MATCHING (PK);
COMMIT;

UPDATE CAMPOSREMESSACNAB C SET C.CALCULADO =
  'PadR(Right(DATAEMISSAO, 2) || "2" || PadL(SoNumerico(NOSSONUMERO), 5, "0") || Left(DIGITOBOLETO, 1), 20, " ")'
WHERE C.PK > 1000000000
  AND C.CALCULADO = 'PadR(PadL(SoNumerico(NOSSONUMERO), 8, "0") || Left(DIGITOBOLETO, 1), 20, " ")'
  AND EXISTS (SELECT 1 FROM AREAREMESSACNAB A JOIN CONFIGURACAOREMESSACNAB L ON L.PK = A.FK_CONFIGURACAOREMESSACNAB
              WHERE A.PK = C.FK_AREAREMESSACNAB AND L.PK > 1000000000 AND L.DESCRICAO = 'Sicredi - Remessa CNAB 240');

UPDATE CONFIGURACAORETORNOCNAB SET NUMERODOCUMENTOCOLUNA = 41, NUMERODOCUMENTOTAMANHO = 5
WHERE PK > 1000000000 AND DESCRICAO = 'Sicredi - Retorno CNAB 240'
  AND NUMERODOCUMENTOLINHA = 1 AND NUMERODOCUMENTOCOLUNA = 38 AND NUMERODOCUMENTOTAMANHO = 8;
COMMIT;

SET TERM ^ ;

EXECUTE BLOCK
AS
  DECLARE VARIABLE ILAYOUT INTEGER;
  DECLARE VARIABLE SCODIGO VARCHAR(10);
  DECLARE VARIABLE ITIPO INTEGER;
  DECLARE VARIABLE N INTEGER;
BEGIN
  FOR SELECT PK FROM CONFIGURACAORETORNOCNAB
      WHERE PK > 1000000000 AND DESCRICAO IN ('Sicredi - Retorno CNAB 240', 'Banco do Nordeste - Retorno CNAB 400')
      INTO :ILAYOUT
  DO
  BEGIN
    N = 28;
    WHILE (N <= 72) DO
    BEGIN
      SCODIGO = N;
      ITIPO = NULL;
      IF (EXISTS (SELECT 1 FROM CONFIGURACAORETORNOCNAB WHERE PK = :ILAYOUT AND DESCRICAO = 'Sicredi - Retorno CNAB 240')) THEN
      BEGIN
        IF (N = 28) THEN
          ITIPO = 8;
      END
      ELSE IF (N >= 51) THEN
        ITIPO = 2;
      IF (ITIPO IS NOT NULL AND NOT EXISTS (SELECT 1 FROM OCORRENCIASRETORNOCNAB
          WHERE FK_CONFIGURACAORETORNOCNAB = :ILAYOUT AND CODIGO = :SCODIGO)) THEN
        INSERT INTO OCORRENCIASRETORNOCNAB (PK, FK_TIPOOCORRENCIARETORNOCNAB, FK_CONFIGURACAORETORNOCNAB, CODIGO)
          VALUES ((SELECT COALESCE(MAX(PK), 1000000000) + 1 FROM OCORRENCIASRETORNOCNAB WHERE PK > 1000000000),
                  :ITIPO, :ILAYOUT, :SCODIGO);
      N = N + 1;
    END
  END
END^

SET TERM ; ^
COMMIT;
