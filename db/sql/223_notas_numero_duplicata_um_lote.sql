-- Two rules of the payables registers that two stations saving at the same moment could both pass,
-- each seeing only what the other had committed.
--
-- A commitment note's number names one note of its company, book and entity, compared without
-- case and blanks ("NE-1", "ne-1" and "NE -1" are one number): the trigger NOTAEMPENHO_NUMERO
-- compares them so, and now a unique index on the same expression holds it when two stations save
-- such numbers at once (the key UK_NOTAEMPENHO_ENTIDADE_NUMERO compares them as typed). A note
-- without entity is compared with the notes without entity, as the trigger does.
--
-- A receivable instalment is handed to one discount batch at a time: the bill row of a batch now
-- locks its instalment until its writer ends, as a settlement does, so a second station putting
-- the same instalment into another batch waits for the first (or meets a lock conflict and tries
-- again) and then finds it no longer open; and a bill that has moved on since it was discounted
-- (returned, settled, cancelled) keeps its batch. The triggers are created or altered; the index
-- is created only where it is missing: the script can be run again.

SET TERM ^ ;

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'UQ_NOTAEMPENHO_NUMERO_SEMCAIXA')) THEN
    EXECUTE STATEMENT 'CREATE UNIQUE INDEX UQ_NOTAEMPENHO_NUMERO_SEMCAIXA ON NOTAEMPENHO COMPUTED BY
      (FK_EMPRESAS || ''/'' || PAGARRECEBER || ''/'' || COALESCE(FK_ENTIDADES, 0) || ''/'' ||
       UPPER(REPLACE(COALESCE(CODIGO, ''''), '' '', '''')))';
END^
COMMIT^

-- A bill row of a batch (the rule of 125_desconto_duplicatas.sql): a receivable instalment of the
-- batch's company, open (status 1) apart from the rows of this same batch, read and locked.
CREATE OR ALTER TRIGGER HISTPARCPAGREC_DESCONTO FOR HISTORICOPARCPAGARRECEBER
ACTIVE BEFORE INSERT OR UPDATE POSITION 3
AS
  DECLARE VARIABLE ISTATUS INTEGER;
  DECLARE VARIABLE SDOCUMENTO VARCHAR(20);
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'LUMETRA_REGRAS') IS NOT DISTINCT FROM 'S') THEN
    EXIT;
  IF (NEW.FK_DESCONTODUPLICATAS IS NULL) THEN
    EXIT;
  IF (UPDATING) THEN
    IF (NEW.FK_PARCPAGARRECEBER IS NOT DISTINCT FROM OLD.FK_PARCPAGARRECEBER
        AND NEW.FK_DESCONTODUPLICATAS IS NOT DISTINCT FROM OLD.FK_DESCONTODUPLICATAS
        AND NEW.FK_STATUSPARCPAGARRECEBER IS NOT DISTINCT FROM OLD.FK_STATUSPARCPAGARRECEBER) THEN
      EXIT;
  SDOCUMENTO = NULL;
  -- the instalment stays locked: another transaction discounting, settling or cancelling it waits
  SELECT TRIM(COALESCE(P.DOCUMENTOPARCELA, '')) FROM PARCPAGARRECEBER P
    WHERE P.PK = NEW.FK_PARCPAGARRECEBER
    WITH LOCK
    INTO :SDOCUMENTO;
  IF (NEW.FK_STATUSPARCPAGARRECEBER IS DISTINCT FROM 2
      OR NOT EXISTS (SELECT 1 FROM PARCPAGARRECEBER P
                     JOIN TITULOPAGARRECEBER T ON T.PK = P.FK_TITULOPAGARRECEBER
                     JOIN DESCONTODUPLICATAS D ON D.PK = NEW.FK_DESCONTODUPLICATAS
                     WHERE P.PK = NEW.FK_PARCPAGARRECEBER AND T.PAGARRECEBER = 'R'
                       AND T.FK_EMPRESAS = D.FK_EMPRESAS)) THEN
    EXCEPTION E_REGRAFINANCEIRA 'A parcela ' || COALESCE(SDOCUMENTO, '') ||
      ' não é um título a receber da empresa do desconto.';
  ISTATUS = NULL;
  SELECT FIRST 1 H.FK_STATUSPARCPAGARRECEBER FROM HISTORICOPARCPAGARRECEBER H
    WHERE H.FK_PARCPAGARRECEBER = NEW.FK_PARCPAGARRECEBER AND H.FK_STATUSPARCPAGARRECEBER IS NOT NULL
      AND H.PK IS DISTINCT FROM NEW.PK
      AND H.FK_DESCONTODUPLICATAS IS DISTINCT FROM NEW.FK_DESCONTODUPLICATAS
    ORDER BY H.DATA DESC NULLS LAST, H.PK DESC
    INTO :ISTATUS;
  IF (COALESCE(ISTATUS, 1) <> 1) THEN
    EXCEPTION E_REGRAFINANCEIRA 'A parcela ' || COALESCE(SDOCUMENTO, '') ||
      ' não está em aberto e não pode ser descontada.';
END^

-- A bill leaves its batch (its row deleted, or the batch deleted with its rows) only while the
-- instalment is still a discounted bill: once it has moved on (a later occurrence above 2: returned,
-- settled, cancelled...), the batch that advanced it stays, as its register demands, also against a
-- station that read the bill before it moved on, or a forged packet. An instalment deleted with its
-- título takes its rows along.
CREATE OR ALTER TRIGGER HISTPARCPAGREC_DESCONTOSAIDA FOR HISTORICOPARCPAGARRECEBER
ACTIVE BEFORE DELETE POSITION 4
AS
  DECLARE VARIABLE ISTATUS INTEGER;
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'LUMETRA_REGRAS') IS NOT DISTINCT FROM 'S') THEN
    EXIT;
  IF (OLD.FK_DESCONTODUPLICATAS IS NULL OR OLD.FK_STATUSPARCPAGARRECEBER IS DISTINCT FROM 2) THEN
    EXIT;
  IF (NOT EXISTS (SELECT 1 FROM PARCPAGARRECEBER P WHERE P.PK = OLD.FK_PARCPAGARRECEBER)) THEN
    EXIT;
  ISTATUS = NULL;
  SELECT S.FK_STATUS FROM PROC_STATUSATUALPARCTITULO(OLD.FK_PARCPAGARRECEBER) S INTO :ISTATUS;
  IF (COALESCE(ISTATUS, 1) <= 2) THEN
    EXIT;
  -- the batch itself going (its rows follow it): the message of the batch's deletion
  IF (NOT EXISTS (SELECT 1 FROM DESCONTODUPLICATAS D WHERE D.PK = OLD.FK_DESCONTODUPLICATAS)) THEN
    EXCEPTION E_REGRAFINANCEIRA
      'Todos os Títulos devem ter o Status de "Duplicata Descontada" para realizar esta operação.';
  EXCEPTION E_REGRAFINANCEIRA 'O Título deve ter o Status de "Duplicata Descontada" para realizar esta operação.';
END^

SET TERM ; ^
COMMIT;
