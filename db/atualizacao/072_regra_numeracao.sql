-- Upgrade of an older database to one rule of precedence for the automatic numbering of register
-- codes, the same for the forms and for the tables' triggers: run sql/159_regra_numeracao.sql, then
-- this (with isql as the owner). Both only create or alter procedures and grant their execution, so
-- they may be run again. The reading user asks the rule for the forms, as in a new database.
GRANT EXECUTE ON PROCEDURE P_CV_NUMERACAOFORM TO USER LUMETRA_LEITOR;
GRANT EXECUTE ON PROCEDURE P_CV_REGRANUMERACAO TO USER LUMETRA_LEITOR;
COMMIT;
