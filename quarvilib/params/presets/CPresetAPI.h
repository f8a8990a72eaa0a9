/*
 * Declares a set of static functions that hold no state of their own: whatever they produce lands
 * in the CPresetInfo, CPresetsFileInfo, path or string the caller passes in. A CPresetInfo arrives
 * carrying its origin file and often its name, and the readers fill in the header texts and the
 * data per setup. Choosing among the presets of a document takes two steps, first extracting the
 * type codes of an element and then asking IsPresetCompatible about them. YAML output is likewise
 * split into preparing the text and writing it, and file creation into asking for a path and
 * creating the file there.
 */
#pragma once
// Moving presets between their storage and preset records: XML and YAML preset files, the
// factory-preset resource, chunks in memory, and the preset layer's dialogs.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/runtime/CPublicAlg.h"

namespace qrQuarviV12_6_0_140 {
namespace XML {
// The types declared ahead here are named below only by pointer or reference, so this header does
// not need their definitions; code that uses their members has to include them itself.
class CXMLElement;
}
namespace Utils {
class ZCStConstMemObj;
}
namespace PluginViewManager {
struct ZCPopupMenuItemData;
}
namespace Preset {

// Each code packs four characters into one 32-bit value at compile time, so it can be compared or
// switched on like an integer. Spelling and letter case are both significant.
inline constexpr uint32_t eXPSChunkType4CC = MakeFourCC("XPst");
inline constexpr uint32_t eYPSChunkType4CC = MakeFourCC("YPst");
inline constexpr uint32_t eCurrentSetupChunkType4CC = MakeFourCC("curS");
inline constexpr uint32_t eSetupAChunkType4CC = MakeFourCC("setA");
inline constexpr uint32_t eSetupBChunkType4CC = MakeFourCC("setB");
inline constexpr uint32_t ePluginChunkPathType4CC = MakeFourCC("pref");
inline constexpr uint32_t kAnyCompType4CC = MakeFourCC("****");
inline constexpr int16_t kXMLPlugInPresetResID = 1000;
// Same text as the default of CPresetInfo::resourceType; IsSamePreset compares that member, so the
// two should change together.
inline constexpr const char* kPresetResourceType = "Presets";
/** A YAML preset file of another vendor (listed as no presets). */
inline constexpr int kForeignVendorYAMLFile = -7974;

using ZCFourCCVec = std::vector<ZCFourCC>;

// Nearly every member takes the calling algorithm as its first argument, because the component
// facts, the native view for dialogs and the algorithm type all come from it.
class CPresetAPI {
public:
    // Sources and lists.
    static int32_t GetPresetFileFormat(const CPublicAlg& alg, const CPresetsFileInfo& file);
    // The list holds plain pointers that do not free themselves; ClearPresetInfoPtrVec is the way
    // to delete the records and empty it.
    static int GetPresetList(const CPublicAlg& alg, const CPresetsFileInfo& file, CPresetInfoPtrVec& list,
                             ZCFourCC type, ZCFourCC subType, int16_t resourceID, bool readData);
    static int ReadAllPresetsInfo(const CPublicAlg& alg, const CPresetsFileInfo& file, CPresetInfoPtrVec& list,
                                  ZCFourCC type, bool allowCompatible, ZCFourCC subType, int16_t resourceID);
    static int GetPresetList_XML(const CPublicAlg& alg, CPresetInfoPtrVec& list, const CPresetsFileInfo& file,
                                 ZCFourCC type, bool allowCompatible, ZCFourCC subType, int16_t resourceID,
                                 bool readData);
    // A result of eNoErr does not promise a preset: a file whose YAML is not a mapping succeeds
    // and leaves the text empty, so callers need to test both.
    static int GetDataChunkFromYAMLPresetFile(const CPublicAlg& alg, const FM::ZCStPath& path, std::string& text);
    // Yields the two code lists of one preset element in the form IsPresetCompatible expects as
    // its last two arguments.
    static void GetTypeAndSubCompVectors(const XML::CXMLElement& preset, ZCFourCCVec& types, ZCFourCCVec& subTypes);
    static void ParseToVector4CC(const char* text, ZCFourCCVec& codes);
    static bool IsPresetCompatible(const CPublicAlg& alg, ZCFourCC type, bool allowCompatible,
                                   const ZCFourCCVec& types, const ZCFourCCVec& subTypes);
    static void DisableDuplicatePresets(CPresetInfoPtrVec& list);

    // One preset.
    static int ReadPresetInfo(const CPublicAlg& alg, CPresetInfo& preset, ZCFourCC type);
    static int ReadPresetInfo_XML(const CPublicAlg& alg, CPresetInfo& preset, ZCFourCC type);
    static int SetPresetChunk(const CPublicAlg& alg, CPresetInfo& preset, const Utils::ZCStConstMemObj& bytes);
    static int WritePresetInfo(const CPublicAlg& alg, CPresetInfo& preset);
    static int WritePresetInfo_XML(const CPresetInfo& preset, std::string& text);
    static int WritePresetInfo_XML(const CPublicAlg& alg, const CPresetInfo& preset, const FM::ZCStPath& path);
    static int RemovePresetInfo(const CPublicAlg& alg, const CPresetInfo& preset);
    static int RemovePresetInfo_XML(const CPublicAlg& alg, const CPresetInfo& preset);
    static int RemovePresetInfoXMLTree(const CPublicAlg& alg, const CPresetInfo& preset, XML::CXMLElement& root);

    // Whole files.
    static int WritePresetsDataToFile(const CPublicAlg& alg, const CPresetInfoPtrVec& list, const FM::ZCStPath& path);
    static int CreatePresetFile(const FM::ZCStPath& path, void* resourceContainer = nullptr);
    // Replaces the content at the path with the given text as it stands; the text is expected to
    // come from PrepareYAMLPresetString, which itself touches no file.
    static int WriteYAMLPresetFile(const FM::ZCStPath& path, const std::string& text);
    static int PrepareYAMLPresetString(const CPublicAlg& alg, const std::string& xml, std::string& yaml);
    static int ConvertFileToCurrFormat(const CPublicAlg& alg, CPresetsFileInfo& file);

    // Dialogs (main thread).
    static int CreateNewPresetsFile(const CPublicAlg& alg, CPresetsFileInfo& file, const FM::ZCStPath& folder);
    /** The save prompt for a new preset file proposing `proposal`'s leaf; eUserCanceled unless
        confirmed. */
    static int AskNewPresetsFilePath(const CPublicAlg& alg, const FM::ZCStPath& proposal, const FM::ZCStPath& folder,
                                     FM::ZCStPath& chosen);
    /** An empty preset file at `chosen`, or at the next free name beside it when that exists;
        `file` takes its path. */
    static int CreateNewPresetsFileAt(CPresetsFileInfo& file, const FM::ZCStPath& chosen);
    // Returns false both when the user cancels and when the dialog fails, and leaves the path as
    // it was in either case.
    static bool GetPresetsFile(const CPublicAlg& alg, FM::ZCStPath& path, const char* title);
    // The name works in both directions: on entry it is the proposal shown to the user, and it is
    // overwritten only when a non-empty name is confirmed.
    static int GetPresetNameFromUser(const CPublicAlg& alg, ZCFixedStringBase& name);

    // Default presets.
    static bool ReadDefaultPresetFromFile(const CPublicAlg& alg, CPresetInfo& preset);
    // The records in the map have to share one presets file, since only the first entry's origin
    // is opened. Keys are matched against the Name attribute in the document, and records that are
    // not found there stay unchanged.
    static void ReadDefaultPresetsFromFile(const CPublicAlg& alg, std::map<ZCFixedString<127>, CPresetInfo*>& presets);
    // Appends to the caller's list menu items made with new, each pointing back at the preset, so
    // the preset has to outlive them.
    static int EditPresetSpecificInfo(const CPublicAlg& alg, CPresetInfo& preset,
                                      std::vector<PluginViewManager::ZCPopupMenuItemData*>& items);

    /** The document text of a root element, with the XML declaration. */
    static std::string DocumentText(const XML::CXMLElement& root);
};

} // namespace Preset
} // namespace qrQuarviV12_6_0_140
