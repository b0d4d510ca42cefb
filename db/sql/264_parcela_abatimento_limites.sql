-- The bounds of an instalment's amounts that the instalment maintenance keeps, kept by the database
-- for whatever writes the instalment (174 checks only their signs):
--
-- - what is open is never below zero;
-- - a rebate is never above the instalment's value ("O Valor do Desconto deve ser menor que o
--   Valor da Parcela.", the maintenance's message; the maintenance itself also refuses a rebate of
--   the whole value, which other writers, a return's abatement of the whole, may record);
-- - a rebate never takes more than is still open once the instalment's payments are counted: on
--   an instalment of 100,00 with 50,00 paid, a rebate above 50,00 would have the título owe less
--   than nothing.
--
-- Checked when a row is written with one of these amounts changed, so that an older instalment is
-- never refused for them while something else of it is written. The trigger is created or altered:
-- the script can be run again.

SET TERM ^ ;

CREATE OR ALTER TRIGGER TG_PARCELA_LIMITES FOR PARCPAGARRECEBER ACTIVE BEFORE INSERT OR UPDATE POSITION 2 AS
  DECLARE VARIABLE NPAGO NUMERIC(18,2);
  DECLARE VARIABLE NLIVRE NUMERIC(18,2);
BEGIN
  IF (INSERTING OR NEW.VALOREMABERTOPARCELA IS DISTINCT FROM OLD.VALOREMABERTOPARCELA) THEN
    IF (NEW.VALOREMABERTOPARCELA < 0) THEN
      EXECUTE PROCEDURE P_CV_VALORNAONEGATIVO(NEW.VALOREMABERTOPARCELA, 'Valor em aberto da parcela');
  IF (COALESCE(NEW.VALORABATIMENTO, 0) <= 0) THEN EXIT;
  IF (UPDATING) THEN
    IF (NEW.VALORABATIMENTO IS NOT DISTINCT FROM OLD.VALORABATIMENTO
        AND NEW.VALORPARCELA IS NOT DISTINCT FROM OLD.VALORPARCELA) THEN
      EXIT;
  IF (NEW.VALORABATIMENTO > COALESCE(NEW.VALORPARCELA, 0)) THEN
    EXCEPTION E_REGRAFINANCEIRA 'O Valor do Desconto deve ser menor que o Valor da Parcela.';
  IF (INSERTING) THEN EXIT;
  SELECT COALESCE(SUM(L.VALORPARCELAPAGO), 0) FROM PARCELASPAGASBAIXA L WHERE L.FK_PARCELAPAGARRECEBER = NEW.PK
    INTO :NPAGO;
  NLIVRE = COALESCE(NEW.VALORPARCELA, 0) - NPAGO;
  IF (NPAGO > 0 AND NEW.VALORABATIMENTO > NLIVRE) THEN
    EXCEPTION E_REGRAFINANCEIRA 'O abatimento da parcela ' || TRIM(COALESCE(NEW.DOCUMENTOPARCELA, '')) || ' ('
      || REPLACE(CAST(NEW.VALORABATIMENTO AS VARCHAR(24)), '.', ',') || ') não pode ser maior que o valor ainda em aberto ('
      || REPLACE(CAST(NLIVRE AS VARCHAR(24)), '.', ',') || ').';
END^

SET TERM ; ^
COMMIT;
