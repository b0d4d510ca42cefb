-- Secrets live in tables of their own, beside the rows they belong to (same PK), so that the
-- database can keep them from every user but the server's own: the reading user of the generic
-- queries (990_leitura.sql) gets no right on these tables, whatever SQL it is handed.
--   SEGREDOSUSUARIOS: the salted slow hash of the user's password (libsodium crypto_pwhash_str of
--     the upper-cased password) and the password of the user's SMTP account (encrypted).
--   SEGREDOSCONFIGURACAOCOMUM: the password of the common SMTP account (encrypted).

CREATE TABLE SEGREDOSUSUARIOS (
    PK INTEGER NOT NULL,
    SENHAHASH VARCHAR(255),
    ENVIOEMAILSENHA VARCHAR(100),
    CONSTRAINT PK_SEGREDOSUSUARIOS PRIMARY KEY (PK),
    CONSTRAINT FK_SEGREDOSUSUARIOS_PK FOREIGN KEY (PK) REFERENCES USUARIOS (PK) ON DELETE CASCADE
);

CREATE TABLE SEGREDOSCONFIGURACAOCOMUM (
    PK INTEGER NOT NULL,
    ENVIOEMAILSENHA VARCHAR(100),
    CONSTRAINT PK_SEGREDOSCONFIGURACAOCOMUM PRIMARY KEY (PK),
    CONSTRAINT FK_SEGREDOSCONFIGURACAOCOMUM_PK FOREIGN KEY (PK) REFERENCES CONFIGURACAOCOMUM (PK) ON DELETE CASCADE
);

CREATE SEQUENCE G_SEGREDOSUSUARIOS;
CREATE SEQUENCE G_SEGREDOSCONFIGURACAOCOMUM;
