-- A printed-form layout has at most one loop area of each kind ("Sem Loop", the items, the
-- services): the printing engine takes an area by its kind, so the fields of a second area of a
-- kind would be silently left out. The designer refuses a kind the layout already has; two
-- stations adding the same kind to one layout at once both passed it, so the database keeps one
-- and refuses the other.
ALTER TABLE LOOPFORMULARIOS ADD CONSTRAINT UQ_LOOPFORMULARIOS_TIPO
  UNIQUE (FK_CONFIGURACAOFORMULARIOS, FK_TIPOLOOP);
COMMIT;
