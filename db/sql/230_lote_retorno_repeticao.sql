-- A return batch keeps which application of its file it is (REPETICAOARQUIVO: 0 the first, then
-- one more than the highest the company's batches of the same digest hold). The return asks before
-- applying a file it finds applied before; two stations applying the same file at once both found
-- none and both recorded its occurrences. They now give their batches the same digest and number,
-- and the database keeps the first and refuses the second. Batches stored before (no number) and
-- remittance batches (no digest) are not compared.
ALTER TABLE LOTEBOLETOS ADD REPETICAOARQUIVO INTEGER;
COMMIT;
-- One key of the three, empty unless all three are given: a unique index takes any number of empty
-- keys, but compares keys of several columns with an empty one among them.
CREATE UNIQUE INDEX UQ_LOTEBOLETOS_RESUMOREPETICAO ON LOTEBOLETOS COMPUTED BY (
  IIF(FK_EMPRESAS IS NULL OR RESUMOARQUIVO IS NULL OR REPETICAOARQUIVO IS NULL, NULL,
      FK_EMPRESAS || ':' || REPETICAOARQUIVO || ':' || RESUMOARQUIVO));
COMMIT;
