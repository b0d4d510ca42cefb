-- Upgrade of an older database to the numbered reimbursements and calculations, the calculation's
-- value kept from its reimbursements, the guard of calculated reimbursements and the report types
-- of the two selections (155 and 149): run sql/123_reembolsos.sql (once, with isql as the owner).
-- Then bring the stored values of existing calculations into line with their reimbursements:
UPDATE APURACAOREEMBOLSOS SET VALOR = VALOR;
COMMIT;
