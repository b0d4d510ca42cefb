-- Upgrade of any older database to the sign checks a bank return's rows run without a procedure
-- call per amount: run sql/174_sinais_em_linha.sql, then this (with isql as the owner). It only
-- alters triggers, so both may be run again; the rules and their messages stay as they were.
COMMIT;
