-- Upgrade of any older database to the side check of a paid row that reads its settlement and its
-- instalment's título in one statement: run sql/175_lado_parcela_uma_leitura.sql, then this (with
-- isql as the owner). It only alters a trigger, so both may be run again; the rule and its message
-- stay as they were.
COMMIT;
