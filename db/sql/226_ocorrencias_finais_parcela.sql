-- An instalment ends at most once out of payment: renegotiated (7), cancelled (8) or lost (9)
-- exclude each other and none of them is written twice. The history form tests it before saving,
-- but two stations that cancel (or lose, or renegotiate) the same instalment at once both pass that
-- test, and so does a packet sent without the form; with two such occurrences, removing one to
-- reinstate the instalment would leave it out of payment all the same. The trigger answers with
-- the form's message and the occurrences found; the key refuses the second of two saves that meet
-- (neither sees the other's row), and the server gives that refusal the form's message too.

CREATE UNIQUE INDEX IX_HISTPARCPAGREC_FINAL ON HISTORICOPARCPAGARRECEBER COMPUTED BY (
  CASE WHEN FK_STATUSPARCPAGARRECEBER IN (7, 8, 9) THEN FK_PARCPAGARRECEBER END);
COMMIT;

SET TERM ^ ;

CREATE OR ALTER TRIGGER HISTPARCPAGREC_FINALUNICA FOR HISTORICOPARCPAGARRECEBER
ACTIVE BEFORE INSERT OR UPDATE POSITION 6
AS
  DECLARE VARIABLE ISTATUS INTEGER;
  DECLARE VARIABLE SDESCRICAO VARCHAR(60);
  DECLARE VARIABLE SLISTA VARCHAR(1000);
BEGIN
  IF (NEW.FK_STATUSPARCPAGARRECEBER IS NULL OR NEW.FK_STATUSPARCPAGARRECEBER NOT IN (7, 8, 9)) THEN
    EXIT;
  IF (UPDATING) THEN
    IF (OLD.FK_STATUSPARCPAGARRECEBER IN (7, 8, 9)
        AND NEW.FK_PARCPAGARRECEBER IS NOT DISTINCT FROM OLD.FK_PARCPAGARRECEBER) THEN
      EXIT;
  SLISTA = NULL;
  FOR SELECT H.FK_STATUSPARCPAGARRECEBER, S.DESCRICAO FROM HISTORICOPARCPAGARRECEBER H
        LEFT JOIN STATUSPARCPAGARRECEBER S ON S.PK = H.FK_STATUSPARCPAGARRECEBER
        WHERE H.FK_PARCPAGARRECEBER = NEW.FK_PARCPAGARRECEBER AND H.PK IS DISTINCT FROM NEW.PK
          AND H.FK_STATUSPARCPAGARRECEBER IN (7, 8, 9)
        ORDER BY H.DATA, H.PK
      INTO :ISTATUS, :SDESCRICAO
  DO
    SLISTA = IIF(SLISTA IS NULL, '', SLISTA || ASCII_CHAR(13)) || ISTATUS || ' - ' || TRIM(COALESCE(SDESCRICAO, ''));
  IF (SLISTA IS NOT NULL) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Existem ocorrências de:' || ASCII_CHAR(13) || SLISTA;
END^

SET TERM ; ^
COMMIT;
