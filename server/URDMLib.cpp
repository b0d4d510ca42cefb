#include "server/URDMLib.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "server/CLibDataSetProvider.h"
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

TRDMLib::TRDMLib() {
    Name = QStringLiteral("RDMLib");
    TrPadraoCorvane = NovaTransacao(QStringLiteral("TrPadraoCorvane"));
    QPadraoCorvane = NovaQuery(QStringLiteral("QPadraoCorvane"), TrPadraoCorvane, QString());
    NovoProvider(QStringLiteral("DSPGenericoCorvane"), QPadraoCorvane).Options = poAllowCommandText;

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
    VinculaProviders();
}

TRDMLib::~TRDMLib() = default;

void TRDMLib::VinculaProviders() {
    NovoProvider(QStringLiteral("DSPGenericoCorreio"), DMCorreio->QGenericoCorreio).Options =
        poAllowCommandText;
    NovoProvider(QStringLiteral("DspCorreio"), DMCorreio->QCorreio);

    const auto& d = *DMDireitosUsuarios;
    AddProvider(std::make_unique<TProviderDireitoSistema>(QStringLiteral("dspDireitoSistema"),
                                                          d.qDireitoSistema, *this));
    // The user's key of every rights provider is the connection's, whatever the client sends.
    const QStringList usuario{QStringLiteral("iPkUsuario")};
    NovoProvider(QStringLiteral("dspDireitoRotina"), d.qDireitoRotina).ParametrosUsuario = usuario;
    NovoProvider(QStringLiteral("dspDireitoForm"), d.qDireitoForm).ParametrosUsuario = usuario;
    NovoProvider(QStringLiteral("dspDireitoComponente"), d.qDireitoComponente).ParametrosUsuario = usuario;
    NovoProvider(QStringLiteral("dspDireitoEmpresa"), d.qDireitoEmpresa).ParametrosUsuario = usuario;
    NovoProvider(QStringLiteral("dspDireitosComponentesForm"), d.qDireitosComponentesForm).ParametrosUsuario =
        usuario;

    NovoProvider(QStringLiteral("dspCadImagens"), DMCadImagens->QImagens);
    NovoProvider(QStringLiteral("dspLeImagemBanco"), DMCadImagens->QLeImagemBanco);
    NovoProvider(QStringLiteral("dspCadFeriados"), DMCadFeriados->QFeriados);
    NovoProvider(QStringLiteral("dspCadTipoImpressora"), DMCadTipoImpressora->QTipoImpressoras);
    NovoProvider(QStringLiteral("dspConsultaTipoImpressora"), DMCadTipoImpressora->QConsultaTipoImpressora);

    const auto& r = *DMCadConfigRelatorios;
    NovoProvider(QStringLiteral("dspCadConfigRelatorios"), r.QConfigRelatorios);
    NovoProvider(QStringLiteral("dspAreasRelatorioAuxiliar"), r.qAreasRelatorioAuxiliar);
    NovoProvider(QStringLiteral("dspAreasRelatorioAuxDelecao"), r.qAreasRelatorioAuxDelecao);
    NovoProvider(QStringLiteral("dspCopiaConfigRelatorios"), r.QCopiaConfigRelatorio);
    const auto& c = *DMConsultaConfigRelatorios;
    NovoProvider(QStringLiteral("dspLayOutsCustomizados"), c.qLayOutsCustomizados);
    NovoProvider(QStringLiteral("dspTodosCamposRelatorio"), c.qTodosCamposRelatorio);
    NovoProvider(QStringLiteral("dspCamposMDRelatorio"), c.QCamposMD);

    NovoProvider(QStringLiteral("dspCadConfigEtiquetas"), DMCadConfigEtiquetas->qConfiguracaoEtiquetas);
    NovoProvider(QStringLiteral("dspConfigEtiquetas"), DMConsultaConfigEtiquetas->qConfigEtiquetas);
    NovoProvider(QStringLiteral("dspTodosCamposEtiqueta"), DMConsultaConfigEtiquetas->qTodosCamposEtiqueta);
    NovoProvider(QStringLiteral("dspCadConfigDocumentos"), DMCadConfigDocumentos->qConfiguracaoDocumentos);
    NovoProvider(QStringLiteral("dspConfigDocumentos"), DMConsultaConfigDocumentos->qConfigDocumentos);
    NovoProvider(QStringLiteral("dspCadConfigPadraoForms"), DMCadConfigPadraoForms->qConfigPadraoForms);
    NovoProvider(QStringLiteral("dspForms"), DMCadConfigPadraoForms->qForms);
    NovoProvider(QStringLiteral("dspLookups"), DMCadLookups->QLookups);

    // The mail form's accounts: the connection's user's own and the common one.
    AddProvider(
        std::make_unique<TProviderContaEmail>(QStringLiteral("dspContaEmail"), QPadraoCorvane, *this));
}

void TRDMLib::SetaDataBase() {
    TCvDataBase* banco = QPadraoCorvane->Database();
    for (TrDmAbstractLumetra* dm : std::initializer_list<TrDmAbstractLumetra*>{
             DMCadImagens.get(), DMCadTipoImpressora.get(), DMDireitosUsuarios.get(), DMCadFeriados.get(),
             DMCadConfigPadraoForms.get(), DMCadConfigRelatorios.get(), DMConsultaConfigRelatorios.get(),
             DMCadConfigEtiquetas.get(), DMConsultaConfigEtiquetas.get(), DMCadConfigDocumentos.get(),
             DMConsultaConfigDocumentos.get(), DMCadLookups.get()})
        AtribuiBancoDados(dm->Componentes(), banco);
}
