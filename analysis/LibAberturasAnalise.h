#pragma once
// Registers the opening procedures of the query, cash-flow, budget and accounting forms.
void RegistraAberturasAnalise();
