#pragma once
// Providers that add one rule of the server to the plain provider: a user's key that comes from
// the connection's session whatever the client sends, and a provider that writes nothing.
#include "server/CLibDataSetProvider.h"

// The query's parameters named `parametroUsuario` (any capitals) take the key of the session's
// user; the client's value in their places is ignored. Values bind by position, so the places are
// those of the query's own markers, whatever names the client gave its entries.
class TProviderUsuarioSessao : public TCvDataSetProvider {
public:
    TProviderUsuarioSessao(QString nome, TCvCustomQuery* query, QString parametroUsuario);
    QByteArray GetRecords(const TRemoteParams& params, const QString& commandText, int count,
                          bool metadataOnly, TRemoteParams& outParams) override;
    int ApplyUpdates(const QByteArray& delta, int maxErrors, QList<TApplyError>& errors) override;
    // A procedure's answer: a delta is refused whole.
    bool SomenteLeitura = false;
    // When set, the query's parameters of this name take this server's system (the system whose
    // company rights the server enforces), whatever the client sends.
    QString ParametroSistema;

protected:
    // The client's list with the user's places filled from the session.
    TRemoteParams ComUsuarioSessao(const TRemoteParams& params);

private:
    QString parametroUsuario_;
    QStringList marcadores_; // the query's own parameter names, in order
};

// A provider of lookup rows or of a procedure's answer: reads only; a delta is refused whole.
class TProviderSomenteLeitura : public TCvDataSetProvider {
public:
    using TCvDataSetProvider::TCvDataSetProvider;
    int ApplyUpdates(const QByteArray& delta, int maxErrors, QList<TApplyError>& errors) override;
    bool AceitaAlteracoes() const override { return false; }
};

// A provider whose rows (at the top, or in the nested dataset `detalhe`) are companies, keyed by
// their PK: a row changed, deleted or carrying nested changes must be a company on which the
// session's user holds the company right, before and after the change; an inserted row too,
// unless `insereNovas` (a new company, on which nobody holds a right yet). A delta that breaks
// this is refused whole.
class TProviderLinhasEmpresas : public TProviderUsuarioSessao {
public:
    TProviderLinhasEmpresas(QString nome, TCvCustomQuery* query, QString parametroUsuario, QString detalhe,
                            bool insereNovas);
    void ConfereDelta(const TDeltaLido& delta, QList<TApplyError>& errors) override;

private:
    QString detalhe_;
    bool insereNovas_;
};
