-- Upgrade of an older database to entity credits whose balance, numbers and cheque deposits the
-- database keeps: run sql/124_creditos_entidades.sql (once, with isql as the owner), then this,
-- which gives every stored credit its balance (each row written again takes the sum of its
-- entity's rows up to it). Nothing else is needed: the reading user reads no new object.

UPDATE CREDITOSENTIDADES SET SALDO = SALDO;
COMMIT;
