-- The synthetic accounts of the accounting integration are one row per company: the form that
-- keeps them inserts the row when the company has none, and the export reads the company's row.
-- Two stations that open the form of a company without row at once both insert one; the database
-- keeps the one row (the second station's save is refused and its form reads the row again).
ALTER TABLE CONTASINTEGRACAOCONTABIL ADD CONSTRAINT UQ_CONTASINTEGRACAO_EMPRESAS UNIQUE (FK_EMPRESAS);
