#include "client/LibDadosSeguranca.h"

#include "client/FLibNumeroIP.h"

#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/remote/Protocol.h"
#include "platform/remote/RemoteDataProvider.h"

#include <memory>

namespace {

TCvRemoteServer& Servidor() {
    if (!Ambiente || !Ambiente->RemoteServer)
        throw Exception(QStringLiteral("Não há conexão com o Servidor."));
    return *Ambiente->RemoteServer;
}

// A provider of the framework module opened with the parameters given, in the order given.
struct TConsultaProvider {
    TRemoteDataProvider Provider;
    TClientDataSet Dados;
    TConsultaProvider(const QString& NomeProvider, const QList<std::pair<QString, QVariant>>& Parametros,
                      const QString& Sql = {})
        : Provider(&Servidor(), NomeProvider) {
        Dados.SetProvider(&Provider);
        Dados.SetProviderName(NomeProvider);
        for (const auto& [nome, valor] : Parametros) {
            TParam& p = Dados.Params().CreateParam(valor.typeId() == QMetaType::Int ? ftInteger : ftString, nome);
            p.SetValue(valor);
        }
        if (!Sql.isEmpty()) Dados.SetCommandText(Sql);
        Dados.Open();
    }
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

TDireitoSistema DireitoSistemaServidor(int PkSistema, const QString& Nome, const QString& Senha) {
    TConsultaProvider c(QStringLiteral("dspDireitoSistema"),
                        {{QStringLiteral("iPkSistema"), PkSistema},
                         {QStringLiteral("cNomeUsuario"), Nome},
                         {QStringLiteral("cSenha"), Senha}});
    if (c.Dados.IsEmpty()) throw Exception(QStringLiteral("Usuário/Senha não cadastrado"));
    TDireitoSistema d;
    d.DireitoSistema = c.Sim("cDireitoSistema");
    d.PkUsuario = c.Inteiro("iPkUsuario");
    d.CodigoUsuario = c.Inteiro("iCodigoUsuario");
    d.SupervisorGeral = c.Sim("cSupervisorGeral");
    return d;
}

} // namespace

TFonteDadosSeguranca DadosSegurancaServidor() {
    TFonteDadosSeguranca f;
    f.ConfereUsuario = [](int PkSistema, const QString& Nome, const QString& Senha) {
        // The connection's own login first: the server serves nothing else before it.
        if (DMClient) DMClient->Login(Nome, Senha);
        return DireitoSistemaServidor(PkSistema, Nome, Senha);
    };
    f.ConfereAutorizante = [](int PkSistema, const QString& Nome, const QString& Senha) {
        // The same check the login makes, on the logged-in connection: the server compares the
        // password with the stored hash and answers the user's key; the connection's user stays.
        try {
            return DireitoSistemaServidor(PkSistema, Nome, Senha).PkUsuario;
        } catch (const ERemoteError&) {
            return 0;
        }
    };
    f.LeDireitosForm = [](int PkSistema, int PkUsuario, const QString& NomeForm) {
        TConsultaProvider c(QStringLiteral("dspDireitoForm"), {{QStringLiteral("iPkSistema"), PkSistema},
                                                              {QStringLiteral("iPkUsuario"), PkUsuario},
                                                              {QStringLiteral("sNomeInternoForm"), NomeForm}});
        TDireitosForm d;
        d.Acesso = c.Sim("sAcesso");
        d.Inclue = c.Sim("sInclue");
        d.Altera = c.Sim("sAltera");
        d.Exclue = c.Sim("sExclue");
        d.Imprime = c.Sim("sImprime");
        return d;
    };
    f.LeDireitosComponentes = [](int PkSistema, int PkUsuario, const QString& NomeForm) {
        TConsultaProvider c(QStringLiteral("dspDireitosComponentesForm"),
                            {{QStringLiteral("iPkSistema"), PkSistema},
                             {QStringLiteral("iPkUsuario"), PkUsuario},
                             {QStringLiteral("sNomeInternoForm"), NomeForm}});
        return DireitosComponentesDe(c.Dados);
    };
    f.DireitoEmpresa = [](int PkSistema, int PkUsuario, int PkEmpresa) {
        TConsultaProvider c(QStringLiteral("dspDireitoEmpresa"), {{QStringLiteral("iPkSistema"), PkSistema},
                                                                 {QStringLiteral("iPkUsuario"), PkUsuario},
                                                                 {QStringLiteral("iPkEmpresa"), PkEmpresa}});
        return c.Sim("cResult");
    };
    f.EmpresasPermitidas = [](int PkSistema, int PkUsuario) {
        TConsultaProvider c(NomeProviderGenerico,
                            {{QStringLiteral("iPkSistema"), PkSistema}, {QStringLiteral("iPkUsuario"), PkUsuario}},
                            QStringLiteral("Select Empresas.Pk, Empresas.Codigo, Empresas.NomeReduz From Empresas "
                                           "Where 'S' = (Select D.cResult From Proc_DireitoEmpresa(:iPkSistema, "
                                           ":iPkUsuario, Empresas.Pk) D) Order By Empresas.Codigo"));
        QList<TEmpresaPermitida> lista;
        for (c.Dados.First(); !c.Dados.Eof(); c.Dados.Next())
            lista.append({c.Inteiro("PK"), c.Inteiro("CODIGO"), c.Texto("NOMEREDUZ")});
        return lista;
    };
    f.SetPkEmpresa = [](int PkEmpresa) {
        if (Ambiente) Ambiente->PkEmpresa = PkEmpresa;
        GravaIniConfiguracao(QStringLiteral("Client"), QStringLiteral("EmpresaSelecionada"), QString::number(PkEmpresa));
        if (Ambiente && Ambiente->RemoteServer) DadosSeguranca().CarregaDadosEmpresa();
    };
    f.CarregaDadosEmpresa = [] {
        if (!Ambiente) return;
        if (Ambiente->PkEmpresa == 0) {
            Ambiente->PkGrupoEmpresas = Ambiente->PkImagemEmpresa = Ambiente->PkEstadoEmpresa = 0;
            Ambiente->CodigoEmpresa = 0;
            Ambiente->NomeEmpresa.clear();
            Ambiente->NomeReduzEmpresa.clear();
            Ambiente->CnpjEmpresa.clear();
            return;
        }
        TConsultaProvider c(NomeProviderGenerico, {{QStringLiteral("iPk"), Ambiente->PkEmpresa}},
                            QStringLiteral("Select Pk, Codigo, Nome, NomeReduz, Cnpj, Fk_GrupoEmpresas, Fk_Imagens, "
                                           "Fk_Estados From Empresas Where Pk = :iPk"));
        Ambiente->CodigoEmpresa = c.Inteiro("CODIGO");
        Ambiente->NomeEmpresa = c.Texto("NOME");
        Ambiente->NomeReduzEmpresa = c.Texto("NOMEREDUZ");
        Ambiente->CnpjEmpresa = c.Texto("CNPJ");
        Ambiente->PkGrupoEmpresas = c.Inteiro("FK_GRUPOEMPRESAS");
        Ambiente->PkImagemEmpresa = c.Inteiro("FK_IMAGENS");
        Ambiente->PkEstadoEmpresa = c.Inteiro("FK_ESTADOS");
    };
    return f;
}

TFonteDadosSeguranca& DadosSeguranca() {
    static TFonteDadosSeguranca f = DadosSegurancaServidor();
    return f;
}
