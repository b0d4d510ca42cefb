-- Upgrade of an older database: a bank movement and an entity credit keep the whole identifier of
-- the statement line they came from (an OFX FITID has up to 255 characters), so two long
-- identifiers that share their first characters stay two lines (run once with isql as the owner).
ALTER TABLE MOVTOCONTACORRENTE ALTER COLUMN IDLCTOBANCO TYPE VARCHAR(255);
ALTER TABLE CREDITOSENTIDADES ALTER COLUMN IDLCTOBANCO TYPE VARCHAR(255);
COMMIT;
