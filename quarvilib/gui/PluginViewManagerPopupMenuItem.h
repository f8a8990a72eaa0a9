#pragma once
// One item of a plug-in popup menu, in the smallest form the preset layer fills.
#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {

struct ZCPopupMenuItemData {
    /** 0 normal, 1 separator, 2 disabled text, 3 and 4 sub-menus. */
    ZCPopupMenuItemData(int32_t kind, const char* itemTitle) : kind(kind), title(itemTitle) {}
    int32_t kind = 0;
    ZCFixedString<255> title;
    uint32_t flags = 0;
    int32_t itemType = 0;
    void* userData = nullptr; // not owned
};

} // namespace qrQuarviV12_6_0_140::PluginViewManager
