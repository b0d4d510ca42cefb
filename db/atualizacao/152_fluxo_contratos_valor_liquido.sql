-- Upgrade of any older database to the cash flow's contracts column summing each item's net value
-- as the day's contract list shows it: run sql/239_fluxo_contratos_valor_liquido.sql (with isql as
-- the owner). It alters a procedure and changes no stored row, so there is nothing to put right
-- first; it may be run again.
COMMIT;
