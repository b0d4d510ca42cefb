-- Upgrade of a database created before the database kept the rules of títulos and settlements
-- (open values, settlement occurrences, bank movements, fixed-expense generation...). Run once,
-- as the server's own database user (the owner), with the server stopped, first the two scripts
-- of the new database that hold those rules and then this one:
--   isql-fb -user SYSTEMTABLES -password ... -i sql/089_titulos_baixas_estrutura.sql servidor:/caminho/banco.fdb
--   isql-fb -user SYSTEMTABLES -password ... -i sql/090_titulos_baixas_regras.sql servidor:/caminho/banco.fdb
--   isql-fb -user SYSTEMTABLES -password ... -i atualizacao/003_titulos_baixas.sql servidor:/caminho/banco.fdb
-- This one gives LUMETRA_LEITOR the right on the new procedure that only reads (the card
-- administrators' credit rate, which the lookups run through the generic queries), as
-- sql/990_leitura.sql does.

GRANT EXECUTE ON PROCEDURE P_TAXAADMCARTAOCREDITO TO USER LUMETRA_LEITOR;
COMMIT;
