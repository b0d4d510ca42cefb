-- The entry occurrence of a received cheque goes only with its cheque: the occurrence register
-- refuses to delete it ("Ocorrência não pode ser eliminada."), and now the database keeps the rule
-- for what the received-cheque register and its history write (their transactions are marked by
-- the server, LUMETRA_CADCONTROLECHEQUE and LUMETRA_OCORRENCIASCHEQUE). A forged packet deleted the
-- entry row, or turned it into another status, and left a cheque with a history that starts
-- nowhere.
--
-- The register deletes a cheque's occurrences before the cheque itself, in one packet, so the
-- check is made when the writer commits: every cheque whose entry row a marked transaction deleted
-- or changed is noted, and the commit is refused while such a cheque is still stored without an
-- entry occurrence. A cheque deleted in the same transaction, or given its entry again, passes.
-- Other writers (a settlement that receives a cheque, an import) are not checked.
--
-- The objects are created or altered: the script can be run again.

SET TERM ^ ;

-- The cheques whose entry occurrence a transaction took away, until it ends.
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CV_CHEQUESENTRADATRANSACAO')) THEN
    EXECUTE STATEMENT 'CREATE GLOBAL TEMPORARY TABLE CV_CHEQUESENTRADATRANSACAO (
        PK INTEGER NOT NULL,
        CONSTRAINT PK_CV_CHEQUESENTRADATRANSACAO PRIMARY KEY (PK)
      ) ON COMMIT DELETE ROWS';
END^
COMMIT^

CREATE OR ALTER TRIGGER TG_HISTORICOCHEQUE_ENTRADA FOR HISTORICOCHEQUE
ACTIVE AFTER UPDATE OR DELETE POSITION 21 AS
  DECLARE VARIABLE IDUMMY INTEGER;
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'LUMETRA_OCORRENCIASCHEQUE') IS DISTINCT FROM 'S'
      AND RDB$GET_CONTEXT('USER_TRANSACTION', 'LUMETRA_CADCONTROLECHEQUE') IS DISTINCT FROM 'S') THEN
    EXIT;
  IF (OLD.FK_STATUSCHEQUE IS DISTINCT FROM 1 OR OLD.FK_CONTROLECHEQUE IS NULL) THEN EXIT;
  IF (UPDATING) THEN
    IF (NEW.FK_STATUSCHEQUE IS NOT DISTINCT FROM 1
        AND NEW.FK_CONTROLECHEQUE IS NOT DISTINCT FROM OLD.FK_CONTROLECHEQUE) THEN
      EXIT;
  IF (NOT EXISTS (SELECT 1 FROM CV_CHEQUESENTRADATRANSACAO D WHERE D.PK = OLD.FK_CONTROLECHEQUE)) THEN
    INSERT INTO CV_CHEQUESENTRADATRANSACAO (PK) VALUES (OLD.FK_CONTROLECHEQUE);
  IDUMMY = RDB$SET_CONTEXT('USER_TRANSACTION', 'LUMETRA_ENTRADACHEQUE', 'S');
END^

CREATE OR ALTER TRIGGER CV_CONFEREENTRADACHEQUECOMMIT ACTIVE ON TRANSACTION COMMIT POSITION 4
AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'LUMETRA_ENTRADACHEQUE') IS DISTINCT FROM 'S') THEN EXIT;
  IF (EXISTS (SELECT 1 FROM CV_CHEQUESENTRADATRANSACAO D
              JOIN CONTROLECHEQUE C ON C.PK = D.PK
              WHERE NOT EXISTS (SELECT 1 FROM HISTORICOCHEQUE H
                                WHERE H.FK_CONTROLECHEQUE = C.PK AND H.FK_STATUSCHEQUE = 1))) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Ocorrência não pode ser eliminada.';
END^

SET TERM ; ^

-- The commit trigger runs for every user, the reading user of the generic queries too (whose
-- transactions delete no occurrence): it holds the rights it uses.
GRANT SELECT ON CV_CHEQUESENTRADATRANSACAO TO TRIGGER CV_CONFEREENTRADACHEQUECOMMIT;
GRANT SELECT ON CONTROLECHEQUE TO TRIGGER CV_CONFEREENTRADACHEQUECOMMIT;
GRANT SELECT ON HISTORICOCHEQUE TO TRIGGER CV_CONFEREENTRADACHEQUECOMMIT;
GRANT USAGE ON EXCEPTION E_REGRAFINANCEIRA TO TRIGGER CV_CONFEREENTRADACHEQUECOMMIT;

COMMIT;
