#include "client/LibFormModal.h"

namespace {
TRespondedorForm& Respondedor() {
    static TRespondedorForm r;
    return r;
}
} // namespace

void DefineRespondedorForm(TRespondedorForm R) {
    Respondedor() = std::move(R);
}

int ExecutaModal(QDialog& Form) {
    if (Respondedor()) {
        // The routine may open other forms (an error box, the folder chooser): keep a copy.
        const TRespondedorForm r = Respondedor();
        if (const std::optional<int> resultado = r(Form)) {
            Form.setResult(*resultado);
            return *resultado;
        }
    }
    return Form.exec();
}
