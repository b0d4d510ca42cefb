-- An instalment's approval and the payment of a simplified payable entry.
--
-- An approval is given to an amount, a due date and the account it is paid from: an approved
-- instalment whose value, due date or account changes is no longer approved, whoever changes it
-- (the título form, the instalment maintenance, a forged packet). An update that approves while it
-- changes them (the approval list assigning the account it will be paid from) stays approved.
--
-- A simplified payable is a payable paid in one go: its settlement is corrected and deleted through
-- the entry itself. A new amount of its instalment, settled in full by one paid row, is the new
-- amount of that payment (the row, its settlement's total and the bank movement follow it); deleting
-- the entry, or its instalment, undoes its payments first, and a settlement left without rows goes
-- with them. The rules of the paid rows still hold (a later settlement of the instalment refuses the
-- change). Any other instalment with paid rows is refused with its document named.
-- Can be run again on an existing database.

SET TERM ^ ;

CREATE OR ALTER TRIGGER PARCPAGARRECEBER_APROVACAO FOR PARCPAGARRECEBER
ACTIVE BEFORE UPDATE POSITION 10
AS
BEGIN
  IF (OLD.APROVADO = 'S' AND NEW.APROVADO = 'S'
      AND (NEW.VALORPARCELA IS DISTINCT FROM OLD.VALORPARCELA
        OR NEW.VALORTOTAL IS DISTINCT FROM OLD.VALORTOTAL
        OR NEW.DATAVENCIMENTO IS DISTINCT FROM OLD.DATAVENCIMENTO
        OR NEW.FK_CONTACORRENTE IS DISTINCT FROM OLD.FK_CONTACORRENTE)) THEN
    NEW.APROVADO = 'N';
END^

-- Undoes the payments of one instalment, the latest first: each paid row goes (with its
-- occurrence, by the paid rows' own rules) and its settlement's total drops by what the row paid,
-- or the settlement goes with its bank movement when no row is left.
CREATE OR ALTER PROCEDURE P_CV_DESFAZBAIXASPARCELA (IPKPARCELA INTEGER)
AS
  DECLARE VARIABLE IPKLINHA INTEGER;
  DECLARE VARIABLE IPKBAIXA INTEGER;
  DECLARE VARIABLE NPAGO NUMERIC(18,2);
BEGIN
  FOR SELECT L.PK, L.FK_BAIXAPAGARRECEBER, COALESCE(L.VALORBAIXA, 0) FROM PARCELASPAGASBAIXA L
        WHERE L.FK_PARCELAPAGARRECEBER = :IPKPARCELA
        ORDER BY L.PK DESC
      INTO :IPKLINHA, :IPKBAIXA, :NPAGO
  DO
  BEGIN
    DELETE FROM PARCELASPAGASBAIXA WHERE PK = :IPKLINHA;
    IF (IPKBAIXA IS NOT NULL) THEN
    BEGIN
      IF (EXISTS (SELECT 1 FROM PARCELASPAGASBAIXA L WHERE L.FK_BAIXAPAGARRECEBER = :IPKBAIXA)) THEN
        UPDATE BAIXAPAGARRECEBER SET VALORPAGOBAIXA = COALESCE(VALORPAGOBAIXA, 0) - :NPAGO WHERE PK = :IPKBAIXA;
      ELSE
        DELETE FROM BAIXAPAGARRECEBER WHERE PK = :IPKBAIXA;
    END
  END
END^

-- Deleting a simplified entry takes its payments along (its instalments are still there to be
-- read, which they are not once the cascade of the título reaches them).
CREATE OR ALTER TRIGGER TITULOPAGARRECEBER_EXCLUIBAIXAS FOR TITULOPAGARRECEBER
ACTIVE BEFORE DELETE POSITION 10
AS
  DECLARE VARIABLE IPKPARCELA INTEGER;
BEGIN
  IF (OLD.LCTOSIMPLIFICADO IS DISTINCT FROM 'S') THEN
    EXIT;
  FOR SELECT P.PK FROM PARCPAGARRECEBER P
        WHERE P.FK_TITULOPAGARRECEBER = OLD.PK
          AND EXISTS (SELECT 1 FROM PARCELASPAGASBAIXA L WHERE L.FK_PARCELAPAGARRECEBER = P.PK)
      INTO :IPKPARCELA
  DO
    EXECUTE PROCEDURE P_CV_DESFAZBAIXASPARCELA(:IPKPARCELA);
END^

-- An instalment deleted while it has paid rows: a simplified entry's loses its payments; any other
-- is refused here, where its document can still be named (its history, reached by the cascade,
-- no longer sees it).
CREATE OR ALTER TRIGGER PARCPAGARRECEBER_EXCLUSAO FOR PARCPAGARRECEBER
ACTIVE BEFORE DELETE POSITION 10
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM PARCELASPAGASBAIXA L WHERE L.FK_PARCELAPAGARRECEBER = OLD.PK)) THEN
    EXIT;
  IF (EXISTS (SELECT 1 FROM TITULOPAGARRECEBER T
              WHERE T.PK = OLD.FK_TITULOPAGARRECEBER AND T.LCTOSIMPLIFICADO = 'S')) THEN
    EXECUTE PROCEDURE P_CV_DESFAZBAIXASPARCELA(OLD.PK);
  ELSE
    EXCEPTION E_REGRAFINANCEIRA 'As ocorrências de baixa da parcela ' || TRIM(COALESCE(OLD.DOCUMENTOPARCELA, '')) ||
      ' são registradas pelas próprias baixas.';
END^

-- A new amount of a simplified entry's instalment that one paid row settled in full is what that
-- row paid: the row settles the new amount, its payment and its settlement's total move by the
-- difference (the bank movement follows the total).
CREATE OR ALTER TRIGGER PARCPAGREC_LCTOSIMPLIFICADO FOR PARCPAGARRECEBER
ACTIVE AFTER UPDATE POSITION 10
AS
  DECLARE VARIABLE IPKLINHA INTEGER;
  DECLARE VARIABLE IPKBAIXA INTEGER;
  DECLARE VARIABLE NDIFERENCA NUMERIC(18,2);
BEGIN
  IF (NEW.VALORTOTAL IS NOT DISTINCT FROM OLD.VALORTOTAL OR NEW.VALORTOTAL IS NULL OR OLD.VALORTOTAL IS NULL) THEN
    EXIT;
  IF (NOT EXISTS (SELECT 1 FROM TITULOPAGARRECEBER T
                  WHERE T.PK = NEW.FK_TITULOPAGARRECEBER AND T.LCTOSIMPLIFICADO = 'S')) THEN
    EXIT;
  IF ((SELECT COUNT(*) FROM PARCELASPAGASBAIXA L WHERE L.FK_PARCELAPAGARRECEBER = NEW.PK) <> 1) THEN
    EXIT;
  IPKLINHA = NULL;
  SELECT L.PK, L.FK_BAIXAPAGARRECEBER FROM PARCELASPAGASBAIXA L
    WHERE L.FK_PARCELAPAGARRECEBER = NEW.PK
      AND L.VALORPARCELA = OLD.VALORTOTAL
      AND (L.BAIXATOTAL = 'S' OR L.VALORPARCELAPAGO = OLD.VALORTOTAL)
    INTO :IPKLINHA, :IPKBAIXA;
  IF (IPKLINHA IS NULL) THEN
    EXIT;
  NDIFERENCA = NEW.VALORTOTAL - OLD.VALORTOTAL;
  UPDATE PARCELASPAGASBAIXA
    SET VALORPARCELA = NEW.VALORTOTAL, VALORPARCELAPAGO = NEW.VALORTOTAL,
        VALORBAIXA = COALESCE(VALORBAIXA, 0) + :NDIFERENCA
    WHERE PK = :IPKLINHA;
  UPDATE BAIXAPAGARRECEBER SET VALORPAGOBAIXA = COALESCE(VALORPAGOBAIXA, 0) + :NDIFERENCA
    WHERE PK = :IPKBAIXA;
END^

SET TERM ; ^
COMMIT;
