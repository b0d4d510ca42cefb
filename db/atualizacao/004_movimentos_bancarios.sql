-- Upgrade of a database created before the database kept the bank movements of cheques, the open
-- values of card instalments and the stored balances. Run once, as the server's own database user
-- (the owner), with the server stopped: first this script, which gives the numbers that the new
-- unique keys would refuse a number of their own, then the new database's script, then the
-- reading user's rights again:
--   isql-fb -user SYSTEMTABLES -password ... -i atualizacao/004_movimentos_bancarios.sql servidor:/caminho/banco.fdb
--   isql-fb -user SYSTEMTABLES -password ... -i sql/095_movimentos_bancarios.sql servidor:/caminho/banco.fdb
--   isql-fb -user SYSTEMTABLES -password ... -i sql/990_leitura.sql servidor:/caminho/banco.fdb
-- The last lines of sql/095 rebuild the balances of every account from its movements. Two issued
-- cheques with the same number on one account are real documents and are not renumbered: the
-- query at the end lists them, to be corrected by hand before sql/095 runs. The movement of a
-- settlement keeps the number its older procedure gives (the company's largest plus one): two
-- stations settling at the same moment may then meet on the number, and the second saves again.

SET TERM ^ ;

-- A movement number, received-cheque entry or card-sale code used twice within a company keeps
-- its first row (by key); the others take the company's next free numbers.
EXECUTE BLOCK AS
  DECLARE VARIABLE IPK INTEGER;
  DECLARE VARIABLE IEMPRESA INTEGER;
  DECLARE VARIABLE INUMERO INTEGER;
BEGIN
  FOR SELECT M.PK, M.FK_EMPRESAS FROM MOVTOCONTACORRENTE M
        WHERE EXISTS (SELECT 1 FROM MOVTOCONTACORRENTE O
                      WHERE O.FK_EMPRESAS = M.FK_EMPRESAS AND O.LANCAMENTO = M.LANCAMENTO AND O.PK < M.PK)
        ORDER BY M.PK
      INTO :IPK, :IEMPRESA
  DO
  BEGIN
    SELECT COALESCE(MAX(LANCAMENTO), 0) + 1 FROM MOVTOCONTACORRENTE WHERE FK_EMPRESAS = :IEMPRESA INTO :INUMERO;
    UPDATE MOVTOCONTACORRENTE SET LANCAMENTO = :INUMERO WHERE PK = :IPK;
  END
  FOR SELECT C.PK, C.FK_EMPRESAS FROM CONTROLECHEQUE C
        WHERE EXISTS (SELECT 1 FROM CONTROLECHEQUE O
                      WHERE O.FK_EMPRESAS = C.FK_EMPRESAS AND O.LANCAMENTO = C.LANCAMENTO AND O.PK < C.PK)
        ORDER BY C.PK
      INTO :IPK, :IEMPRESA
  DO
  BEGIN
    SELECT COALESCE(MAX(LANCAMENTO), 0) + 1 FROM CONTROLECHEQUE WHERE FK_EMPRESAS = :IEMPRESA INTO :INUMERO;
    UPDATE CONTROLECHEQUE SET LANCAMENTO = :INUMERO WHERE PK = :IPK;
  END
  FOR SELECT V.PK, V.FK_EMPRESAS FROM CONTROLECARTAO V
        WHERE EXISTS (SELECT 1 FROM CONTROLECARTAO O
                      WHERE O.FK_EMPRESAS = V.FK_EMPRESAS AND O.CODIGO = V.CODIGO AND O.PK < V.PK)
        ORDER BY V.PK
      INTO :IPK, :IEMPRESA
  DO
  BEGIN
    SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM CONTROLECARTAO WHERE FK_EMPRESAS = :IEMPRESA INTO :INUMERO;
    UPDATE CONTROLECARTAO SET CODIGO = :INUMERO WHERE PK = :IPK;
  END
END^

SET TERM ; ^
COMMIT;

-- Issued cheques whose number repeats on their account (to be corrected by hand).
SELECT C.FK_CONTACORRENTE, C.NUMEROCHEQUE, COUNT(*) FROM COPIACHEQUE C
  GROUP BY C.FK_CONTACORRENTE, C.NUMEROCHEQUE HAVING COUNT(*) > 1;
