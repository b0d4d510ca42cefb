-- Upgrade of any older database to calculations that take only their customer's reimbursements:
-- run sql/192_reembolsos_da_apuracao.sql, then this (with isql as the owner). It creates a
-- temporary table once and creates or alters a procedure and triggers that check rows as they are
-- written and calculations as they are committed, so both may be run again; stored calculations
-- are not changed. The reading user reads the new table as it reads every table of a new database
-- (sql/990_leitura.sql).
GRANT SELECT ON CV_APURACOESTRANSACAO TO USER LUMETRA_LEITOR;
COMMIT;
