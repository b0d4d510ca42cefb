#pragma once
// The mail form's accounts as the application server hands them over: the logged-in user's own,
// its password already in clear (the server decrypts it and never gives one user another's), and
// the common configuration's without its password (the server sends through that account).
#include "framework/FLibEmailDireto.h"

using namespace Qt::StringLiterals;

class TCvRemoteServer;

class TProvedorContaEmailServidor : public TProvedorContaEmail {
public:
    // Without a server, Ambiente->RemoteServer at each call.
    explicit TProvedorContaEmailServidor(TCvRemoteServer* Servidor = nullptr) : servidor_(Servidor) {}
    std::optional<TContaEmail> ContaUsuario() override { return Conta(u"U"_s); }
    std::optional<TContaEmail> ContaConfiguracaoComum() override { return Conta(u"C"_s); }
    // The server keeps the common account's password and sends with it.
    bool EnviaPelaContaComum(const mail::MailMessage& Envelope, const QByteArray& Mensagem) override;

private:
    std::optional<TContaEmail> Conta(const QString& Origem);
    TCvRemoteServer* servidor_;
};

// Makes the server-backed provider the mail form's (DefineProvedorContaEmail).
void DefineProvedorContaEmailServidor();
