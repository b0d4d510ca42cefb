-- Upgrade of an older database to report groups: run sql/119_grupos_relatorios.sql once with isql
-- as the owner, then this (the reading user reads the groups like the report definitions).
GRANT SELECT ON GRUPOSRELATORIOS TO USER LUMETRA_LEITOR;
COMMIT;
