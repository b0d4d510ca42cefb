-- A fixed-expense template's identifier, when it has one, names one template of its company: the
-- form tests it before saving, but two stations that save the same identifier at once both pass
-- that test, and only a key of the database refuses the second. A blank identifier is none and is
-- never compared. The server answers a refusal with the register's message
-- (`LibMensagensChavesCadastros`), as it does for the template's code.

CREATE UNIQUE INDEX UQ_DESPESASFIXAS_IDENTIFICADOR ON DESPESASFIXAS COMPUTED BY (
  CASE WHEN TRIM(IDENTIFICADOR) <> '' THEN COALESCE(FK_EMPRESAS, 0) || '|' || TRIM(IDENTIFICADOR) END);
COMMIT;
