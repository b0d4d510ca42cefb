#pragma once
// A provider that serves a fixed packet and records the deltas it is asked to apply; the errors it
// reports are scripted per call.
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Params.h"
#include <deque>
#include <functional>

class FakeProvider : public TDataProvider {
public:
    QByteArray Packet;
    QList<QByteArray> Deltas;
    std::deque<TApplyResult> Results; // one per ApplyUpdates; none left: no errors
    std::function<TApplyResult(const TDeltaReader&)> Resolver;
    int GetRecordsCalls = 0;
    TParams LastParams;

    QByteArray GetRecords(const TParams& params, const QString&, bool metadataOnly) override {
        ++GetRecordsCalls;
        LastParams.Assign(params);
        if (metadataOnly) {
            TPacketWriter w(ReadPacketFields(Packet), true);
            return w.Finish();
        }
        return Packet;
    }
    TApplyResult ApplyUpdates(const QByteArray& delta, int) override {
        Deltas << delta;
        if (Resolver) return Resolver(TDeltaReader(delta));
        if (Results.empty()) return {};
        TApplyResult r = Results.front();
        Results.pop_front();
        return r;
    }
};
