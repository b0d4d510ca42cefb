-- Upgrade of an older database to the labels' rows and columns. Run once, as the server's own
-- database user (the owner), first the script of the new database that holds them (it checks for
-- the column it adds, so a second run changes nothing) and then this one:
--   isql-fb -user SYSTEMTABLES -password ... -i sql/098_etiquetas.sql servidor:/caminho/banco.fdb
--   isql-fb -user SYSTEMTABLES -password ... -i atualizacao/007_etiquetas.sql servidor:/caminho/banco.fdb

-- The reading user runs the entity label type's SELECT, whose address procedure uses this function.
GRANT EXECUTE ON FUNCTION F_CV_ENDERECOCOMPLETO TO USER LUMETRA_LEITOR;
