#include "framework/LibContaEmailServidor.h"

#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"

using namespace Qt::StringLiterals;

std::optional<TContaEmail> TProvedorContaEmailServidor::Conta(const QString& Origem) {
    TCvClientDataSet ds(u"cdsContaEmail"_s);
    ds.SetRemoteServer(servidor_ ? servidor_ : (Ambiente ? Ambiente->RemoteServer : nullptr));
    ds.SetProviderName(u"dspContaEmail"_s);
    ds.Open();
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
    c.SenhaEmbaralhada = false;
    return c;
}

void DefineProvedorContaEmailServidor() {
    DefineProvedorContaEmail(std::make_shared<TProvedorContaEmailServidor>());
}
