-- The keys each user holds reserved through the program's key request (a generator advanced for
-- the rows he is about to insert): one row per range that rows of its table have not all taken
-- yet, with how many of its keys the program's saves have not taken. The server keeps them here so
-- that a user's allowance of reserved keys holds across its restarts (server/README.md, "Keys
-- reserved by the program"). Rows go with their user.
CREATE TABLE CV_CHAVESRESERVADAS (
    PK INTEGER NOT NULL,
    FK_USUARIOS INTEGER NOT NULL,
    GERADOR VARCHAR(63) NOT NULL,
    TABELA VARCHAR(63) NOT NULL,
    PRIMEIRA BIGINT NOT NULL,
    ULTIMA BIGINT NOT NULL,
    LIVRES BIGINT NOT NULL,
    -- the range's last draw, in seconds since 1970 (UTC): a range stops counting a day after it
    MOMENTO BIGINT DEFAULT 0 NOT NULL,
    CONSTRAINT PK_CV_CHAVESRESERVADAS PRIMARY KEY (PK),
    CONSTRAINT FK_CV_CHAVESRESERVADAS_USUARIOS FOREIGN KEY (FK_USUARIOS) REFERENCES USUARIOS (PK)
        ON DELETE CASCADE
);
CREATE SEQUENCE G_CV_CHAVESRESERVADAS;
COMMIT;
