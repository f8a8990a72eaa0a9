#pragma once
// Small pieces the preset manager's sources share: a preset list owned for one operation and a
// preset on a file.
#include <cstring>

#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/params/presets/CPresetInfo.h"

namespace qrQuarviV12_6_0_140::Preset {

/** Owns the presets of a list read for one operation. */
struct ScopedPresetList {
    CPresetInfoPtrVec presets;
    ScopedPresetList() = default;
    ScopedPresetList(const ScopedPresetList&) = delete;
    ScopedPresetList& operator=(const ScopedPresetList&) = delete;
    ~ScopedPresetList() { ClearPresetInfoPtrVec(presets); }
};

inline CPresetInfo PresetOn(const CPresetsFileInfo& file, const char* name) {
    CPresetInfo preset(file);
    preset.name = name;
    return preset;
}

/** The MIDI-map presets' name suffix. */
inline constexpr const char* kMidiMapSuffix = " [MIDI]";
inline constexpr const char* kUntitledPresetName = "Untitled Preset";
/** Reads presets of any algorithm type. */
inline constexpr ZCFourCC kAnyPresetType{ZCFourCC::kUnknownCode};

/** The first preset of that exact name; null for none or a null name. */
inline const CPresetInfo* FindPresetByName(const CPresetInfoPtrVec& list, const char* name) {
    if (name == nullptr) return nullptr;
    for (const CPresetInfo* preset : list)
        if (std::strcmp(preset->name.c_str(), name) == 0) return preset;
    return nullptr;
}

} // namespace qrQuarviV12_6_0_140::Preset
