#pragma once
// Registers the openers of the label designers, the entity labels and the document templates.
void RegistraAberturasEtiquetas();
