-- Upgrade of an older database to card sales whose instalments divide the sale and receive it
-- less its fee, boletos worth the instalments they were issued for, títulos of reimbursement
-- calculations worth the calculation, batches of discounted bills worth their bills, and
-- movements of entity credits and discounted bills held to their owners: run
-- sql/168_somas_vendas_boletos_apuracoes.sql, then this, as the server's own database user (the
-- owner), with the server stopped:
--   isql-fb -user SYSTEMTABLES -password ... -i sql/168_somas_vendas_boletos_apuracoes.sql servidor:/caminho/banco.fdb
--   isql-fb -user SYSTEMTABLES -password ... -i atualizacao/081_somas_vendas_boletos_apuracoes.sql servidor:/caminho/banco.fdb
-- Both can be run again. Rows already stored are checked only when a client's packet changes them.
-- The reading user reads the new tables as it reads every table of a new database.
GRANT SELECT ON CV_CONFERECARTOES TO USER LUMETRA_LEITOR;
GRANT SELECT ON CV_CONFEREBOLETOS TO USER LUMETRA_LEITOR;
GRANT SELECT ON CV_CONFEREDESCONTOS TO USER LUMETRA_LEITOR;
COMMIT;
