-- Commitment notes: one number per company, book and entity, and a note's value never below what
-- its títulos use.
--
-- Each public body numbers its own notes, so two customers (or two suppliers) may send notes with
-- the same number. A note's balance is kept by the note itself, never looked up by its number, so
-- the number needs to be unique only within the entity that issued it: the key on company, book and
-- number gives way to one on company, book, entity and number, and the trigger that gives the
-- user's message compares the entity too (a note without entity repeats no number of another note
-- without entity).
--
-- The títulos of a note may not use more than its value: a título that would take the balance below
-- zero is refused when it is saved (105_saldo_nota_empenho), and so is a note whose value is lowered
-- below what its títulos already use (NOTAEMPENHO_SALDO, position 0, has put the new value less the
-- títulos into SALDO). A título saved at the same moment updates the note's row too, so one of the
-- two stations waits for the other and sees its work.

ALTER TABLE NOTAEMPENHO DROP CONSTRAINT UK_NOTAEMPENHO_NUMERO;
COMMIT;

ALTER TABLE NOTAEMPENHO ADD CONSTRAINT UK_NOTAEMPENHO_ENTIDADE_NUMERO UNIQUE (FK_EMPRESAS, PAGARRECEBER, FK_ENTIDADES, CODIGO);
COMMIT;

SET TERM ^ ;

CREATE OR ALTER TRIGGER NOTAEMPENHO_NUMERO FOR NOTAEMPENHO
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (INSERTING OR NEW.CODIGO IS DISTINCT FROM OLD.CODIGO OR NEW.FK_EMPRESAS IS DISTINCT FROM OLD.FK_EMPRESAS
      OR NEW.PAGARRECEBER IS DISTINCT FROM OLD.PAGARRECEBER OR NEW.FK_ENTIDADES IS DISTINCT FROM OLD.FK_ENTIDADES) THEN
    IF (EXISTS (SELECT 1 FROM NOTAEMPENHO N WHERE N.FK_EMPRESAS = NEW.FK_EMPRESAS
                AND N.PAGARRECEBER = NEW.PAGARRECEBER AND N.FK_ENTIDADES IS NOT DISTINCT FROM NEW.FK_ENTIDADES
                AND N.CODIGO = NEW.CODIGO AND N.PK <> NEW.PK)) THEN
      EXCEPTION E_NOTAEMPENHONUMERO;
END^

CREATE OR ALTER TRIGGER NOTAEMPENHO_VALORUTILIZADO FOR NOTAEMPENHO
ACTIVE BEFORE UPDATE POSITION 10
AS
BEGIN
  -- only a change of the value: the títulos' own changes are refused by their trigger, with theirs
  IF (NEW.VALOR IS DISTINCT FROM OLD.VALOR AND NEW.SALDO < 0) THEN
    EXCEPTION E_REGRAFINANCEIRA 'O valor da Nota de Empenho não pode ser menor que o já utilizado pelos seus títulos ('
      || REPLACE(CAST(COALESCE(NEW.VALOR, 0) - NEW.SALDO AS VARCHAR(24)), '.', ',') || ').';
END^

SET TERM ; ^
COMMIT;
