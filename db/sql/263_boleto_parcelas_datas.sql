-- The rules the boleto register keeps on a boleto, kept by the database for whatever writes it (a
-- packet sent over the wire outside the register, a generation run, SQL against the database):
--
-- - a boleto has instalments: the register refuses to save one without any ("Não existem parcelas
--   informadas"), and removing a boleto's last instalment is refused the same way; what they add
--   up to is its value (P_CV_CONFEREBOLETO of 168, kept);
-- - an instalment has one live boleto: a boleto neither rejected (4) nor cancelled (5). The link's
--   own check (TG_BOLETOPARC_PARCELA of 112) reads only the instalment's latest boleto by key, so a
--   boleto given a lower key, or a cancellation row taken back, made a second live one; the whole
--   set of the instalment's boletos is checked once the packet is complete, also when a packet
--   changes a boleto's history;
-- - the dates and amounts of the register's field checks, with its messages: the due date not
--   before the issue date; the discount not above the boleto's value less its abatement; the
--   discount limit not before the issue date; the discount limit, fine and interest dates not
--   before the due date. They are checked when a row is written with one of them changed, so a
--   return that writes what the bank received into an older boleto is never refused for them.
--
-- The packet's checks run where the other rules of a client's packet run (P_CV_CONFEREDELTA).
-- Every object here is created or altered: the script can be run again.

SET TERM ^ ;

-- One boleto's instalments: it has some, and none of them has another live boleto while this
-- one is live. A boleto that no longer exists is not checked (its links went with it).
CREATE OR ALTER PROCEDURE P_CV_CONFEREBOLETOPARCELAS (IPK INTEGER)
AS
  DECLARE VARIABLE IQTDE INTEGER;
  DECLARE VARIABLE ISTATUS INTEGER;
  DECLARE VARIABLE SDOCUMENTO VARCHAR(20);
BEGIN
  IQTDE = 0;
  SELECT COUNT(*) FROM BOLETOS B WHERE B.PK = :IPK INTO :IQTDE;
  IF (IQTDE = 0) THEN EXIT;
  IF (NOT EXISTS (SELECT 1 FROM BOLETOPARCPAGARRECEBER L WHERE L.FK_BOLETOS = :IPK)) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Não existem parcelas informadas';
  SELECT S.FK_STATUS FROM P_STATUSBOLETO(:IPK) S INTO :ISTATUS;
  IF (ISTATUS IN (4, 5)) THEN EXIT;
  FOR SELECT P.DOCUMENTOPARCELA FROM BOLETOPARCPAGARRECEBER L
    JOIN PARCPAGARRECEBER P ON P.PK = L.FK_PARCPAGARRECEBER
    WHERE L.FK_BOLETOS = :IPK
      AND EXISTS (SELECT 1 FROM BOLETOPARCPAGARRECEBER O
                  WHERE O.FK_PARCPAGARRECEBER = L.FK_PARCPAGARRECEBER AND O.FK_BOLETOS <> :IPK
                    AND (SELECT S.FK_STATUS FROM P_STATUSBOLETO(O.FK_BOLETOS) S) NOT IN (4, 5))
    INTO :SDOCUMENTO DO
    EXCEPTION E_REGRAFINANCEIRA 'A parcela ' || COALESCE(TRIM(SDOCUMENTO), '') || ' já possui boleto.';
END^

-- One boleto: it has instalments, each without another live boleto, and is worth their totals.
CREATE OR ALTER PROCEDURE P_CV_CONFEREBOLETO (IPK INTEGER)
AS
  DECLARE VARIABLE SNUMERO VARCHAR(20);
  DECLARE VARIABLE NVALOR NUMERIC(18,2);
  DECLARE VARIABLE NSOMA NUMERIC(18,2);
  DECLARE VARIABLE IQTDE INTEGER;
BEGIN
  IQTDE = 0;
  SELECT 1, NULLIF(TRIM(B.NOSSONUMERO), ''), COALESCE(B.VALOR, 0) FROM BOLETOS B WHERE B.PK = :IPK
    INTO :IQTDE, :SNUMERO, :NVALOR;
  IF (IQTDE = 0) THEN EXIT;
  EXECUTE PROCEDURE P_CV_CONFEREBOLETOPARCELAS(:IPK);
  SELECT COUNT(*), COALESCE(SUM(P.VALORTOTAL), 0) FROM BOLETOPARCPAGARRECEBER L
    JOIN PARCPAGARRECEBER P ON P.PK = L.FK_PARCPAGARRECEBER
    WHERE L.FK_BOLETOS = :IPK INTO :IQTDE, :NSOMA;
  IF (IQTDE > 0 AND NSOMA <> NVALOR) THEN
    EXCEPTION E_REGRAFINANCEIRA 'O boleto ' || COALESCE(SNUMERO, IPK) || ' vale ' || NVALOR ||
      ' e suas parcelas somam ' || NSOMA || ': o valor do boleto é a soma das parcelas.';
END^

-- A packet that changes a boleto's history (a cancellation written or taken back) has the boleto
-- checked with the packet: whether it is live decides whether its instalments may have another.
CREATE OR ALTER TRIGGER HISTORICOBOLETO_DELTA FOR HISTORICOBOLETO
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20 AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'LUMETRA_DELTA') IS DISTINCT FROM 'S') THEN EXIT;
  IF (UPDATING) THEN
    IF (NEW.FK_BOLETOS IS NOT DISTINCT FROM OLD.FK_BOLETOS
        AND NEW.FK_STATUSBOLETO IS NOT DISTINCT FROM OLD.FK_STATUSBOLETO
        AND NEW.DATA IS NOT DISTINCT FROM OLD.DATA) THEN
      EXIT;
  IF ((INSERTING OR UPDATING) AND NEW.FK_BOLETOS IS NOT NULL) THEN
    UPDATE OR INSERT INTO CV_CONFEREBOLETOS (PK) VALUES (NEW.FK_BOLETOS) MATCHING (PK);
  IF ((DELETING OR UPDATING) AND OLD.FK_BOLETOS IS NOT NULL) THEN
    UPDATE OR INSERT INTO CV_CONFEREBOLETOS (PK) VALUES (OLD.FK_BOLETOS) MATCHING (PK);
END^

-- The register's field checks of dates and amounts.
CREATE OR ALTER TRIGGER TG_BOLETOS_DATAS FOR BOLETOS ACTIVE BEFORE INSERT OR UPDATE POSITION 2 AS
BEGIN
  IF (UPDATING) THEN
    IF (NEW.EMISSAO IS NOT DISTINCT FROM OLD.EMISSAO AND NEW.VENCIMENTO IS NOT DISTINCT FROM OLD.VENCIMENTO
        AND NEW.LIMITEDESCONTO IS NOT DISTINCT FROM OLD.LIMITEDESCONTO
        AND NEW.DATAMULTA IS NOT DISTINCT FROM OLD.DATAMULTA AND NEW.DATAMORA IS NOT DISTINCT FROM OLD.DATAMORA
        AND NEW.VALOR IS NOT DISTINCT FROM OLD.VALOR
        AND NEW.VALORABATIMENTO IS NOT DISTINCT FROM OLD.VALORABATIMENTO
        AND NEW.VALORDESCONTO IS NOT DISTINCT FROM OLD.VALORDESCONTO) THEN
      EXIT;
  -- the empty date of a client that sends one (30/12/1899) is no date
  IF (NEW.VENCIMENTO < NEW.EMISSAO AND NEW.VENCIMENTO > DATE '1899-12-30') THEN
    EXCEPTION E_REGRAFINANCEIRA 'Data de Vencimento não pode ser menor que a data de emissão.';
  IF (COALESCE(NEW.VALORDESCONTO, 0) > 0
      AND NEW.VALORDESCONTO > COALESCE(NEW.VALOR, 0) - COALESCE(NEW.VALORABATIMENTO, 0)) THEN
    EXCEPTION E_REGRAFINANCEIRA 'O Valor do Desconto deve ser menor que o Valor Líquido do Boleto.';
  IF (NEW.LIMITEDESCONTO > DATE '1899-12-30') THEN
  BEGIN
    IF (NEW.LIMITEDESCONTO < NEW.EMISSAO) THEN
      EXCEPTION E_REGRAFINANCEIRA 'Data de limite de desconto não pode ser menor que a data de emissão.';
    IF (NEW.LIMITEDESCONTO < NEW.VENCIMENTO) THEN
      EXCEPTION E_REGRAFINANCEIRA 'Data de limite de desconto não pode ser menor que a data de vencimento.';
  END
  IF (NEW.DATAMULTA < NEW.VENCIMENTO AND NEW.DATAMULTA > DATE '1899-12-30') THEN
    EXCEPTION E_REGRAFINANCEIRA 'Data de multa não pode ser menor que a data de vencimento.';
  IF (NEW.DATAMORA < NEW.VENCIMENTO AND NEW.DATAMORA > DATE '1899-12-30') THEN
    EXCEPTION E_REGRAFINANCEIRA 'Data de mora não pode ser menor que a data de vencimento.';
END^

SET TERM ; ^
COMMIT;
