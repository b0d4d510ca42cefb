#pragma once
// Packets and deltas of a whole row store (the dataset's side of DataPacket.h).
#include "platform/dataset/RowStore.h"
#include <QByteArray>
#include <memory>
#include <utility>
#include <vector>

namespace dataset_detail {

using TDeltaRowMap = std::vector<std::pair<const TRowStore*, int32_t>>;

std::shared_ptr<TRowStore> ReadPacketStore(const QByteArray& packet);
// The live rows (change log applied) in natural order; data fields only.
QByteArray WriteStorePacket(const TRowStore& store, bool metadataOnly);
// The change log at every depth; `map` receives the store and row of each delta row number.
QByteArray WriteStoreDelta(const TRowStore& store, TDeltaRowMap* map);

} // namespace dataset_detail
