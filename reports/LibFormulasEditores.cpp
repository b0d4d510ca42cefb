#include "reports/LibFormulasEditores.h"

#include "framework/FLibMsg.h"

bool ValidaFormulaEditor(const QString& Formula, const TValidaCampoEvent& Aceito) {
    if (Formula.trimmed().isEmpty()) return true;
    TCvInterpretador interpretador;
    bool valida = false;
    try {
        valida = interpretador.ValidaExpressao(Formula, Aceito);
    } catch (const std::exception&) {
        valida = false;
    }
    if (!valida) ::Mensagem(QString::fromUtf8(MsgExpressaoInvalida), 1, 2);
    return valida;
}
