-- A received cheque that a receivable settlement or an entity credit received holds the value,
-- issue date and customer its origin gave it: the register of received cheques shows them
-- read-only, and its server module marks its transaction (LUMETRA_CADCONTROLECHEQUE) so that a
-- request sent past the form meets the same rule. A changed value would reach the cheque's deposit
-- movement while the settlement or credit stays as it was: the account would receive money that
-- nobody paid. Nor does the register give a cheque an origin or take it away. What the settlement
-- and credit modules write is theirs, and is not marked. Can be run again.

SET TERM ^ ;

CREATE OR ALTER TRIGGER CONTROLECHEQUE_ORIGEM FOR CONTROLECHEQUE
ACTIVE BEFORE INSERT OR UPDATE POSITION 6
AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'LUMETRA_CADCONTROLECHEQUE') IS DISTINCT FROM 'S') THEN
    EXIT;
  IF (INSERTING) THEN
  BEGIN
    IF (NEW.FK_BAIXAPAGARRECEBER IS NOT NULL OR NEW.FK_CREDITOSENTIDADES IS NOT NULL) THEN
      EXCEPTION E_REGRAFINANCEIRA 'A origem do cheque é a baixa ou o crédito que o recebeu: não é informada '
        || 'no Controle de Cheque.';
    EXIT;
  END
  IF (NEW.FK_BAIXAPAGARRECEBER IS DISTINCT FROM OLD.FK_BAIXAPAGARRECEBER
      OR NEW.FK_CREDITOSENTIDADES IS DISTINCT FROM OLD.FK_CREDITOSENTIDADES) THEN
    EXCEPTION E_REGRAFINANCEIRA 'A origem do cheque é a baixa ou o crédito que o recebeu: não é alterada '
      || 'no Controle de Cheque.';
  IF ((OLD.FK_BAIXAPAGARRECEBER IS NOT NULL OR OLD.FK_CREDITOSENTIDADES IS NOT NULL)
      AND (NEW.VALOR IS DISTINCT FROM OLD.VALOR OR NEW.DATAEMISSAO IS DISTINCT FROM OLD.DATAEMISSAO
           OR NEW.FK_ENTIDADES IS DISTINCT FROM OLD.FK_ENTIDADES)) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Cheque ' || COALESCE(CAST(OLD.LANCAMENTO AS VARCHAR(12)), '') || ' recebido por '
      || IIF(OLD.FK_CREDITOSENTIDADES IS NOT NULL, 'crédito de entidade', 'baixa de títulos')
      || ': valor, emissão e cliente são alterados pela sua origem.';
END^

SET TERM ; ^
COMMIT;
