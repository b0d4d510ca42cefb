-- The maintenance of an instalment offers only instalments still open for payment (current status
-- 1 open, 3 discounted bill returned, 5 returned from collection, 6 protested, 10 partly settled),
-- but it writes a while after it loaded the instalment, and it loads one by its key too (from the
-- duplicata printing). Meanwhile another station may have settled, cancelled, renegotiated, written
-- off or discounted it: a new due date or new terms would then change an instalment that is no
-- longer owed, or move the date a settled one was paid against. Each change the maintenance's
-- module writes (its transaction is marked LUMETRA_MANUTENCAOPARCELA by the server) is checked
-- against the instalment's status when it is written; P_CV_MANUTENCAOPARCELA has locked the row
-- before its update. Can be run again.

SET TERM ^ ;

CREATE OR ALTER TRIGGER PARCPAGARRECEBER_MANUTENCAO FOR PARCPAGARRECEBER
ACTIVE BEFORE UPDATE POSITION 3
AS
  DECLARE VARIABLE ISTATUS INTEGER;
  DECLARE VARIABLE SSTATUS VARCHAR(40);
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'LUMETRA_MANUTENCAOPARCELA') IS DISTINCT FROM 'S') THEN
    EXIT;
  SELECT FK_STATUS, SDESCRICAO FROM P_CV_STATUSPARCELASEMLINHA(OLD.PK, NULL) INTO :ISTATUS, :SSTATUS;
  IF (ISTATUS NOT IN (1, 3, 5, 6, 10)) THEN
    EXCEPTION E_REGRAFINANCEIRA 'A parcela ' || TRIM(COALESCE(OLD.DOCUMENTOPARCELA, '')) || ' está agora na situação '
      || COALESCE(SSTATUS, CAST(ISTATUS AS VARCHAR(11))) || ' e não admite manutenção. Consulte a parcela novamente.';
END^

SET TERM ; ^
COMMIT;
