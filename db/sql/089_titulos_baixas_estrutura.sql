-- Structure of the settlement rules (the rules themselves are in 090_titulos_baixas_regras.sql):
-- the link from a settlement occurrence of an instalment to the paid row that wrote it, the
-- arithmetic every paid row must obey, and the exception the rules raise.

-- The occurrence 10/11 that a paid row writes into its instalment's history goes with the row.
ALTER TABLE HISTORICOPARCPAGARRECEBER ADD FK_PARCELASPAGASBAIXA INTEGER;
ALTER TABLE HISTORICOPARCPAGARRECEBER ADD CONSTRAINT FK_HISTORICOPARCPAGARREC_8131F9
  FOREIGN KEY (FK_PARCELASPAGASBAIXA) REFERENCES PARCELASPAGASBAIXA (PK) ON DELETE CASCADE;
-- (keys of CV_NOMESCONSTRAINTS from this script on start at 8901, clear of the seed rows)
INSERT INTO CV_NOMESCONSTRAINTS (PK, NOMECONSTRAINT, NOMECOMPLETO)
  VALUES (8901, 'FK_HISTORICOPARCPAGARREC_8131F9', 'FK_HISTORICOPARCPAGARRECEBER_PARCELASPAGASBAIXA');

-- A paid row neither loses nor invents a cent: what was paid is the part of the instalment it
-- settles plus interest and late fee, less discount and rebates; and it settles no more than
-- the open value it was given, and nothing negative.
ALTER TABLE PARCELASPAGASBAIXA ADD CONSTRAINT CK_PARCELASPAGASBAIXA_VALORES CHECK (
  COALESCE(VALORBAIXA, 0) = COALESCE(VALORPARCELAPAGO, 0) + COALESCE(VALORJUROS, 0) + COALESCE(VALORMORA, 0)
                            - COALESCE(VALORDESCONTO, 0) - COALESCE(VALORABATIMENTOS, 0)
  AND COALESCE(VALORPARCELAPAGO, 0) >= 0
  AND COALESCE(VALORPARCELAPAGO, 0) <= COALESCE(VALORPARCELA, 0));

-- Raised by the rules of títulos and settlements, always with the text the user reads.
CREATE EXCEPTION E_REGRAFINANCEIRA 'Operação recusada pelas regras do financeiro';
