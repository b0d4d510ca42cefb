#pragma once
// The host is stopping: every apply running ends at its next row, rolled back, instead of writing
// its remaining rows (the engine's cancel stops only the statement running).
void DefineServidorParandoAplicacoes(bool parando);
bool ServidorParandoAplicacoes();
