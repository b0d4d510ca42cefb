#include "client/LibDadosSeguranca.h"

#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/remote/CodigoDataRequest.h"
#include "platform/remote/ConsultasProprias.h"
#include "platform/remote/Protocol.h"
#include "platform/remote/RemoteDataProvider.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString NomeProviderAutorizacao = u"dspAutorizacaoOperacao"_s;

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

} // namespace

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
    // The authorisation is asked on the program's own connection: the server checks the other
    // user there and lets this connection do the one operation he authorised.
    f.ConfereAutorizante = [](int, const QString& Nome, const QString& Senha) {
        try {
            return Servidor()
                .AS_DataRequest(NomeProviderAutorizacao,
                                QVariantList{QLatin1String(kConfereAutorizante), Nome, Senha})
                .toInt();
        } catch (const ERemoteError&) {
            // the server's refusal of the name or password (or of too many guesses of that name)
            return 0;
        }
    };
    f.AutorizaOperacao = [](int, const QString& NomeForm, int Tipo) {
        return Servidor()
            .AS_DataRequest(NomeProviderAutorizacao,
                            QVariantList{QLatin1String(kAutorizaOperacao), NomeForm, Tipo})
            .toBool();
    };
    f.EncerraAutorizacao = [] {
        Servidor().AS_DataRequest(NomeProviderAutorizacao, QVariantList{QLatin1String(kEncerraAutorizacao)});
    };
    f.LeDireitosForm = [](int PkSistema, int PkUsuario, const QString& NomeForm) {
        TConsultaProvider c(
            u"dspDireitoForm"_s,
            {{u"iPkSistema"_s, PkSistema}, {u"iPkUsuario"_s, PkUsuario}, {u"sNomeInternoForm"_s, NomeForm}});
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
