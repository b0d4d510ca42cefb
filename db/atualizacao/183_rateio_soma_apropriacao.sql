-- Upgrade of an older database to the reports by cost centre, classification and area whose
-- centres add up to their appropriation: run sql/273_rateio_soma_apropriacao.sql (with isql as
-- the owner; it can be run again), then this: the reading user of the reports may run the function
-- the delivered definitions call. A definition the installation changed keeps its text.
GRANT EXECUTE ON FUNCTION F_CV_RATEIO_CENTAVOS TO USER LUMETRA_LEITOR;
COMMIT;
