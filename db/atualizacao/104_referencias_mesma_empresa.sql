-- Upgrade of any older database to money that moves only inside one company: run
-- sql/191_referencias_mesma_empresa.sql, then this (with isql as the owner). It only creates or
-- alters a procedure and triggers that check rows as they are written, so both may be run again;
-- stored rows are not changed, and one is checked again only when its company or reference changes.
COMMIT;
