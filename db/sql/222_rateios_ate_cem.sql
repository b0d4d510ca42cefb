-- An apportionment table (over areas or over cost centres) splits at most 100 %: its lines add up to
-- no more than 100, each line counted in millionths of a percent as the register counts it (three
-- lines of 33,333333 make 99,999999 and pass). The register refuses a line that passes 100 %; the
-- database now holds the rule for whatever writes the lines: a packet sent over the wire, two
-- stations adding lines to the same table, SQL run against the database. A table may still be
-- stored below 100 %.
--
-- A table's lines come and go one by one, in any order within a packet (a line lowered after
-- another one raised), so the total is checked when the writer commits: every table whose lines a
-- transaction wrote is noted, and the commit trigger refuses the commit of one above 100 % with the
-- register's message, leaving the transaction open for its writer to mend or roll back. Writing a
-- line also locks its table's row until the writer ends: a second station writing lines of the
-- same table waits for the first (or meets a lock conflict and tries again), then counts the lines
-- the first one committed. The objects are created or altered: the script can be run again.

SET TERM ^ ;

-- The tables whose lines a transaction wrote, until it ends ('A' areas, 'C' cost centres).
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CV_RATEIOSTRANSACAO')) THEN
    EXECUTE STATEMENT 'CREATE GLOBAL TEMPORARY TABLE CV_RATEIOSTRANSACAO (
        TIPO VARCHAR(1) NOT NULL,
        PK INTEGER NOT NULL,
        CONSTRAINT PK_CV_RATEIOSTRANSACAO PRIMARY KEY (TIPO, PK)
      ) ON COMMIT DELETE ROWS';
END^
COMMIT^

-- Refuses a table of kind STIPO whose lines pass 100 %. A table that no longer exists is not
-- checked (its lines went with it).
CREATE OR ALTER PROCEDURE P_CV_CONFERERATEIO (STIPO VARCHAR(1), IPK INTEGER)
AS
  DECLARE VARIABLE NSOMA BIGINT;
BEGIN
  NSOMA = 0;
  IF (STIPO = 'A') THEN
    SELECT COALESCE(SUM(CAST(ROUND(L.PERCENTUALRATEIO * 1000000, 0) AS BIGINT)), 0)
      FROM PERCRATEIOAREASEMPRESA L WHERE L.FK_RATEIOAREASEMPRESA = :IPK
      INTO :NSOMA;
  ELSE
    SELECT COALESCE(SUM(CAST(ROUND(L.PERCENTUAL * 1000000, 0) AS BIGINT)), 0)
      FROM PERCENTUALRATEIOCENTROCUSTO L WHERE L.FK_RATEIOCENTROCUSTO = :IPK
      INTO :NSOMA;
  IF (NSOMA > 100000000) THEN
    EXCEPTION E_REGRAFINANCEIRA 'O Total do Rateio utrapassou 100%';
END^

-- Notes table IPK of kind STIPO for the commit and locks its row for the rest of the transaction.
CREATE OR ALTER PROCEDURE P_CV_ANOTARATEIO (STIPO VARCHAR(1), IPK INTEGER)
AS
  DECLARE VARIABLE IDUMMY INTEGER;
BEGIN
  IF (IPK IS NULL) THEN EXIT;
  IF (EXISTS (SELECT 1 FROM CV_RATEIOSTRANSACAO D WHERE D.TIPO = :STIPO AND D.PK = :IPK)) THEN EXIT;
  IF (STIPO = 'A') THEN
    SELECT R.PK FROM RATEIOAREASEMPRESA R WHERE R.PK = :IPK WITH LOCK INTO :IDUMMY;
  ELSE
    SELECT R.PK FROM RATEIOCENTROCUSTO R WHERE R.PK = :IPK WITH LOCK INTO :IDUMMY;
  INSERT INTO CV_RATEIOSTRANSACAO (TIPO, PK) VALUES (:STIPO, :IPK);
  IDUMMY = RDB$SET_CONTEXT('USER_TRANSACTION', 'LUMETRA_RATEIOS', 'S');
END^

CREATE OR ALTER TRIGGER PERCRATEIOAREAS_CONFERE FOR PERCRATEIOAREASEMPRESA ACTIVE AFTER INSERT OR UPDATE
POSITION 20 AS
BEGIN
  IF (INSERTING OR NEW.PERCENTUALRATEIO IS DISTINCT FROM OLD.PERCENTUALRATEIO
      OR NEW.FK_RATEIOAREASEMPRESA IS DISTINCT FROM OLD.FK_RATEIOAREASEMPRESA) THEN
    EXECUTE PROCEDURE P_CV_ANOTARATEIO('A', NEW.FK_RATEIOAREASEMPRESA);
END^

CREATE OR ALTER TRIGGER PERCRATEIOCC_CONFERE FOR PERCENTUALRATEIOCENTROCUSTO ACTIVE AFTER INSERT OR UPDATE
POSITION 20 AS
BEGIN
  IF (INSERTING OR NEW.PERCENTUAL IS DISTINCT FROM OLD.PERCENTUAL
      OR NEW.FK_RATEIOCENTROCUSTO IS DISTINCT FROM OLD.FK_RATEIOCENTROCUSTO) THEN
    EXECUTE PROCEDURE P_CV_ANOTARATEIO('C', NEW.FK_RATEIOCENTROCUSTO);
END^

CREATE OR ALTER TRIGGER CV_CONFERERATEIOSCOMMIT ACTIVE ON TRANSACTION COMMIT POSITION 3
AS
  DECLARE VARIABLE STIPO VARCHAR(1);
  DECLARE VARIABLE IPK INTEGER;
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'LUMETRA_RATEIOS') IS DISTINCT FROM 'S') THEN EXIT;
  FOR SELECT D.TIPO, D.PK FROM CV_RATEIOSTRANSACAO D INTO :STIPO, :IPK DO
    EXECUTE PROCEDURE P_CV_CONFERERATEIO(:STIPO, :IPK);
END^

SET TERM ; ^

-- The commit trigger runs for every user, the reading user of the generic queries too (whose
-- transactions write no line): it and the check it runs hold the rights they use.
GRANT SELECT ON CV_RATEIOSTRANSACAO TO TRIGGER CV_CONFERERATEIOSCOMMIT;
GRANT EXECUTE ON PROCEDURE P_CV_CONFERERATEIO TO TRIGGER CV_CONFERERATEIOSCOMMIT;
GRANT SELECT ON PERCRATEIOAREASEMPRESA TO PROCEDURE P_CV_CONFERERATEIO;
GRANT SELECT ON PERCENTUALRATEIOCENTROCUSTO TO PROCEDURE P_CV_CONFERERATEIO;
GRANT USAGE ON EXCEPTION E_REGRAFINANCEIRA TO PROCEDURE P_CV_CONFERERATEIO;

COMMIT;
