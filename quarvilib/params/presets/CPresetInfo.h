/*
 * Defines the preset record that the reading, writing and comparing code passes around. The
 * inherited part says where the preset comes from, and the record adds header texts, state flags
 * and an owned list of data entries, each tagged with its setup. Plug-in specific blocks live
 * inside those entries, so the functions for them take a setup number and then an index or a tag.
 * Lists of presets are vectors of plain pointers, which have to be released explicitly.
 */
#pragma once
// One preset as the preset layer holds it: its origin, header texts and one data per setup.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/params/presets/CPresetsFileInfo.h"
#include "quarvilib/params/presets/sPresetData.h"

namespace qrQuarviV12_6_0_140::Preset {

class CPresetInfo;
using CPresetInfoPtrVec = std::vector<CPresetInfo*>;
/** Deletes every preset of the list and empties it. */
void ClearPresetInfoPtrVec(CPresetInfoPtrVec& list);

// Several queries combine the inherited origin with the record's own flags, so changing the origin
// through assignment can change their answers as well.
class CPresetInfo : public CPresetsFileInfo {
public:
    // Each flag has its own bit in presetFlags, so they can be combined: locked and read-only
    // together are 4 + 16 = 20.
    static constexpr uint32_t kSeparatorFlag = 1u << 0;
    static constexpr uint32_t kTitleFlag = 1u << 1;
    static constexpr uint32_t kLockedFlag = 1u << 2;
    static constexpr uint32_t kDisabledFlag = 1u << 3;
    static constexpr uint32_t kReadOnlyFlag = 1u << 4;

    CPresetInfo() = default;
    // Takes over the origin alone; name, data and the other members start from their defaults.
    explicit CPresetInfo(const CPresetsFileInfo& origin) : CPresetsFileInfo(origin) {}
    CPresetInfo(const CPresetInfo& other);
    // Resets the record before taking the origin, so it is not a way to change just the path of a
    // filled preset.
    CPresetInfo& operator=(const CPresetsFileInfo& origin);
    CPresetInfo& operator=(const CPresetInfo& other);
    ~CPresetInfo() = default;

    /** Every member back to its default except the origin and messageToShell. */
    void MembersDefaults();
    /** As assignment, but the data lists are swapped and messageToShell is not taken. */
    void TakeOver(CPresetInfo& other);
    void ClearPresetData() { presetData.clear(); }
    // Adds deep copies behind the entries already present; call ClearPresetData first to replace
    // them.
    void CopyPresetData(const std::vector<std::unique_ptr<sPresetData>>& list);

    bool IsSeperator() const { return (presetFlags & kSeparatorFlag) != 0; }
    bool IsDummyTitle() const { return (presetFlags & kTitleFlag) != 0; }
    bool IsDisabled() const { return (presetFlags & kDisabledFlag) != 0; }
    // Hides the base function of the same name: a preset is locked if its origin is locked or if
    // its own flag is set. A call made through the base type may therefore miss the flag.
    bool IsLocked() const { return CPresetsFileInfo::IsLocked() || (presetFlags & kLockedFlag) != 0; }
    // Either the preset's own flag or the readOnly member of its origin is enough.
    bool IsReadOnly() const { return (presetFlags & kReadOnlyFlag) != 0 || readOnly; }

    bool IsLoadedFromHost() const { return section == eHostPresetChunkSection; }
    bool IsLoadedFromHostOrDefaultPreset() const { return section == eHostPresetChunkSection || section == eStartupSection; }
    bool IsFromFactoryOrDynamicFactorySections() const {
        return section == eFactorySection || section == eDynamicFactorySection;
    }
    const char* GetPresetCategoryType() const { return GetPresetSectionName(section); }
    // Uses menuSection where the function above uses section, so the two words can differ for one
    // preset.
    const char* GetPresetMenuCategoryType() const { return GetPresetSectionName(menuSection); }
    static const char* GetPresetSectionName(int32_t value);
    static int32_t ConvertCategoryTypeToPresetSection(const char* word);

    // Derived from the name alone, including the space before the bracket: "Drums [MIDI]"
    // qualifies and a bare "[MIDI]" does not. Renaming a preset can thus change the answer.
    bool IsMIDI() const { return name.ends_with(" [MIDI]"); }
    bool IsLessVersion(const char* version, int parts) const;
    // Judged by the plug-in version stored in the preset, not by fileVersion.
    bool IsStringToDoubleObsoleteVersion() const { return IsLessVersion("11.0.0", 3); }

    // Being const, it still hands out a modifiable entry, so the data can be changed through a
    // const record.
    sPresetData* SetupPresetData(int32_t setup) const;
    sPresetData* GetSetupPresetData(int32_t setup) const { return SetupPresetData(setup); }
    void SetAllLoadFlags(bool flag);

    static bool IsSamePreset(const CPresetInfo& a, const CPresetInfo& b, bool compareData);
    static bool IsSamePresetName(const CPresetInfo& a, const CPresetInfo& b);
    static bool IsSameSpecificPreset(const CPresetInfo& a, const CPresetInfo& b);
    // Strict comparison by resource ID, in the form sorting needs. Presets without an ID all hold
    // -1, so they tie with each other and come before the positive ones.
    static bool CompareIDs(const CPresetInfo& a, const CPresetInfo& b) { return a.resourceID < b.resourceID; }
    static bool CompareIDsPtr(const CPresetInfo* a, const CPresetInfo* b) { return a->resourceID < b->resourceID; }

    // Plug-in specific blocks of one setup's data.
    int AddPluginSpecifcData(const void* bytes, uint64_t size, const char* tagName, int32_t tagID, int32_t dataType,
                             int32_t setup, EEndianityCorrection endianness);
    int AddPluginSpecifcFlag(const char* tagName, int flag, int32_t setup);
    int RemovePluginSpecificData(long index, int32_t setup);
    // The result may be null and has to be tested before use, as the templates below do.
    sPluginSpecific* FindPluginSpecific_Index(long index, int32_t setup) const;
    sPluginSpecific* FindPluginSpecific_Tag(int32_t tagID, int32_t setup) const;
    sPluginSpecific* FindPluginSpecific_Tag(const char* tagName, int32_t setup) const;
    std::size_t GetNumPluginSpecificData(int32_t setup) const;
    std::map<ZCFixedString<63>, std::size_t> GetPluginSpecificIndexMap(int32_t setup) const;
    ZCFixedString<255> GetPluginSpecificName_Tag(int32_t tagID, int32_t setup) const;
    ZCFixedString<255> GetPluginSpecificName_Index(long index, int32_t setup) const;
    ZCFixedString<255> GetPluginSpecificMenuItemString_Index(long index, int32_t setup) const;
    int SetPluginSpecificMenuItemString_Index(long index, const char* text, int32_t setup);
    ZCFixedString<255> GetPluginSpecificDescriptor_Tag(const char* descriptor, int32_t tagID, int32_t setup) const;
    ZCFixedString<255> GetPluginSpecificDescriptor_Tag(const char* descriptor, const char* tagName, int32_t setup) const;
    ZCFixedString<255> GetPluginSpecificDescriptor_Index(const char* descriptor, long index, int32_t setup) const;
    int AddPluginSpecifcDescriptor_Tag(int32_t tagID, const char* descriptor, const char* value, int32_t setup);
    int AddPluginSpecifcDescriptor_Tag(const char* tagName, const char* descriptor, const char* value, int32_t setup);
    int AddPluginSpecifcDescriptor_Index(long index, const char* descriptor, const char* value, int32_t setup);
    // The overloads differ in the destination type. The raw buffer form needs a length and a byte
    // order as well, so the two templates below, which pass a single destination, cannot reach it.
    static int GetPluginSpecificData(sPluginSpecific& block, XML::CXMLElement*& element);
    static int GetPluginSpecificData(sPluginSpecific& block, ZCFixedStringBase& text);
    static int GetPluginSpecificData(sPluginSpecific& block, void* buffer, uint64_t length,
                                     EEndianityCorrection endianness);
    static int GetPluginSpecificData(sPluginSpecific& block, Utils::ZCStMemObj& memory);
    // Combines lookup and extraction. If the setup has no block with this tag, the result is
    // kPluginSpecificMissing and the destination is not touched; otherwise the extraction's own
    // result is returned.
    template <typename Out> int GetPluginSpecificData_Tag(int32_t tagID, int32_t setup, Out& out) const {
        sPluginSpecific* block = FindPluginSpecific_Tag(tagID, setup);
        return block != nullptr ? GetPluginSpecificData(*block, out) : kPluginSpecificMissing;
    }
    template <typename Out> int GetPluginSpecificData_Index(long index, int32_t setup, Out& out) const {
        sPluginSpecific* block = FindPluginSpecific_Index(index, setup);
        return block != nullptr ? GetPluginSpecificData(*block, out) : kPluginSpecificMissing;
    }

    // Owned by the record, with SetupPresetData searching from the front. The comparison code
    // takes the second entry as setup B, so the order carries meaning.
    std::vector<std::unique_ptr<sPresetData>> presetData;
    ZCFixedString<127> name;
    ZCFixedString<127> auxText1;
    // Holds a combination of the k...Flag bits above; zero means an ordinary preset entry.
    uint32_t presetFlags = 0;
    ZCFixedString<15> fileVersion;
    ZCFixedString<127> group;
    ZCFixedString<127> auxText2;
    ZCFixedString<127> pluginName;
    ZCFixedString<15> pluginSubComp;
    ZCFixedString<63> pluginVersion;
    ZCFixedString<127> infoString;
    // The text "SETUP_B" makes IsSamePreset compare the second data entry; other values select the
    // first.
    ZCFixedString<15> activeSetup;
    // Follows its own rule: assignment copies it, but MembersDefaults and TakeOver leave the
    // present text in place.
    ZCFixedString<511> messageToShell;
    int64_t indexInList = -1;
    ZCFourCC genericType{ZCFourCC::kUnknownCode};
    int32_t auxValue = 0;
    ZCFixedString<31> resourceType{"Presets"};
    int16_t resourceID = -1;
    uint8_t sideChainActive = 255;
    FM::ZCStPath externalPresetPath;

private:
    // Returned when a lookup finds no block, which lets callers tell a missing block from a failed
    // extraction.
    static constexpr int kPluginSpecificMissing = -7960;
    // The flag is false only for TakeOver, which leaves messageToShell alone; the data list is the
    // caller's task in both cases.
    void copyMembers(const CPresetInfo& other, bool withMessage);
};

} // namespace qrQuarviV12_6_0_140::Preset
