-- Stand-in for the table of the business-management system that lists how a customer came to
-- know the company; the entities report offers it as a filter. It holds only the columns the
-- report's lookup reads, and returns nothing while it is empty.

CREATE TABLE FORMACONHECIMENTO (
    PK INTEGER NOT NULL,
    CODIGO INTEGER,
    DESCRICAO VARCHAR(60),
    CONSTRAINT PK_FORMACONHECIMENTO PRIMARY KEY (PK)
);

CREATE SEQUENCE G_FORMACONHECIMENTO;
COMMIT;
