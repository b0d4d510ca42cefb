-- A boleto's e-mail record says how far the send is known to have gone: 'N' the mail server
-- accepted the message (the program's own form), 'S' the desktop's mail program took it and ended
-- without error, its own send out of sight. Rows written before are of either kind and keep 'N'.
ALTER TABLE BOLETOENVIOEMAIL ADD PROGRAMAEMAIL CHAR(1) DEFAULT 'N' NOT NULL;
COMMIT;
ALTER TABLE BOLETOENVIOEMAIL ADD CONSTRAINT CK_BOLETOENVIOEMAIL_PROGRAMA CHECK (PROGRAMAEMAIL IN ('S', 'N'));
COMMIT;
