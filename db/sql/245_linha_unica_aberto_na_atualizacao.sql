-- A paid row that is its instalment's only one (a bank return writes one per boleto) gives the
-- instalment its open value through an update that reads the instalment's total itself, instead of
-- a read of the total before the update: one read of the instalment less for each such row. The
-- same open value and the same occurrence; the total is read apart only when the update changes
-- nothing. Can be run again.

SET TERM ^ ;

CREATE OR ALTER PROCEDURE P_CV_NOVALINHAPARCELA (IPKPARCELA INTEGER, IPKLINHA INTEGER, IPKBAIXA INTEGER,
                                                 NPAGO NUMERIC(18,2), SBAIXATOTAL VARCHAR(1))
AS
  DECLARE VARIABLE SANTERIOR VARCHAR(255);
  DECLARE VARIABLE IDUMMY INTEGER;
  DECLARE VARIABLE NTOTAL NUMERIC(18,2);
  DECLARE VARIABLE NABERTO NUMERIC(18,2);
  DECLARE VARIABLE DDATA DATE;
BEGIN
  IF (EXISTS (SELECT 1 FROM PARCELASPAGASBAIXA L
              WHERE L.FK_PARCELAPAGARRECEBER = :IPKPARCELA AND L.PK + 0 <> :IPKLINHA)) THEN
  BEGIN
    EXECUTE PROCEDURE P_CV_ATUALIZAPARCELA(:IPKPARCELA, NULL);
    EXIT;
  END
  SANTERIOR = RDB$GET_CONTEXT('USER_TRANSACTION', 'LUMETRA_REGRAS');
  IDUMMY = RDB$SET_CONTEXT('USER_TRANSACTION', 'LUMETRA_REGRAS', 'S');
  BEGIN
    -- the open value worked out by the update from the total it reads itself; the total read
    -- apart only when the update changes nothing (the value already right, or no such instalment)
    NTOTAL = NULL;
    UPDATE PARCPAGARRECEBER
      SET VALOREMABERTOPARCELA = IIF(:SBAIXATOTAL = 'S', 0,
                                     MAXVALUE(COALESCE(VALORTOTAL, 0) - COALESCE(:NPAGO, 0), 0))
      WHERE PK = :IPKPARCELA
        AND VALOREMABERTOPARCELA IS DISTINCT FROM IIF(:SBAIXATOTAL = 'S', 0,
                                                      MAXVALUE(COALESCE(VALORTOTAL, 0) - COALESCE(:NPAGO, 0), 0))
      RETURNING OLD.VALORTOTAL INTO :NTOTAL;
    IF (ROW_COUNT = 0) THEN
      SELECT P.VALORTOTAL FROM PARCPAGARRECEBER P WHERE P.PK = :IPKPARCELA INTO :NTOTAL;
    IF (SBAIXATOTAL = 'S') THEN
      NABERTO = 0;
    ELSE
      NABERTO = MAXVALUE(COALESCE(NTOTAL, 0) - COALESCE(NPAGO, 0), 0);
    DDATA = NULL;
    SELECT B.DATABAIXA FROM BAIXAPAGARRECEBER B WHERE B.PK = :IPKBAIXA INTO :DDATA;
    INSERT INTO HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA,
                                           FK_PARCELASPAGASBAIXA)
      VALUES (NEXT VALUE FOR G_HISTORICOPARCPAGARRECEBER, :IPKPARCELA, IIF(:NABERTO = 0, 11, 10), :DDATA,
              :IPKLINHA);

    WHEN ANY DO
    BEGIN
      IDUMMY = RDB$SET_CONTEXT('USER_TRANSACTION', 'LUMETRA_REGRAS', :SANTERIOR);
      EXCEPTION;
    END
  END
  IDUMMY = RDB$SET_CONTEXT('USER_TRANSACTION', 'LUMETRA_REGRAS', :SANTERIOR);
END^

SET TERM ; ^

COMMIT;
