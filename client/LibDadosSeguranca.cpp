#include "client/LibDadosSeguranca.h"

#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/remote/ConsultasProprias.h"
#include "platform/remote/Protocol.h"
#include "platform/remote/RemoteDataProvider.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

TCvRemoteServer& Servidor() {
    if (!Ambiente || !Ambiente->RemoteServer)
        throw Exception(u"Não há conexão com o Servidor."_s);
    return *Ambiente->RemoteServer;
}

// A provider of the framework module opened with the parameters given, in the order given.
struct TConsultaProvider {
    TRemoteDataProvider Provider;
    TClientDataSet Dados;
    TConsultaProvider(TCvRemoteServer& Conexao, const QString& NomeProvider,
                      const QList<std::pair<QString, QVariant>>& Parametros, const QString& Sql = {})
        : Provider(&Conexao, NomeProvider) {
        Dados.SetProvider(&Provider);
        Dados.SetProviderName(NomeProvider);
        if (Sql.isEmpty()) {
            // The provider's own parameter list: its query binds by position, and a name used in
            // several places takes the same value in each.
            for (const TRemoteParam& r : Conexao.AS_GetParams(NomeProvider)) {
                TParam& p =
                    Dados.Params().CreateParam(TFieldType(r.DataType), r.Name, TParamType(r.ParamType));
                for (const auto& [nome, valor] : Parametros)
                    if (nome.compare(r.Name, Qt::CaseInsensitive) == 0) p.SetValue(valor);
            }
        } else {
            for (const auto& [nome, valor] : Parametros) {
                TParam& p =
                    Dados.Params().CreateParam(valor.typeId() == QMetaType::Int ? ftInteger : ftString, nome);
                p.SetValue(valor);
            }
            Dados.SetCommandText(Sql);
        }
        Dados.Open();
    }
    TConsultaProvider(const QString& NomeProvider, const QList<std::pair<QString, QVariant>>& Parametros,
                      const QString& Sql = {})
        : TConsultaProvider(Servidor(), NomeProvider, Parametros, Sql) {}
    QString Texto(const char* campo) const {
        TField* f = Dados.FieldByName(QString::fromLatin1(campo));
        return f ? f->AsString() : QString();
    }
    int Inteiro(const char* campo) const {
        TField* f = Dados.FieldByName(QString::fromLatin1(campo));
        return f && !Dados.IsEmpty() ? f->AsInteger() : 0;
    }
    bool Sim(const char* campo) const { return !Dados.IsEmpty() && Texto(campo) == QLatin1String("S"); }
};

// The authorising user's own link: the server checks that user's password at its login and
// answers that user's rights, while the program's connection stays with the logged-in user.
struct TConexaoAutorizante {
    std::unique_ptr<TCvSocketConnection> Socket;
    std::unique_ptr<TCvSharedConnection> Lib;
    int PkUsuario = 0;
};
TConexaoAutorizante& Autorizante() {
    static TConexaoAutorizante c;
    return c;
}

} // namespace

void EncerraConexaoAutorizante() {
    TConexaoAutorizante& a = Autorizante();
    if (a.Lib) a.Lib->Close();
    a.Lib.reset();
    if (a.Socket) a.Socket->Close();
    a.Socket.reset();
    a.PkUsuario = 0;
}

TFonteDadosSeguranca DadosSegurancaServidor() {
    TFonteDadosSeguranca f;
    f.ConfereUsuario = [](int PkSistema, const QString& Nome, const QString& Senha) {
        // The connection's own login first: the server serves nothing else before it.
        if (DMClient) DMClient->Login(Nome, Senha);
        TConsultaProvider c(u"dspDireitoSistema"_s, {{u"iPkSistema"_s, PkSistema},
                                                                  {u"cNomeUsuario"_s, Nome},
                                                                  {u"cSenha"_s, Senha}});
        if (c.Dados.IsEmpty()) throw Exception(u"Usuário/Senha não cadastrado"_s);
        TDireitoSistema d;
        d.DireitoSistema = c.Sim("cDireitoSistema");
        d.PkUsuario = c.Inteiro("iPkUsuario");
        d.CodigoUsuario = c.Inteiro("iCodigoUsuario");
        d.SupervisorGeral = c.Sim("cSupervisorGeral");
        return d;
    };
    f.ConfereAutorizante = [](int, const QString& Nome, const QString& Senha) {
        EncerraConexaoAutorizante();
        if (!DMClient || !DMClient->SCGeralFinan || !DMClient->SCGeralFinan->Connected()) return 0;
        const TCvSocketConnection& principal = *DMClient->SCGeralFinan;
        TConexaoAutorizante& a = Autorizante();
        a.Socket = std::make_unique<TCvSocketConnection>();
        a.Socket->Name = u"SCAutorizante"_s;
        a.Socket->Host = principal.Host;
        a.Socket->Address = principal.Address;
        a.Socket->Port = principal.Port;
        a.Socket->ServerName = principal.ServerName;
        a.Socket->ServerGUID = principal.ServerGUID;
        a.Socket->Tls = principal.Tls;
        try {
            a.Socket->Open();
            a.PkUsuario = a.Socket->Login(Nome, Senha);
        } catch (const Exception&) {
            EncerraConexaoAutorizante();
            return 0;
        }
        a.Lib = std::make_unique<TCvSharedConnection>();
        a.Lib->ParentConnection = a.Socket.get();
        a.Lib->ChildName = u"DMLib"_s;
        return a.PkUsuario;
    };
    f.LeDireitosForm = [](int PkSistema, int PkUsuario, const QString& NomeForm) {
        // Another user's rights are read on that user's link (the server answers the rights of
        // the connection's user).
        TConexaoAutorizante& a = Autorizante();
        const bool outro = a.Lib && a.PkUsuario != 0 && PkUsuario == a.PkUsuario &&
                           (!Ambiente || PkUsuario != Ambiente->PkUsuario);
        TConsultaProvider c(outro ? static_cast<TCvRemoteServer&>(*a.Lib) : Servidor(),
                            u"dspDireitoForm"_s,
                            {{u"iPkSistema"_s, PkSistema},
                             {u"iPkUsuario"_s, PkUsuario},
                             {u"sNomeInternoForm"_s, NomeForm}});
        TDireitosForm d;
        d.Acesso = c.Sim("sAcesso");
        d.Inclue = c.Sim("sInclue");
        d.Altera = c.Sim("sAltera");
        d.Exclue = c.Sim("sExclue");
        d.Imprime = c.Sim("sImprime");
        return d;
    };
    f.LeDireitosComponentes = [](int PkSistema, int PkUsuario, const QString& NomeForm) {
        TConsultaProvider c(u"dspDireitosComponentesForm"_s,
                            {{u"iPkSistema"_s, PkSistema},
                             {u"iPkUsuario"_s, PkUsuario},
                             {u"sNomeInternoForm"_s, NomeForm}});
        return DireitosComponentesDe(c.Dados);
    };
    f.DireitoEmpresa = [](int PkSistema, int PkUsuario, int PkEmpresa) {
        TConsultaProvider c(u"dspDireitoEmpresa"_s, {{u"iPkSistema"_s, PkSistema},
                                                                  {u"iPkUsuario"_s, PkUsuario},
                                                                  {u"iPkEmpresa"_s, PkEmpresa}});
        return c.Sim("cResult");
    };
    f.EmpresasPermitidas = [](int PkSistema, int PkUsuario) {
        TConsultaProvider c(
            NomeProviderGenerico,
            {{u"iPkSistema"_s, PkSistema}, {u"iPkUsuario"_s, PkUsuario}},
            QString::fromUtf16(kSqlEmpresasPermitidas));
        QList<TEmpresaPermitida> lista;
        for (c.Dados.First(); !c.Dados.Eof(); c.Dados.Next())
            lista.append({c.Inteiro("PK"), c.Inteiro("CODIGO"), c.Texto("NOMEREDUZ")});
        return lista;
    };
    f.SetPkEmpresa = [](int PkEmpresa) {
        if (Ambiente) Ambiente->SetPkEmpresa(PkEmpresa);
    };
    f.CarregaDadosEmpresa = [] {
        if (Ambiente) Ambiente->CarregaDadosEmpresa();
    };
    return f;
}

TFonteDadosSeguranca& DadosSeguranca() {
    static TFonteDadosSeguranca f = DadosSegurancaServidor();
    return f;
}
