-- The analytic accounting account of a history, bank account, card administrator or entity is one
-- row per company and kind: the registers edit the company's row when they find one and append it
-- otherwise, the accounting export reads the first row by key, and clearing the account deletes
-- the company's row. Two stations that each gave the same owner an account for the same company
-- would both append one; clearing it later would leave the other row, and the export would go on
-- using it. One row per company, kind and owner; rows without a company or a kind are not keyed.

CREATE UNIQUE INDEX UQ_CONTACONTABILANALITICA_DONO ON CONTACONTABILANALITICA COMPUTED BY (
  CASE WHEN FK_EMPRESAS IS NOT NULL AND FK_TIPOCONTACONTABIL IS NOT NULL
       THEN FK_EMPRESAS || '|' || FK_TIPOCONTACONTABIL || '|' || COALESCE(FK_HISTORICO, 0) || '|' ||
            COALESCE(FK_CONTACORRENTE, 0) || '|' || COALESCE(FK_ADMCARTAOCREDITO, 0) || '|' ||
            COALESCE(FK_ENTIDADES, 0) END);
COMMIT;
