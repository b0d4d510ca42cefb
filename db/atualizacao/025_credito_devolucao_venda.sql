-- Upgrade of a database created before sale-return credits kept their company, customer, value
-- and balance. Run once, as the server's own database user (the owner), with the server stopped:
-- run sql/115_credito_devolucao_venda.sql, then this script, which starts every credit's balance
-- at its value less what settlement rows already took from it.

UPDATE DEVOLUCAOVENDA D SET D.SALDO = COALESCE(D.VALOR, 0) -
  (SELECT COALESCE(SUM(L.VALORBAIXA), 0) FROM PARCELASPAGASBAIXA L WHERE L.FK_DEVOLUCAOVENDA = D.PK)
  WHERE D.SALDO IS NULL;
UPDATE DEVOLUCAOVENDA SET CANCELADO = 'N' WHERE CANCELADO IS NULL;
COMMIT;
