#pragma once
// What kind of value a dataset field holds, for code that treats columns generically (formula
// values, report columns, exports).
class TField;

// Numbers (currency, float, exact decimals, integers of every size), with the value (a null
// field gives 0); any other field gives False and leaves Valor as it was.
bool EhCampoNumerico(const TField* Campo, long double& Valor);
// Text and blob fields (memo and binary included).
bool EhCampoTexto(const TField* Campo);
bool EhCampoData(const TField* Campo);
bool EhCampoHora(const TField* Campo);
// Date-time fields, and the date and time fields that are kinds of it: ask EhCampoData and
// EhCampoHora first.
bool EhCampoDataHora(const TField* Campo);
