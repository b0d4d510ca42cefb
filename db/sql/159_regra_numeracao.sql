-- The codes a register proposes.
--
-- One rule of precedence for the automatic numbering of register codes, for the form that decides
-- whether the code is typed and for the trigger that draws it. A register's row belongs to an
-- owner: none for a global kind, the company for a kind kept per company, and for a kind kept per
-- company or group the company's group when it has one, else the company (as the forms set it).
-- The rule of that owner decides: the group's rule, else the company's, else the global rule. The
-- form asks with the company and group selected; the trigger with the row's own owner; both reach
-- the same rule, so a code the form leaves empty is always drawn, and a code the form asks for is
-- never drawn over.

SET TERM ^ ;

-- The rule that decides for a row of the given owner: its flag and the rule's owner (the sequence
-- the number comes from). No row's flag when no rule covers it.
CREATE OR ALTER PROCEDURE P_CV_REGRANUMERACAO (ITIPO INTEGER, IFK_EMPRESAS INTEGER, IFK_GRUPOEMPRESAS INTEGER)
RETURNS (CSEQUENCIAL VARCHAR(1), IEMPRESA INTEGER, IGRUPO INTEGER)
AS
BEGIN
  CSEQUENCIAL = NULL;
  IEMPRESA = NULL;
  IGRUPO = NULL;
  SELECT FIRST 1 P.SEQUENCIAL, P.FK_EMPRESAS, P.FK_GRUPOEMPRESAS
    FROM PARAMETRONUMERACAO P
    WHERE P.FK_TIPOCADASTRO = :ITIPO
      AND ((:IFK_GRUPOEMPRESAS IS NOT NULL AND P.FK_GRUPOEMPRESAS = :IFK_GRUPOEMPRESAS)
        OR (:IFK_EMPRESAS IS NOT NULL AND P.FK_EMPRESAS = :IFK_EMPRESAS)
        OR (P.FK_EMPRESAS IS NULL AND P.FK_GRUPOEMPRESAS IS NULL))
    ORDER BY IIF(P.FK_GRUPOEMPRESAS IS NOT NULL, 0, IIF(P.FK_EMPRESAS IS NOT NULL, 1, 2)), P.PK
    INTO :CSEQUENCIAL, :IEMPRESA, :IGRUPO;
  SUSPEND;
END^

-- The next code of a register kind (by its description) for a row of the given owner; no code
-- (null) when the rule does not say "S". The number is drawn from the rule owner's sequence.
CREATE OR ALTER PROCEDURE P_NUMERACAOAUTOMATICA (SDESCRICAO VARCHAR(40), IFK_EMPRESAS INTEGER,
                                                 IFK_GRUPOEMPRESAS INTEGER)
RETURNS (IRESULT BIGINT)
AS
  DECLARE VARIABLE ITIPO INTEGER;
  DECLARE VARIABLE IEMPRESA INTEGER;
  DECLARE VARIABLE IGRUPO INTEGER;
  DECLARE VARIABLE CSEQUENCIAL VARCHAR(1);
BEGIN
  IRESULT = NULL;
  ITIPO = NULL;
  SELECT FIRST 1 T.PK FROM TIPOCADASTRO T WHERE T.DESCRICAO = :SDESCRICAO ORDER BY T.PK INTO :ITIPO;
  IF (ITIPO IS NULL) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  SELECT CSEQUENCIAL, IEMPRESA, IGRUPO FROM P_CV_REGRANUMERACAO(:ITIPO, :IFK_EMPRESAS, :IFK_GRUPOEMPRESAS)
    INTO :CSEQUENCIAL, :IEMPRESA, :IGRUPO;
  IF (CSEQUENCIAL = 'S') THEN
    SELECT IRESULT FROM P_PROXIMASEQUENCIA(:IEMPRESA, :IGRUPO, :ITIPO, '') INTO :IRESULT;
  SUSPEND;
END^

-- For the forms: 'S' when a new row of the kind (by its description), saved by the selected company
-- (and its group, 0 for none), takes its code from the numbering; 'N' otherwise.
CREATE OR ALTER PROCEDURE P_CV_NUMERACAOFORM (SDESCRICAO VARCHAR(40), IPKEMPRESA INTEGER,
                                              IPKGRUPOEMPRESAS INTEGER)
RETURNS (CSEQUENCIAL VARCHAR(1))
AS
  DECLARE VARIABLE ITIPO INTEGER;
  DECLARE VARIABLE CEMPRESA VARCHAR(1);
  DECLARE VARIABLE CGRUPO VARCHAR(1);
  DECLARE VARIABLE IEMPRESA INTEGER;
  DECLARE VARIABLE IGRUPO INTEGER;
  DECLARE VARIABLE IDONO INTEGER;
BEGIN
  CSEQUENCIAL = 'N';
  ITIPO = NULL;
  SELECT FIRST 1 T.PK, T.UTILIZAEMPRESA, T.UTILIZAGRUPOEMPRESA FROM TIPOCADASTRO T
    WHERE T.DESCRICAO = :SDESCRICAO ORDER BY T.PK INTO :ITIPO, :CEMPRESA, :CGRUPO;
  IF (ITIPO IS NOT NULL) THEN
  BEGIN
    -- the owner the new row takes
    IEMPRESA = NULL;
    IGRUPO = NULL;
    IF (COALESCE(CGRUPO, 'N') = 'S' AND COALESCE(IPKGRUPOEMPRESAS, 0) <> 0) THEN
      IGRUPO = IPKGRUPOEMPRESAS;
    ELSE IF (COALESCE(CEMPRESA, 'N') = 'S' OR COALESCE(CGRUPO, 'N') = 'S') THEN
      IEMPRESA = NULLIF(IPKEMPRESA, 0);
    SELECT COALESCE(CSEQUENCIAL, 'N') FROM P_CV_REGRANUMERACAO(:ITIPO, :IEMPRESA, :IGRUPO) INTO :CSEQUENCIAL;
  END
  SUSPEND;
END^

-- The next free code below a typed level of the owner (the company or its group), as the financial
-- classes' register proposes it. cCodigoNivel is the code as typed, literals included: its levels up
-- to the first blank segment are kept, and when the owner has that level already, the blank segment
-- takes the highest number the owner uses at that place plus one (1 when none), zero-filled to the
-- segment's width; the segments after it stay as typed (blank). No code (null), so the typed code
-- stands, for a level the owner does not have yet (a new group), a complete or blank code, a partly
-- typed level, a typed level after the blank one, or a level whose numbers are exhausted.
CREATE OR ALTER PROCEDURE PROC_PROXCODIGOCLASSFINAN (FK_EMPRESAS INTEGER, FK_GRUPOEMPRESAS INTEGER,
                                                     CCODIGONIVEL VARCHAR(20))
RETURNS (CRESULT VARCHAR(20))
AS
  DECLARE VARIABLE SRESTO VARCHAR(20);
  DECLARE VARIABLE SSEGMENTO VARCHAR(20);
  DECLARE VARIABLE SPREFIXO VARCHAR(20);
  DECLARE VARIABLE IPONTO INTEGER;
  DECLARE VARIABLE IINICIO INTEGER;
  DECLARE VARIABLE IPOSICAO INTEGER;
  DECLARE VARIABLE ILARGURA INTEGER;
  DECLARE VARIABLE IMAIOR BIGINT;
  DECLARE VARIABLE SCODIGO VARCHAR(20);
  DECLARE VARIABLE SPARTE VARCHAR(20);
BEGIN
  CRESULT = NULL;
  SRESTO = COALESCE(CCODIGONIVEL, '');
  IINICIO = 1;
  IPOSICAO = 0;
  -- Walk the segments: typed ones before the first blank one, blank ones after it.
  WHILE (IINICIO <= CHAR_LENGTH(SRESTO) + 1) DO
  BEGIN
    IPONTO = POSITION('.', SRESTO, IINICIO);
    IF (IPONTO = 0) THEN
      IPONTO = CHAR_LENGTH(SRESTO) + 1;
    SSEGMENTO = SUBSTRING(SRESTO FROM IINICIO FOR IPONTO - IINICIO);
    IF (TRIM(SSEGMENTO) = '') THEN
    BEGIN
      IF (IPOSICAO = 0) THEN
      BEGIN
        IPOSICAO = IINICIO;
        ILARGURA = IPONTO - IINICIO;
      END
    END
    ELSE IF (IPOSICAO > 0 OR POSITION(' ', SSEGMENTO) > 0) THEN
    BEGIN
      -- a level typed below a blank one, or a level typed in part
      IPOSICAO = -1;
      LEAVE;
    END
    IINICIO = IPONTO + 1;
  END
  -- a complete code, a blank one (no typed level), a level without width, or no code at all
  IF (IPOSICAO <= 1 OR ILARGURA = 0) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  SPREFIXO = SUBSTRING(SRESTO FROM 1 FOR IPOSICAO - 1);
  -- a level the owner does not have yet is a new group, kept as typed ("02" with the lower
  -- segments blank is a first-level group); below a group that exists comes its next free code
  IF (NOT EXISTS (SELECT 1 FROM CLASSFINANCEIRA C
                  WHERE (C.FK_EMPRESAS = :FK_EMPRESAS OR C.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS)
                    AND C.CODIGOCLASSIFICACAO STARTING WITH :SPREFIXO
                    AND TRIM(REPLACE(SUBSTRING(C.CODIGOCLASSIFICACAO FROM CHAR_LENGTH(:SPREFIXO) + 1), '.', ''))
                        = '')) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  IMAIOR = 0;
  FOR SELECT C.CODIGOCLASSIFICACAO FROM CLASSFINANCEIRA C
      WHERE (C.FK_EMPRESAS = :FK_EMPRESAS OR C.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS)
        AND C.CODIGOCLASSIFICACAO STARTING WITH :SPREFIXO
      INTO :SCODIGO
  DO
  BEGIN
    SPARTE = TRIM(SUBSTRING(SCODIGO FROM :IPOSICAO FOR :ILARGURA));
    IF (SPARTE SIMILAR TO '[0-9]+') THEN
      IF (CAST(SPARTE AS BIGINT) > IMAIOR) THEN
        IMAIOR = CAST(SPARTE AS BIGINT);
  END
  IMAIOR = IMAIOR + 1;
  IF (CHAR_LENGTH(CAST(IMAIOR AS VARCHAR(20))) <= ILARGURA) THEN
    CRESULT = SPREFIXO || LPAD(CAST(IMAIOR AS VARCHAR(20)), ILARGURA, '0')
              || SUBSTRING(SRESTO FROM IPOSICAO + ILARGURA);
  SUSPEND;
END^

SET TERM ; ^

GRANT EXECUTE ON PROCEDURE P_CV_REGRANUMERACAO TO PROCEDURE P_NUMERACAOAUTOMATICA;
GRANT EXECUTE ON PROCEDURE P_CV_REGRANUMERACAO TO PROCEDURE P_CV_NUMERACAOFORM;
-- the forms ask through the reading user of the generic queries
GRANT EXECUTE ON PROCEDURE P_CV_NUMERACAOFORM TO USER LUMETRA_LEITOR;
GRANT EXECUTE ON PROCEDURE P_CV_REGRANUMERACAO TO USER LUMETRA_LEITOR;
COMMIT;
