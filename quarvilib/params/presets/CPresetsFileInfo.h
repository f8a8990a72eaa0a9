#pragma once
// Where a preset or a list of presets comes from: a file, bundle or folder, its section and format.
#include <cstdint>
#include <string>

#include "quarvilib/foundation/files/ZCStPath.h"

namespace qrQuarviV12_6_0_140::Preset {

enum EPresetSection : int32_t {
    eNoSection = 0,
    eExternalFileSection = 1,
    eFactorySection = 2,
    eDynamicFactorySection = 3,
    eUserSection = 4,
    eHostPresetChunkSection = 5,
    eInternalPresetChunkSection = 6,
    eStartupSection = 7,
    eCloudSection = 8,
};

enum EPresetsFormat : int32_t {
    eInvalidFormat = 0,
    eResourceContainerFormat = 3,
    eXMLFileFormat = 4,
    eChunkFormat = 5,
    eYAMLFileFormat = 6,
};

class CPresetsFileInfo : public FM::ZCStPath {
public:
    CPresetsFileInfo() = default;
    explicit CPresetsFileInfo(const FM::ZCStPath& path) : FM::ZCStPath(path) {}
    CPresetsFileInfo(const CPresetsFileInfo& other) = default;
    CPresetsFileInfo& operator=(const CPresetsFileInfo& other) = default;

    /** The path exists, the format lies in 2..6 and the section is set. */
    bool IsValidPresetFile() const;
    static bool IsValidFormat(int32_t format) { return format >= 2 && format <= 6; }
    bool IsFileFormatSupported() const { return format >= 3 && format <= 6; }
    /** 1 gives 2, 2 gives 1, anything else 0. */
    static int32_t SwitchFormat(int32_t value) { return value == 1 ? 2 : value == 2 ? 1 : 0; }
    bool IsLocked() const { return FM::ZCStPath::IsLocked(); }
    bool IsWritable() const { return FM::ZCStPath::IsWritable(); }
    /** Valid origins match on section and format, then on the path unless both are factory. */
    bool operator==(const CPresetsFileInfo& other) const;

    const FM::ZCStPath& Path() const { return *this; }
    void SetPath(const FM::ZCStPath& path) { FM::ZCStPath::operator=(path); }

    bool readOnly = false;
    int32_t section = eNoSection;
    int32_t menuSection = eNoSection;
    int32_t format = eInvalidFormat;
    std::string chunkText;
};

} // namespace qrQuarviV12_6_0_140::Preset
