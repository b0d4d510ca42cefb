-- An account code appears once in a chart of accounts: the chart of a company, or the chart of a
-- company group that the import writes for the group. Two stations importing the same chart at once
-- each found the code missing and both stored it; the export and the account lookups then read one
-- of the two at random. Rows without a code are not keyed. Run once, on a database whose charts
-- hold no code twice (the upgrade step lists the doubled codes first).

CREATE UNIQUE INDEX UQ_PLANOCONTASCONTABIL_CODIGO ON PLANOCONTASCONTABIL COMPUTED BY (
  CASE WHEN TRIM(COALESCE(CODIGOCONTA, '')) <> '' AND (FK_EMPRESAS IS NOT NULL OR FK_GRUPOEMPRESAS IS NOT NULL)
       THEN COALESCE('E' || FK_EMPRESAS, 'G' || FK_GRUPOEMPRESAS) || '|' || TRIM(CODIGOCONTA) END);
COMMIT;
