-- The e-mails that carried a boleto: one row per boleto that went out (when, to which addresses,
-- by which user), written by the server as soon as the send is known to have succeeded, with the
-- boleto's own company and the connection's user, never values the client names. An e-mail run
-- leaves out the boletos that have a row unless the clerk asks to send them again, so a run
-- repeated after a failure mails only those that did not go. Rows go with their boleto.
CREATE TABLE BOLETOENVIOEMAIL (
    PK INTEGER NOT NULL,
    FK_BOLETOS INTEGER NOT NULL,
    FK_EMPRESAS INTEGER NOT NULL,
    FK_USUARIOS INTEGER NOT NULL,
    DATAHORAENVIO TIMESTAMP NOT NULL,
    ENDERECOS VARCHAR(4000) NOT NULL,
    CONSTRAINT PK_BOLETOENVIOEMAIL PRIMARY KEY (PK),
    CONSTRAINT FK_BOLETOENVIOEMAIL_BOLETOS FOREIGN KEY (FK_BOLETOS) REFERENCES BOLETOS (PK) ON DELETE CASCADE,
    CONSTRAINT FK_BOLETOENVIOEMAIL_EMPRESAS FOREIGN KEY (FK_EMPRESAS) REFERENCES EMPRESAS (PK),
    CONSTRAINT FK_BOLETOENVIOEMAIL_USUARIOS FOREIGN KEY (FK_USUARIOS) REFERENCES USUARIOS (PK)
);
CREATE SEQUENCE G_BOLETOENVIOEMAIL;
COMMIT;
