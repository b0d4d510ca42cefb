-- Upgrade of an older database to one payment order per título, automatic codes of payment
-- orders and fixed-expense templates, and template codes unique within their company. Run once,
-- as the server's own database user (the owner), the script of the new database that holds them:
--   isql-fb -user SYSTEMTABLES -password ... -i sql/116_ordens_despesas_fixas.sql servidor:/caminho/banco.fdb
-- Títulos ordered twice, or template codes repeated within a company, must be told apart first
-- (the keys are refused otherwise); this lists them:
SELECT O.FK_TITULOPAGARRECEBER, COUNT(*) FROM ORDEMPAGAMENTO O
  GROUP BY O.FK_TITULOPAGARRECEBER HAVING COUNT(*) > 1;
SELECT D.FK_EMPRESAS, D.CODIGO, COUNT(*) FROM DESPESASFIXAS D
  GROUP BY D.FK_EMPRESAS, D.CODIGO HAVING COUNT(*) > 1;
-- The reading user reads no new object, so nothing else is needed.
COMMIT;
