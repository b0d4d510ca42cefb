/*
 * Keeps one replaceable message function for the process and sends both direct messages and the
 * errors caught around user actions through it.
 */
#include "components/LibMensagemComponentes.h"

#include "framework/FLibMsg.h"
#include "platform/core/Exceptions.h"

namespace {
// The static is built on first use, so a replacement can be installed even while other globals are
// being initialised.
TMostraMensagem& Atual() {
    static TMostraMensagem mostra;
    return mostra;
}
} // namespace

TMostraMensagem DefineMostraMensagem(TMostraMensagem mostra) {
    TMostraMensagem anterior = Atual();
    Atual() = std::move(mostra);
    return anterior;
}

uint16_t MensagemComponente(const QString& Texto, int Tipo, uint8_t BotaoPadrao) {
    if (const auto& mostra = Atual()) return mostra(Texto, Tipo, BotaoPadrao);
    return Mensagem(Texto, Tipo, BotaoPadrao);
}

bool ExecutaAcaoUsuario(const std::function<void()>& Acao) {
    try {
        Acao();
        return true;
    } catch (const Exception& e) {
        MensagemComponente(e.Message(), 1, 2);
    } catch (const std::exception& e) {
        MensagemComponente(QString::fromUtf8(e.what()), 1, 2);
    }
    return false;
}
