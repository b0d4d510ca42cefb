-- Upgrade of a database created before the banking registers had their card acquirers, the bank
-- of each CNAB instruction and the copy of cheque models. Run once, as the server's own database user (the owner), with the
-- server stopped, first the script of the new database and then this one:
--   isql-fb -user SYSTEMTABLES -password ... -i sql/096_cadastros_bancarios.sql servidor:/caminho/banco.fdb
--   isql-fb -user SYSTEMTABLES -password ... -i atualizacao/005_cadastros_bancarios.sql servidor:/caminho/banco.fdb
-- This one gives LUMETRA_LEITOR the right to read the new table (the administrators' lookup of
-- acquirers runs through the generic queries), as sql/990_leitura.sql does.

GRANT SELECT ON TABLE CREDENCIADORASCARTAO TO USER LUMETRA_LEITOR;
COMMIT;
