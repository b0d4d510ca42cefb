-- Upgrade of any older database to movements whose apportionments follow a value changed outside
-- their register: run sql/235_apropriacoes_seguem_movimento.sql, then this (with isql as the
-- owner). It creates or alters a procedure and a trigger that act as a movement's value changes,
-- so both may be run again; stored movements are not changed.
COMMIT;
