-- Upgrade of a database that already ran 045_planos_baixas.sql to the paid-row check that says an
-- instalment deleted after it was looked up no longer exists (instead of "A parcela  foi alterada
-- por outra baixa" with no document). As the server's own database user (the owner), with the
-- server stopped:
--   isql-fb -user SYSTEMTABLES -password ... -i sql/138_planos_baixas.sql servidor:/caminho/banco.fdb
-- It can be run again. A database that had not run 045 gets the check with it.
-- The reading user reads no new object.
COMMIT;
