-- An export layout of the accounting entries has at most one area of each kind (the header lines
-- and the line of every entry): the export builds each kind from one area and would silently
-- leave the other out. The layout editor refuses a second area of a kind it already shows; two
-- stations adding the same kind to one layout at once (or a second window) both passed it, so the
-- database keeps one and refuses the other.
ALTER TABLE AREALANCAMENTOCONTABIL ADD CONSTRAINT UQ_AREALCTOCONTABIL_TIPO
  UNIQUE (FK_CONFIGLANCAMENTOCONTABIL, FK_TIPOAREALANCAMENTOCONTABIL);
COMMIT;
