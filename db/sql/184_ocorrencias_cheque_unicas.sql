-- A received cheque is entered, deposited, returned, presented again and returned a second time
-- once at most, and ends (cleared, paid, written off) once at most. The batch operations choose
-- their cheques by current status when the list is opened: two stations that both listed the same
-- cheque would both write its deposit, and the account would receive the cheque's money twice.
-- The trigger gives the user's message; the key holds also when both stations confirm at the same
-- moment (the second waits for the first and is refused).

CREATE UNIQUE INDEX IX_HISTORICOCHEQUE_UNICA ON HISTORICOCHEQUE COMPUTED BY (
  FK_CONTROLECHEQUE || '/' ||
  IIF(FK_STATUSCHEQUE IN (16, 17, 18, 19), 'F',
    IIF(FK_STATUSCHEQUE IN (1, 4, 5, 8, 9, 10, 11), CAST(FK_STATUSCHEQUE AS VARCHAR(11)), 'O' || PK)));
COMMIT;

SET TERM ^ ;

CREATE OR ALTER TRIGGER HISTORICOCHEQUE_UNICA FOR HISTORICOCHEQUE
ACTIVE BEFORE INSERT OR UPDATE POSITION 5
AS
  DECLARE VARIABLE ISTATUS INTEGER;
  DECLARE VARIABLE SDESCRICAO VARCHAR(25);
BEGIN
  IF (NEW.FK_STATUSCHEQUE IN (1, 4, 5, 8, 9, 10, 11, 16, 17, 18, 19)) THEN
  BEGIN
    ISTATUS = NULL;
    SELECT FIRST 1 H.FK_STATUSCHEQUE, S.DESCRICAO FROM HISTORICOCHEQUE H
      LEFT JOIN STATUSCHEQUE S ON S.PK = H.FK_STATUSCHEQUE
      WHERE H.FK_CONTROLECHEQUE = NEW.FK_CONTROLECHEQUE AND H.PK IS DISTINCT FROM NEW.PK
        AND (H.FK_STATUSCHEQUE = NEW.FK_STATUSCHEQUE
             OR (NEW.FK_STATUSCHEQUE IN (16, 17, 18, 19) AND H.FK_STATUSCHEQUE IN (16, 17, 18, 19)))
      INTO :ISTATUS, :SDESCRICAO;
    IF (ISTATUS IS NOT NULL) THEN
      EXCEPTION E_REGRAFINANCEIRA 'Existem ocorrências de:' || ASCII_CHAR(13) || ISTATUS || ' - ' ||
        TRIM(COALESCE(SDESCRICAO, ''));
  END
END^

SET TERM ; ^
COMMIT;
