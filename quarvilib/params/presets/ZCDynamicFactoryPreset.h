#pragma once
// One folder of dynamic factory presets as the preset manager names it, in the smallest form
// the folder scanner reads.
#include <cstdint>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/params/presets/CPresetsFileInfo.h"

namespace qrQuarviV12_6_0_140::Preset {

struct ZCDynamicFactoryPreset {
    FM::ZCStPath folder;
    ZCFourCC typeFilter{ZCFourCC::kUnknownCode};
    bool includeSubFolders = true;
    bool concatenateGroupNames = false;
    bool groupByFileName = false;
    bool groupByFileNameWhenSeveral = false;
    bool nameSinglePresetAfterFile = false;
    bool readAll = false;
    int32_t category = eDynamicFactorySection;
    // How menus and the browser's lists show the folder's presets.
    bool separatorBefore = false;
    ZCFixedString<127> sectionTitle;
    bool inSubmenu = false;
    ZCFixedString<127> menuTitle;
};

} // namespace qrQuarviV12_6_0_140::Preset
