-- An issued cheque that pays a payable settlement belongs to it: the settlement wrote no bank
-- movement of its own, the cheque's debit is the only one. Deleting the cheque, or taking it from
-- its settlement, would leave the instalments settled with nothing taken from the account; moving
-- it to another account, number, date or company would let the debit part from what the settlement
-- says. The register refuses both; so does the database, whoever asks. The descriptive columns
-- (payee, place, description, history) stay editable. The trigger is created or altered: the
-- script can be run again.

SET TERM ^ ;

CREATE OR ALTER TRIGGER COPIACHEQUE_DABAIXA FOR COPIACHEQUE ACTIVE BEFORE UPDATE OR DELETE POSITION 5 AS
BEGIN
  IF (OLD.FK_BAIXAPAGARRECEBER IS NULL) THEN EXIT;
  IF (UPDATING) THEN
    IF (NEW.FK_BAIXAPAGARRECEBER IS NOT DISTINCT FROM OLD.FK_BAIXAPAGARRECEBER
        AND NEW.FK_EMPRESAS IS NOT DISTINCT FROM OLD.FK_EMPRESAS
        AND NEW.FK_CONTACORRENTE IS NOT DISTINCT FROM OLD.FK_CONTACORRENTE
        AND NEW.NUMEROCHEQUE IS NOT DISTINCT FROM OLD.NUMEROCHEQUE
        AND NEW.VALOR IS NOT DISTINCT FROM OLD.VALOR
        AND NEW.DATAEMISSAO IS NOT DISTINCT FROM OLD.DATAEMISSAO) THEN
      EXIT;
  EXCEPTION E_REGRAFINANCEIRA 'Cheque gerado através de Baixa de Títulos.';
END^

SET TERM ; ^

COMMIT;
