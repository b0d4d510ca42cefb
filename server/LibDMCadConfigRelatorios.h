#pragma once
// Maintenance of report layouts: the layout, its sort fields, its areas with their fields and
// accumulators, and the layout copy.
//
// Layouts delivered with the system (FLAGSISTEMA "S") belong to the maintenance login: the
// providers that write layouts refuse, for any other user of the connection, to change or delete
// such a layout or any of its rows, to write FLAGSISTEMA "S", and to copy a layout as a system one.
#include "server/CLibDataSetProvider.h"
#include "server/LibDMFramework.h"

class TCvTransaction;

class TDMCadConfigRelatorios : public TDMFramework {
public:
    TDMCadConfigRelatorios();
    TCvTransaction* trConfigRelatorios = nullptr;
    TCvTransaction* TrCopiaConfigRelatorio = nullptr;
    TCvQuery* QConfigRelatorios = nullptr;
    TCvQuery* qOrdemRelatorio = nullptr;
    TCvQuery* qAreasRelatorio = nullptr;
    TCvQuery* qCamposRelatorio = nullptr;
    TCvQuery* qAcumuladoresRelatorio = nullptr;
    TCvQuery* qAreasRelatorioAuxiliar = nullptr;
    TCvQuery* qAreasRelatorioAuxDelecao = nullptr;
    TCvQuery* QCopiaConfigRelatorio = nullptr;
};

// The maintenance login, the only one that may change system layouts.
inline constexpr const char16_t* UsuarioManutencaoLayouts = u"CORVANE";
// Whether the connection's user is the maintenance login.
bool EhUsuarioManutencao(const TSession* Sessao);

// Which rows a provider's delta holds at its first level.
enum class TTabelaLayout { Layouts, Areas };

// A provider of layout rows that refuses changes to system layouts (see above).
class TProviderConfigRelatorios : public TCvDataSetProvider {
public:
    TProviderConfigRelatorios(QString Nome, TCvCustomQuery* Query, TTabelaLayout Tabela);
    void ConfereDelta(const TDeltaLido& delta, QList<TApplyError>& errors) override;

private:
    TTabelaLayout tabela_;
};

// The layout copy, refused as a system copy (CFLAGSISTEMA "S") but for the maintenance login, and
// to a user without the right to include on the layouts' form.
class TProviderCopiaConfigRelatorios : public TCvDataSetProvider {
public:
    TProviderCopiaConfigRelatorios(QString Nome, TCvCustomQuery* Query);
    QByteArray GetRecords(const TRemoteParams& params, const QString& commandText, int count,
                          bool metadataOnly, TRemoteParams& outParams) override;
    TRemoteParams Execute(const TRemoteParams& params, const QString& commandText) override;

private:
    void ConfereFlag(const TRemoteParams& params) const;
};
