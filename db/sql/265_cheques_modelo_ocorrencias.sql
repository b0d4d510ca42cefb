-- Two rules of cheques that their registers keep, kept by the database for whatever writes:
--
-- 1. The order of a cheque model's printed parts, which the model register checks as each edit is
-- left, kept by the database for whatever writes a model (a packet sent over the wire, a model
-- imported from a file): the value line within the cheque's lines; the first and second lines of
-- the amount in words, the payee and the place and date each below the one before; the day, month
-- and year columns each right of the one before (the place first); the bom para line, when it is
-- printed (not 0), below the place and date. The register's messages, the first broken rule in its
-- order. A number not given (a model still being filled in) is compared with nothing. Checked when a model is written with one of these numbers changed, so that an older model
-- is never refused while its description is corrected.
--
-- 2. An occurrence of a received cheque comes after the one it follows (the occurrence register's
-- prerequisites, with its message): a first return after a deposit, a re-presentation after a
-- return, a second return after a re-presentation, a clearing after a deposit or re-presentation,
-- and so on. A row sent outside the register (a forged packet, an operation on a list read before
-- another station changed the cheque) returned a cheque never deposited, or cleared one, and the
-- database debited or credited the account for it. Checked when the received-cheque register, its
-- history or the operations write an occurrence with its status or cheque changed; and, for what
-- they write, no occurrence dated before the cheque's issue and no cheque for deposit before its
-- issue (the registers' date checks, their messages).
--
-- The triggers are created or altered: the script can be run again.

SET TERM ^ ;

CREATE OR ALTER TRIGGER TG_CONFIGURACAOCHEQUE_ORDEM FOR CONFIGURACAOCHEQUE
ACTIVE BEFORE INSERT OR UPDATE POSITION 6 AS
BEGIN
  IF (UPDATING) THEN
    IF (NEW.NUMEROLINHASCHEQUE IS NOT DISTINCT FROM OLD.NUMEROLINHASCHEQUE
        AND NEW.LINHAVALORCHEQUE IS NOT DISTINCT FROM OLD.LINHAVALORCHEQUE
        AND NEW.LINHAEXTENSO1 IS NOT DISTINCT FROM OLD.LINHAEXTENSO1
        AND NEW.LINHAEXTENSO2 IS NOT DISTINCT FROM OLD.LINHAEXTENSO2
        AND NEW.LINHAFAVORECIDO IS NOT DISTINCT FROM OLD.LINHAFAVORECIDO
        AND NEW.LINHALOCALIDADEDATA IS NOT DISTINCT FROM OLD.LINHALOCALIDADEDATA
        AND NEW.COLUNALOCALIDADE IS NOT DISTINCT FROM OLD.COLUNALOCALIDADE
        AND NEW.COLUNADIA IS NOT DISTINCT FROM OLD.COLUNADIA
        AND NEW.COLUNAMES IS NOT DISTINCT FROM OLD.COLUNAMES
        AND NEW.COLUNAANO IS NOT DISTINCT FROM OLD.COLUNAANO
        AND NEW.LINHABOMPARA IS NOT DISTINCT FROM OLD.LINHABOMPARA) THEN
      EXIT;
  IF (NEW.LINHAVALORCHEQUE > NEW.NUMEROLINHASCHEQUE) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Linha maior que o tamanho do cheque.';
  IF (NEW.LINHAEXTENSO1 <= NEW.LINHAVALORCHEQUE) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Extenso1 deve ser abaixo do valor do cheque.';
  IF (NEW.LINHAEXTENSO2 <= NEW.LINHAEXTENSO1) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Extenso2 deve ser abaixo do Extenso1 do cheque.';
  IF (NEW.LINHAFAVORECIDO <= NEW.LINHAEXTENSO2) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Favorecido deve ser abaixo do Extenso2 do cheque.';
  IF (NEW.LINHALOCALIDADEDATA <= NEW.LINHAFAVORECIDO) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Local/Data deve ser abaixo do Favorecido do cheque.';
  IF (NEW.COLUNADIA <= NEW.COLUNALOCALIDADE) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Local deve ser antes do dia do cheque.';
  IF (NEW.COLUNAMES <= NEW.COLUNADIA) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Dia deve ser antes do mês do cheque.';
  IF (NEW.COLUNAANO <= NEW.COLUNAMES) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Mês deve ser antes do ano do cheque.';
  IF (NEW.LINHABOMPARA <> 0 AND NEW.LINHABOMPARA <= NEW.LINHALOCALIDADEDATA) THEN
    EXCEPTION E_REGRAFINANCEIRA 'Bom Para deve ser após Local/Data do cheque.';
END^

CREATE OR ALTER TRIGGER TG_HISTORICOCHEQUE_REQUISITO FOR HISTORICOCHEQUE
ACTIVE BEFORE INSERT OR UPDATE POSITION 6 AS
  DECLARE VARIABLE SREQUISITOS VARCHAR(30);
  DECLARE VARIABLE SNOMES VARCHAR(200);
  DECLARE VARIABLE DEMISSAO DATE;
BEGIN
  -- the registers' rules hold for what the registers and the operations write (their transactions
  -- are marked by the server); the entry a settlement writes for a cheque it receives (a cheque may
  -- carry a later date than the day it is handed over) and an older import are the database's own
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'LUMETRA_OCORRENCIASCHEQUE') IS DISTINCT FROM 'S'
      AND RDB$GET_CONTEXT('USER_TRANSACTION', 'LUMETRA_CADCONTROLECHEQUE') IS DISTINCT FROM 'S') THEN
    EXIT;
  -- no occurrence before the cheque was written
  IF (INSERTING OR NEW.DATAOCORRENCIA IS DISTINCT FROM OLD.DATAOCORRENCIA
      OR NEW.FK_CONTROLECHEQUE IS DISTINCT FROM OLD.FK_CONTROLECHEQUE) THEN
  BEGIN
    DEMISSAO = NULL;
    SELECT C.DATAEMISSAO FROM CONTROLECHEQUE C WHERE C.PK = NEW.FK_CONTROLECHEQUE INTO :DEMISSAO;
    IF (CAST(NEW.DATAOCORRENCIA AS DATE) < DEMISSAO) THEN
      EXCEPTION E_REGRAFINANCEIRA 'Data menor que Data de Emissão';
  END
  IF (UPDATING) THEN
    IF (NEW.FK_STATUSCHEQUE IS NOT DISTINCT FROM OLD.FK_STATUSCHEQUE
        AND NEW.FK_CONTROLECHEQUE IS NOT DISTINCT FROM OLD.FK_CONTROLECHEQUE) THEN
      EXIT;
  SREQUISITOS = DECODE(NEW.FK_STATUSCHEQUE, 3, ',2,', 5, ',4,', 7, ',6,', 9, ',8,', 10, ',5,7,9,', 11, ',10,',
                       13, ',5,7,11,', 14, ',13,', 15, ',5,7,11,', 16, ',8,10,');
  IF (SREQUISITOS IS NULL) THEN EXIT;
  IF (EXISTS (SELECT 1 FROM HISTORICOCHEQUE H
              WHERE H.FK_CONTROLECHEQUE = NEW.FK_CONTROLECHEQUE AND H.PK IS DISTINCT FROM NEW.PK
                AND :SREQUISITOS CONTAINING ',' || H.FK_STATUSCHEQUE || ',')) THEN
    EXIT;
  SNOMES = DECODE(NEW.FK_STATUSCHEQUE,
    3, '2 - Recebimento em Caixa',
    5, '4 - Desconto Antecipado',
    7, '6 - Pagamento de Terceiro',
    9, '8 - Depositado',
    10, '5 - Devol.Desc.Antecipado' || ASCII_CHAR(13) || '7 - Devolucao de Terceiro' || ASCII_CHAR(13)
        || '9 - Primeira Devolução',
    11, '10 - Reapresentação',
    13, '5 - Devol.Desc.Antecipado' || ASCII_CHAR(13) || '7 - Devolucao de Terceiro' || ASCII_CHAR(13)
        || '11 - Segunda Devolução',
    14, '13 - Em Cobrança',
    15, '5 - Devol.Desc.Antecipado' || ASCII_CHAR(13) || '7 - Devolucao de Terceiro' || ASCII_CHAR(13)
        || '11 - Segunda Devolução',
    16, '8 - Depositado' || ASCII_CHAR(13) || '10 - Reapresentação');
  EXCEPTION E_REGRAFINANCEIRA 'Falta alguma das ocorrencias:' || ASCII_CHAR(13) || SNOMES;
END^

-- A cheque is not for deposit before it was written: the register's check of the two dates, for
-- what the register writes.
CREATE OR ALTER TRIGGER TG_CONTROLECHEQUE_DATAS FOR CONTROLECHEQUE ACTIVE BEFORE INSERT OR UPDATE POSITION 6 AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'LUMETRA_CADCONTROLECHEQUE') IS DISTINCT FROM 'S') THEN EXIT;
  IF (INSERTING OR NEW.DATAEMISSAO IS DISTINCT FROM OLD.DATAEMISSAO
      OR NEW.DATAPARADEPOSITO IS DISTINCT FROM OLD.DATAPARADEPOSITO) THEN
    IF (NEW.DATAPARADEPOSITO < NEW.DATAEMISSAO AND NEW.DATAPARADEPOSITO > DATE '1899-12-30') THEN
      EXCEPTION E_REGRAFINANCEIRA 'Data para depósito, não pode ser inferior a data de Emissão';
END^

SET TERM ; ^
COMMIT;
