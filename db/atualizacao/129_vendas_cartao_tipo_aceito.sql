-- Upgrade of any older database to card sales of a kind their administrator takes: run
-- sql/216_vendas_cartao_tipo_aceito.sql, then this (with isql as the owner). Stored sales are not
-- read again (a sale is checked when its kind or administrator changes), so there is nothing to put
-- right first; both may be run again.
COMMIT;
