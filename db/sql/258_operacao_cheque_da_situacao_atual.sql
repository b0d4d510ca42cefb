-- The operations on received cheques list the cheques whose current status allows the operation
-- and write one occurrence per marked cheque a while later. Meanwhile another station may have
-- moved a cheque on: handed it to a third party, cleared it, returned it. An occurrence written from
-- the old list would credit an account with a cheque no longer held, debit one for a cheque that
-- cleared, or leave a returned cheque cleared and never offered again. So each occurrence the
-- operations' module writes (its transaction is marked LUMETRA_OPERACAOCHEQUES by the server) is
-- checked against the status the cheque has when it is written, as the list chose it: the
-- operation's statuses, and a current occurrence not dated after the operation's date.
--
-- Every writer of a cheque's history (the operations, the history register, the settlements that
-- receive a cheque) first locks the cheque's row: of two stations writing one cheque the second
-- meets the lock until the first one's transaction ends, and then reads what it wrote.
-- Can be run again.

SET TERM ^ ;

-- The statuses from which an operation that writes status ISTATUS may start, as a list ",1,3,";
-- null for a status that is no operation on received cheques.
CREATE OR ALTER FUNCTION F_CV_ORIGENSOPERACAOCHEQUE (ISTATUS INTEGER) RETURNS VARCHAR(20)
AS
BEGIN
  RETURN CASE ISTATUS
    WHEN 8 THEN ',1,3,'
    WHEN 9 THEN ',8,'
    WHEN 6 THEN ',1,3,'
    WHEN 10 THEN ',5,7,9,'
    WHEN 11 THEN ',10,'
    WHEN 13 THEN ',5,7,11,14,'
    WHEN 15 THEN ',5,7,11,14,'
    WHEN 16 THEN ',8,10,'
    ELSE NULL END;
END^

CREATE OR ALTER TRIGGER HISTORICOCHEQUE_SITUACAOATUAL FOR HISTORICOCHEQUE
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 6
AS
  DECLARE VARIABLE ICHEQUE INTEGER;
  DECLARE VARIABLE IACHADO INTEGER;
  DECLARE VARIABLE SCHEQUE VARCHAR(60);
  DECLARE VARIABLE SORIGENS VARCHAR(20);
  DECLARE VARIABLE ISTATUS INTEGER;
  DECLARE VARIABLE IOCORRENCIA INTEGER;
  DECLARE VARIABLE DOCORRENCIA DATE;
  DECLARE VARIABLE SATUAL VARCHAR(40);
  DECLARE VARIABLE SNOVA VARCHAR(40);
BEGIN
  ICHEQUE = IIF(DELETING, OLD.FK_CONTROLECHEQUE, NEW.FK_CONTROLECHEQUE);
  IF (ICHEQUE IS NULL) THEN
    EXIT;
  IACHADO = NULL;
  SELECT C.PK, 'O cheque ' || COALESCE(CAST(C.LANCAMENTO AS VARCHAR(12)), CAST(C.PK AS VARCHAR(12)))
         || IIF(TRIM(COALESCE(C.CHEQUE, '')) = '', '', ' (nº ' || TRIM(C.CHEQUE) || ')')
    FROM CONTROLECHEQUE C WHERE C.PK = :ICHEQUE
    WITH LOCK
    INTO :IACHADO, :SCHEQUE;
  IF (UPDATING) THEN
    IF (OLD.FK_CONTROLECHEQUE IS DISTINCT FROM NEW.FK_CONTROLECHEQUE AND OLD.FK_CONTROLECHEQUE IS NOT NULL) THEN
      SELECT C.PK FROM CONTROLECHEQUE C WHERE C.PK = OLD.FK_CONTROLECHEQUE WITH LOCK INTO :ISTATUS;

  IF (NOT INSERTING OR RDB$GET_CONTEXT('USER_TRANSACTION', 'LUMETRA_OPERACAOCHEQUES') IS DISTINCT FROM 'S') THEN
    EXIT;
  -- a cheque deleted meanwhile: its key's own rule names it
  IF (IACHADO IS NULL) THEN
    EXIT;
  SNOVA = NULL;
  SELECT TRIM(S.DESCRICAO) FROM STATUSCHEQUE S WHERE S.PK = NEW.FK_STATUSCHEQUE INTO :SNOVA;
  SNOVA = COALESCE(SNOVA, CAST(NEW.FK_STATUSCHEQUE AS VARCHAR(11)));
  SORIGENS = F_CV_ORIGENSOPERACAOCHEQUE(NEW.FK_STATUSCHEQUE);
  IF (SORIGENS IS NULL) THEN
    EXCEPTION E_REGRAFINANCEIRA SCHEQUE || ': a ocorrência ' || SNOVA || ' não é uma operação com cheques.';
  SELECT SA.IPKSTATUS, SA.IPKHISTORICOCHEQUE FROM PROC_STATUSATUALCHEQUE(:ICHEQUE) SA
    INTO :ISTATUS, :IOCORRENCIA;
  DOCORRENCIA = NULL;
  SELECT H.DATAOCORRENCIA FROM HISTORICOCHEQUE H WHERE H.PK = :IOCORRENCIA INTO :DOCORRENCIA;
  IF (POSITION(',' || COALESCE(ISTATUS, 0) || ',' IN SORIGENS) = 0
      OR (DOCORRENCIA IS NOT NULL AND DOCORRENCIA > NEW.DATAOCORRENCIA)) THEN
  BEGIN
    SATUAL = NULL;
    SELECT TRIM(S.DESCRICAO) FROM STATUSCHEQUE S WHERE S.PK = :ISTATUS INTO :SATUAL;
    EXCEPTION E_REGRAFINANCEIRA SCHEQUE || ' está agora na situação '
      || COALESCE(SATUAL, 'sem ocorrência')
      || IIF(DOCORRENCIA IS NULL, '', ' de ' || LPAD(EXTRACT(DAY FROM DOCORRENCIA), 2, '0') || '/'
             || LPAD(EXTRACT(MONTH FROM DOCORRENCIA), 2, '0') || '/' || EXTRACT(YEAR FROM DOCORRENCIA))
      || ' e não admite ' || SNOVA || IIF(NEW.DATAOCORRENCIA IS NULL, '', ' em '
             || LPAD(EXTRACT(DAY FROM NEW.DATAOCORRENCIA), 2, '0') || '/'
             || LPAD(EXTRACT(MONTH FROM NEW.DATAOCORRENCIA), 2, '0') || '/' || EXTRACT(YEAR FROM NEW.DATAOCORRENCIA))
      || '. Pesquise os cheques novamente.';
  END
END^

SET TERM ; ^
COMMIT;
