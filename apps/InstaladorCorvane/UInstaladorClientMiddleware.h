#pragma once
// "Instalador": folder, kind of installation, connection and shortcut (client), databases
// (middleware), ready, installing.
#include "apps/InstaladorCorvane/UAssistente.h"
#include "tools/installer/UInstaladorClientMiddleware.h"

#include <functional>

class QCheckBox;
class QLineEdit;

class TFInstaladorClientMiddleware : public TAssistenteInstalador {
    Q_OBJECT
public:
    TFInstaladorClientMiddleware(QWidget* Owner, const QString& NomeSistema, TAmbienteInstalacao Ambiente);

    QWidget *PnDiretorio, *PnTipo, *PnConexao, *PnBases, *PnPronto;
    QLineEdit* ECDiretorioInstalacao;
    QCheckBox *CBClient, *CBMiddleware, *CBSocketComoServico, *CBCriaAtalhoDesktop;
    QLineEdit *EcNomeServidor, *EcNumeroIP, *ENPorta, *ECCaminhoAtualizacao, *ECBaseCorvane, *ECBaseCorreio;
    QPushButton *BtnObterIP, *BtnObterHost;

    // Name and address lookups (a test answers them without a network).
    std::function<QString(const QString&)> ResolveNome;  // default ObtemIP
    std::function<QString(const QString&)> ResolveIP;    // default ObtemHost

    QString NomeSistema() const { return nomeSistema_; }
    TOpcoesClientMiddleware Opcoes() const;
    void Proximo();
    void Anterior();
    void ObtemIPServidor();
    void ObtemHostServidor();
    bool ValidaNome();
    bool InstalaClienteServidor();

protected:
    void AtualizaBotoes() override;

private:
    void MarcaClient();
    void MarcaMiddleware();
    void SaiDoDiretorio();
    // The fields of an earlier installation in the chosen folder, so that a run over it changes
    // only what the user changes.
    void CarregaInstalacaoExistente();
    QString nomeSistema_;
    QString pasta_;
};

void AbreInstaladorClientMiddleware(QWidget* Owner, const QString& NomeSistema, const TAmbienteInstalacao& Ambiente);
