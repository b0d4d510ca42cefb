-- A printer type is found by its driver name as the printer reports it, in whatever capitals: the
-- print dialog and "Define Driver" both look it up by upper(NOME). Two stations that both defined
-- the driver of a printer not yet registered would each insert a type of that name, and the
-- dialog's lookup would then take either one, switching driver, margin and cut command between
-- jobs. One type per name, compared in capitals; the server gives the register's message.

CREATE UNIQUE INDEX IX_TIPOIMPRESSORA_NOME ON TIPOIMPRESSORA COMPUTED BY (UPPER(NOME));
COMMIT;
