-- Upgrade of an older database to a concluded period that takes no new movement, a clearing date
-- never before the issue date, an instalment's total never below what its paid rows settled nor
-- below zero, a boleto's rebate never above its value, a simplified entry paid by an issued cheque
-- neither corrected nor deleted under its cheque, and commitment notes used only by títulos of
-- their own entity, their numbers compared without case and blanks.
--
-- First put right the stored rows these queries list (lumetra-admin upgrade lists them too and
-- changes nothing while any is left): each is a date, an amount or a note typed wrong, to be typed
-- again as the document shows it. Then, as the server's own database user (the owner), with the
-- server stopped:
--   isql-fb -user SYSTEMTABLES -password ... -i sql/154_periodo_concluido_correcoes.sql servidor:/caminho/banco.fdb
-- It can be run again. The reading user reads no new object.

SELECT FK_EMPRESAS, LANCAMENTO, FK_CONTACORRENTE, DATAEMISSAO, DATACOMPENSACAO FROM MOVTOCONTACORRENTE
  WHERE DATACOMPENSACAO < DATAEMISSAO;
SELECT FK_TITULOPAGARRECEBER, DOCUMENTOPARCELA, VALORPARCELA, VALORABATIMENTO, VALORTOTAL FROM PARCPAGARRECEBER
  WHERE VALORTOTAL < 0;
SELECT P.FK_TITULOPAGARRECEBER, P.DOCUMENTOPARCELA, P.VALORTOTAL, SUM(L.VALORPARCELAPAGO)
  FROM PARCPAGARRECEBER P JOIN PARCELASPAGASBAIXA L ON L.FK_PARCELAPAGARRECEBER = P.PK
  GROUP BY P.PK, P.FK_TITULOPAGARRECEBER, P.DOCUMENTOPARCELA, P.VALORTOTAL
  HAVING COALESCE(P.VALORTOTAL, 0) < SUM(L.VALORPARCELAPAGO);
SELECT FK_EMPRESAS, NUMERODOCUMENTO, VALOR, VALORABATIMENTO FROM BOLETOS WHERE VALORABATIMENTO > COALESCE(VALOR, 0);
SELECT T.FK_EMPRESAS, T.PAGARRECEBER, T.DOCUMENTO, T.FK_ENTIDADES, N.CODIGO, N.FK_ENTIDADES
  FROM TITULOPAGARRECEBER T JOIN NOTAEMPENHO N ON N.PK = T.FK_NOTAEMPENHO
  WHERE N.FK_EMPRESAS IS DISTINCT FROM T.FK_EMPRESAS OR N.PAGARRECEBER IS DISTINCT FROM T.PAGARRECEBER
     OR N.FK_ENTIDADES IS DISTINCT FROM T.FK_ENTIDADES;
SELECT FK_EMPRESAS, PAGARRECEBER, FK_ENTIDADES, UPPER(REPLACE(CODIGO, ' ', '')), COUNT(*) FROM NOTAEMPENHO
  WHERE FK_EMPRESAS IS NOT NULL AND PAGARRECEBER IS NOT NULL AND CODIGO IS NOT NULL
  GROUP BY 1, 2, 3, 4 HAVING COUNT(*) > 1;
