-- A card sale is of a kind its administrator takes: a debit sale ("D") of an administrator that
-- takes debit cards (CARTAODEBITO "S"), a credit sale ("C") of one that takes credit cards
-- (CARTAOCREDITO "S"); no other kind is a sale the receipts would ever offer. Checked when a sale
-- naming an administrator is written with a new kind or administrator, whoever writes it: stored
-- sales are not read again, and a sale whose administrator stopped taking its kind keeps its other
-- changes. An administrator written without the two flags takes both, as the register's new row
-- does (the columns' defaults); one stored with a flag empty does not take that kind, as no form
-- offers it for one. The trigger is created or altered and the defaults set again: the script can
-- be run again.

ALTER TABLE ADMCARTAOCREDITO ALTER COLUMN CARTAOCREDITO SET DEFAULT 'S';
ALTER TABLE ADMCARTAOCREDITO ALTER COLUMN CARTAODEBITO SET DEFAULT 'S';

SET TERM ^ ;

CREATE OR ALTER TRIGGER CONTROLECARTAO_TIPOACEITO FOR CONTROLECARTAO ACTIVE BEFORE INSERT OR UPDATE POSITION 2 AS
  DECLARE VARIABLE SACEITA VARCHAR(1);
BEGIN
  IF (NEW.FK_ADMCARTAOCREDITO IS NULL) THEN EXIT;
  IF (UPDATING) THEN
    IF (NEW.CARTAODEBITOCREDITO IS NOT DISTINCT FROM OLD.CARTAODEBITOCREDITO
        AND NEW.FK_ADMCARTAOCREDITO IS NOT DISTINCT FROM OLD.FK_ADMCARTAOCREDITO) THEN
      EXIT;
  IF (NEW.CARTAODEBITOCREDITO IS DISTINCT FROM 'D' AND NEW.CARTAODEBITOCREDITO IS DISTINCT FROM 'C') THEN
    EXCEPTION E_REGRAFINANCEIRA 'Tipo de cartão inválido: informe D - Débito ou C - Crédito.';
  -- an administrator that does not exist is the reference's to refuse
  SACEITA = 'S';
  SELECT IIF(NEW.CARTAODEBITOCREDITO = 'D', A.CARTAODEBITO, A.CARTAOCREDITO) FROM ADMCARTAOCREDITO A
    WHERE A.PK = NEW.FK_ADMCARTAOCREDITO INTO :SACEITA;
  IF (SACEITA IS DISTINCT FROM 'S') THEN
    IF (NEW.CARTAODEBITOCREDITO = 'D') THEN
      EXCEPTION E_REGRAFINANCEIRA 'Administradora de Cartão não aceita cartão de débito.';
    ELSE
      EXCEPTION E_REGRAFINANCEIRA 'Administradora de Cartão não aceita cartão de crédito.';
END^

SET TERM ; ^

COMMIT;
