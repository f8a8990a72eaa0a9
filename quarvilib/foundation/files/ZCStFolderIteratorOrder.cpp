#include <cstring>
#include <sstream>
#include <string>

#include <yaml-cpp/yaml.h>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/FixedText.h"
#include "quarvilib/foundation/files/ZCStFileRead.h"
#include "quarvilib/foundation/files/ZCStFolderIterator.h"

namespace qrQuarviV12_6_0_140::FM {
namespace {

constexpr const char* kOrderKey = "List Order";

/** The order list of one document, when it has one. */
bool orderOfDocument(const YAML::Node& document, ZTItemOrderList& order) {
    if (!document.IsMap()) return false;
    const YAML::Node list = document[kOrderKey];
    if (!list || !list.IsSequence()) return false;
    ZTItemOrderList names;
    names.reserve(list.size());
    for (const YAML::Node& element : list) {
        names.emplace_back();
        if (element.IsScalar()) AssignFixedText(names.back(), element.Scalar());
    }
    order = std::move(names);
    return true;
}

} // namespace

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
        const std::vector<YAML::Node> documents = YAML::LoadAll(stream);
        ZTItemOrderList found = order;
        for (const YAML::Node& document : documents)
            orderOfDocument(document, found);
        order = std::move(found);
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
