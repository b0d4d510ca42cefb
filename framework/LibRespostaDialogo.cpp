/*
 * Keeps the process's single responder in a function-local static, built on first use; while it is
 * empty, each question gets nullopt.
 */
#include "framework/LibRespostaDialogo.h"

namespace {
TRespondedorDialogo& Respondedor() {
    static TRespondedorDialogo r;
    return r;
}
}  // namespace

void DefineRespondedorDialogo(TRespondedorDialogo respondedor) { Respondedor() = std::move(respondedor); }

std::optional<int> PerguntaRespondedor(const TPerguntaDialogo& pergunta) {
    const TRespondedorDialogo& r = Respondedor();
    if (!r) return std::nullopt;
    return r(pergunta);
}
