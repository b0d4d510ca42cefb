-- Upgrade of a database that already ran 045_planos_baixas.sql to the cheque occurrence's movement
-- that reads only its own rows, and to the page cache a new database keeps. As the server's own
-- database user (the owner), with the server stopped:
--   isql-fb -user SYSTEMTABLES -password ... -i sql/138_planos_baixas.sql servidor:/caminho/banco.fdb
--   gfix -user SYSTEMTABLES -password ... -buffers 65536 servidor:/caminho/banco.fdb
--   isql-fb -user SYSTEMTABLES -password ... -i sql/999_estatisticas_indices.sql servidor:/caminho/banco.fdb
-- All three can be run again. A database that had not run 045 gets both with it and the gfix line.
-- The reading user reads no new object.
COMMIT;
