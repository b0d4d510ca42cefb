/*
 * Walks the selected boletos in order and sorts each into sent, unsent or already sent. Sending
 * and recording are callbacks; a failure of either becomes text in FalhaEnvio, which then blocks
 * every later send of the run.
 */
#include "collection/CorridaEmailBoletos.h"

#include "platform/core/Exceptions.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

template <class F> QString Falha(F&& f) {
    try {
        f();
    } catch (const Exception& x) {
        return x.Message().isEmpty() ? u"erro desconhecido."_s : x.Message();
    } catch (const std::exception& x) {
        const QString m = QString::fromUtf8(x.what());
        return m.isEmpty() ? u"erro desconhecido."_s : m;
    }
    return {};
}

} // namespace

TResultadoCorridaEmail CorridaEmailBoletos(const std::vector<TBoletoCorridaEmail>& Boletos,
                                           bool ReenviaEnviados,
                                           const std::function<bool(const TBoletoCorridaEmail&)>& Envia,
                                           const std::function<void(const TBoletoCorridaEmail&)>& Registra) {
    TResultadoCorridaEmail r;
    for (const TBoletoCorridaEmail& b : Boletos) {
        // Tested before the failure, so boletos sent earlier are still listed as such after the
        // run has stopped.
        if (b.JaEnviado && !ReenviaEnviados) {
            r.JaEnviados << (b.UltimoEnvio.isEmpty() ? b.Titulo
                                                     : b.Titulo + u" (enviado em "_s + b.UltimoEnvio + u')');
            continue;
        }
        // after a failure nothing more is sent: the summary says which boletos still are to go
        if (!r.FalhaEnvio.isEmpty()) {
            r.NaoEnviados << b.Titulo;
            continue;
        }
        bool enviado = false;
        r.FalhaEnvio = Falha([&] {
            enviado = Envia(b);
            // Thrown to the enclosing Falha, so a send given up takes the same path as one that
            // failed.
            if (!enviado) throw Exception(u"o envio foi interrompido."_s);
        });
        if (!enviado) {
            r.NaoEnviados << b.Titulo;
            continue;
        }
        r.Enviados << b.Titulo;
        const QString registro = Falha([&] { Registra(b); });
        if (!registro.isEmpty())
            r.FalhaEnvio = u"o envio de "_s + b.Titulo + u" não pôde ser registrado: "_s + registro;
    }
    return r;
}
