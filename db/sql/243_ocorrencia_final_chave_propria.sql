-- An instalment ends at most once out of payment (renegotiated, cancelled or lost: statuses 7, 8,
-- 9). The key that refuses the second of two saves that meet was an index of the whole history by
-- an expression, null for every other occurrence: each settlement's or opening's occurrence paid
-- for an entry of it (the expression worked out, the entry put among all the others without a
-- key), though it can never be refused by it. The key is now a table of its own, one row for each
-- instalment that has such an occurrence, kept by the history's trigger: only an occurrence out of
-- payment writes there, and a second one for the same instalment is refused by its unique key,
-- whether or not the first is committed yet (HISTPARCPAGREC_FINALUNICA still answers first, with
-- the occurrences it finds). Run once.

-- PK: the history row's own key; the unique key refuses a second row for an instalment
CREATE TABLE CV_OCORRENCIAFINALPARCELA (
  PK INTEGER NOT NULL,
  FK_PARCPAGARRECEBER INTEGER NOT NULL,
  CONSTRAINT PK_CV_OCORRENCIAFINALPARCELA PRIMARY KEY (PK),
  CONSTRAINT UQ_CV_OCORRENCIAFINALPARCELA UNIQUE (FK_PARCPAGARRECEBER));
CREATE SEQUENCE G_CV_OCORRENCIAFINALPARCELA;
COMMIT;

-- the instalments that hold one already (the upgrade to the index made sure none holds two)
INSERT INTO CV_OCORRENCIAFINALPARCELA (PK, FK_PARCPAGARRECEBER)
  SELECT MIN(H.PK), H.FK_PARCPAGARRECEBER FROM HISTORICOPARCPAGARRECEBER H
  WHERE H.FK_STATUSPARCPAGARRECEBER IN (7, 8, 9) AND H.FK_PARCPAGARRECEBER IS NOT NULL
  GROUP BY H.FK_PARCPAGARRECEBER;
COMMIT;

SET TERM ^ ;

CREATE OR ALTER TRIGGER HISTPARCPAGREC_FINALCHAVE FOR HISTORICOPARCPAGARRECEBER
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 6
AS
  DECLARE VARIABLE IANTES INTEGER;
  DECLARE VARIABLE IDEPOIS INTEGER;
BEGIN
  -- the instalment that the row, before and after, takes out of payment (null: none)
  IANTES = NULL;
  IDEPOIS = NULL;
  IF (NOT INSERTING AND OLD.FK_STATUSPARCPAGARRECEBER IN (7, 8, 9)) THEN
    IANTES = OLD.FK_PARCPAGARRECEBER;
  IF (NOT DELETING AND NEW.FK_STATUSPARCPAGARRECEBER IN (7, 8, 9)) THEN
    IDEPOIS = NEW.FK_PARCPAGARRECEBER;
  IF (IANTES IS NULL AND IDEPOIS IS NULL) THEN
    EXIT;
  IF (UPDATING) THEN
    IF (IANTES IS NOT DISTINCT FROM IDEPOIS AND NEW.PK IS NOT DISTINCT FROM OLD.PK) THEN
      EXIT;
  IF (IANTES IS NOT NULL) THEN
    DELETE FROM CV_OCORRENCIAFINALPARCELA WHERE PK = OLD.PK AND FK_PARCPAGARRECEBER = :IANTES;
  IF (IDEPOIS IS NOT NULL) THEN
    INSERT INTO CV_OCORRENCIAFINALPARCELA (PK, FK_PARCPAGARRECEBER) VALUES (NEW.PK, :IDEPOIS);
END^

SET TERM ; ^
COMMIT;

DROP INDEX IX_HISTPARCPAGREC_FINAL;
COMMIT;
