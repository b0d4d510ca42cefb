/*
 * Builds the framework module and publishes its queries to clients as named providers. The
 * constructor first makes the module's own transaction, query and generic provider, then the data
 * modules, and last links a provider to each query those modules hold. Databases arrive after
 * construction: SetaDataBase copies the one of the module's own query to the data modules, and
 * SetaBancoLeitura gives the generic provider a separate one for reading.
 */
#include "server/URDMLib.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibAutorizacaoDireito.h"
#include "server/LibConsultaGenerica.h"
#include "server/LibDMCadConfigDocumentos.h"
#include "server/LibDMCadConfigEtiquetas.h"
#include "server/LibDMCadConfigPadraoForms.h"
#include "server/LibDMCadConfigRelatorios.h"
#include "server/LibDMCadFeriados.h"
#include "server/LibDMCadImagens.h"
#include "server/LibDMCadLookups.h"
#include "server/LibDMCep.h"
#include "server/LibDMConsultaConfigDocumentos.h"
#include "server/LibDMConsultaConfigEtiquetas.h"
#include "server/LibDMConsultaConfigRelatorios.h"
#include "server/LibDMDireitosUsuarios.h"
#include "server/LibDmCadTipoImpressoras.h"
#include "server/LibLoginServidor.h"

using namespace Qt::StringLiterals;

// The order matters: the query is made on the transaction, the generic provider on the query, and
// VinculaProviders reads the data modules' members.
TRDMLib::TRDMLib() {
    Name = u"RDMLib"_s;
    TrPadraoCorvane = NovaTransacao(u"TrPadraoCorvane"_s);
    // Three providers are built on this one query: DSPGenericoCorvane here, and
    // dspAutorizacaoOperacao and dspContaEmail in VinculaProviders.
    QPadraoCorvane = NovaQuery(u"QPadraoCorvane"_s, TrPadraoCorvane, QString());
    // Clients' own SELECTs: on the connection's reading attachment (LibConsultaGenerica).
    generico_ = static_cast<TProviderGenerico*>(&AddProvider(std::make_unique<TProviderGenerico>(
        u"DSPGenericoCorvane"_s, QPadraoCorvane, *this, LeLimitesConsulta())));

    // The postal-code module is the one that SetaDataBase later leaves out, since it has a
    // database of its own.
    DMCorreio = std::make_unique<TDMCorreio>();
    DMCadImagens = std::make_unique<TDMCadImagens>();
    DMCadTipoImpressora = std::make_unique<TDMCadTipoImpressora>();
    DMDireitosUsuarios = std::make_unique<TDMDireitosUsuarios>();
    DMCadFeriados = std::make_unique<TDMCadFeriados>();
    DMCadConfigPadraoForms = std::make_unique<TDMCadConfigPadraoForms>();
    DMCadConfigRelatorios = std::make_unique<TDMCadConfigRelatorios>();
    DMConsultaConfigRelatorios = std::make_unique<TDMConsultaConfigRelatorios>();
    DMCadConfigEtiquetas = std::make_unique<TDMCadConfigEtiquetas>();
    DMConsultaConfigEtiquetas = std::make_unique<TDMConsultaConfigEtiquetas>();
    DMCadConfigDocumentos = std::make_unique<TDMCadConfigDocumentos>();
    DMConsultaConfigDocumentos = std::make_unique<TDMConsultaConfigDocumentos>();
    DMCadLookups = std::make_unique<TDMCadLookups>();
    // Must stay last: it dereferences the data modules created above, and a module created after
    // it would still be a null pointer.
    VinculaProviders();
}

// Defined here because the header only declares the data module classes, and unique_ptr needs
// their full definitions to delete them.
TRDMLib::~TRDMLib() = default;

// Gives each query the name under which clients ask for it. NovoProvider and AddProvider return a
// reference to the provider just added, which is how its options are set straight afterwards. A
// plain provider is enough where the query's own statements do the work; a class of its own stands
// where a rule must be kept on top.
void TRDMLib::VinculaProviders() {
    // The postal-code database's own user reads it, within the same limits.
    AddProvider(std::make_unique<TProviderGenerico>(u"DSPGenericoCorreio"_s, DMCorreio->QGenericoCorreio,
                                                    *this, LeLimitesConsulta(), false));
    NovoProvider(u"DspCorreio"_s, DMCorreio->QCorreio);

    const auto& d = *DMDireitosUsuarios;
    // The user whose password it checks is the one its statement reads: entries bind by name.
    static_cast<TCvDataSetProvider&>(AddProvider(std::make_unique<TProviderDireitoSistema>(
                                         u"dspDireitoSistema"_s, d.qDireitoSistema, *this)))
        .ParametrosConferidos = {u"iPkSistema"_s, u"cNomeUsuario"_s};
    // The user's key of every rights provider is the connection's, whatever the client sends.
    const QStringList usuario{u"iPkUsuario"_s};
    // The parameter name must match the marker in the rights queries, since values are bound by
    // name.
    NovoProvider(u"dspDireitoRotina"_s, d.qDireitoRotina).ParametrosUsuario = usuario;
    NovoProvider(u"dspDireitoForm"_s, d.qDireitoForm).ParametrosUsuario = usuario;
    NovoProvider(u"dspDireitoComponente"_s, d.qDireitoComponente).ParametrosUsuario = usuario;
    // The client's check of a company (at start-up and when the user changes company): it
    // answers "N" rather than refusing, and the session's companies are read again.
    auto& direitoEmpresa = NovoProvider(u"dspDireitoEmpresa"_s, d.qDireitoEmpresa);
    direitoEmpresa.ParametrosUsuario = usuario;
    // With the company check left on, asking about a company the user has no right to would be
    // refused before the statement could answer "N".
    direitoEmpresa.SemEscopoEmpresa();
    direitoEmpresa.ReleEmpresas = true;
    NovoProvider(u"dspDireitosComponentesForm"_s, d.qDireitosComponentesForm).ParametrosUsuario =
        usuario;
    // Another user's authorisation of one operation the connection's user may not do.
    AddProvider(
        std::make_unique<TProviderAutorizacaoOperacao>(u"dspAutorizacaoOperacao"_s, QPadraoCorvane, *this));

    // The images' register writes IMAGENS through statements of its own (its query has none).
    NovoProvider(u"dspCadImagens"_s, DMCadImagens->QImagens).GeraComandos = true;
    // Shares the data module with the register above but stays without GeraComandos.
    NovoProvider(u"dspLeImagemBanco"_s, DMCadImagens->QLeImagemBanco);
    NovoProvider(u"dspCadFeriados"_s, DMCadFeriados->QFeriados);
    NovoProvider(u"dspCadTipoImpressora"_s, DMCadTipoImpressora->QTipoImpressoras);
    NovoProvider(u"dspConsultaTipoImpressora"_s, DMCadTipoImpressora->QConsultaTipoImpressora);

    const auto& r = *DMCadConfigRelatorios;
    // System layouts are the maintenance login's, whatever the client sends.
    AddProvider(std::make_unique<TProviderConfigRelatorios>(u"dspCadConfigRelatorios"_s, r.QConfigRelatorios,
                                                            TTabelaLayout::Layouts));
    // Both area providers use the same class as the layouts; the last argument tells it that these
    // rows belong to the areas and not to the layouts.
    AddProvider(std::make_unique<TProviderConfigRelatorios>(
        u"dspAreasRelatorioAuxiliar"_s, r.qAreasRelatorioAuxiliar, TTabelaLayout::Areas));
    AddProvider(std::make_unique<TProviderConfigRelatorios>(
        u"dspAreasRelatorioAuxDelecao"_s, r.qAreasRelatorioAuxDelecao, TTabelaLayout::Areas));
    AddProvider(std::make_unique<TProviderCopiaConfigRelatorios>(u"dspCopiaConfigRelatorios"_s,
                                                                 r.QCopiaConfigRelatorio));
    const auto& c = *DMConsultaConfigRelatorios;
    NovoProvider(u"dspLayOutsCustomizados"_s, c.qLayOutsCustomizados);
    NovoProvider(u"dspTodosCamposRelatorio"_s, c.qTodosCamposRelatorio);
    // The label module has a member QCamposMD as well, so the provider names carry the difference:
    // dspCamposMDRelatorio here, dspCamposMDEtiqueta there.
    NovoProvider(u"dspCamposMDRelatorio"_s, c.QCamposMD);

    NovoProvider(u"dspCadConfigEtiquetas"_s, DMCadConfigEtiquetas->qConfiguracaoEtiquetas);
    NovoProvider(u"dspConfigEtiquetas"_s, DMConsultaConfigEtiquetas->qConfigEtiquetas);
    NovoProvider(u"dspTodosCamposEtiqueta"_s, DMConsultaConfigEtiquetas->qTodosCamposEtiqueta);
    NovoProvider(u"dspCamposMDEtiqueta"_s, DMConsultaConfigEtiquetas->QCamposMD);
    NovoProvider(u"dspCadConfigDocumentos"_s, DMCadConfigDocumentos->qConfiguracaoDocumentos);
    NovoProvider(u"dspConfigDocumentos"_s, DMConsultaConfigDocumentos->qConfigDocumentos);
    AddProvider(std::make_unique<TProviderConfigPadraoForms>(u"dspCadConfigPadraoForms"_s,
                                                             DMCadConfigPadraoForms->qConfigPadraoForms));
    NovoProvider(u"dspForms"_s, DMCadConfigPadraoForms->qForms);
    NovoProvider(u"dspLookups"_s, DMCadLookups->QLookups);

    // The mail form's accounts: the connection's user's own and the common one.
    AddProvider(
        std::make_unique<TProviderContaEmail>(u"dspContaEmail"_s, QPadraoCorvane, *this));
}

// Affects the generic provider alone; the data modules' queries stay on the database that
// SetaDataBase gave them.
void TRDMLib::SetaBancoLeitura(std::shared_ptr<TCvDataBase> leitura) {
    generico_->DefineLeitura(std::move(leitura));
}

// Takes the database from QPadraoCorvane, so that query must have received its own before this
// runs; whatever it holds at that moment is what the data modules get. Twelve of the thirteen data
// modules are listed, all but DMCorreio. A new data module has to be added to this list as well as
// to the constructor, or its queries are left without the root's database.
void TRDMLib::SetaDataBase() {
    TCvDataBase* banco = QPadraoCorvane->Database();
    // The list's element type is spelled out because the get() calls return pointers to different
    // classes, from which no common type could be deduced.
    for (TrDmAbstractLumetra* dm : std::initializer_list<TrDmAbstractLumetra*>{
             DMCadImagens.get(), DMCadTipoImpressora.get(), DMDireitosUsuarios.get(), DMCadFeriados.get(),
             DMCadConfigPadraoForms.get(), DMCadConfigRelatorios.get(), DMConsultaConfigRelatorios.get(),
             DMCadConfigEtiquetas.get(), DMConsultaConfigEtiquetas.get(), DMCadConfigDocumentos.get(),
             DMConsultaConfigDocumentos.get(), DMCadLookups.get()})
        AtribuiBancoDados(dm->Componentes(), banco);
}
