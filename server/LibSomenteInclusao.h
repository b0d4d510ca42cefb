#pragma once
// Providers through which a process only appends rows (the cheque run's settlements, the boleto
// return's settlements, history rows and movements): what they take is declared, not granted by
// the update statements a table would give any provider.
#include <QString>

class TCvDataSetProvider;

// Makes `p` take new rows only, at its top and nested under a new master: a row it would change or
// delete, or add under a stored one, is refused with `mensagem` before anything is written, and
// its queries keep no statement to change or delete a row.
void SomenteInclusao(TCvDataSetProvider& p, const QString& mensagem);
