-- Upgrade of an older database to the unique codes of the registers and the holidays' version:
-- run sql/158_chaves_unicas_cadastros.sql, then this (once, with isql as the owner). The upgrade
-- command first lists the rows the new keys would refuse and changes nothing while there are any.
-- The reading user reads the new table as it reads every table of a new database, and may meet the
-- new exception as it may every other.
GRANT SELECT ON CV_VERSAOFERIADOS TO USER LUMETRA_LEITOR;
GRANT USAGE ON EXCEPTION E_FERIADOREPETIDO TO USER LUMETRA_LEITOR;
COMMIT;
