-- Upgrade of an older database to apportionment tables that split at most 100 %, whoever writes
-- their lines: run sql/222_rateios_ate_cem.sql, then this (with isql as the owner; both may be run
-- again). A table whose lines already pass 100 % is listed and the step stops before any change;
-- lower or delete a line of it in its register first:
--
--   select R.PK, R.CODIGO, sum(L.PERCENTUALRATEIO) from RATEIOAREASEMPRESA R
--     join PERCRATEIOAREASEMPRESA L on L.FK_RATEIOAREASEMPRESA = R.PK group by 1, 2
--     having sum(cast(round(L.PERCENTUALRATEIO * 1000000, 0) as bigint)) > 100000000
--   (and the same for RATEIOCENTROCUSTO and PERCENTUALRATEIOCENTROCUSTO.PERCENTUAL)
--
-- The reading user reads the new temporary table as it reads every table of a new database
-- (sql/990_leitura.sql).
GRANT SELECT ON CV_RATEIOSTRANSACAO TO USER LUMETRA_LEITOR;
COMMIT;
