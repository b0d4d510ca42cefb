-- A settlement written by a boleto return batch is not deleted, whoever asks: the settlement forms
-- refuse it, but a deletion sent without them would reopen the instalments while the boletos stay
-- settled by the batch, the batch cannot be deleted and its file is recognised as already applied
-- (so never applied again): the customer would owe again what the account already received. The
-- trigger is created or altered: the script can be run again.

SET TERM ^ ;

CREATE OR ALTER TRIGGER BAIXAPAGREC_EXCLUI_LOTEBOLETOS FOR BAIXAPAGARRECEBER ACTIVE BEFORE DELETE POSITION 1 AS
BEGIN
  IF (OLD.FK_LOTEBOLETOS IS NOT NULL) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Baixa não pode ser eliminada pois refere-se a um Lote de Boletos.';
END^

SET TERM ; ^

COMMIT;
