-- Upgrade of an older database to settlements checked when the transaction that wrote them
-- commits (a header that pays more or less than its paid rows is refused, whoever wrote it): run
-- sql/139_baixas_conferidas_confirmacao.sql, then this, then sql/999_estatisticas_indices.sql,
-- as the server's own database user (the owner), with the server stopped:
--   isql-fb -user SYSTEMTABLES -password ... -i sql/139_baixas_conferidas_confirmacao.sql servidor:/caminho/banco.fdb
--   isql-fb -user SYSTEMTABLES -password ... -i atualizacao/047_baixas_conferidas_confirmacao.sql servidor:/caminho/banco.fdb
--   isql-fb -user SYSTEMTABLES -password ... -i sql/999_estatisticas_indices.sql servidor:/caminho/banco.fdb
-- Settlements already stored are not checked again until a transaction changes their amount or
-- their rows. The reading user reads the new table as it reads every table of a new database.
GRANT SELECT ON CV_BAIXASTRANSACAO TO USER LUMETRA_LEITOR;
COMMIT;
