-- Upgrade of an older database to the reports that split each instalment over its appropriation
-- to the cent and to the one definition of an open instalment: run
-- sql/156_rateio_exato_relatorios.sql (with isql as the owner; it can be run again), then this:
-- the reading user of the reports may run the two functions the delivered definitions call. A
-- definition the installation changed keeps its text (the script replaces only the delivered one).
GRANT EXECUTE ON FUNCTION F_CV_STATUSEMABERTO TO USER LUMETRA_LEITOR;
GRANT EXECUTE ON FUNCTION F_CV_RATEIO TO USER LUMETRA_LEITOR;
COMMIT;
