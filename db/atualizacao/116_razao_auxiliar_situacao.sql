-- Upgrade of any older database to the subsidiary ledger that leaves out what cancelled,
-- renegotiated or lost instalments no longer owe: run sql/203_razao_auxiliar_situacao.sql, then
-- this (with isql as the owner). It only alters a procedure, so both may be run again.
COMMIT;
