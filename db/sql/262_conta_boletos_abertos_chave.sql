-- A boleto's stored check digit (BOLETOS.DIGITOVERIFICADOR, what the remittance sends to the bank)
-- and the key the printed boleto carries are composed from the account's data: its Identificação
-- Empresa (the agreement's code that opens BRB's key, Sicredi's beneficiary code), its number and
-- digit, its agency, and the wallet's code and modalidade. The print composes again from the
-- account as it is now; the stored digit stays as it was written. Changing those data while the
-- account has boletos open at the bank would have the remittance send one digit and the boleto
-- print another, and the bank would refuse the payment of a boleto it never registered. So the
-- change is refused while such boletos exist (current status neither 5 cancelled nor 7 settled),
-- naming the first of them: cancel or settle them first, change the account, issue them again.
-- Can be run again.

SET TERM ^ ;

-- The nosso números (up to ten, and how many there are) of the open boletos with a stored digit of wallet
-- IPKCARTEIRA, or of every wallet of account IPKCONTA when IPKCARTEIRA is null.
CREATE OR ALTER PROCEDURE P_CV_BOLETOSABERTOSCONTA (IPKCONTA INTEGER, IPKCARTEIRA INTEGER)
RETURNS (IQTDE INTEGER, SNUMEROS VARCHAR(400))
AS
  DECLARE VARIABLE SNUMERO VARCHAR(20);
BEGIN
  IQTDE = 0;
  SNUMEROS = '';
  FOR SELECT TRIM(B.NOSSONUMERO) FROM BOLETOS B
      JOIN CARTEIRASCONTACORRENTE W ON W.PK = B.FK_CARTEIRASCONTACORRENTE
      WHERE (W.FK_CONTACORRENTE = :IPKCONTA OR W.PK = :IPKCARTEIRA)
        AND (:IPKCARTEIRA IS NULL OR W.PK = :IPKCARTEIRA)
        AND TRIM(COALESCE(B.NOSSONUMERO, '')) NOT IN ('', '0')
        AND TRIM(COALESCE(B.DIGITOVERIFICADOR, '')) <> ''
        AND (SELECT S.FK_STATUS FROM P_STATUSBOLETO(B.PK) S) NOT IN (5, 7)
      ORDER BY B.PK
      INTO :SNUMERO
  DO
  BEGIN
    IQTDE = IQTDE + 1;
    IF (IQTDE > 1 AND IQTDE <= 10) THEN
      SNUMEROS = SNUMEROS || ', ';
    IF (IQTDE <= 10) THEN
      SNUMEROS = SNUMEROS || SNUMERO;
  END
  IF (IQTDE > 10) THEN
    SNUMEROS = SNUMEROS || ' e outros ' || (IQTDE - 10);
  SUSPEND;
END^

CREATE OR ALTER TRIGGER CONTACORRENTE_CHAVEBOLETOS FOR CONTACORRENTE
ACTIVE BEFORE UPDATE POSITION 8
AS
  DECLARE VARIABLE IQTDE INTEGER;
  DECLARE VARIABLE SNUMEROS VARCHAR(400);
BEGIN
  IF (TRIM(COALESCE(NEW.IDENTIFICACAOEMPRESA, '')) IS NOT DISTINCT FROM TRIM(COALESCE(OLD.IDENTIFICACAOEMPRESA, ''))
      AND TRIM(COALESCE(NEW.CONTACORRENTE, '')) IS NOT DISTINCT FROM TRIM(COALESCE(OLD.CONTACORRENTE, ''))
      AND TRIM(COALESCE(NEW.DIGITOVERIFICADOR, '')) IS NOT DISTINCT FROM TRIM(COALESCE(OLD.DIGITOVERIFICADOR, ''))
      AND NEW.FK_AGENCIAS IS NOT DISTINCT FROM OLD.FK_AGENCIAS) THEN
    EXIT;
  SELECT IQTDE, SNUMEROS FROM P_CV_BOLETOSABERTOSCONTA(OLD.PK, NULL) INTO :IQTDE, :SNUMEROS;
  IF (IQTDE > 0) THEN
    EXCEPTION E_REGRAFINANCEIRA 'A Conta Corrente ' || TRIM(COALESCE(OLD.CONTACORRENTE, '')) || ' tem '
      || IQTDE || ' ' || TRIM(IIF(IQTDE = 1, 'boleto', 'boletos')) || ' em aberto (Nosso Número ' || SNUMEROS
      || ') com o dígito calculado pela Identificação Empresa, agência e número atuais da conta: '
      || 'cancele ou liquide esses boletos antes de alterar esses dados.';
END^

CREATE OR ALTER TRIGGER CARTEIRAS_CHAVEBOLETOS FOR CARTEIRASCONTACORRENTE
ACTIVE BEFORE UPDATE POSITION 8
AS
  DECLARE VARIABLE IQTDE INTEGER;
  DECLARE VARIABLE SNUMEROS VARCHAR(400);
BEGIN
  IF (NEW.CODIGO IS NOT DISTINCT FROM OLD.CODIGO
      AND TRIM(COALESCE(NEW.MODALIDADE, '')) IS NOT DISTINCT FROM TRIM(COALESCE(OLD.MODALIDADE, ''))
      AND NEW.FK_CONTACORRENTE IS NOT DISTINCT FROM OLD.FK_CONTACORRENTE) THEN
    EXIT;
  SELECT IQTDE, SNUMEROS FROM P_CV_BOLETOSABERTOSCONTA(NULL, OLD.PK) INTO :IQTDE, :SNUMEROS;
  IF (IQTDE > 0) THEN
    EXCEPTION E_REGRAFINANCEIRA 'A carteira ' || COALESCE(CAST(OLD.CODIGO AS VARCHAR(20)), '') || ' tem '
      || IQTDE || ' ' || TRIM(IIF(IQTDE = 1, 'boleto', 'boletos')) || ' em aberto (Nosso Número ' || SNUMEROS
      || ') com o dígito calculado pelo código e modalidade atuais da carteira: '
      || 'cancele ou liquide esses boletos antes de alterar esses dados.';
END^

SET TERM ; ^
COMMIT;
