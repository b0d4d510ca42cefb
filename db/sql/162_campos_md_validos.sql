-- User-defined fields in use are columns of every search and report of their purpose: the name is
-- written as the column's alias ("MD_" and the name in the reports' SELECT), and a text field is read
-- as "Cast(MD.Caracter as VarChar(size))". A name with a blank or an empty size would break every
-- search of the forms of the purpose, so a row in use (CRIA = 'S') is refused when it is stored with
-- a name that is not a plain identifier (a letter, then letters, digits or "_", at most 28 so that
-- "MD_" and the name still make one) or, for a text field, without a size the database can cast to.

SET TERM ^ ;

CREATE OR ALTER TRIGGER CAMPOSMD_VALIDA FOR CAMPOSMD
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (NEW.CRIA = 'S') THEN
  BEGIN
    IF (NEW.NOMECAMPO IS NULL OR CHAR_LENGTH(TRIM(NEW.NOMECAMPO)) > 28
        -- ("_" stands for any character in a pattern: it is checked as a letter after the first)
        OR SUBSTRING(TRIM(NEW.NOMECAMPO) FROM 1 FOR 1) || REPLACE(SUBSTRING(TRIM(NEW.NOMECAMPO) FROM 2), '_', 'X')
           NOT SIMILAR TO
           '[ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz][ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789]*') THEN
      EXCEPTION E_REGRAFINANCEIRA 'Nome do campo inválido: "' || COALESCE(NEW.NOMECAMPO, '')
        || '". Use até 28 letras, números ou "_", começando por uma letra, sem espaços.';
    IF (NEW.FK_TIPOCAMPO = 1 AND (NEW.TAMANHOCARACTER IS NULL OR NEW.TAMANHOCARACTER < 1
        OR NEW.TAMANHOCARACTER > 32765)) THEN
      EXCEPTION E_REGRAFINANCEIRA 'Tamanho do campo "' || COALESCE(TRIM(NEW.NOMECAMPO), '')
        || '" inválido: informe de 1 a 32765 caracteres.';
  END
END^

SET TERM ; ^
COMMIT;
