#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Kmx {

/** One compatibility: presets of compatibleClassId are accepted by classId. */
struct PresetCompatibilityInfo {
    static constexpr int32_t kTextUnits = 64;

    uint8_t classId[16];
    uint8_t compatibleClassId[16];
    char16_t compatibleName[kTextUnits]; // cut to 64 units, zero-filled
    char16_t vendor[kTextUnits];
    int32_t value;
};

/** Tells a host which effect classes read presets written for other classes. */
class IPluginPresetCompatibility : public FUnknown {
public:
    static constexpr FUID iid{0x2B9E61D4, 0x0C7A4E53, 0x9F1D88A6, 0x4E3B7C20};

    virtual int32_t compatibilityCount() = 0;
    /** 1 for an index outside the list (nothing written). */
    virtual tresult compatibilityInfo(int32_t index, PresetCompatibilityInfo& info) = 0;

protected:
    ~IPluginPresetCompatibility() = default;
};

} // namespace Brimvale::Kmx
