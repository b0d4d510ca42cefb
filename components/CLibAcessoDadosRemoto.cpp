/*
 * Carries the toolbar's dataset operations to the application server: opening by key, key lists
 * and searches, the save transaction, generators and the stored defaults of forms. Calls that
 * exist only on the remote dataset class go through Cv, which insists on a TCvClientDataSet, while
 * free queries are sent to the generic provider on the environment's remote server. A save runs as
 * begin, apply, then commit or rollback on the same dataset. The form defaults open a new dataset
 * for each read or write, so nothing is cached between calls.
 */
#include "components/CLibAcessoDadosRemoto.h"

#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Returns the same object under its derived type. Any other class raises an exception with the
// dataset's name, so the callers need no null test of their own.
TCvClientDataSet& Cv(TClientDataSet& ds) {
    auto* cv = dynamic_cast<TCvClientDataSet*>(&ds);
    if (!cv)
        throw Exception(u"O DataSet "_s + ds.Name() +
                        u" não é um TCvClientDataSet."_s);
    return *cv;
}
} // namespace

TCvAcessoDadosRemoto& AcessoDadosRemoto() {
    static TCvAcessoDadosRemoto a;
    return a;
}

bool TCvAcessoDadosRemoto::AbreTipoSelect(TClientDataSet& ds, TModoAbertura Modo, int Pk) {
    return Cv(ds).AbreTipoSelect(Modo, Pk, false);
}

QString TCvAcessoDadosRemoto::PegaSql(TClientDataSet& ds) {
    QString sql;
    Cv(ds).PegaSql(sql);
    return sql;
}

void TCvAcessoDadosRemoto::AbreComando(TClientDataSet& destino, TClientDataSet& origem,
                                       const QString& Comando) {
    // Closing comes before the type check, so a destination of the wrong class is left closed when
    // the exception is raised.
    destino.Close();
    if (auto* cv = dynamic_cast<TCvClientDataSet*>(&destino)) {
        cv->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
        cv->SetProviderName(NomeProviderGenerico);
    } else {
        throw Exception(u"O DataSet "_s + destino.Name() +
                        u" não é um TCvClientDataSet."_s);
    }
    destino.SetCommandText(Comando);
    // The copy comes first because it replaces the whole parameter list; values set before it
    // would be lost. Both parameters below are optional, and a query without them is opened as it
    // is.
    destino.Params().Assign(origem.Params());
    if (TParam* p = destino.Params().FindParam(u"TipoSelect"_s)) p->SetValue(4);
    if (TParam* p = destino.Params().FindParam(u"PK"_s)) p->SetValue(0);
    destino.Open();
}

void TCvAcessoDadosRemoto::IniciaTransacao(TClientDataSet& ds) {
    Cv(ds).IniciaTransacao();
}
int TCvAcessoDadosRemoto::AplicaAlteracoes(TClientDataSet& ds) {
    // The 0 tolerates no refused row. Any other result tells the caller to roll back.
    return ds.ApplyUpdates(0);
}
void TCvAcessoDadosRemoto::CommitTransacao(TClientDataSet& ds) {
    Cv(ds).CommitTransacao();
}
void TCvAcessoDadosRemoto::RollBackTransacao(TClientDataSet& ds) {
    Cv(ds).RollBackTransacao();
}
int TCvAcessoDadosRemoto::LeGenerator(const QString& Generator) {
    // The leading :: picks the free function; without it the method would call itself. The value
    // is narrowed to int.
    return int(::LeGenerator(Generator));
}

bool TCvAcessoDadosRemoto::NumeracaoAutomatica(const QString& Tabela) {
    // The database's own rule, the one its triggers follow when they draw the code: the rule of
    // the owner the new row takes (the group, the company or none), the group's before the
    // company's before the global one. The record type's description travels as a parameter.
    auto ds =
        CriaConsultaGenerica(u"Select CSEQUENCIAL from P_CV_NUMERACAOFORM(:DESCRICAO, :EMPRESA, :GRUPO)"_s,
                             {{u"DESCRICAO"_s, Tabela.toUpper()},
                              {u"EMPRESA"_s, Ambiente ? Ambiente->PkEmpresa : 0},
                              {u"GRUPO"_s, Ambiente ? Ambiente->PkGrupoEmpresas : 0}});
    ds->Open();
    // Only an S in the single column means automatic numbering; an empty result counts as no.
    return ds->Active() && !ds->IsEmpty() && ds->Fields(0)->AsString() == QLatin1String("S");
}

namespace {
// The parameters must exist before Open, which sends them to the provider. The caller owns the
// dataset returned.
std::unique_ptr<TCvClientDataSet> DataSetConfiguracao(const QString& Provider, const QString& NomeForm) {
    auto ds = std::make_unique<TCvClientDataSet>(u"cdsCadConfiguracaoPadraoForms"_s);
    ds->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    ds->SetProviderName(Provider);
    ds->Params()
        .CreateParam(ftInteger, u"iPkSistema"_s)
        .SetAsInteger(Ambiente ? Ambiente->PkSistema : 0);
    ds->Params().CreateParam(ftString, u"sNomeFormulario"_s).SetAsString(NomeForm);
    ds->Open();
    return ds;
}
} // namespace

TCvArmazemConfiguracaoRemoto& ArmazemConfiguracaoRemoto() {
    static TCvArmazemConfiguracaoRemoto a;
    return a;
}

// When nothing is stored, Registro is left untouched and the caller's values survive.
bool TCvArmazemConfiguracaoRemoto::Le(const QString& NomeForm, TRegistroConfiguracaoForm& Registro) {
    auto ds = DataSetConfiguracao(u"dspCadConfigPadraoForms"_s, NomeForm);
    if (ds->IsEmpty()) return false;
    Registro.ConfiguracaoPadrao = ds->FieldByName(u"CONFIGURACAOPADRAO")->AsString();
    Registro.GridLibPesquisa = ds->FieldByName(u"GRIDLIBPESQUISA")->AsString();
    Registro.GridForm = ds->FieldByName(u"GRIDFORM")->AsString();
    return true;
}

void TCvArmazemConfiguracaoRemoto::Grava(const QString& NomeForm, const TRegistroConfiguracaoForm& Registro) {
    auto ds = DataSetConfiguracao(u"dspCadConfigPadraoForms"_s, NomeForm);
    if (!ds->IsEmpty()) {
        ds->Edit();
    } else {
        // A new row must point to the form's own record, so that one is looked up before anything
        // is appended; a form that is not registered stops here.
        auto forms = DataSetConfiguracao(u"dspForms"_s, NomeForm);
        if (forms->IsEmpty())
            throw Exception(u"Form: "_s + NomeForm +
                            u" não cadastrado na tabela de Forms"_s);
        const int fkForms = forms->FieldByName(u"PK")->AsInteger();
        ds->Append();
        ds->FieldByName(u"PK")->SetAsLargeInt(::LeGenerator(u"G_CONFIGURACAOPADRAOFORMS"_s));
        ds->FieldByName(u"FK_FORMS")->SetAsInteger(fkForms);
    }
    ds->FieldByName(u"CONFIGURACAOPADRAO")->SetAsString(Registro.ConfiguracaoPadrao);
    ds->FieldByName(u"GRIDLIBPESQUISA")->SetAsString(Registro.GridLibPesquisa);
    ds->FieldByName(u"GRIDFORM")->SetAsString(Registro.GridForm);
    ds->Post();
    if (!ds->ApplyUpdatesTransacao({}))
        throw Exception(u"Erro na gravação da Configuração do Form."_s);
}
