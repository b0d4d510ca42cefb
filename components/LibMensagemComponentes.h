#pragma once
// Every message that a control of this library shows goes through one replaceable function, so
// that tests (and batch runs) can answer it. By default it is the framework's message dialog.
#include <QString>
#include <cstdint>
#include <functional>

using TMostraMensagem = std::function<uint16_t(const QString& Texto, int Tipo, uint8_t BotaoPadrao)>;

// Installs a replacement (an empty function puts the default back); returns the previous one.
TMostraMensagem DefineMostraMensagem(TMostraMensagem mostra);

// Tipo and BotaoPadrao as in Mensagem: 1 "Erro", 2 "Atenção"; returns the dialog's result.
uint16_t MensagemComponente(const QString& Texto, int Tipo, uint8_t BotaoPadrao = 2);

// Runs what a person's click or key started. An exception it throws (a server that went away, a
// database refusing the row) is shown as an error and goes no further: the form stays as it was,
// with what was typed, and the user can try again. False when it failed.
bool ExecutaAcaoUsuario(const std::function<void()>& Acao);
