-- A remittance of an account that numbers its remittances (GERACODIGOLOTEREMESSA "S") carries a
-- number that no other remittance of the account carries: the bank refuses a file whose number it
-- has received already, so two stations that were both offered the same next number must not both
-- record it. Checked when a remittance batch is written with a number, or with a new number,
-- account or kind, whoever writes it; stored batches are not read again. The account's row is
-- locked first, so that two stations recording at the same moment meet on it rather than both
-- finding the number free. The trigger is created or altered: the script can be run again.

SET TERM ^ ;

CREATE OR ALTER TRIGGER TG_LOTEBOLETOS_CODIGOREMESSA FOR LOTEBOLETOS ACTIVE BEFORE INSERT OR UPDATE POSITION 6 AS
  DECLARE VARIABLE SNUMERA VARCHAR(1);
  DECLARE VARIABLE ICODIGO INTEGER;
  DECLARE VARIABLE DDATA DATE;
BEGIN
  IF (NEW.ENVIORETORNO IS DISTINCT FROM 'E' OR COALESCE(NEW.CODIGOREMESSA, 0) = 0
      OR NEW.FK_CONTACORRENTE IS NULL) THEN
    EXIT;
  IF (UPDATING) THEN
    IF (NEW.CODIGOREMESSA IS NOT DISTINCT FROM OLD.CODIGOREMESSA
        AND NEW.FK_CONTACORRENTE IS NOT DISTINCT FROM OLD.FK_CONTACORRENTE
        AND NEW.ENVIORETORNO IS NOT DISTINCT FROM OLD.ENVIORETORNO) THEN
      EXIT;
  SNUMERA = NULL;
  SELECT C.GERACODIGOLOTEREMESSA FROM CONTACORRENTE C WHERE C.PK = NEW.FK_CONTACORRENTE WITH LOCK
    INTO :SNUMERA;
  IF (SNUMERA IS DISTINCT FROM 'S') THEN EXIT;
  FOR SELECT FIRST 1 L.CODIGO, L.DATAPROCESSAMENTO FROM LOTEBOLETOS L
      WHERE L.FK_CONTACORRENTE = NEW.FK_CONTACORRENTE AND L.ENVIORETORNO = 'E'
        AND L.CODIGOREMESSA = NEW.CODIGOREMESSA AND L.PK IS DISTINCT FROM NEW.PK
      ORDER BY L.PK
      INTO :ICODIGO, :DDATA
  DO
    EXCEPTION E_REGRAFINANCEIRA 'O código de remessa ' || NEW.CODIGOREMESSA
      || ' já foi usado na remessa do lote ' || COALESCE(ICODIGO, 0)
      || IIF(DDATA IS NULL, '', ', de ' || LPAD(EXTRACT(DAY FROM DDATA), 2, '0') || '/'
             || LPAD(EXTRACT(MONTH FROM DDATA), 2, '0') || '/' || EXTRACT(YEAR FROM DDATA))
      || ', desta conta corrente. Pesquise novamente para receber o próximo código.';
END^

SET TERM ; ^

COMMIT;
