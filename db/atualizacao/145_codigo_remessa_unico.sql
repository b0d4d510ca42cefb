-- Upgrade of any older database to remittance numbers used once per account: run
-- sql/232_codigo_remessa_unico.sql (with isql as the owner). Stored batches are not read again (a
-- batch is checked when its number, account or kind is written), so there is nothing to put right
-- first; it may be run again.
COMMIT;
