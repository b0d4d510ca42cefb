-- Upgrade of an older database to the report types of the selections of payables and
-- receivables and of the duplicatas: run sql/108_consulta_titulos_relatorios.sql (once, with
-- isql as the owner), then this (the reading user's right on the list splitter).
GRANT EXECUTE ON PROCEDURE P_CV_LISTACHAVES TO USER LUMETRA_LEITOR;
