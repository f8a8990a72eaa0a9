#pragma once
// Options for native popup menus, copied as a whole.
#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {

struct ZCMenuCreationOptions {
    explicit ZCMenuCreationOptions(int16_t id = 0) : menuId(id) {}

    ZCFixedString<255> text;
    int16_t menuId;
    uint8_t flags[8] = {};
    uint8_t extra[12] = {};
    void* userData = nullptr;
    int32_t value = 0;
};

} // namespace qrQuarviV12_6_0_140::PluginViewManager
