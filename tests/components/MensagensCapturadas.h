/*
 * Replaces the library's message handler on construction and puts the former one back on
 * destruction, so nested objects must end in reverse order.
 */
#pragma once
// Captures the messages of the component library for the length of a test.
#include "components/LibMensagemComponentes.h"

#include <QStringList>
#include <ostream>

#include "tests/support/ImpressaoTextos.h"

class MensagensCapturadas {
public:
    MensagensCapturadas() {
        anterior_ = DefineMostraMensagem([this](const QString& texto, int tipo, uint8_t) {
            Textos << texto;
            Tipos << tipo;
            return uint16_t(1);
        });
    }
    ~MensagensCapturadas() { DefineMostraMensagem(anterior_); }
    // The installed handler holds this, so the object must stay where it was built.
    MensagensCapturadas(const MensagensCapturadas&) = delete;
    MensagensCapturadas& operator=(const MensagensCapturadas&) = delete;

    // Textos and Tipos grow together: the same index is the same message.
    QStringList Textos;
    QList<int> Tipos;

private:
    TMostraMensagem anterior_;
};
