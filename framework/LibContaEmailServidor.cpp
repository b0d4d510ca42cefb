#include "framework/LibContaEmailServidor.h"

#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"

std::optional<TContaEmail> TProvedorContaEmailServidor::Conta(const QString& Origem) {
    TCvClientDataSet ds(QStringLiteral("cdsContaEmail"));
    ds.SetRemoteServer(servidor_ ? servidor_ : (Ambiente ? Ambiente->RemoteServer : nullptr));
    ds.SetProviderName(QStringLiteral("dspContaEmail"));
    ds.Open();
    if (!ds.Locate(QStringLiteral("ORIGEM"), Origem)) return std::nullopt;
    TContaEmail c;
    c.EnvioEmailConta = ds.FieldByName(u"ENVIOEMAILCONTA")->AsString();
    c.EnvioEmailNome = ds.FieldByName(u"ENVIOEMAILNOME")->AsString();
    c.EnvioEmailHost = ds.FieldByName(u"ENVIOEMAILHOST")->AsString();
    c.EnvioEmailUsuario = ds.FieldByName(u"ENVIOEMAILUSUARIO")->AsString();
    c.EnvioEmailSenha = ds.FieldByName(u"ENVIOEMAILSENHA")->AsString();
    c.EnvioEmailPorta = ds.FieldByName(u"ENVIOEMAILPORTA")->AsInteger();
    c.EnvioEmailUsaSSL = ds.FieldByName(u"ENVIOEMAILUSASSL")->AsString();
    c.EnvioEmailUsaTLS = ds.FieldByName(u"ENVIOEMAILUSATLS")->AsString();
    c.SenhaEmbaralhada = false;
    return c;
}

void DefineProvedorContaEmailServidor() {
    DefineProvedorContaEmail(std::make_shared<TProvedorContaEmailServidor>());
}
