-- Commitment notes: one number per company and book, and the report types of their selection.
--
-- A note's balance is what títulos may still use of it, so two notes with one number in the same
-- book would make that balance meaningless: the database refuses the second (the trigger gives the
-- user's message, the unique key stops two stations saving at once).
--
-- The report types of the notes' selection: the notes (177) and the notes with their títulos (178).
-- Every value reaches them through the report generator as a checked constant: keys as numbers,
-- the book and the situation between quotes, dates as 'dd.mm.yyyy' (30.12.1899: no bound). A note
-- is open while its balance is above zero, closed when nothing is left.

CREATE EXCEPTION E_NOTAEMPENHONUMERO 'Número de Nota de Empenho já existe.';
COMMIT;

ALTER TABLE NOTAEMPENHO ADD CONSTRAINT UK_NOTAEMPENHO_NUMERO UNIQUE (FK_EMPRESAS, PAGARRECEBER, CODIGO);
COMMIT;

SET TERM ^ ;

CREATE TRIGGER NOTAEMPENHO_NUMERO FOR NOTAEMPENHO
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (INSERTING OR NEW.CODIGO IS DISTINCT FROM OLD.CODIGO OR NEW.FK_EMPRESAS IS DISTINCT FROM OLD.FK_EMPRESAS
      OR NEW.PAGARRECEBER IS DISTINCT FROM OLD.PAGARRECEBER) THEN
    IF (EXISTS (SELECT 1 FROM NOTAEMPENHO N WHERE N.FK_EMPRESAS = NEW.FK_EMPRESAS
                AND N.PAGARRECEBER = NEW.PAGARRECEBER AND N.CODIGO = NEW.CODIGO AND N.PK <> NEW.PK)) THEN
      EXCEPTION E_NOTAEMPENHONUMERO;
END^

SET TERM ; ^

INSERT INTO SELECTSRELATORIOS (PK, FK_FINALIDADECAMPOSMD, CODIGO, DESCRICAO, TEXTOSQL) VALUES (177, NULL, 177, 'Notas de Empenho', 'SELECT N.PK, N.CODIGO, N.DATA, N.VALOR, N.SALDO, N.VALOR - N.SALDO AS UTILIZADO, N.DATALIMITE, N.DESCRICAO, N.OBSERVACAO, N.PAGARRECEBER, E.CODIGO AS CODIGOENTIDADE, E.NOME AS NOMEENTIDADE FROM NOTAEMPENHO N LEFT JOIN ENTIDADES E ON E.PK = N.FK_ENTIDADES WHERE N.FK_EMPRESAS = :iFk_Empresas AND N.PAGARRECEBER = :sPagarReceber AND (CAST(:dInicial AS DATE) = DATE ''1899-12-30'' OR N.DATA >= CAST(:dInicial AS DATE)) AND (CAST(:dFinal AS DATE) = DATE ''1899-12-30'' OR N.DATA <= CAST(:dFinal AS DATE)) AND (:iPkNotaEmpenho = 0 OR N.PK = :iPkNotaEmpenho) AND (:iFk_Entidades = 0 OR N.FK_ENTIDADES = :iFk_Entidades) AND (:sSituacao = ''T'' OR (:sSituacao = ''A'' AND N.SALDO > 0) OR (:sSituacao = ''E'' AND N.SALDO <= 0))');
INSERT INTO SELECTSRELATORIOS (PK, FK_FINALIDADECAMPOSMD, CODIGO, DESCRICAO, TEXTOSQL) VALUES (178, NULL, 178, 'Notas de Empenho e seus Títulos', 'SELECT T.PK, N.PK AS PKNOTAEMPENHO, N.CODIGO, N.DATA, N.VALOR, N.SALDO, N.VALOR - N.SALDO AS UTILIZADO, N.DATALIMITE, N.DESCRICAO, N.PAGARRECEBER, E.CODIGO AS CODIGOENTIDADE, E.NOME AS NOMEENTIDADE, T.DOCUMENTO, T.DATAEMISSAO, T.VALORORIGINAL AS VALORTITULO FROM NOTAEMPENHO N JOIN TITULOPAGARRECEBER T ON T.FK_NOTAEMPENHO = N.PK LEFT JOIN ENTIDADES E ON E.PK = N.FK_ENTIDADES WHERE N.FK_EMPRESAS = :iFk_Empresas AND N.PAGARRECEBER = :sPagarReceber AND (CAST(:dInicial AS DATE) = DATE ''1899-12-30'' OR N.DATA >= CAST(:dInicial AS DATE)) AND (CAST(:dFinal AS DATE) = DATE ''1899-12-30'' OR N.DATA <= CAST(:dFinal AS DATE)) AND (:iPkNotaEmpenho = 0 OR N.PK = :iPkNotaEmpenho) AND (:iFk_Entidades = 0 OR N.FK_ENTIDADES = :iFk_Entidades) AND (:sSituacao = ''T'' OR (:sSituacao = ''A'' AND N.SALDO > 0) OR (:sSituacao = ''E'' AND N.SALDO <= 0))');
COMMIT;
