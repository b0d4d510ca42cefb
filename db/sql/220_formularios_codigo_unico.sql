-- A printed-form layout's code names it to the user within its company, purpose and kind (text or
-- graphic): the designer's navigation, its search and the payment-order selection find a layout
-- by it. The designer refuses a code the company already gives another layout of the purpose and
-- kind; two stations saving the same code at once both passed that test, so the database keeps
-- one and refuses the other. A layout without code is not compared (an empty kind counts as text,
-- as the designers read it).
CREATE UNIQUE INDEX UQ_CONFIGFORMULARIOS_CODIGO ON CONFIGURACAOFORMULARIOS COMPUTED BY (
  CASE WHEN CODIGO IS NOT NULL THEN COALESCE(FK_EMPRESAS, 0) || '|' || COALESCE(FK_FINALIDADEFORMULARIO, 0)
    || '|' || COALESCE(GRAFICO, 'N') || '|' || CODIGO END);
COMMIT;
