-- Upgrade of any older database to movements whose apportionments add up to them when saved
-- through the register: run sql/234_apropriacoes_somam_movimento.sql, then this (with isql as the
-- owner). It creates a temporary table once and creates or alters a procedure and triggers that
-- note movements as they are written and check them as they are committed, so both may be run
-- again; stored movements are not read again. The reading user reads the new table as it reads
-- every table of a new database (sql/990_leitura.sql).
GRANT SELECT ON CV_APROPMOVTOTRANSACAO TO USER LUMETRA_LEITOR;
COMMIT;
