#pragma once
// The toolbar's server access in the program: the form's dataset is a TCvClientDataSet bound to
// its provider; key lists and searches go through the generic provider on the environment's
// remote server with a copy of the form dataset's parameters.
#include "components/CLibAcessoDadosToolBar.h"
#include "components/CLibCadConfigPadraoForms.h"

class TCvAcessoDadosRemoto : public TCvAcessoDados {
public:
    bool AbreTipoSelect(TClientDataSet& ds, TModoAbertura Modo, int Pk) override;
    QString PegaSql(TClientDataSet& ds) override;
    void AbreComando(TClientDataSet& destino, TClientDataSet& origem, const QString& Comando) override;
    void IniciaTransacao(TClientDataSet& ds) override;
    int AplicaAlteracoes(TClientDataSet& ds) override;
    void CommitTransacao(TClientDataSet& ds) override;
    void RollBackTransacao(TClientDataSet& ds) override;
    int LeGenerator(const QString& Generator) override;
    bool NumeracaoAutomatica(const QString& TabelaNumeroAutomatica) override;
};

// The one instance the program installs as the toolbars' default.
TCvAcessoDadosRemoto& AcessoDadosRemoto();

// The saved defaults of the forms on the framework module (providers dspCadConfigPadraoForms and
// dspForms), keyed by the system and the form's name.
class TCvArmazemConfiguracaoRemoto : public TCvArmazemConfiguracao {
public:
    bool Le(const QString& NomeForm, TRegistroConfiguracaoForm& Registro) override;
    void Grava(const QString& NomeForm, const TRegistroConfiguracaoForm& Registro) override;
};
TCvArmazemConfiguracaoRemoto& ArmazemConfiguracaoRemoto();
