-- A statement line is reconciled by the one movement of its account that carries its identifier
-- (IDLCTOBANCO). The reconciliation lists the lines and the movements when the statement is loaded:
-- two stations that both listed the same line could both create its movement (the bank's money
-- counted twice in the balance) or both associate it, each with another movement of the same
-- value; and a station that listed a movement before another station associated it could give it
-- a second line, so that the first line would no longer be reconciled without anyone seeing it.
-- The key holds one movement per account and identifier, also when both stations confirm at the
-- same moment (the second waits for the first and is refused); the trigger gives the messages and
-- refuses moving a movement from one line to another without cancelling the association first.

CREATE UNIQUE INDEX IX_MOVTOCC_LINHAEXTRATO ON MOVTOCONTACORRENTE COMPUTED BY (
  FK_CONTACORRENTE || '/' || NULLIF(TRIM(IDLCTOBANCO), ''));
COMMIT;

SET TERM ^ ;

CREATE OR ALTER TRIGGER MOVTOCONTACORRENTE_LINHAEXTRATO FOR MOVTOCONTACORRENTE
ACTIVE BEFORE INSERT OR UPDATE POSITION 6
AS
  DECLARE VARIABLE ILANCAMENTO INTEGER;
  DECLARE VARIABLE IPK INTEGER;
BEGIN
  IF (TRIM(COALESCE(NEW.IDLCTOBANCO, '')) = '') THEN
    EXIT;
  IF (UPDATING) THEN
  BEGIN
    IF (TRIM(COALESCE(OLD.IDLCTOBANCO, '')) <> '' AND TRIM(OLD.IDLCTOBANCO) <> TRIM(NEW.IDLCTOBANCO)) THEN
      EXCEPTION E_REGRAFINANCEIRA 'Lançamento ' || COALESCE(CAST(OLD.LANCAMENTO AS VARCHAR(12)), '') || ' já está conciliado com outra '
        || 'linha do extrato bancário: cancele a associação antes de associá-lo a outra.';
    IF (TRIM(OLD.IDLCTOBANCO) = TRIM(NEW.IDLCTOBANCO)
        AND NEW.FK_CONTACORRENTE IS NOT DISTINCT FROM OLD.FK_CONTACORRENTE) THEN
      EXIT;
  END
  IPK = NULL;
  SELECT FIRST 1 M.PK, M.LANCAMENTO FROM MOVTOCONTACORRENTE M
    WHERE M.FK_CONTACORRENTE || '/' || NULLIF(TRIM(M.IDLCTOBANCO), '') =
          NEW.FK_CONTACORRENTE || '/' || NULLIF(TRIM(NEW.IDLCTOBANCO), '')
      AND M.PK IS DISTINCT FROM NEW.PK
    INTO :IPK, :ILANCAMENTO;
  IF (IPK IS NOT NULL) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Linha do extrato bancário já conciliada com o lançamento '
      || COALESCE(ILANCAMENTO, IPK) || ' desta conta.';
END^

SET TERM ; ^
COMMIT;
