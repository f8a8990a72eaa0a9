#include <cstring>
#include <sstream>
#include <string>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ItemOrderEvents.h"
#include "quarvilib/foundation/files/ZCStFileRead.h"
#include "quarvilib/foundation/files/ZCStFolderIterator.h"
#include "quarvilib/foundation/utils/YamlDocuments.h"

namespace qrQuarviV12_6_0_140::FM {

int32_t ZCStFolderIterator::ParseSettingsFile(const ZCStPath& orderFile, ZTItemOrderList& order) {
    try {
        ZCStFileRead file(orderFile);
        if (!file.IsUsable()) return eFMReadFailed;
        std::string text;
        if (file.ReadToStdString(text) != eNoErr) return eFMReadFailed;
        std::istringstream stream(text);
        return ReadItemOrderFromIstream(stream, order);
    } catch (...) {
        return eFMReadFailed;
    }
}

int32_t ZCStFolderIterator::ReadItemOrderFromIstream(std::istream& stream, ZTItemOrderList& order) {
    try {
        ItemOrderEvents events;
        if (!Utils::HandleYamlDocuments(stream, events)) return eFMReadFailed;
        if (events.Found()) order = events.Order();
        return eNoErr;
    } catch (...) {
        return eFMReadFailed;
    }
}

void ZCStFolderIterator::OrderItemsInFolder(const ZTItemOrderList& order, std::vector<ZCStPath>& items) {
    std::size_t placed = 0;
    for (const ZTPathComponent& name : order) {
        for (std::size_t i = placed; i < items.size(); ++i) {
            if (std::strcmp(items[i].GetLeaf().c_str(), name.c_str()) != 0) continue;
            // Move it to the front of the unplaced ones; those it passes keep their order.
            ZCStPath item = std::move(items[i]);
            for (std::size_t j = i; j > placed; --j)
                items[j] = std::move(items[j - 1]);
            items[placed++] = std::move(item);
            break;
        }
    }
}

} // namespace qrQuarviV12_6_0_140::FM
