#pragma once
// The formula check of the layout editors: a formula may name only the fields the editor accepts.
#include "reports/CvInterpretador.h"

// True for an empty formula or one ValidaExpressao passes with Aceito judging its names; otherwise
// shows "Expressão Inválida." and returns false.
bool ValidaFormulaEditor(const QString& Formula, const TValidaCampoEvent& Aceito);
