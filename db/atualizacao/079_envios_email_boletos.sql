-- Upgrade of an older database to the record of the boletos sent by e-mail: run
-- sql/166_envios_email_boletos.sql, then this (once, with isql as the owner). The new table starts
-- empty: the boletos mailed before the upgrade are not known as sent, so the first run after it
-- mails them as any run did before. The reading user reads the new table as it reads every table
-- of a new database.
GRANT SELECT ON BOLETOENVIOEMAIL TO USER LUMETRA_LEITOR;
COMMIT;
