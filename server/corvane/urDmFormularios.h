#pragma once
// The printed-form modules of the business-management server: the engine's reads
// (TRDMImpressaoFormularios) and the designers' maintenance of layouts
// (TRDMCadConfiguracaoFormularios).
#include "server/urDmAbstractLumetra.h"

class TCvQuery;
class TCvTransaction;

class TRDMImpressaoFormularios : public TrDmAbstractLumetra {
public:
    TRDMImpressaoFormularios();
    TCvTransaction* trImpressaoFormularios = nullptr;
    TCvQuery* QImpressaoFormularios = nullptr;
    TCvQuery* QLoopFormularios = nullptr;
    TCvQuery* QCamposFormularioSelecionados = nullptr;
    TCvQuery* qFiltrosLoopFormularios = nullptr;
    TCvQuery* QImagensFormularios = nullptr;
    TCvQuery* QTabelasDisponiveis = nullptr;
    TCvQuery* QMarcaNotaEmitida = nullptr;
    TCvQuery* QOrdemPagtoSelecionadas = nullptr;
};

class TRDMCadConfiguracaoFormularios : public TrDmAbstractLumetra {
public:
    TRDMCadConfiguracaoFormularios();
    TCvTransaction* trCadConfiguracaoFormularios = nullptr;
    TCvTransaction* trCopiaConfigFormularios = nullptr;
    TCvQuery* QCadConfiguracaoFormularios = nullptr;
    TCvQuery* QImagemFormularios = nullptr;
    TCvQuery* QLoopFormularios = nullptr;
    TCvQuery* QCamposFormularioSelecionados = nullptr;
    TCvQuery* qFiltrosLoopFormularios = nullptr;
    TCvQuery* QCopiaConfigFormularios = nullptr;
};

// "Apenas Usuários Supervisores podem executar esta operação" unless the user is a general
// supervisor.
void ConfereSupervisorGeral(TCvDataBase& Banco, int PkUsuario);
