-- Upgrade of a database created before the rules of boletos, batches and the blocking of clients.
-- Run once, as the server's own database user (the owner), with the server stopped, first
--   isql-fb -user SYSTEMTABLES -password ... -i sql/112_boletos_cobranca.sql servidor:/caminho/banco.fdb
-- and then this script. An older database may hold the same nosso número twice in one wallet:
-- the unique index of sql/112 then fails, and the repeated numbers below must be put right first.
--   select FK_EMPRESAS, FK_CARTEIRASCONTACORRENTE, trim(NOSSONUMERO), count(*) from BOLETOS
--   where trim(coalesce(NOSSONUMERO, '')) not in ('', '0')
--   group by 1, 2, 3 having count(*) > 1;
-- Batches without a code take one, in key order per company, and the batch numbering of each
-- company continues after the highest code; the reading user of the lookups gets its right on
-- the new tables, as sql/990_leitura.sql does.

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE VARIABLE IPK INTEGER;
  DECLARE VARIABLE IEMPRESA INTEGER;
  DECLARE VARIABLE IMAIOR INTEGER;
BEGIN
  FOR SELECT L.PK, L.FK_EMPRESAS FROM LOTEBOLETOS L WHERE COALESCE(L.CODIGO, 0) = 0 ORDER BY L.FK_EMPRESAS, L.PK
      INTO :IPK, :IEMPRESA
  DO
  BEGIN
    SELECT COALESCE(MAX(X.CODIGO), 0) FROM LOTEBOLETOS X WHERE X.FK_EMPRESAS IS NOT DISTINCT FROM :IEMPRESA
      INTO :IMAIOR;
    UPDATE LOTEBOLETOS SET CODIGO = :IMAIOR + 1 WHERE PK = :IPK;
  END
  FOR SELECT L.FK_EMPRESAS, MAX(L.CODIGO) FROM LOTEBOLETOS L WHERE L.FK_EMPRESAS IS NOT NULL GROUP BY 1
      INTO :IEMPRESA, :IMAIOR
  DO
  BEGIN
    UPDATE CV_SEQUENCIA SET SEQUENCIA = MAXVALUE(SEQUENCIA, :IMAIOR)
      WHERE FK_TIPOCADASTRO = 971 AND FK_EMPRESAS = :IEMPRESA AND FK_GRUPOEMPRESAS IS NULL AND DIFERENCIADOR = '';
    IF (ROW_COUNT = 0) THEN
      INSERT INTO CV_SEQUENCIA (PK, FK_TIPOCADASTRO, FK_EMPRESAS, FK_GRUPOEMPRESAS, DIFERENCIADOR, SEQUENCIA)
        VALUES (NEXT VALUE FOR G_CV_SEQUENCIA, 971, :IEMPRESA, NULL, '', :IMAIOR);
  END
END^
SET TERM ; ^

GRANT SELECT ON TABLE CONFIGURACAOVENDAS TO USER LUMETRA_LEITOR;
GRANT SELECT ON TABLE VENDEDORINTERNET TO USER LUMETRA_LEITOR;
COMMIT;
