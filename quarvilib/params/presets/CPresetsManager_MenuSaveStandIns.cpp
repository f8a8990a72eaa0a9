// The saving operations the menus and the browser start, until they are built.
#include <nlohmann/json.hpp>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/params/presets/CPresetsManager.h"

namespace qrQuarviV12_6_0_140::Preset {

// The four operations in this group return eNotImplemented at once and read none of their
// arguments. Callers get a plain error code, no file or preset list changes, and the string that
// RenamePreset takes by reference keeps its value.
int CPresetsManager::SaveMenu_CopyPreset(CPublicAlg) { return eNotImplemented; }
int CPresetsManager::SaveMenu_SaveMidiMapToNewFile(CPublicAlg) { return eNotImplemented; }
int CPresetsManager::RemovePresetFromFile(CPublicAlg, const char*, const FM::ZCStPath&, CategoryType) {
    return eNotImplemented;
}
int CPresetsManager::RenamePreset(CPublicAlg, CategoryType, const char*, std::string&, const FM::ZCStPath&, bool) {
    return eNotImplemented;
}
int CPresetsManager::SavePresetFromHTML(CPublicAlg, const nlohmann::json&) { return eNotImplemented; }

} // namespace qrQuarviV12_6_0_140::Preset
