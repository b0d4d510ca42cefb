-- Upgrade of a database created before the entities report's filter by source of knowledge.
-- Run once, as the server's own database user (the owner), with the server stopped, first
--   isql-fb -user SYSTEMTABLES -password ... -i sql/104_forma_conhecimento.sql servidor:/caminho/banco.fdb
-- and then this script, which gives the reading user of the lookups its right on the new table,
-- as sql/990_leitura.sql does.

GRANT SELECT ON TABLE FORMACONHECIMENTO TO USER LUMETRA_LEITOR;
COMMIT;
