-- A payable document is entered once per company, supplier and document type: the supplier's
-- invoice or boleto paid twice is money lost. The título form looks for the document before it
-- saves, but two stations typing the same invoice at once both find it free, and so does a packet
-- that does not come from the form. The trigger gives the user's message; the key holds also when
-- both stations save at the same moment (the second waits for the first and is refused). A título
-- without supplier or with a blank document is not looked up by the form and is not keyed here.

CREATE UNIQUE INDEX IX_TITULOPAGAR_DOCUMENTO ON TITULOPAGARRECEBER COMPUTED BY (
  IIF(PAGARRECEBER = 'P' AND FK_EMPRESAS IS NOT NULL AND FK_ENTIDADES IS NOT NULL
      AND TRIM(COALESCE(DOCUMENTO, '')) <> '',
    FK_EMPRESAS || '/' || FK_ENTIDADES || '/' || COALESCE(FK_TIPODOCUMENTO, 0) || '/' || TRIM(DOCUMENTO),
    'O' || PK));
COMMIT;

SET TERM ^ ;

CREATE OR ALTER TRIGGER TITULOPAGAR_DOCUMENTOUNICO FOR TITULOPAGARRECEBER
ACTIVE BEFORE INSERT OR UPDATE POSITION 30
AS
BEGIN
  IF (NEW.PAGARRECEBER = 'P' AND NEW.FK_EMPRESAS IS NOT NULL AND NEW.FK_ENTIDADES IS NOT NULL
      AND TRIM(COALESCE(NEW.DOCUMENTO, '')) <> '') THEN
    IF (EXISTS (SELECT 1 FROM TITULOPAGARRECEBER T
                  WHERE IIF(T.PAGARRECEBER = 'P' AND T.FK_EMPRESAS IS NOT NULL AND T.FK_ENTIDADES IS NOT NULL
                              AND TRIM(COALESCE(T.DOCUMENTO, '')) <> '',
                          T.FK_EMPRESAS || '/' || T.FK_ENTIDADES || '/' || COALESCE(T.FK_TIPODOCUMENTO, 0) || '/' ||
                            TRIM(T.DOCUMENTO),
                          'O' || T.PK) =
                        NEW.FK_EMPRESAS || '/' || NEW.FK_ENTIDADES || '/' || COALESCE(NEW.FK_TIPODOCUMENTO, 0) ||
                          '/' || TRIM(NEW.DOCUMENTO)
                    AND T.PK IS DISTINCT FROM NEW.PK)) THEN
      EXCEPTION E_REGRAFINANCEIRA 'Título já lançado.';
END^

SET TERM ; ^
COMMIT;
