-- Upgrade of an older database to the instalment maintenance that keeps a título's apportionments
-- (classes, cost centres, areas) at its total when a rebate moves it. As the server's own
-- database user (the owner), with the server stopped:
--   isql-fb -user SYSTEMTABLES -password ... -i sql/107_ciclo_parcelas.sql servidor:/caminho/banco.fdb
-- then this script, which brings to the título's total the lists of every título with a rebated
-- instalment whose lists an earlier rebate left at the old total: such a título could not be
-- saved again ("Total de Apropriações ... diferente do valor do Título") and the reports by
-- class, cost centre and area counted the old total. Each row keeps its percentage and the last
-- row of a list takes the cent left over. A list that already adds up is left as it is, so both
-- scripts can be run again. The reading user reads no new object.

SET TERM ^ ;

EXECUTE BLOCK AS
  DECLARE VARIABLE ITITULO INTEGER;
BEGIN
  FOR SELECT T.PK FROM TITULOPAGARRECEBER T
        WHERE EXISTS (SELECT 1 FROM PARCPAGARRECEBER P
                      WHERE P.FK_TITULOPAGARRECEBER = T.PK AND COALESCE(P.VALORABATIMENTO, 0) <> 0)
        ORDER BY T.PK
      INTO :ITITULO
  DO
    EXECUTE PROCEDURE P_CV_REDISTRIBUIAPROPRIACOES(:ITITULO, 'S');
END^

SET TERM ; ^

COMMIT;
