#pragma once
// The framework module "DMLib": rights, the generic SQL providers, report layouts, label and
// document configurations, images, saved form defaults, lookups, holidays, printer types and the
// postal-code lookup. It holds its providers, one query and one transaction; the other queries
// live in the framework data modules it creates and owns.
#include "server/urDmAbstractLumetra.h"
#include <memory>

class TDMCorreio;
class TDMCadImagens;
class TDMCadTipoImpressora;
class TDMDireitosUsuarios;
class TDMCadFeriados;
class TDMCadConfigPadraoForms;
class TDMCadConfigRelatorios;
class TDMConsultaConfigRelatorios;
class TDMCadConfigEtiquetas;
class TDMConsultaConfigEtiquetas;
class TDMCadConfigDocumentos;
class TDMConsultaConfigDocumentos;
class TDMCadLookups;
class TProviderGenerico;

class TRDMLib : public TrDmAbstractLumetra {
public:
    // Creates the data modules (reading section Correio of the configuration file) and links the
    // providers; throws when the configuration file is missing.
    TRDMLib();
    ~TRDMLib() override;

    // The root's database for the data modules (all but the postal-code one).
    void SetaDataBase() override;
    // The connection's reading attachment, on which the generic provider runs clients' texts.
    void SetaBancoLeitura(std::shared_ptr<TCvDataBase> leitura);

    TCvTransaction* TrPadraoCorvane = nullptr;
    TCvQuery* QPadraoCorvane = nullptr;

    std::unique_ptr<TDMCorreio> DMCorreio;
    std::unique_ptr<TDMCadImagens> DMCadImagens;
    std::unique_ptr<TDMCadTipoImpressora> DMCadTipoImpressora;
    std::unique_ptr<TDMDireitosUsuarios> DMDireitosUsuarios;
    std::unique_ptr<TDMCadFeriados> DMCadFeriados;
    std::unique_ptr<TDMCadConfigPadraoForms> DMCadConfigPadraoForms;
    std::unique_ptr<TDMCadConfigRelatorios> DMCadConfigRelatorios;
    std::unique_ptr<TDMConsultaConfigRelatorios> DMConsultaConfigRelatorios;
    std::unique_ptr<TDMCadConfigEtiquetas> DMCadConfigEtiquetas;
    std::unique_ptr<TDMConsultaConfigEtiquetas> DMConsultaConfigEtiquetas;
    std::unique_ptr<TDMCadConfigDocumentos> DMCadConfigDocumentos;
    std::unique_ptr<TDMConsultaConfigDocumentos> DMConsultaConfigDocumentos;
    std::unique_ptr<TDMCadLookups> DMCadLookups;

private:
    void VinculaProviders();
    TProviderGenerico* generico_ = nullptr;
};
