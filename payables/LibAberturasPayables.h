#pragma once
// Registers the opening procedures of the payables forms (see client/LibAberturas.h).
void RegistraAberturasPayables();
