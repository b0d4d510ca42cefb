-- The upgrade steps a database has (lumetra-admin upgrade): one row per step of the list in
-- db/AtualizacaoBanco.cpp, written when the step ran (ORIGEM 'E'), when the database was created
-- with it (ORIGEM 'N') or when the first upgrade found its work already done by hand on an older
-- database (ORIGEM 'P'). A step without a row is run by the next upgrade.
CREATE TABLE CV_ATUALIZACOES (
    PK INTEGER NOT NULL,
    PASSO VARCHAR(60) NOT NULL,
    DATAHORA TIMESTAMP NOT NULL,
    ORIGEM VARCHAR(1) NOT NULL,
    CONSTRAINT PK_CV_ATUALIZACOES PRIMARY KEY (PK),
    CONSTRAINT UQ_CV_ATUALIZACOES_PASSO UNIQUE (PASSO),
    CONSTRAINT CK_CV_ATUALIZACOES_ORIGEM CHECK (ORIGEM IN ('E', 'N', 'P'))
);
CREATE SEQUENCE G_CV_ATUALIZACOES;
COMMIT;
