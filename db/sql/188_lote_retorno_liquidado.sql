-- A return batch that settled boletos is not deleted, whoever asks: deleting it would take its
-- history with it (the boletos back to open while their títulos stay settled, or their payment,
-- credited to the account apart when no instalment could take it, left behind) and its file would
-- then be taken for a new one and credited again. A settlement of the batch or a "Liquidado" row of
-- its history keeps it; and that row itself is not deleted apart (a client deletes a batch's
-- history rows before the batch). The triggers are created or altered: the script can be run again.

SET TERM ^ ;

CREATE OR ALTER TRIGGER LOTEBOLETOS_EXCLUI_RETORNO FOR LOTEBOLETOS ACTIVE BEFORE DELETE POSITION 5 AS
BEGIN
  IF (TRIM(COALESCE(OLD.ENVIORETORNO, '')) = 'R') THEN
    IF (EXISTS(SELECT 1 FROM BAIXAPAGARRECEBER B WHERE B.FK_LOTEBOLETOS = OLD.PK)
        OR EXISTS(SELECT 1 FROM HISTORICOBOLETO H WHERE H.FK_LOTEBOLETOS = OLD.PK AND H.FK_STATUSBOLETO = 7)) THEN
      EXCEPTION E_REGRAFINANCEIRA 'Lote de retorno com baixa de títulos não pode ser excluído.';
END^

CREATE OR ALTER TRIGGER HISTBOLETO_EXCLUI_LIQUIDADO FOR HISTORICOBOLETO ACTIVE BEFORE DELETE POSITION 5 AS
BEGIN
  IF (OLD.FK_STATUSBOLETO = 7 AND OLD.FK_LOTEBOLETOS IS NOT NULL) THEN
    IF (EXISTS(SELECT 1 FROM LOTEBOLETOS L
               WHERE L.PK = OLD.FK_LOTEBOLETOS AND TRIM(COALESCE(L.ENVIORETORNO, '')) = 'R')) THEN
      EXCEPTION E_REGRAFINANCEIRA 'A liquidação do boleto ' || OLD.FK_BOLETOS || ' pelo lote de retorno ' ||
        (SELECT COALESCE(L.CODIGO, L.PK) FROM LOTEBOLETOS L WHERE L.PK = OLD.FK_LOTEBOLETOS) ||
        ' não pode ser excluída.';
END^

SET TERM ; ^

COMMIT;
