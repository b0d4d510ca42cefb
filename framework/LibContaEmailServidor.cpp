/*
 * Reads the user's or the common mail account from the application server, and has the server send
 * messages that go through the common account. Both requests go to the same provider, over the
 * connection given to the constructor or else over the one Ambiente holds at that moment, so the
 * object can be registered before a connection exists.
 */
#include "framework/LibContaEmailServidor.h"

#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "platform/remote/CodigoDataRequest.h"
#include "platform/remote/RemoteServer.h"

using namespace Qt::StringLiterals;

std::optional<TContaEmail> TProvedorContaEmailServidor::Conta(const QString& Origem) {
    TCvClientDataSet ds(u"cdsContaEmail"_s);
    ds.SetRemoteServer(servidor_ ? servidor_ : (Ambiente ? Ambiente->RemoteServer : nullptr));
    ds.SetProviderName(u"dspContaEmail"_s);
    ds.Open();
    // ORIGEM tells the rows apart: "U" for the user's account and "C" for the common one.
    if (!ds.Locate(u"ORIGEM"_s, Origem)) return std::nullopt;
    TContaEmail c;
    c.EnvioEmailConta = ds.FieldByName(u"ENVIOEMAILCONTA")->AsString();
    c.EnvioEmailNome = ds.FieldByName(u"ENVIOEMAILNOME")->AsString();
    c.EnvioEmailHost = ds.FieldByName(u"ENVIOEMAILHOST")->AsString();
    c.EnvioEmailUsuario = ds.FieldByName(u"ENVIOEMAILUSUARIO")->AsString();
    c.EnvioEmailSenha = ds.FieldByName(u"ENVIOEMAILSENHA")->AsString();
    c.EnvioEmailPorta = ds.FieldByName(u"ENVIOEMAILPORTA")->AsInteger();
    c.EnvioEmailUsaSSL = ds.FieldByName(u"ENVIOEMAILUSASSL")->AsString();
    c.EnvioEmailUsaTLS = ds.FieldByName(u"ENVIOEMAILUSATLS")->AsString();
    // The password arrives in clear, so it must not be unscrambled again.
    c.SenhaEmbaralhada = false;
    return c;
}

bool TProvedorContaEmailServidor::EnviaPelaContaComum(const mail::MailMessage& Envelope, const QByteArray& Mensagem) {
    TCvRemoteServer* servidor = servidor_ ? servidor_ : (Ambiente ? Ambiente->RemoteServer : nullptr);
    if (!servidor) throw Exception(u"Sem conexão com o servidor para enviar o e-mail."_s);
    const auto lista = [](const QStringList& enderecos) { return QVariantList(enderecos.cbegin(), enderecos.cend()); };
    const QVariantList pedido{QString::fromLatin1(kEnviaPelaContaComumEmail), lista(Envelope.to), lista(Envelope.cc),
                              lista(Envelope.bcc), Mensagem};
    servidor->AS_DataRequest(u"dspContaEmail"_s, pedido);
    // There is no false result: a missing connection raises, and a request that returns counts as
    // sent.
    return true;
}

void DefineProvedorContaEmailServidor() {
    DefineProvedorContaEmail(std::make_shared<TProvedorContaEmailServidor>());
}
