-- Upgrade of a database created before manual appropriations got their keys from the database.
-- Run once, as the server's own database user (the owner): first sql/120_apropriacoes.sql, then
-- this script, which moves each generator past the keys already stored (rows written while the
-- generators were not the only source of keys), then sql/990_leitura.sql (the reading user's
-- right on the analytic procedures that the balance reports read).

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE VARIABLE IMAIOR BIGINT;
BEGIN
  SELECT COALESCE(MAX(PK), 0) FROM APROPRIACAOAREAS INTO :IMAIOR;
  IF (GEN_ID(G_APROPRIACAOAREAS, 0) < IMAIOR) THEN
    IMAIOR = GEN_ID(G_APROPRIACAOAREAS, IMAIOR - GEN_ID(G_APROPRIACAOAREAS, 0));
  SELECT COALESCE(MAX(PK), 0) FROM APROPRIACAOCENTROCUSTO INTO :IMAIOR;
  IF (GEN_ID(G_APROPRIACAOCENTROCUSTO, 0) < IMAIOR) THEN
    IMAIOR = GEN_ID(G_APROPRIACAOCENTROCUSTO, IMAIOR - GEN_ID(G_APROPRIACAOCENTROCUSTO, 0));
  SELECT COALESCE(MAX(PK), 0) FROM APROPRIACAOCLASSFINANCEIRA INTO :IMAIOR;
  IF (GEN_ID(G_APROPRIACAOCLASSFINANCEIRA, 0) < IMAIOR) THEN
    IMAIOR = GEN_ID(G_APROPRIACAOCLASSFINANCEIRA, IMAIOR - GEN_ID(G_APROPRIACAOCLASSFINANCEIRA, 0));
END^
SET TERM ; ^
COMMIT;
