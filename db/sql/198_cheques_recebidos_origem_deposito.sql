-- A received cheque that a receivable settlement or an entity credit received holds the value,
-- issue date and customer its origin gave it: the register of received cheques shows them
-- read-only, and its server module marks its transaction (LUMETRA_CADCONTROLECHEQUE) so that a
-- request sent past the form meets the same rule. A changed value would reach the cheque's deposit
-- movement while the settlement or credit stays as it was: the account would receive money that
-- nobody paid. Nor does the register give a cheque an origin or take it away. What the settlement
-- and credit modules write is theirs, and is not marked.
--
-- Second, whoever writes the occurrences: a deposit (8) and a re-presentation (10) each credit the
-- cheque to an account, and a first (9) or second (11) return debits it again. Two credits of one
-- cheque with no return between them would put its money into the accounts twice, which the
-- occurrence rules of the history form never allow, but a request sent past it (or a return deleted
-- from between them) could. The database refuses it when an occurrence is written, and when a
-- return is deleted while the cheque stays. Can be run again.

SET TERM ^ ;

CREATE OR ALTER TRIGGER CONTROLECHEQUE_ORIGEM FOR CONTROLECHEQUE
ACTIVE BEFORE INSERT OR UPDATE POSITION 6
AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'LUMETRA_CADCONTROLECHEQUE') IS DISTINCT FROM 'S') THEN
    EXIT;
  IF (INSERTING) THEN
  BEGIN
    IF (NEW.FK_BAIXAPAGARRECEBER IS NOT NULL OR NEW.FK_CREDITOSENTIDADES IS NOT NULL) THEN
      EXCEPTION E_REGRAFINANCEIRA 'A origem do cheque é a baixa ou o crédito que o recebeu: não é informada '
        || 'no Controle de Cheque.';
    EXIT;
  END
  IF (NEW.FK_BAIXAPAGARRECEBER IS DISTINCT FROM OLD.FK_BAIXAPAGARRECEBER
      OR NEW.FK_CREDITOSENTIDADES IS DISTINCT FROM OLD.FK_CREDITOSENTIDADES) THEN
    EXCEPTION E_REGRAFINANCEIRA 'A origem do cheque é a baixa ou o crédito que o recebeu: não é alterada '
      || 'no Controle de Cheque.';
  IF ((OLD.FK_BAIXAPAGARRECEBER IS NOT NULL OR OLD.FK_CREDITOSENTIDADES IS NOT NULL)
      AND (NEW.VALOR IS DISTINCT FROM OLD.VALOR OR NEW.DATAEMISSAO IS DISTINCT FROM OLD.DATAEMISSAO
           OR NEW.FK_ENTIDADES IS DISTINCT FROM OLD.FK_ENTIDADES)) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Cheque ' || COALESCE(CAST(OLD.LANCAMENTO AS VARCHAR(12)), '') || ' recebido por '
      || IIF(OLD.FK_CREDITOSENTIDADES IS NOT NULL, 'crédito de entidade', 'baixa de títulos')
      || ': valor, emissão e cliente são alterados pela sua origem.';
END^

-- The cheque's credits (8, 10) and returns (9, 11) in the order of its occurrences: no credit may
-- follow another without a return between them.
CREATE OR ALTER PROCEDURE P_CV_CONFEREDEPOSITOSCHEQUE (ICHEQUE INTEGER)
AS
  DECLARE VARIABLE ISTATUS INTEGER;
  DECLARE VARIABLE ICREDITADO INTEGER;
  DECLARE VARIABLE ILANCAMENTO INTEGER;
BEGIN
  IF (ICHEQUE IS NULL) THEN
    EXIT;
  -- a cheque being deleted takes its occurrences along in any order
  ILANCAMENTO = NULL;
  SELECT C.LANCAMENTO FROM CONTROLECHEQUE C WHERE C.PK = :ICHEQUE INTO :ILANCAMENTO;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  ICREDITADO = 0;
  FOR SELECT H.FK_STATUSCHEQUE FROM HISTORICOCHEQUE H
      WHERE H.FK_CONTROLECHEQUE = :ICHEQUE AND H.FK_STATUSCHEQUE + 0 IN (8, 9, 10, 11)
      ORDER BY H.DATAOCORRENCIA, H.PK
      INTO :ISTATUS
  DO
  BEGIN
    IF (ISTATUS IN (8, 10)) THEN
    BEGIN
      IF (ICREDITADO = 1) THEN
        EXCEPTION E_REGRAFINANCEIRA 'Cheque ' || COALESCE(CAST(ILANCAMENTO AS VARCHAR(12)), '')
          || ': depósito e reapresentação sem devolução entre eles creditariam o cheque duas vezes.';
      ICREDITADO = 1;
    END
    ELSE
      ICREDITADO = 0;
  END
END^

CREATE OR ALTER TRIGGER HISTORICOCHEQUE_DEPOSITOS FOR HISTORICOCHEQUE
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 12
AS
BEGIN
  IF (DELETING) THEN
  BEGIN
    IF (OLD.FK_STATUSCHEQUE IN (9, 11)) THEN
      EXECUTE PROCEDURE P_CV_CONFEREDEPOSITOSCHEQUE(OLD.FK_CONTROLECHEQUE);
    EXIT;
  END
  IF (NEW.FK_STATUSCHEQUE IN (8, 9, 10, 11) OR (UPDATING AND OLD.FK_STATUSCHEQUE IN (8, 9, 10, 11))) THEN
  BEGIN
    EXECUTE PROCEDURE P_CV_CONFEREDEPOSITOSCHEQUE(NEW.FK_CONTROLECHEQUE);
    IF (UPDATING AND OLD.FK_CONTROLECHEQUE IS DISTINCT FROM NEW.FK_CONTROLECHEQUE) THEN
      EXECUTE PROCEDURE P_CV_CONFEREDEPOSITOSCHEQUE(OLD.FK_CONTROLECHEQUE);
  END
END^

SET TERM ; ^
COMMIT;
