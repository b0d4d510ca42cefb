-- Upgrade of an older database to users' reserved keys that outlast a restart of the server: run
-- sql/140_reserva_chaves.sql, then this (once, with isql as the owner, with the server stopped).
-- The reading user reads the new table as it reads every table of a new database.
GRANT SELECT ON CV_CHAVESRESERVADAS TO USER LUMETRA_LEITOR;
COMMIT;
