-- Upgrade of an older database whose reading user (LUMETRA_LEITOR) lacks rights a new database
-- gives it: a database made before sql/990_leitura.sql granted the tables of a later step (the
-- settlement checks CV_CONFEREBAIXAS and CV_CONFERETITULOS, made by sql/136_... before the reader
-- had them) shows that step done and never got them. Run sql/990_leitura.sql again, as the owner:
--   isql-fb -user SYSTEMTABLES -password ... -i sql/990_leitura.sql servidor:/caminho/banco.fdb
-- It grants what is missing and changes nothing else; it can be run again. This file only records
-- the step.
COMMIT;
