-- Upgrade of a database created before settlements saved without a number were numbered by the
-- database. Run once, as the server's own database user (the owner), with the server stopped:
--   isql-fb -user SYSTEMTABLES -password ... -i sql/106_numeracao_baixas.sql servidor:/caminho/banco.fdb
-- The script adds the two numbering kinds and the trigger; the reading user reads no new object,
-- so nothing else is needed.
COMMIT;
