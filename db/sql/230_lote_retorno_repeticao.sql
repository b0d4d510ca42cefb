-- A return batch keeps which application of its file it is (REPETICAOARQUIVO: 0 the first, then
-- one more than the highest the company's batches of the same digest hold). The return asks before
-- applying a file it finds applied before; two stations applying the same file at once both found
-- none and both recorded its occurrences. They now give their batches the same digest and number,
-- and the database keeps the first and refuses the second. Batches stored before (no number) and
-- remittance batches (no digest) are not compared.
ALTER TABLE LOTEBOLETOS ADD REPETICAOARQUIVO INTEGER;
COMMIT;
CREATE UNIQUE INDEX UQ_LOTEBOLETOS_RESUMOREPETICAO ON LOTEBOLETOS (FK_EMPRESAS, RESUMOARQUIVO, REPETICAOARQUIVO);
COMMIT;
