-- A seller once among the sellers of a título: the commission of each row is paid, so a seller
-- named twice would be paid twice. The título form refuses a repeated seller in its list, but two
-- stations that add the same seller to the same título at once each find it absent; the key
-- refuses the second (and a packet sent by hand). Rows of an invoice without título are free.
CREATE UNIQUE INDEX UQ_VENDEDORNOTAFISCAL_TITULO ON VENDEDORNOTAFISCAL COMPUTED BY (
  CASE WHEN FK_TITULOPAGARRECEBER IS NOT NULL AND FK_VENDEDOR IS NOT NULL
       THEN FK_TITULOPAGARRECEBER || '|' || FK_VENDEDOR END);
COMMIT;
