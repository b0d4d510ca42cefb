-- Upgrade of an older database: a credit of an entity keeps the identifier of the statement line it
-- was entered from as wide as a bank movement keeps it (run once with isql as the owner).
ALTER TABLE CREDITOSENTIDADES ALTER COLUMN IDLCTOBANCO TYPE VARCHAR(30);
COMMIT;
