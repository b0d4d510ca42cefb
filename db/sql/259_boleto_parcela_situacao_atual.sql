-- The boleto generation and the boleto register list the receivable instalments that may get a
-- boleto (current status none of 2 discounted, 7 renegotiated, 8 cancelled, 9 lost, 10 partly and
-- 11 fully settled) and write the boletos a while later. Meanwhile another station may have
-- cancelled, renegotiated, written off, discounted or settled an instalment: a boleto written from
-- the old list would send the customer a charge for something no longer owed. So an instalment
-- that a boleto takes on (a new link, or a link moved to it) is checked against its status as it
-- is when the link is written, with the instalment's row locked (TG_BOLETOPARC_PARCELA locks it
-- before this check).
--
-- The settlements lock the instalment before they write; an occurrence that takes an instalment
-- out of payment by hand (discount, renegotiation, cancellation, loss) now locks it too, so that of
-- a boleto and such an occurrence written at the same moment the second waits for the first and
-- then reads what it wrote. Can be run again.

SET TERM ^ ;

CREATE OR ALTER TRIGGER TG_BOLETOPARC_SITUACAOPARCELA FOR BOLETOPARCPAGARRECEBER
ACTIVE BEFORE INSERT OR UPDATE POSITION 6
AS
  DECLARE VARIABLE SDOCUMENTO VARCHAR(20);
  DECLARE VARIABLE ISTATUS INTEGER;
  DECLARE VARIABLE SSTATUS VARCHAR(40);
BEGIN
  IF (NEW.FK_PARCPAGARRECEBER IS NULL) THEN
    EXIT;
  IF (UPDATING) THEN
    IF (NEW.FK_PARCPAGARRECEBER IS NOT DISTINCT FROM OLD.FK_PARCPAGARRECEBER) THEN
      EXIT;
  SDOCUMENTO = NULL;
  SELECT TRIM(COALESCE(P.DOCUMENTOPARCELA, '')) FROM PARCPAGARRECEBER P
    WHERE P.PK = NEW.FK_PARCPAGARRECEBER
    WITH LOCK
    INTO :SDOCUMENTO;
  -- an instalment deleted meanwhile: the foreign key names it
  IF (SDOCUMENTO IS NULL) THEN
    EXIT;
  SELECT FK_STATUS, SDESCRICAO FROM P_CV_STATUSPARCELASEMLINHA(NEW.FK_PARCPAGARRECEBER, NULL)
    INTO :ISTATUS, :SSTATUS;
  IF (ISTATUS IN (2, 7, 8, 9, 10, 11)) THEN
    EXCEPTION E_REGRAFINANCEIRA 'A parcela ' || SDOCUMENTO || ' está agora na situação '
      || COALESCE(SSTATUS, CAST(ISTATUS AS VARCHAR(11))) || ' e não recebe boleto. Pesquise as parcelas novamente.';
END^

-- After the key of one occurrence out of payment per instalment (HISTPARCPAGREC_FINALCHAVE): of
-- two stations taking one instalment out of payment at once, the second still meets that key and
-- its message.
CREATE OR ALTER TRIGGER HISTPARCPAGREC_TRAVAPARCELA FOR HISTORICOPARCPAGARRECEBER
ACTIVE AFTER INSERT OR UPDATE POSITION 7
AS
  DECLARE VARIABLE IDUMMY INTEGER;
BEGIN
  IF (NEW.FK_STATUSPARCPAGARRECEBER NOT IN (2, 7, 8, 9) OR NEW.FK_PARCPAGARRECEBER IS NULL) THEN
    EXIT;
  IF (UPDATING) THEN
    IF (NEW.FK_STATUSPARCPAGARRECEBER IS NOT DISTINCT FROM OLD.FK_STATUSPARCPAGARRECEBER
        AND NEW.FK_PARCPAGARRECEBER IS NOT DISTINCT FROM OLD.FK_PARCPAGARRECEBER
        AND NEW.DATA IS NOT DISTINCT FROM OLD.DATA) THEN
      EXIT;
  SELECT P.PK FROM PARCPAGARRECEBER P WHERE P.PK = NEW.FK_PARCPAGARRECEBER WITH LOCK INTO :IDUMMY;
END^

-- The cancellation of títulos lists the instalments it may cancel: not a discounted bill (2) nor
-- one in collection (4) before their return. Another station may have discounted an instalment or
-- sent it to collection after the list was read; a cancellation from the old list would leave the
-- bank holding a bill the system no longer owes. The cancellations' module marks its transaction
-- (LUMETRA_CANCELATITULOS); each cancellation is checked, the instalment locked, against the status
-- it has then. An instalment already out of payment or with settlements is left to the key of one
-- such occurrence and to the settlements' rule, which name it as before.
CREATE OR ALTER TRIGGER HISTPARCPAGREC_CANCELAMENTO FOR HISTORICOPARCPAGARRECEBER
ACTIVE BEFORE INSERT POSITION 4
AS
  DECLARE VARIABLE SDOCUMENTO VARCHAR(20);
  DECLARE VARIABLE ISTATUS INTEGER;
  DECLARE VARIABLE SSTATUS VARCHAR(40);
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'LUMETRA_CANCELATITULOS') IS DISTINCT FROM 'S') THEN
    EXIT;
  IF (NEW.FK_STATUSPARCPAGARRECEBER IS DISTINCT FROM 8 OR NEW.FK_PARCPAGARRECEBER IS NULL) THEN
    EXIT;
  SDOCUMENTO = NULL;
  SELECT TRIM(COALESCE(P.DOCUMENTOPARCELA, '')) FROM PARCPAGARRECEBER P
    WHERE P.PK = NEW.FK_PARCPAGARRECEBER
    WITH LOCK
    INTO :SDOCUMENTO;
  IF (SDOCUMENTO IS NULL) THEN
    EXIT;
  SELECT FK_STATUS, SDESCRICAO FROM P_CV_STATUSPARCELASEMLINHA(NEW.FK_PARCPAGARRECEBER, NULL)
    INTO :ISTATUS, :SSTATUS;
  IF (ISTATUS IN (2, 4)) THEN
    EXCEPTION E_REGRAFINANCEIRA 'A parcela ' || SDOCUMENTO || ' está agora na situação '
      || COALESCE(SSTATUS, CAST(ISTATUS AS VARCHAR(11))) || ' e não pode ser cancelada. Pesquise os títulos novamente.';
END^

SET TERM ; ^
COMMIT;
