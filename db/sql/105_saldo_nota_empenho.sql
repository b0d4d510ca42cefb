-- A commitment note's balance must cover the payable títulos that use it. The form checks it when
-- the note is chosen, but two stations can save títulos of the same note at once: the database,
-- which keeps the balance, refuses the save that would take it below zero.

-- The automatic document number of payable títulos ("A" and six digits, F3 in the document edit)
-- draws from this generator.
CREATE SEQUENCE G_NUMAUTOTITULOPAGAR;
COMMIT;

CREATE EXCEPTION E_SALDONOTAEMPENHO 'Saldo Insuficiente para este título';
COMMIT;

SET TERM ^ ;

CREATE TRIGGER TITULOPAGARRECEBER_SALDONOTA FOR TITULOPAGARRECEBER
ACTIVE AFTER INSERT OR UPDATE POSITION 1
AS
BEGIN
  -- position 1: after TITULOPAGARRECEBER_NOTAEMPENHO has computed the balance again
  IF (NEW.FK_NOTAEMPENHO IS NOT NULL AND
      (INSERTING OR NEW.FK_NOTAEMPENHO IS DISTINCT FROM OLD.FK_NOTAEMPENHO
       OR NEW.VALORORIGINAL IS DISTINCT FROM OLD.VALORORIGINAL)) THEN
    IF (EXISTS (SELECT 1 FROM NOTAEMPENHO N WHERE N.PK = NEW.FK_NOTAEMPENHO AND N.SALDO < 0)) THEN
      EXCEPTION E_SALDONOTAEMPENHO;
END^

SET TERM ; ^
