-- Upgrade of an older database to issued cheques kept by the settlement they pay: run
-- sql/237_cheque_da_baixa_permanece.sql, then this (once, with isql as the owner). Nothing to put
-- right first: the rules refuse changes from now on and read no stored row. The reading user reads
-- the new table as it reads every table of a new database.
GRANT SELECT ON CV_CHEQUESRETIRADOS TO USER LUMETRA_LEITOR;
COMMIT;
