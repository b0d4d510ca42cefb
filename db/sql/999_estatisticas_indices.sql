-- Index statistics computed again, for every index of the database's own tables: the optimizer
-- weighs indexes by them, and an index made on an empty table, or on a table that has grown
-- since, would be weighed by what it held then. Runs last when a database is created (after the
-- demonstration data too) and at the end of every upgrade; can be run again at any time, as the
-- owner (isql-fb -i sql/999_estatisticas_indices.sql servidor:/caminho/banco.fdb).

SET TERM ^ ;

EXECUTE BLOCK AS
  DECLARE VARIABLE SINDICE VARCHAR(63);
BEGIN
  FOR SELECT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I
        WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0
        ORDER BY I.RDB$INDEX_NAME
      INTO :SINDICE
  DO
    EXECUTE STATEMENT 'SET STATISTICS INDEX "' || REPLACE(SINDICE, '"', '""') || '"';
END^

SET TERM ; ^
COMMIT;
