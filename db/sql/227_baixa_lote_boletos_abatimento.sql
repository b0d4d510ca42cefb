-- A settlement written by a boleto return batch is not deleted, whoever asks: the settlement forms
-- refuse it, but a deletion sent without them would reopen the instalments while the boletos stay
-- settled by the batch, the batch cannot be deleted and its file is recognised as already applied
-- (so never applied again): the customer would owe again what the account already received.
--
-- The instalment maintenance changes the rebate, and with it the amount due and the título's
-- total, only of an instalment still open for payment (the instalments the maintenance form
-- offers, partly settled ones aside, which have paid rows): not of a bill another station has
-- meanwhile discounted or sent to collection, nor of one renegotiated, cancelled or lost, whatever
-- the packet says. Its other terms stay changeable.
--
-- The objects are created or altered: the script can be run again.

SET TERM ^ ;

CREATE OR ALTER TRIGGER BAIXAPAGREC_EXCLUI_LOTEBOLETOS FOR BAIXAPAGARRECEBER ACTIVE BEFORE DELETE POSITION 1 AS
BEGIN
  IF (OLD.FK_LOTEBOLETOS IS NOT NULL) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Baixa não pode ser eliminada pois refere-se a um Lote de Boletos.';
END^

-- The terms of one instalment of a título of the company IEMPRESA. The instalment value is
-- fixed; its total is the value less the rebate, and the título's total moves by as much, its
-- apportionments with it (a título whose lists no longer matched its total could not be saved
-- again, and the reports by class would count the old total).
CREATE OR ALTER PROCEDURE P_CV_MANUTENCAOPARCELA (
  IPK INTEGER,
  IEMPRESA INTEGER,
  IFK_TIPOPAGAMENTORECEBIMENTO INTEGER,
  IFK_CONTACORRENTE INTEGER,
  IFK_BANCOS INTEGER,
  IFK_TIPOCOBRANCA INTEGER,
  SDOCUMENTOPARCELA VARCHAR(20),
  DVENCIMENTO DATE,
  DPREVISAO DATE,
  DPRAZOMULTA DATE,
  DPRAZODESCONTO DATE,
  NPERCMULTA NUMERIC(9,2),
  NPERCJUROS NUMERIC(9,2),
  NPERCDESCONTO NUMERIC(9,2),
  NABATIMENTO NUMERIC(18,2),
  SNUMERODOCUMENTO VARCHAR(20),
  SOBSERVACAO VARCHAR(240))
AS
  DECLARE VARIABLE ITITULO INTEGER;
  DECLARE VARIABLE NPARCELA NUMERIC(18,2);
  DECLARE VARIABLE NTOTAL NUMERIC(18,2);
  DECLARE VARIABLE NABERTO NUMERIC(18,2);
  DECLARE VARIABLE NABATANTERIOR NUMERIC(18,2);
  DECLARE VARIABLE NNOVOTOTAL NUMERIC(18,2);
  DECLARE VARIABLE ISTATUS INTEGER;
BEGIN
  ITITULO = NULL;
  SELECT P.FK_TITULOPAGARRECEBER, P.VALORPARCELA, P.VALORTOTAL, P.VALOREMABERTOPARCELA,
         COALESCE(P.VALORABATIMENTO, 0)
    FROM PARCPAGARRECEBER P
    WHERE P.PK = :IPK
      AND EXISTS (SELECT 1 FROM TITULOPAGARRECEBER T
                  WHERE T.PK = P.FK_TITULOPAGARRECEBER AND T.FK_EMPRESAS = :IEMPRESA)
    WITH LOCK
    INTO :ITITULO, :NPARCELA, :NTOTAL, :NABERTO, :NABATANTERIOR;
  IF (ITITULO IS NULL) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Registro alterado por outro usuário';
  NABATIMENTO = COALESCE(NABATIMENTO, 0);
  NNOVOTOTAL = NTOTAL;
  IF (NABATIMENTO <> NABATANTERIOR) THEN
  BEGIN
    IF (EXISTS (SELECT 1 FROM PARCELASPAGASBAIXA L WHERE L.FK_PARCELAPAGARRECEBER = :IPK)) THEN
      EXCEPTION E_REGRAFINANCEIRA 'A parcela tem baixas: o abatimento não pode ser alterado.';
    -- the amount due moves only while the instalment is open for payment: not on a bill held
    -- by the bank (discounted, in collection) nor on one renegotiated, cancelled or lost
    ISTATUS = NULL;
    SELECT S.FK_STATUS FROM PROC_STATUSATUALPARCTITULO(:IPK) S INTO :ISTATUS;
    IF (COALESCE(ISTATUS, 1) NOT IN (1, 3, 5, 6)) THEN
      EXCEPTION E_REGRAFINANCEIRA 'A parcela não está em aberto: o abatimento não pode ser alterado.';
    IF (NABATIMENTO < 0 OR NABATIMENTO >= COALESCE(NPARCELA, 0)) THEN
      EXCEPTION E_REGRAFINANCEIRA 'O Valor do Desconto deve ser menor que o Valor da Parcela.';
    NNOVOTOTAL = COALESCE(NPARCELA, 0) - NABATIMENTO;
    NABERTO = NNOVOTOTAL;
  END
  UPDATE PARCPAGARRECEBER SET
    FK_TIPOPAGAMENTORECEBIMENTO = :IFK_TIPOPAGAMENTORECEBIMENTO,
    FK_CONTACORRENTE = :IFK_CONTACORRENTE,
    FK_BANCOS = :IFK_BANCOS,
    FK_TIPOCOBRANCA = :IFK_TIPOCOBRANCA,
    DOCUMENTOPARCELA = :SDOCUMENTOPARCELA,
    DATAVENCIMENTO = :DVENCIMENTO,
    DATAPREVISAO = :DPREVISAO,
    DATAPRAZOMULTA = :DPRAZOMULTA,
    DATAPRAZODESCONTO = :DPRAZODESCONTO,
    PERCENTUALMULTA = :NPERCMULTA,
    PERCENTUALJUROS = :NPERCJUROS,
    PERCENTUALDESCONTO = :NPERCDESCONTO,
    VALORABATIMENTO = :NABATIMENTO,
    VALORTOTAL = :NNOVOTOTAL,
    VALOREMABERTOPARCELA = :NABERTO,
    NUMERODOCUMENTO = :SNUMERODOCUMENTO,
    OBSERVACAO = :SOBSERVACAO
  WHERE PK = :IPK;
  IF (NNOVOTOTAL IS DISTINCT FROM NTOTAL) THEN
  BEGIN
    UPDATE TITULOPAGARRECEBER SET VALORTOTAL = COALESCE(VALORTOTAL, 0) + :NNOVOTOTAL - COALESCE(:NTOTAL, 0)
      WHERE PK = :ITITULO;
    EXECUTE PROCEDURE P_CV_REDISTRIBUIAPROPRIACOES(:ITITULO, 'N');
  END
END^

SET TERM ; ^

COMMIT;
