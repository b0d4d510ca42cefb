-- Upgrade of an older database to the paid-row and boleto rules that do each piece of work once,
-- which a bank return of tens of thousands of boletos repeats for every one: a paid row reads and
-- locks its instalment in one read, writes its settlement occurrence once with its status and
-- notes its settlement once per packet; a boleto whose nosso número, company and wallet stay as
-- they were is not searched for a repeated number. The rules and their messages are the same.
-- As the server's own database user (the owner), with the server stopped:
--   isql-fb -user SYSTEMTABLES -password ... -i sql/138_planos_baixas.sql servidor:/caminho/banco.fdb
-- then this script, which puts in the boletos' trigger of sql/112_boletos_cobranca.sql (that
-- script itself cannot be run again). Both can be run again. The reading user reads no new object.

SET TERM ^ ;

CREATE OR ALTER TRIGGER TG_BOLETOS_NOSSONUMERO FOR BOLETOS ACTIVE BEFORE INSERT OR UPDATE POSITION 5 AS
BEGIN
  -- A change that keeps the number, the company and the wallet (a return noting what the bank
  -- received) cannot repeat a number that was unique when written: nothing is searched.
  IF (UPDATING) THEN
    IF (NEW.NOSSONUMERO IS NOT DISTINCT FROM OLD.NOSSONUMERO
        AND NEW.FK_EMPRESAS IS NOT DISTINCT FROM OLD.FK_EMPRESAS
        AND NEW.FK_CARTEIRASCONTACORRENTE IS NOT DISTINCT FROM OLD.FK_CARTEIRASCONTACORRENTE) THEN
      EXIT;
  -- The search is the unique index's own expression, so that it reads the index rather than
  -- every boleto of the company.
  IF (TRIM(COALESCE(NEW.NOSSONUMERO, '')) NOT IN ('', '0')) THEN
    IF (EXISTS (SELECT 1 FROM BOLETOS B
                WHERE IIF(TRIM(COALESCE(B.NOSSONUMERO, '')) IN ('', '0'), NULL,
                          COALESCE(B.FK_EMPRESAS, 0) || '/' || COALESCE(B.FK_CARTEIRASCONTACORRENTE, 0) || '/' ||
                          TRIM(B.NOSSONUMERO))
                      = COALESCE(NEW.FK_EMPRESAS, 0) || '/' || COALESCE(NEW.FK_CARTEIRASCONTACORRENTE, 0) || '/' ||
                        TRIM(NEW.NOSSONUMERO)
                  AND B.PK <> NEW.PK)) THEN
      EXCEPTION E_REGRAFINANCEIRA 'O Nosso Número ' || TRIM(NEW.NOSSONUMERO) || ' já existe nesta carteira.';
END^

SET TERM ; ^
COMMIT;
