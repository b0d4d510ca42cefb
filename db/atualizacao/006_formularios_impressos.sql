-- Upgrade of a database created before the printed-form layouts lived in it. Run once, as the
-- server's own database user (the owner), with the server stopped, first the script of the new
-- database that creates the tables, the tree of available tables and the copy procedure, then
-- this one:
--   isql-fb -user SYSTEMTABLES -password ... -i sql/097_formularios_impressos.sql servidor:/caminho/banco.fdb
--   isql-fb -user SYSTEMTABLES -password ... -i atualizacao/006_formularios_impressos.sql servidor:/caminho/banco.fdb
-- This one gives LUMETRA_LEITOR the reading rights on the new tables (the designers' lookups run
-- through the generic queries), as sql/990_leitura.sql does on a new database.

GRANT SELECT ON TABLE TIPOLOOP TO USER LUMETRA_LEITOR;
GRANT SELECT ON TABLE BASEUSUARIO TO USER LUMETRA_LEITOR;
GRANT SELECT ON TABLE TABELASDISPONIVEIS TO USER LUMETRA_LEITOR;
GRANT SELECT ON TABLE CAMPOSFORMULARIODISPONIVEIS TO USER LUMETRA_LEITOR;
GRANT SELECT ON TABLE CONFIGURACAOFORMULARIOS TO USER LUMETRA_LEITOR;
GRANT SELECT ON TABLE LOOPFORMULARIOS TO USER LUMETRA_LEITOR;
GRANT SELECT ON TABLE CAMPOSFORMULARIOSELECIONADOS TO USER LUMETRA_LEITOR;
GRANT SELECT ON TABLE FILTROSLOOPFORMULARIOS TO USER LUMETRA_LEITOR;
GRANT SELECT ON TABLE IMAGENSFORMULARIOS TO USER LUMETRA_LEITOR;
COMMIT;
