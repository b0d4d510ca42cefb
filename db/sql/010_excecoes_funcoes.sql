-- Exceptions raised by the procedures, with the texts the client recognises at the end of the
-- server's message, and the date reader shared by the procedures that take dates as text.

CREATE EXCEPTION E_USUARIOSENHANAOCADASTRADO 'Usuário/Senha não cadastrado';
CREATE EXCEPTION E_FORMNAOCADASTRADO 'Tela/Form não cadastrado';
CREATE EXCEPTION E_DATAINVALIDA 'Data inválida';
CREATE EXCEPTION E_REGISTRONAOENCONTRADO 'Registro não encontrado';

SET TERM ^ ;

-- The client sends dates as "dd/mm/yyyy" text. Firebird itself would read "05/03/2024" month
-- first, so the text is taken apart here: day, month and year separated by "/", "." or "-",
-- a two-digit year pivoting at 70 (69 -> 2069, 70 -> 1970), anything after a blank (a time)
-- ignored. Empty text gives NULL; any other text that is no valid date raises E_DATAINVALIDA.
CREATE FUNCTION F_CV_DATATEXTO (SDATA VARCHAR(40))
RETURNS DATE
AS
  DECLARE VARIABLE S VARCHAR(40);
  DECLARE VARIABLE P1 INTEGER;
  DECLARE VARIABLE P2 INTEGER;
  DECLARE VARIABLE IDIA INTEGER;
  DECLARE VARIABLE IMES INTEGER;
  DECLARE VARIABLE IANO INTEGER;
  DECLARE VARIABLE DPRIMEIRO DATE;
BEGIN
  S = TRIM(COALESCE(SDATA, ''));
  IF (S = '') THEN
    RETURN NULL;
  IF (POSITION(' ', S) > 0) THEN
    S = SUBSTRING(S FROM 1 FOR POSITION(' ', S) - 1);
  S = REPLACE(REPLACE(S, '.', '/'), '-', '/');
  IF (S NOT SIMILAR TO '[0-9]{1,2}/[0-9]{1,2}/([0-9]{2}|[0-9]{4})') THEN
    EXCEPTION E_DATAINVALIDA 'Data inválida: ' || SDATA;
  P1 = POSITION('/', S);
  P2 = POSITION('/', S, P1 + 1);
  IDIA = CAST(SUBSTRING(S FROM 1 FOR P1 - 1) AS INTEGER);
  IMES = CAST(SUBSTRING(S FROM P1 + 1 FOR P2 - P1 - 1) AS INTEGER);
  IANO = CAST(SUBSTRING(S FROM P2 + 1) AS INTEGER);
  IF (CHAR_LENGTH(S) - P2 = 2) THEN
    IANO = IIF(IANO < 70, 2000 + IANO, 1900 + IANO);
  IF (IMES < 1 OR IMES > 12 OR IDIA < 1 OR IANO < 1) THEN
    EXCEPTION E_DATAINVALIDA 'Data inválida: ' || SDATA;
  DPRIMEIRO = CAST(LPAD(IANO, 4, '0') || '-' || LPAD(IMES, 2, '0') || '-01' AS DATE);
  IF (IDIA > EXTRACT(DAY FROM DATEADD(-1 DAY TO DATEADD(1 MONTH TO DPRIMEIRO)))) THEN
    EXCEPTION E_DATAINVALIDA 'Data inválida: ' || SDATA;
  RETURN DATEADD(IDIA - 1 DAY TO DPRIMEIRO);
END^

SET TERM ; ^
