-- A card administrator's credit fee is read from the first of its lines whose "up to" instalment
-- count covers the sale (P_TAXAADMCARTAOCREDITO). Two lines of the same count would show two fees
-- while the sales take only one of them; the register refuses the second line, and two stations
-- that each added the same count to one administrator are held here. Lines without a count are not
-- compared.

CREATE UNIQUE INDEX UQ_PARCELASADMCARTAO_NUMERO ON PARCELASADMCARTAOCREDITO COMPUTED BY (
  CASE WHEN FK_ADMCARTAOCREDITO IS NOT NULL AND NUMEROPARCELAS IS NOT NULL
       THEN FK_ADMCARTAOCREDITO || '|' || NUMEROPARCELAS END);
COMMIT;
