-- Upgrade of any older database to the cheque model copy that takes the next free code when
-- another station holds the next one: run sql/206_duplica_modelo_cheque_codigo_livre.sql, then
-- this (with isql as the owner): the reading user's right on the new exception, as a new database
-- gives it. Both may be run again.
GRANT USAGE ON EXCEPTION E_DUPLICAMODELOCHEQUE TO USER LUMETRA_LEITOR;
COMMIT;
