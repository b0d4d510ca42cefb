-- Upgrade of an older database to the CNAB 400 layouts of BRB (070) now delivered, run with isql as
-- the owner:
--   isql-fb -user SYSTEMTABLES -password ... -i sql/141_layouts_cnab_brb.sql servidor:/caminho/banco.fdb
-- It adds the remittance and the return layout only where no layout of the same description
-- exists, so a layout a user changed is kept and a second run changes nothing. Then
-- `lumetra-admin upgrade` stores in BRB's boletos the nosso número's digits the boleto prints (the
-- two digits of the key, which the remittance sends) in place of a digit of the number alone.
-- This file only records the step.
COMMIT;
