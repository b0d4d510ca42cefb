-- For any older database: run sql/280_ocorrencia_entrada_cheque.sql, then this (both may be run
-- again; nothing to put right first: a cheque is checked only when a register's transaction takes
-- its entry occurrence away). The reading user reads the new temporary table as it reads every
-- table of a new database (sql/990_leitura.sql).
GRANT SELECT ON CV_CHEQUESENTRADATRANSACAO TO USER LUMETRA_LEITOR;
COMMIT;
