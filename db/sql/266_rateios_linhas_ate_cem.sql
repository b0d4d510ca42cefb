-- A line of an apportionment table (over areas or over cost centres) is a share of the whole:
-- between 0 and 100 %. 222 holds the lines' sum to 100 %; a table of 150 % and -50 % added up to
-- 100 and passed, and a título apportioned by it booked 150 % in one area and -50 % in another. The
-- register refuses such a line with the message below, and the database holds the rule for
-- whatever writes a line. Checked when a line is written with its percentage changed. The
-- triggers are created or altered: the script can be run again.

SET TERM ^ ;

CREATE OR ALTER TRIGGER PERCRATEIOAREAS_FAIXA FOR PERCRATEIOAREASEMPRESA ACTIVE BEFORE INSERT OR UPDATE
POSITION 5 AS
BEGIN
  IF (INSERTING OR NEW.PERCENTUALRATEIO IS DISTINCT FROM OLD.PERCENTUALRATEIO) THEN
    IF (NEW.PERCENTUALRATEIO < 0 OR NEW.PERCENTUALRATEIO > 100) THEN
      EXCEPTION E_REGRAFINANCEIRA 'O percentual de cada linha do rateio deve estar entre 0 e 100%.';
END^

CREATE OR ALTER TRIGGER PERCRATEIOCC_FAIXA FOR PERCENTUALRATEIOCENTROCUSTO ACTIVE BEFORE INSERT OR UPDATE
POSITION 5 AS
BEGIN
  IF (INSERTING OR NEW.PERCENTUAL IS DISTINCT FROM OLD.PERCENTUAL) THEN
    IF (NEW.PERCENTUAL < 0 OR NEW.PERCENTUAL > 100) THEN
      EXCEPTION E_REGRAFINANCEIRA 'O percentual de cada linha do rateio deve estar entre 0 e 100%.';
END^

SET TERM ; ^
COMMIT;
