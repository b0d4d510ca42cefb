-- Upgrade of an older database (run once with isql as the owner): the same change as
-- sql/087_tipocadastro_numeracao.sql makes to a new one.
-- Register kinds of the numbering rules: whether a kind's codes belong to each company
-- (UTILIZAEMPRESA) and to each group of companies (UTILIZAGRUPOEMPRESA), and the code by which
-- the numbering form names the kind (the kind's key).
ALTER TABLE TIPOCADASTRO ALTER COLUMN NUMERACAOPOREMPRESA TO UTILIZAEMPRESA;
ALTER TABLE TIPOCADASTRO ALTER COLUMN NUMERACAOPORGRUPO TO UTILIZAGRUPOEMPRESA;
ALTER TABLE TIPOCADASTRO ADD CODIGO INTEGER;
COMMIT;
UPDATE TIPOCADASTRO SET CODIGO = PK WHERE CODIGO IS NULL;
COMMIT;
