-- Upgrade of an older database to an approval that follows the instalment's value, due date and
-- account, and to the simplified payable entry whose payment is corrected and deleted through the
-- entry itself (a paid instalment of any other título refused with its document named). As the
-- server's own database user (the owner), with the server stopped:
--   isql-fb -user SYSTEMTABLES -password ... -i sql/146_parcelas_aprovacao_lcto_simplificado.sql servidor:/caminho/banco.fdb
-- It can be run again. Instalments approved before keep their approval until one of the three
-- changes. The reading user reads no new object. Nothing else is needed: this file only records
-- the step.
COMMIT;
