-- Upgrade of any older database to return batches that settled boletos kept by the database: run
-- sql/188_lote_retorno_liquidado.sql, then this (with isql as the owner). It only creates or alters a
-- trigger, so both may be run again.
COMMIT;
