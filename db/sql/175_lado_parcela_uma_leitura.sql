-- The side check of a paid row (PARCELASPAGASBAIXA_LADO) reads its settlement and its instalment's
-- título in one statement that answers a row only when their sides differ: a bank return writes a
-- paid row for every boleto it settles, and the check read the settlement and the instalment in two
-- statements for each. The same rule and the same message: a settlement or instalment that does not
-- exist is still the references' to refuse, and an unchanged settlement and instalment are not read.
-- The trigger is altered: the script can be run again.

SET TERM ^ ;

CREATE OR ALTER TRIGGER PARCELASPAGASBAIXA_LADO FOR PARCELASPAGASBAIXA ACTIVE BEFORE INSERT OR UPDATE
POSITION 6 AS
  DECLARE VARIABLE SLADOBAIXA VARCHAR(1);
  DECLARE VARIABLE INUMERO INTEGER;
  DECLARE VARIABLE SLADOTITULO VARCHAR(1);
  DECLARE VARIABLE SDOCUMENTO VARCHAR(20);
  DECLARE VARIABLE IACHOU INTEGER;
BEGIN
  IF (UPDATING) THEN
    IF (NEW.FK_BAIXAPAGARRECEBER IS NOT DISTINCT FROM OLD.FK_BAIXAPAGARRECEBER
        AND NEW.FK_PARCELAPAGARRECEBER IS NOT DISTINCT FROM OLD.FK_PARCELAPAGARRECEBER) THEN
      EXIT;
  IACHOU = 0;
  SELECT 1, B.PAGARRECEBER, B.NUMEROBAIXA, T.PAGARRECEBER, TRIM(COALESCE(P.DOCUMENTOPARCELA, ''))
    FROM BAIXAPAGARRECEBER B
    CROSS JOIN PARCPAGARRECEBER P
    JOIN TITULOPAGARRECEBER T ON T.PK = P.FK_TITULOPAGARRECEBER
    WHERE B.PK = NEW.FK_BAIXAPAGARRECEBER AND P.PK = NEW.FK_PARCELAPAGARRECEBER
      AND B.PAGARRECEBER IS DISTINCT FROM T.PAGARRECEBER
    INTO :IACHOU, :SLADOBAIXA, :INUMERO, :SLADOTITULO, :SDOCUMENTO;
  IF (IACHOU = 1) THEN
    EXCEPTION E_REGRAFINANCEIRA 'A parcela ' || SDOCUMENTO || ' é de um título ' || F_CV_NOMELADO(SLADOTITULO) ||
      ' e não entra na baixa ' || COALESCE(INUMERO, NEW.FK_BAIXAPAGARRECEBER) || ', que é ' ||
      F_CV_NOMELADO(SLADOBAIXA) || '.';
END^

SET TERM ; ^
