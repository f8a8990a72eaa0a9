// Default presets read from their presets file, and the choice of a preset's plug-in specific
// blocks before it is loaded.
#include <set>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/PluginViewManagerPopupMenuItem.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/CPresetInfoXML.h"
#include "quarvilib/params/presets/PresetDocuments.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140::Preset {
namespace {

/** Menu item type of "choose a plug-in specific part of a preset to load". */
constexpr int32_t kPluginSpecificMenuItemType = 7;

// Passes true for allowCompatible, so the default readers accept whatever IsPresetCompatible
// admits in its wider mode, not just an exact type match.
bool suitsAlgorithm(const CPublicAlg& alg, const XML::CXMLElement& element) {
    ZCFourCCVec types, subTypes;
    CPresetAPI::GetTypeAndSubCompVectors(element, types, subTypes);
    return CPresetAPI::IsPresetCompatible(alg, alg.Algorithm()->GetAlgType(), true, types, subTypes);
}

// The order matters: SetAllLoadFlags can mark only the data entries that exist when it runs, so it
// comes after the header read and before the data read.
void readInto(const CPublicAlg& alg, const XML::CXMLElement& element, CPresetInfo& preset) {
    preset.genericType = alg.Algorithm()->GetAlgType();
    ReadHeadersFromXML_CPresetInfo(element, preset);
    preset.SetAllLoadFlags(true);
    ReadDataFromXML_CPresetInfo(element, preset);
}

// The origin is checked first, so a record without a valid preset file never reaches LoadFile.
bool loadDocument(const CPresetInfo& preset, PresetDocument& document) {
    return preset.IsValidPresetFile() && document.LoadFile(preset) == eNoErr;
}

} // namespace

// Takes the file and the wanted name from the record itself. The first suitable element of that
// name wins, and false means that the file did not load or that no element fitted, with the record
// left as it was.
bool CPresetAPI::ReadDefaultPresetFromFile(const CPublicAlg& alg, CPresetInfo& preset) {
    PresetDocument document;
    if (!loadDocument(preset, document)) return false;
    for (const XML::CXMLElement* child : document.Root().GetSubElements()) {
        ZCFixedString<127> name;
        if (!(child->GetName() == "Preset") || !child->GetAttrib("Name", name) || !(name == preset.name)) continue;
        // An unsuitable element does not end the search, because a later one may carry the same
        // name for another plug-in type.
        if (!suitsAlgorithm(alg, *child)) continue;
        readInto(alg, *child, preset);
        return true;
    }
    return false;
}

// Makes one pass over the document for the whole map, so the file is parsed once however many
// presets are wanted.
void CPresetAPI::ReadDefaultPresetsFromFile(const CPublicAlg& alg, std::map<ZCFixedString<127>, CPresetInfo*>& presets) {
    if (presets.empty()) return;
    PresetDocument document;
    // The first entry stands for all of them here; a record that came from a different file would
    // be looked up in the wrong document.
    if (!loadDocument(*presets.begin()->second, document)) return;
    std::set<std::string> read;
    for (const XML::CXMLElement* child : document.Root().GetSubElements()) {
        ZCFixedString<127> name;
        if (!(child->GetName() == "Preset") || !child->GetAttrib("Name", name)) continue;
        const auto entry = presets.find(name);
        if (entry == presets.end()) continue;
        CPresetInfo& preset = *entry->second;
        // Only filled records are remembered, so with two elements named "Init" of which the first
        // is unsuitable, the second is still read; if the first suits, the second is skipped.
        if (read.count(preset.name.c_str()) != 0 || !suitsAlgorithm(alg, *child)) continue;
        // The header read writes into the same record, so the caller's group has to be copied out
        // beforehand and put back afterwards. The single-preset reader above does not do this.
        const ZCFixedString<127> callersGroup(preset.group.c_str());
        preset.genericType = alg.Algorithm()->GetAlgType();
        ReadHeadersFromXML_CPresetInfo(*child, preset);
        preset.group = callersGroup;
        preset.SetAllLoadFlags(true);
        ReadDataFromXML_CPresetInfo(*child, preset);
        read.insert(preset.name.c_str());
    }
}

// Asks the algorithm about each setup A block in turn. Answer 0 drops the block unless its
// kLoadWithParams flag is set, 1 offers it as a menu item, 2 marks it for loading and 3 drops it;
// other answers leave it alone.
int CPresetAPI::EditPresetSpecificInfo(const CPublicAlg& alg, CPresetInfo& preset,
                                       std::vector<PluginViewManager::ZCPopupMenuItemData*>& items) {
    for (long i = 0; i < long(preset.GetNumPluginSpecificData(eSetupA)); ++i) {
        // The text is handed to the query and then stored back, so any change the algorithm makes
        // to it becomes the block's menu string.
        ZCFixedString<63> text(preset.GetPluginSpecificMenuItemString_Index(i, eSetupA).c_str());
        const int answer = alg.Algorithm()->QueryPresetFilter(0, text, &preset, i);
        preset.SetPluginSpecificMenuItemString_Index(i, text.c_str(), eSetupA);
        sPluginSpecific* block = preset.FindPluginSpecific_Index(i, eSetupA);
        const bool keepFlagged =
            answer == 0 && block != nullptr && (block->loadFlags & sPluginSpecific::kLoadWithParams) != 0;
        if ((answer == 2 && block != nullptr) || keepFlagged) {
            block->loadData = true;
        } else if (answer == 0 || answer == 3) {
            // Stepping back makes the loop visit the same index again, because the following block
            // moves into the freed place. With three blocks, dropping index 1 brings the former
            // third block to index 1. If the removal fails, the index advances, which keeps the
            // loop from repeating forever.
            if (preset.RemovePluginSpecificData(i, eSetupA) == eNoErr) --i;
        } else if (answer == 1) {
            auto* item = new PluginViewManager::ZCPopupMenuItemData(0, text.c_str());
            item->itemType = kPluginSpecificMenuItemType;
            item->userData = &preset;
            // Inserting at the front reverses the order: blocks 0 and 2 offered in that order
            // appear as 2, then 0, ahead of the items already in the list.
            items.insert(items.begin(), item);
        }
    }
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140::Preset
