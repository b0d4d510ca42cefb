-- The dates of an instalment as the título registers check them when a date is typed, kept by the
-- database for what the registers write (the payable and receivable registers mark their
-- transaction, LUMETRA_CADTITULOS) and by the instalment maintenance for what it writes
-- (LUMETRA_MANUTENCAOPARCELA): a forged packet stored an instalment due before the título was
-- issued, a discount limit after the due date or a fine from before it. Their messages:
--
--   the due date and the forecast date not before the título's issue date (both);
--   the discount limit and the fine's start not before the título's issue date (the maintenance);
--   the discount limit not after the due date (the registers);
--   the fine's start not before the due date (the registers).
--
-- Each rule is checked when the instalment is inserted or the date it names changes (as the
-- register checks the date being typed), so that an older instalment is not refused while its
-- dates stay as they are. Other writers (an import of historical data, an invoice, the generation
-- of fixed expenses) are not checked. An empty date (none, or the day before 1900) is compared with
-- nothing.
--
-- The trigger is created or altered: the script can be run again.

SET TERM ^ ;

CREATE OR ALTER TRIGGER TG_PARCELA_DATAS_TITULO FOR PARCPAGARRECEBER
ACTIVE BEFORE INSERT OR UPDATE POSITION 7 AS
  DECLARE VARIABLE DEMISSAO DATE;
  DECLARE VARIABLE SREGISTRO VARCHAR(1);
  DECLARE VARIABLE SMANUTENCAO VARCHAR(1);
  DECLARE VARIABLE BVENC BOOLEAN;
  DECLARE VARIABLE BPREV BOOLEAN;
  DECLARE VARIABLE BDESC BOOLEAN;
  DECLARE VARIABLE BMULTA BOOLEAN;
BEGIN
  SREGISTRO = IIF(RDB$GET_CONTEXT('USER_TRANSACTION', 'LUMETRA_CADTITULOS') IS NOT DISTINCT FROM 'S', 'S', 'N');
  SMANUTENCAO = IIF(RDB$GET_CONTEXT('USER_TRANSACTION', 'LUMETRA_MANUTENCAOPARCELA') IS NOT DISTINCT FROM 'S', 'S', 'N');
  IF (SREGISTRO = 'N' AND SMANUTENCAO = 'N') THEN EXIT;
  -- the dates typed (an empty one is compared with nothing)
  BVENC = (INSERTING OR NEW.DATAVENCIMENTO IS DISTINCT FROM OLD.DATAVENCIMENTO)
          AND NEW.DATAVENCIMENTO > DATE '1899-12-30';
  BPREV = (INSERTING OR NEW.DATAPREVISAO IS DISTINCT FROM OLD.DATAPREVISAO)
          AND NEW.DATAPREVISAO > DATE '1899-12-30';
  BDESC = (INSERTING OR NEW.DATAPRAZODESCONTO IS DISTINCT FROM OLD.DATAPRAZODESCONTO)
          AND NEW.DATAPRAZODESCONTO > DATE '1899-12-30';
  BMULTA = (INSERTING OR NEW.DATAPRAZOMULTA IS DISTINCT FROM OLD.DATAPRAZOMULTA)
           AND NEW.DATAPRAZOMULTA > DATE '1899-12-30';
  IF (NOT (BVENC OR BPREV OR BDESC OR BMULTA)) THEN EXIT;
  DEMISSAO = NULL;
  SELECT T.DATAEMISSAO FROM TITULOPAGARRECEBER T WHERE T.PK = NEW.FK_TITULOPAGARRECEBER INTO :DEMISSAO;
  IF (DEMISSAO > DATE '1899-12-30') THEN
  BEGIN
    IF ((BVENC AND NEW.DATAVENCIMENTO < DEMISSAO) OR (BPREV AND NEW.DATAPREVISAO < DEMISSAO)) THEN
      EXCEPTION E_REGRAFINANCEIRA 'A Data não pode ser menor que Data de Emissão do Título';
    IF (SMANUTENCAO = 'S' AND ((BDESC AND NEW.DATAPRAZODESCONTO < DEMISSAO)
                               OR (BMULTA AND NEW.DATAPRAZOMULTA < DEMISSAO))) THEN
      EXCEPTION E_REGRAFINANCEIRA 'A Data não pode ser menor que Data de Emissão do Título';
  END
  IF (SREGISTRO = 'N' OR NOT (NEW.DATAVENCIMENTO > DATE '1899-12-30')) THEN EXIT;
  IF (BDESC AND NEW.DATAPRAZODESCONTO > NEW.DATAVENCIMENTO) THEN
    EXCEPTION E_REGRAFINANCEIRA 'A Data Prazo Desconto não pode ser maior que Data de Vencimento';
  IF (BMULTA AND NEW.DATAPRAZOMULTA < NEW.DATAVENCIMENTO) THEN
    EXCEPTION E_REGRAFINANCEIRA 'A Data Prazo Multa não pode ser menor que Data de Vencimento';
END^

SET TERM ; ^
COMMIT;
