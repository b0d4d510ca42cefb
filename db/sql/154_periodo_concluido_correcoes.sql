-- A concluded period stays closed, a correction carries every row tied to it or is refused, and
-- the amounts and notes a form checks are checked again here, whatever writes them:
--
-- - a bank movement is written only after its account's concluded reconciliation: a new movement
--   (or a movement given another account or date) dated on or before that date, by its issue or
--   its clearing date, is refused with both dates named; the clearing date never comes before the
--   issue date. A settlement, a cheque, a card receipt or a bank return writes its movement in the
--   same transaction as itself, so the refusal books none of them;
-- - an instalment's total is never lowered below what its paid rows settled (a simplified entry
--   paid in full by one row moves that row first: 146_parcelas_aprovacao_lcto_simplificado), and
--   neither it nor a boleto's amount due goes below zero (a boleto's rebate is at most its value);
-- - a simplified entry paid by an issued cheque is neither corrected nor deleted under the
--   cheque: a cheque tied to a settlement is saved only after it was printed, so its amount is the
--   paper's; the cheque is named and what to do is said;
-- - a título uses only a commitment note of its own company, side and entity; a note's number is
--   one per company, book and entity whatever its case and blanks ("2026ne 000005" is
--   "2026NE000005").
--
-- Only the rows written from now on are checked; the upgrade lists the stored rows that break a
-- rule before it changes anything. Every object here is created or altered: the script can be run
-- again.

SET TERM ^ ;

-- ---------------------------------------------------------------------------------------------
-- Closed periods: new movements and new dates.

CREATE OR ALTER TRIGGER TG_MOVTOCONTACORRENTE_DATAS FOR MOVTOCONTACORRENTE ACTIVE BEFORE INSERT OR UPDATE
POSITION 2 AS
  DECLARE VARIABLE DCONCLUIDA DATE;
  DECLARE VARIABLE SCONTA VARCHAR(20);
  DECLARE VARIABLE DDATA DATE;
  DECLARE VARIABLE SQUAL VARCHAR(20);
  DECLARE VARIABLE BEMISSAO BOOLEAN;
  DECLARE VARIABLE BCOMPENSACAO BOOLEAN;
BEGIN
  BEMISSAO = INSERTING OR NEW.FK_CONTACORRENTE IS DISTINCT FROM OLD.FK_CONTACORRENTE
             OR NEW.DATAEMISSAO IS DISTINCT FROM OLD.DATAEMISSAO;
  BCOMPENSACAO = INSERTING OR NEW.FK_CONTACORRENTE IS DISTINCT FROM OLD.FK_CONTACORRENTE
                 OR NEW.DATACOMPENSACAO IS DISTINCT FROM OLD.DATACOMPENSACAO;
  IF (NOT BEMISSAO AND NOT BCOMPENSACAO) THEN
    EXIT;

  DCONCLUIDA = NULL;
  SELECT C.CONCILIACAOCONCLUIDA, TRIM(COALESCE(C.CONTACORRENTE, '')) FROM CONTACORRENTE C
    WHERE C.PK = NEW.FK_CONTACORRENTE AND C.CONCILIACAOCONCLUIDA > DATE '1899-12-30'
    INTO :DCONCLUIDA, :SCONTA;
  IF (DCONCLUIDA IS NOT NULL) THEN
  BEGIN
    DDATA = NULL;
    IF (BEMISSAO AND NEW.DATAEMISSAO <= DCONCLUIDA) THEN
    BEGIN
      DDATA = NEW.DATAEMISSAO;
      SQUAL = 'emissão';
    END
    ELSE IF (BCOMPENSACAO AND NEW.DATACOMPENSACAO <= DCONCLUIDA) THEN
    BEGIN
      DDATA = NEW.DATACOMPENSACAO;
      SQUAL = 'compensação';
    END
    IF (DDATA IS NOT NULL) THEN
      EXCEPTION E_REGRAFINANCEIRA 'Data inferior a conclusão da conciliação da Conta Corrente. A conta ' || SCONTA
        || ' está conciliada até ' || LPAD(EXTRACT(DAY FROM DCONCLUIDA), 2, '0') || '/'
        || LPAD(EXTRACT(MONTH FROM DCONCLUIDA), 2, '0') || '/' || EXTRACT(YEAR FROM DCONCLUIDA)
        || ' e o lançamento tem data de ' || SQUAL || ' ' || LPAD(EXTRACT(DAY FROM DDATA), 2, '0') || '/'
        || LPAD(EXTRACT(MONTH FROM DDATA), 2, '0') || '/' || EXTRACT(YEAR FROM DDATA)
        || ': use uma data posterior ou reabra a conciliação da conta.';
  END

  IF (NEW.DATACOMPENSACAO < NEW.DATAEMISSAO AND (BEMISSAO OR BCOMPENSACAO)) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Data de compensação não pode ser inferior à data do lançamento ('
      || LPAD(EXTRACT(DAY FROM NEW.DATACOMPENSACAO), 2, '0') || '/'
      || LPAD(EXTRACT(MONTH FROM NEW.DATACOMPENSACAO), 2, '0') || '/' || EXTRACT(YEAR FROM NEW.DATACOMPENSACAO)
      || ' antes de ' || LPAD(EXTRACT(DAY FROM NEW.DATAEMISSAO), 2, '0') || '/'
      || LPAD(EXTRACT(MONTH FROM NEW.DATAEMISSAO), 2, '0') || '/' || EXTRACT(YEAR FROM NEW.DATAEMISSAO) || ').';
END^

-- ---------------------------------------------------------------------------------------------
-- Signs of the amounts due.

CREATE OR ALTER TRIGGER TG_SINAL_PARCELA_TOTAL FOR PARCPAGARRECEBER ACTIVE BEFORE INSERT OR UPDATE POSITION 1 AS
BEGIN
  EXECUTE PROCEDURE P_CV_VALORNAONEGATIVO(NEW.VALORTOTAL, 'Valor total da parcela');
END^

CREATE OR ALTER TRIGGER TG_SINAL_BOLETOS_ABATIMENTO FOR BOLETOS ACTIVE BEFORE INSERT OR UPDATE POSITION 1 AS
BEGIN
  IF (NEW.VALORABATIMENTO > COALESCE(NEW.VALOR, 0)) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Valor do abatimento (' || REPLACE(CAST(NEW.VALORABATIMENTO AS VARCHAR(24)), '.', ',')
      || ') não pode ser maior que o valor do boleto (' || REPLACE(CAST(COALESCE(NEW.VALOR, 0) AS VARCHAR(24)), '.', ',')
      || ').';
END^

-- ---------------------------------------------------------------------------------------------
-- An instalment's total and what its paid rows settled.

-- After the simplified entry's own correction (PARCPAGREC_LCTOSIMPLIFICADO, position 10) has
-- moved a payment in full to the new amount.
CREATE OR ALTER TRIGGER PARCPAGARRECEBER_TOTALPAGO FOR PARCPAGARRECEBER ACTIVE AFTER UPDATE POSITION 20 AS
  DECLARE VARIABLE NPAGO NUMERIC(18,2);
BEGIN
  IF (NEW.VALORTOTAL IS NOT DISTINCT FROM OLD.VALORTOTAL) THEN
    EXIT;
  SELECT COALESCE(SUM(L.VALORPARCELAPAGO), 0) FROM PARCELASPAGASBAIXA L WHERE L.FK_PARCELAPAGARRECEBER = NEW.PK
    INTO :NPAGO;
  IF (COALESCE(NEW.VALORTOTAL, 0) < NPAGO) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Valor da parcela ' || TRIM(COALESCE(NEW.DOCUMENTOPARCELA, '')) || ' ('
      || REPLACE(CAST(COALESCE(NEW.VALORTOTAL, 0) AS VARCHAR(24)), '.', ',') || ') não pode ser menor que o já pago ('
      || REPLACE(CAST(NPAGO AS VARCHAR(24)), '.', ',') || ').';
END^

-- ---------------------------------------------------------------------------------------------
-- Payments by issued cheque.

-- Refuses to change or undo settlement IPKBAIXA when an issued cheque pays it; SACAO says what
-- was asked ("corrigido", "excluído").
CREATE OR ALTER PROCEDURE P_CV_BAIXASEMCHEQUE (IPKBAIXA INTEGER, SACAO VARCHAR(20))
AS
  DECLARE VARIABLE INUMERO INTEGER;
  DECLARE VARIABLE NVALOR NUMERIC(18,2);
  DECLARE VARIABLE SCONTA VARCHAR(20);
  DECLARE VARIABLE SVINCULADO VARCHAR(1);
  DECLARE VARIABLE SIDBANCO VARCHAR(255);
  DECLARE VARIABLE DEMISSAO DATE;
  DECLARE VARIABLE DCOMPENSACAO DATE;
  DECLARE VARIABLE ICONTA INTEGER;
  DECLARE VARIABLE DCONCLUIDA DATE;
  DECLARE VARIABLE SSITUACAO VARCHAR(120);
BEGIN
  IF (IPKBAIXA IS NULL) THEN
    EXIT;
  INUMERO = NULL;
  SELECT FIRST 1 C.NUMEROCHEQUE, C.VALOR, TRIM(COALESCE(CC.CONTACORRENTE, '')), M.FK_CONTACORRENTE, M.VINCULADO,
         M.IDLCTOBANCO, M.DATAEMISSAO, M.DATACOMPENSACAO
    FROM COPIACHEQUE C
      LEFT JOIN CONTACORRENTE CC ON CC.PK = C.FK_CONTACORRENTE
      LEFT JOIN MOVTOCONTACORRENTE M ON M.FK_COPIACHEQUE = C.PK
    WHERE C.FK_BAIXAPAGARRECEBER = :IPKBAIXA
    ORDER BY C.PK
    INTO :INUMERO, :NVALOR, :SCONTA, :ICONTA, :SVINCULADO, :SIDBANCO, :DEMISSAO, :DCOMPENSACAO;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  -- a movement that is no longer as the issue left it (linked, or cleared on the issue date) was
  -- cleared by the bank
  SSITUACAO = 'já impresso';
  EXECUTE PROCEDURE P_CV_CONCILIACAOCONCLUIDA(ICONTA, SVINCULADO, DEMISSAO, DCOMPENSACAO)
    RETURNING_VALUES :DCONCLUIDA;
  IF (TRIM(COALESCE(SIDBANCO, '')) <> '' OR DCONCLUIDA IS NOT NULL) THEN
    SSITUACAO = SSITUACAO || ' e conciliado com o extrato bancário';
  ELSE IF (SVINCULADO IS DISTINCT FROM 'S' AND DCOMPENSACAO IS NOT NULL
           AND DCOMPENSACAO IS DISTINCT FROM DEMISSAO) THEN
    SSITUACAO = SSITUACAO || ' e compensado';
  EXCEPTION E_REGRAFINANCEIRA 'O lançamento foi pago com o cheque nº ' || COALESCE(INUMERO, 0) || ' da conta '
    || SCONTA || ', de ' || REPLACE(CAST(COALESCE(NVALOR, 0) AS VARCHAR(24)), '.', ',') || ', ' || SSITUACAO
    || ': o pagamento não pode ser ' || SACAO || ' sem o cheque. Exclua antes o cheque (Cópia de Cheques) e lance '
    || 'o pagamento de novo.';
END^

-- Undoes the payments of one instalment (as 146_parcelas_aprovacao_lcto_simplificado), a
-- payment by issued cheque refused.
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
    EXECUTE PROCEDURE P_CV_BAIXASEMCHEQUE(:IPKBAIXA, 'excluído');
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

-- The correction of a simplified entry paid in full by one row (as
-- 146_parcelas_aprovacao_lcto_simplificado), a payment by issued cheque refused.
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
  EXECUTE PROCEDURE P_CV_BAIXASEMCHEQUE(:IPKBAIXA, 'corrigido');
  NDIFERENCA = NEW.VALORTOTAL - OLD.VALORTOTAL;
  UPDATE PARCELASPAGASBAIXA
    SET VALORPARCELA = NEW.VALORTOTAL, VALORPARCELAPAGO = NEW.VALORTOTAL,
        VALORBAIXA = COALESCE(VALORBAIXA, 0) + :NDIFERENCA
    WHERE PK = :IPKLINHA;
  UPDATE BAIXAPAGARRECEBER SET VALORPAGOBAIXA = COALESCE(VALORPAGOBAIXA, 0) + :NDIFERENCA
    WHERE PK = :IPKBAIXA;
END^

-- ---------------------------------------------------------------------------------------------
-- Commitment notes.

-- A note's number as it is compared: without case and blanks.
CREATE OR ALTER FUNCTION F_CV_NUMERONOTAEMPENHO (SCODIGO VARCHAR(20)) RETURNS VARCHAR(20)
AS
BEGIN
  RETURN UPPER(REPLACE(COALESCE(SCODIGO, ''), ' ', ''));
END^

CREATE OR ALTER TRIGGER NOTAEMPENHO_NUMERO FOR NOTAEMPENHO
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (INSERTING OR NEW.CODIGO IS DISTINCT FROM OLD.CODIGO OR NEW.FK_EMPRESAS IS DISTINCT FROM OLD.FK_EMPRESAS
      OR NEW.PAGARRECEBER IS DISTINCT FROM OLD.PAGARRECEBER OR NEW.FK_ENTIDADES IS DISTINCT FROM OLD.FK_ENTIDADES) THEN
    IF (EXISTS (SELECT 1 FROM NOTAEMPENHO N WHERE N.FK_EMPRESAS = NEW.FK_EMPRESAS
                AND N.PAGARRECEBER = NEW.PAGARRECEBER AND N.FK_ENTIDADES IS NOT DISTINCT FROM NEW.FK_ENTIDADES
                AND F_CV_NUMERONOTAEMPENHO(N.CODIGO) = F_CV_NUMERONOTAEMPENHO(NEW.CODIGO) AND N.PK <> NEW.PK)) THEN
      EXCEPTION E_NOTAEMPENHONUMERO;
END^

-- Before the balance (TITULOPAGARRECEBER_NOTAEMPENHO, after the write) counts the título in.
CREATE OR ALTER TRIGGER TITULOPAGREC_NOTAENTIDADE FOR TITULOPAGARRECEBER
ACTIVE BEFORE INSERT OR UPDATE POSITION 7
AS
BEGIN
  IF (NEW.FK_NOTAEMPENHO IS NULL) THEN
    EXIT;
  IF (UPDATING) THEN
    IF (NEW.FK_NOTAEMPENHO IS NOT DISTINCT FROM OLD.FK_NOTAEMPENHO
        AND NEW.FK_ENTIDADES IS NOT DISTINCT FROM OLD.FK_ENTIDADES
        AND NEW.FK_EMPRESAS IS NOT DISTINCT FROM OLD.FK_EMPRESAS
        AND NEW.PAGARRECEBER IS NOT DISTINCT FROM OLD.PAGARRECEBER) THEN
      EXIT;
  IF (NOT EXISTS (SELECT 1 FROM NOTAEMPENHO N
                  WHERE N.PK = NEW.FK_NOTAEMPENHO
                    AND N.FK_EMPRESAS IS NOT DISTINCT FROM NEW.FK_EMPRESAS
                    AND N.PAGARRECEBER IS NOT DISTINCT FROM NEW.PAGARRECEBER
                    AND N.FK_ENTIDADES IS NOT DISTINCT FROM NEW.FK_ENTIDADES)) THEN
    EXCEPTION E_REGRAFINANCEIRA 'A Nota de Empenho escolhida não é ' || IIF(NEW.PAGARRECEBER = 'R', 'do cliente', 'do fornecedor')
      || ' deste título: escolha uma nota da mesma empresa e ' || IIF(NEW.PAGARRECEBER = 'R', 'cliente.', 'fornecedor.');
END^

SET TERM ; ^
COMMIT;
