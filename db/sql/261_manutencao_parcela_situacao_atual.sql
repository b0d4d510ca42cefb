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

-- The approval of títulos lists the unapproved instalments open for payment with their value and
-- due date, and the approver marks them a while later. Meanwhile another station may have changed
-- an instalment's value or due date, or settled or cancelled it: the approval would then sign an
-- amount nobody looked at. The approval's module writes through this procedure, with the value
-- and due date its list read (null: not read, not compared); the instalment is locked, checked
-- against its status and its terms as they are, and only then approved.
SET TERM ^ ;

CREATE OR ALTER PROCEDURE P_CV_APROVAPARCELA (
  IPK INTEGER,
  IEMPRESA INTEGER,
  SAPROVADO VARCHAR(1),
  IFK_CONTACORRENTE INTEGER,
  NVALORLIDO NUMERIC(18,2),
  DVENCIMENTOLIDO DATE)
AS
  DECLARE VARIABLE IACHADA INTEGER;
  DECLARE VARIABLE SDOCUMENTO VARCHAR(20);
  DECLARE VARIABLE NVALOR NUMERIC(18,2);
  DECLARE VARIABLE DVENCIMENTO DATE;
  DECLARE VARIABLE ISTATUS INTEGER;
  DECLARE VARIABLE SSTATUS VARCHAR(40);
BEGIN
  IACHADA = NULL;
  SELECT P.PK, TRIM(COALESCE(P.DOCUMENTOPARCELA, '')), P.VALORPARCELA, P.DATAVENCIMENTO
    FROM PARCPAGARRECEBER P
    WHERE P.PK = :IPK
      AND EXISTS (SELECT 1 FROM TITULOPAGARRECEBER T
                  WHERE T.PK = P.FK_TITULOPAGARRECEBER AND T.FK_EMPRESAS = :IEMPRESA)
    WITH LOCK
    INTO :IACHADA, :SDOCUMENTO, :NVALOR, :DVENCIMENTO;
  IF (IACHADA IS NULL) THEN
    EXCEPTION E_REGRAFINANCEIRA 'O registro foi alterado por outro usuário. Consulte-o novamente.';
  SELECT FK_STATUS, SDESCRICAO FROM P_CV_STATUSPARCELASEMLINHA(:IPK, NULL) INTO :ISTATUS, :SSTATUS;
  IF (ISTATUS <> 1) THEN
    EXCEPTION E_REGRAFINANCEIRA 'A parcela ' || SDOCUMENTO || ' está agora na situação '
      || COALESCE(SSTATUS, CAST(ISTATUS AS VARCHAR(11))) || ' e não é aprovada. Pesquise as parcelas novamente.';
  IF ((NVALORLIDO IS NOT NULL AND NVALOR IS DISTINCT FROM NVALORLIDO)
      OR (DVENCIMENTOLIDO IS NOT NULL AND DVENCIMENTO IS DISTINCT FROM DVENCIMENTOLIDO)) THEN
    EXCEPTION E_REGRAFINANCEIRA 'A parcela ' || SDOCUMENTO || ' foi alterada por outro usuário: agora vale '
      || COALESCE(REPLACE(CAST(NVALOR AS VARCHAR(30)), '.', ','), '') || ' e vence em '
      || COALESCE(LPAD(EXTRACT(DAY FROM DVENCIMENTO), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM DVENCIMENTO), 2, '0')
                  || '/' || EXTRACT(YEAR FROM DVENCIMENTO), '')
      || '. Pesquise as parcelas novamente.';
  UPDATE PARCPAGARRECEBER SET APROVADO = :SAPROVADO, FK_CONTACORRENTE = :IFK_CONTACORRENTE WHERE PK = :IPK;
END^

SET TERM ; ^
COMMIT;
