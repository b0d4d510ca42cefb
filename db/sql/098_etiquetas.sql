-- Labels: the two-dimensional code as a print format of label items, and the label type of
-- entities (customers, suppliers, carriers) read by the entity label form. Its SELECT takes the
-- entity's key in iPk and the address type in iFK_TipoEndereco; the address is the entity's one of
-- that type, or its main one when it has none of the type.
-- Which of the designers a layout belongs to: 'S' for graphic layouts (the entity label form opens
-- the graphic designer for them), written by the designers on every save.
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                  WHERE RDB$RELATION_NAME = 'CONFIGURACAOETIQUETAS' AND RDB$FIELD_NAME = 'GRAFICA')) THEN
    EXECUTE STATEMENT 'ALTER TABLE CONFIGURACAOETIQUETAS ADD GRAFICA VARCHAR(1)';
END^
SET TERM ; ^
COMMIT;
UPDATE CONFIGURACAOETIQUETAS SET GRAFICA = IIF(FK_PADRAOETIQUETA = 2, 'S', 'N');

UPDATE OR INSERT INTO FORMATOIMPRESSAOCAMPO (PK, CODIGO, DESCRICAO) VALUES (9, 9, 'PDF417') MATCHING (PK);

UPDATE OR INSERT INTO TIPOETIQUETA (PK, CODIGO, DESCRICAO, FK_FINALIDADECAMPOSMD, TEXTOSQL)
VALUES (1, 1, 'Entidades', NULL,
'select E.PK as PK, E.CODIGO as CODIGO, E.NOME as NOME, E.NOMEREDUZIDO as NOMEREDUZIDO,
  E.CNPJ as CNPJ, E.CPF as CPF, E.INSCRICAOESTADUAL as INSCRICAOESTADUAL,
  EN.ENDERECO as ENDERECO, EN.ENDERECOCOMPLETO as ENDERECOCOMPLETO, EN.BAIRRO as BAIRRO,
  EN.CIDADE as CIDADE, EN.CEP as CEP, EN.SIGLAESTADO as SIGLAESTADO, EN.NOMEREGIAO as NOMEREGIAO
from ENTIDADES E
left join PROC_ENDERECOENTIDADE(E.PK, :iFK_TipoEndereco, 1) EN on 1 = 1
where E.PK = :iPk')
MATCHING (PK);

COMMIT;
