#pragma once
// What the main form reads from the server, behind plain callbacks: the company's financial
// configuration, the component rights of the logged-in user, the alerts and the company's logo.
// The program wires them to the configuration dataset and the framework module's providers; the
// tests hand in values of their own. Nothing here needs widgets.
#include <QList>
#include <QPixmap>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TClientDataSet;

// The flags of the company's financial configuration that decide which menu items exist for it.
struct TConfigFinanMenu {
    bool UtilizaClassFinanceira = false;
    bool UtilizaRateioCentroCusto = false;
    bool UsaPrevisaoClassFinanceiraXCC = false;
    bool UtilizaRateioAreas = false;
    bool AprovacaoTitulosPagar = false;
    bool AprovacaoTitulosReceber = false;
    bool UsaReembolsosClientes = false;
    bool IntegraComContabilidade = false;
    bool UsaNotaEmpenho = false;

    // From the configuration's field values as the server sends them: a flag is on only when its
    // field holds "S"; any other value, lower-case "s" and an absent field included, is off.
    static TConfigFinanMenu DeCampos(const std::function<QString(const QString& Campo)>& ValorCampo);
};

// Each configuration-dependent item with whether the configuration lets it be used.
std::vector<std::pair<QString, bool>> HabilitacaoPorConfiguracao(const TConfigFinanMenu& Config);

// One row of the user's component rights on a form ("dspDireitosComponentesForm").
struct TDireitoComponente {
    QString NomeInternoComponente;
    bool Habilitado = true;
    bool Visivel = true;
};

// The rows of the rights provider as they arrive (NomeInternoComponente, Habilitado, Visivel; "S"
// for yes, anything else no), read from the first row to the last.
QList<TDireitoComponente> DireitosComponentesDe(TClientDataSet& Direitos);

struct TFonteDadosMenuPrincipal {
    // Reads the selected company's financial configuration again (the company has changed, or its
    // configuration form has just closed).
    std::function<TConfigFinanMenu()> AtualizaConfigFinan;
    // The component rights of user PkUsuario of system PkSistema on the form named NomeForm.
    std::function<QList<TDireitoComponente>(int PkSistema, int PkUsuario, const QString& NomeForm)>
        LeDireitosComponentes;
    // Whether user PkUsuario of system PkSistema may open the form named NomeForm (its access
    // right); a form the rights do not know is refused. Asked without any message to the user.
    std::function<bool(int PkSistema, int PkUsuario, const QString& NomeForm)> DireitoAcessoForm;
    // Opens the alerts dataset (its fields are IFK_EMPRESAS, SNOMEEMPRESA, IPKALERTA, SALERTA) for
    // iPkSistema and iPkUsuario; the dataset is closed when called and must be open afterwards.
    std::function<void(TClientDataSet& Alertas, int iPkSistema, int iPkUsuario)> AbreAlertas;
    // The company's picture kept under key PkImagem; nothing when it cannot be read.
    std::function<std::optional<QPixmap>(int PkImagem)> CarregaImagemEmpresa;
    // Reads the selected company's row into the environment again.
    std::function<void()> CarregaDadosEmpresa;
};
