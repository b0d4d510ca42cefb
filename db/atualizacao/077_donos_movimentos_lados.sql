-- Upgrade of an older database to bank movements held to what owns them (a settlement, an issued
-- cheque, a cheque occurrence, a transfer, a card payout), transfers whose halves move one amount,
-- card payouts whose movement is the sum of their receipts, instalments of card sales that receive
-- no more than they have to receive (nor more than their value), settlements
-- that write their own movements (statement line, boleto return, cheque run) moving what they pay,
-- and settlements that pay only instalments of their
-- own side: run sql/164_donos_movimentos_lados.sql, then this, as the server's own database user
-- (the owner), with the server stopped:
--   isql-fb -user SYSTEMTABLES -password ... -i sql/164_donos_movimentos_lados.sql servidor:/caminho/banco.fdb
--   isql-fb -user SYSTEMTABLES -password ... -i atualizacao/077_donos_movimentos_lados.sql servidor:/caminho/banco.fdb
-- Both can be run again. Rows already stored are checked only when a transaction changes them.
-- The reading user reads the new tables as it reads every table of a new database.
GRANT SELECT ON CV_MOVIMENTOSTRANSACAO TO USER LUMETRA_LEITOR;
GRANT SELECT ON CV_BAIXASPROPRIASTRANSACAO TO USER LUMETRA_LEITOR;
COMMIT;
