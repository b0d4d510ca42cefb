-- The return of a bank's collection file: a return batch keeps the digest of the file it applied
-- (RESUMOARQUIVO, SHA-256 in hexadecimal), so that the same file brought back is recognised before
-- it protests, sends to the notary or charges fees a second time. The search is by company and
-- digest.
CREATE INDEX IX_LOTEBOLETOS_RESUMOARQUIVO ON LOTEBOLETOS (FK_EMPRESAS, RESUMOARQUIVO);
COMMIT;
