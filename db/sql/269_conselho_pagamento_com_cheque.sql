-- The refusal to change or undo a payment by issued cheque gave advice that cannot be followed (the
-- cheque register cannot delete a settlement's cheque, and the database refuses it alone). What
-- works is deleting the settlement together with its cheque, in one go; the message now says so.
-- Same refusal, same cases. Can be run again.

SET TERM ^ ;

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
    || ': o pagamento não pode ser ' || SACAO || ' sem o cheque. Para refazê-lo, exclua a baixa junto com o seu cheque e '
    || 'lance o pagamento de novo.';
END^

SET TERM ; ^

COMMIT;
