-- Upgrade of an older database to the delivered layouts of sql/137_layouts_relatorios_selecoes.sql
-- (the report definitions 2, 49, 56, 111, 130, 149, 155, 177, 178, 181, 201, 202, 223 and 331, and
-- the cheques by customer, 80, with its definition): run that script with isql as the owner. It
-- adds only what is missing (a definition the database has, a definition that already has a
-- system layout, or a layout whose keys another row holds are left as they are), so a layout a
-- user changed or made is never touched and a second run changes nothing. Then run this one:
-- the reading user of the reports may read the accounts of the accounting integration (the
-- report of accounting accounts, 130, failed without it).
GRANT EXECUTE ON PROCEDURE P_CONTASCONTABEIS TO USER LUMETRA_LEITOR;
COMMIT;
