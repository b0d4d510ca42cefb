-- The rights of a form are asked by its internal name in capitals (PROC_DIREITOFORM,
-- PROC_DIREITOSFORM): each save and key request of a clerk asks them several times. Without an
-- index on that expression every ask read all the forms of the system.
CREATE INDEX IX_FORMS_NOMEINTERNO ON FORMS COMPUTED BY (UPPER(NOMEINTERNO));
COMMIT;
