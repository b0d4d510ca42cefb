#pragma once
// Binds a client dataset to a provider of the application server: rows are fetched with the
// dataset's parameters, changes are applied through the provider, DataRequest passes through.
// Header-only, so that the link layer itself needs nothing of the dataset layer.
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"

class TRemoteDataProvider : public TDataProvider {
public:
    TRemoteDataProvider(TCvRemoteServer* server, QString providerName)
        : server_(server), provider_(std::move(providerName)) {}

    TCvRemoteServer* Server() const { return server_; }
    const QString& ProviderName() const { return provider_; }

    static TRemoteParams ToRemote(const TParams& params) {
        TRemoteParams out;
        for (const TParam& p : params)
            out.append({p.Name(), int(p.DataType()), p.Value(), int(p.ParamType())});
        return out;
    }

    QByteArray GetRecords(const TParams& params, const QString& commandText, bool metadataOnly) override {
        TRemoteParams remote = ToRemote(params);
        return server_->AS_GetRecords(provider_, remote, commandText, -1, metadataOnly);
    }

    TApplyResult ApplyUpdates(const QByteArray& delta, int maxErrors) override {
        QList<TApplyError> errors;
        TApplyResult result;
        result.ErrorCount = server_->AS_ApplyUpdates(provider_, delta, maxErrors, errors);
        for (const TApplyError& e : errors) {
            TResolveError r;
            r.RowIndex = e.RowRef;
            r.Kind = TUpdateKind(e.UpdateKind);
            r.ErrorCode = e.SqlCode;
            r.GdsCode = e.GdsCodes.isEmpty() ? 0 : int(e.GdsCodes.first());
            r.Message = e.Message;
            result.Errors.push_back(std::move(r));
        }
        return result;
    }

    QVariant DataRequest(const QVariant& input) override { return server_->AS_DataRequest(provider_, input); }

    // The parameters of the provider's query by name, in the order of its markers (a name used
    // twice comes twice); each takes its type from the value the caller gives it.
    TParams GetParams() override {
        TParams out;
        for (const TRemoteParam& p : server_->AS_GetParams(provider_))
            out.CreateParam(ftUnknown, p.Name);
        return out;
    }

private:
    TCvRemoteServer* server_;
    QString provider_;
};
