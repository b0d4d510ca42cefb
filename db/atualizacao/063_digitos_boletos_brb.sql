-- Upgrade of an older database to the key of BRB's boletos as the bank issues it: three digits of
-- the agreement's code (the account's Identificação Empresa; "000" when it has none), the agency
-- (3), the account (6) and its digit, the wallet's modalidade, the sequence (6) and "070", then
-- its two digits. Step 061 stored in BRB's boletos the digits of a key laid out otherwise (two
-- zeros and an account of seven digits), which no real BRB boleto carries.
-- `lumetra-admin upgrade` recomputes the stored digits of BRB's boletos with the key (the
-- program knows the bank's rules); the digits of every other bank's boletos are left as they are.
-- Can be run again: a second run changes nothing. This file only records the step.
COMMIT;
