#pragma once
// The e-mail run of boletos without the mail, the print and the server: which boletos of a
// selection go out, in its order, what a send that fails leaves undone and when each send is
// recorded. A boleto already recorded as sent is left out unless the clerk asks to send again; a
// boleto is recorded only once its send went out, right after it, before the next one starts, so a
// run repeated after a failure (or after the program fell) mails only the boletos still to go.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct TBoletoCorridaEmail {
    int Pk = 0;
    QString Titulo;         // what the summary names it by (TituloBoleto(1))
    QString Enderecos;      // the addresses it is sent to, each followed by ";"
    bool JaEnviado = false; // a send of it is on record
    QString UltimoEnvio;    // when that last send was, as the summary shows it
};

struct TResultadoCorridaEmail {
    QStringList Enviados;    // sent (and recorded) by this run
    QStringList NaoEnviados; // left unsent by a failure
    QStringList JaEnviados;  // left out: sent before, with the time of the last send
    QString FalhaEnvio;      // what stopped the run; empty when nothing did
};

// Runs the sends. Envia sends one boleto: true when it went out, false when the send was given up
// (a mail form closed without sending), an exception when it failed; either of the last two stops
// the run. Registra records one boleto's send; when it fails the boleto counts as sent but the run
// stops there, so that nothing more goes out without its record.
TResultadoCorridaEmail CorridaEmailBoletos(const std::vector<TBoletoCorridaEmail>& Boletos,
                                           bool ReenviaEnviados,
                                           const std::function<bool(const TBoletoCorridaEmail&)>& Envia,
                                           const std::function<void(const TBoletoCorridaEmail&)>& Registra);
