#include "quarvilib/params/presets/CPresetAPI.h"

#include <cstring>
#include <sstream>
#include <string_view>
#include <unordered_set>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/XMLResources.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/utils/ZCStConstMemObj.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/params/presets/CPresetInfoXML.h"
#include "quarvilib/params/presets/PresetDocuments.h"
#include "quarvilib/params/presets/PresetXMLHelpers.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140::Preset {

namespace {

cALGORITHM& algorithmOf(const CPublicAlg& alg) { return *alg.Algorithm(); }

bool contains(const ZCFourCCVec& codes, ZCFourCC code) {
    for (ZCFourCC c : codes)
        if (uint32_t(c) == uint32_t(code)) return true;
    return false;
}

/** The first "Preset" child of that name that suits the algorithm. */
XML::CXMLElement* findCompatiblePreset(const CPublicAlg& alg, XML::CXMLElement& root, ZCFourCC type,
                                       const char* name) {
    for (XML::CXMLElement* child : root.GetSubElements()) {
        if (!(child->GetName() == "Preset")) continue;
        if (name != nullptr) {
            ZCFixedString<127> presetName;
            if (!child->GetAttrib("Name", presetName) || !(presetName == name)) continue;
        }
        ZCFourCCVec types, subTypes;
        CPresetAPI::GetTypeAndSubCompVectors(*child, types, subTypes);
        if (CPresetAPI::IsPresetCompatible(alg, type, true, types, subTypes)) return child;
    }
    return nullptr;
}

/** The file's one compatible preset; null when it holds none or several. */
XML::CXMLElement* onlyCompatiblePreset(const CPublicAlg& alg, XML::CXMLElement& root, ZCFourCC type) {
    XML::CXMLElement* found = nullptr;
    for (XML::CXMLElement* child : root.GetSubElements()) {
        if (!(child->GetName() == "Preset")) continue;
        ZCFourCCVec types, subTypes;
        CPresetAPI::GetTypeAndSubCompVectors(*child, types, subTypes);
        if (!CPresetAPI::IsPresetCompatible(alg, type, true, types, subTypes)) continue;
        if (found != nullptr) return nullptr;
        found = child;
    }
    return found;
}

void readWholePreset(const XML::CXMLElement& element, CPresetInfo& preset) {
    ReadHeadersFromXML_CPresetInfo(element, preset);
    preset.SetAllLoadFlags(true);
    ReadDataFromXML_CPresetInfo(element, preset);
}

} // namespace

std::string CPresetAPI::DocumentText(const XML::CXMLElement& root) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << root;
    return out.str();
}

int32_t CPresetAPI::GetPresetFileFormat(const CPublicAlg& alg, const CPresetsFileInfo& file) {
    (void)alg;
    const auto extension = file.GetExtension();
    if (extension == "xps") return eXMLFileFormat;
    if (extension == "yps") return eYAMLFileFormat;
    if (file.IsFolder()) {
        ZTResContainerType* container = nullptr;
        if (RM::OpenResContainer(file, 0, container, 0) == eNoErr) {
            XML::CXMLElement* element = nullptr;
            ZTResourceType* resource = nullptr;
            const bool found = GetXMLResource(container, ZCResKey(ZCResKey::Text(kPresetResourceType), kXMLPlugInPresetResID),
                                                  element, resource) == eNoErr &&
                               element != nullptr;
            if (resource != nullptr) RM::ReleaseResource(resource);
            RM::CloseResContainer(container);
            if (found) return eResourceContainerFormat;
        }
    }
    return eXMLFileFormat;
}

void CPresetAPI::ParseToVector4CC(const char* text, ZCFourCCVec& codes) {
    if (text == nullptr) return;
    ForEachPiece(text, ",", [&codes](std::string_view piece) {
        codes.push_back(piece.size() == 4 ? ZCFourCC(std::string(piece).c_str()) : ZCFourCC(ZCFourCC::kUnknownCode));
    });
}

void CPresetAPI::GetTypeAndSubCompVectors(const XML::CXMLElement& preset, ZCFourCCVec& types, ZCFourCCVec& subTypes) {
    ZCFixedString<127> text;
    if (preset.GetAttrib("GenericType", text)) ParseToVector4CC(text.c_str(), types);
    if (preset.GetAttrib("SubComp", text)) ParseToVector4CC(text.c_str(), subTypes);
}

bool CPresetAPI::IsPresetCompatible(const CPublicAlg& alg, ZCFourCC type, bool allowCompatible,
                                    const ZCFourCCVec& types, const ZCFourCCVec& subTypes) {
    bool typeCompatible = types.empty() || contains(types, type);
    if (!typeCompatible) {
        if (!allowCompatible) return false;
        for (ZCFourCC compatible : algorithmOf(alg).GetPresetCompatibleTypes()) {
            if (contains(types, compatible)) {
                typeCompatible = true;
                break;
            }
            if (uint32_t(compatible) == kAnyCompType4CC) return true;
        }
        if (!typeCompatible) return false;
    }
    return subTypes.empty() || contains(subTypes, algorithmOf(alg).GetCD().componentSubType);
}

void CPresetAPI::DisableDuplicatePresets(CPresetInfoPtrVec& list) {
    // The names of the enabled presets so far; a later entry of such a name is disabled.
    std::unordered_set<std::string_view> taken;
    taken.reserve(list.size());
    for (CPresetInfo* entry : list) {
        if (entry->IsDisabled()) continue;
        const std::string_view name = entry->name.c_str();
        if (taken.contains(name)) {
            entry->presetFlags |= CPresetInfo::kDisabledFlag;
        } else if (!entry->IsSeperator() && !entry->IsDummyTitle()) {
            taken.insert(name);
        }
    }
}

int CPresetAPI::GetPresetList_XML(const CPublicAlg& alg, CPresetInfoPtrVec& list, const CPresetsFileInfo& file,
                                  ZCFourCC type, bool allowCompatible, ZCFourCC subType, int16_t resourceID,
                                  bool readData) {
    (void)subType;
    if (!file.IsValidPresetFile()) return ePresetFileProblem;
    PresetDocument document;
    const int16_t lookupID = resourceID == -1 ? kXMLPlugInPresetResID : resourceID; // -1: the usual resource
    const int result = document.Load(alg, file, kPresetResourceType, lookupID);
    if (result == kForeignVendorYAMLFile) return eNoErr;
    if (result != eNoErr) return result;
    XML::CXMLElement& root = document.Root();
    ZCFixedString<63> version;
    if (!root.GetAttrib("version", version)) version = "None";
    int64_t count = 0;
    for (const XML::CXMLElement* child : root.GetSubElements()) {
        const auto& name = child->GetName();
        if (name == "Preset") {
            ZCFourCCVec types, subTypes;
            GetTypeAndSubCompVectors(*child, types, subTypes);
            if (!IsPresetCompatible(alg, type, allowCompatible, types, subTypes)) continue;
            auto preset = std::make_unique<CPresetInfo>(file);
            preset->fileVersion = version.c_str();
            preset->genericType = algorithmOf(alg).GetAlgType();
            preset->resourceID = resourceID;
            ReadHeadersFromXML_CPresetInfo(*child, *preset);
            if (readData) {
                preset->SetAllLoadFlags(true);
                ReadDataFromXML_CPresetInfo(*child, *preset);
            }
            if (preset->indexInList == -1) preset->indexInList = count++;
            list.push_back(preset.release());
        } else if (name == "Separator" || name == "Title") {
            auto entry = std::make_unique<CPresetInfo>(file);
            if (name == "Separator") {
                entry->name = "Separator";
                entry->presetFlags |= CPresetInfo::kSeparatorFlag;
            } else {
                entry->name = child->GetText().c_str();
                entry->presetFlags |= CPresetInfo::kTitleFlag;
            }
            list.push_back(entry.release());
        }
    }
    return eNoErr;
}

int CPresetAPI::GetPresetList(const CPublicAlg& alg, const CPresetsFileInfo& file, CPresetInfoPtrVec& list,
                              ZCFourCC type, ZCFourCC subType, int16_t resourceID, bool readData) {
    if (!file.IsValidPresetFile()) return ePresetFileProblem;
    int result = eNoErr;
    if (file.format == eResourceContainerFormat || file.format == eXMLFileFormat)
        result = GetPresetList_XML(alg, list, file, type, true, subType, resourceID, readData);
    DisableDuplicatePresets(list);
    return result;
}

int CPresetAPI::ReadAllPresetsInfo(const CPublicAlg& alg, const CPresetsFileInfo& file, CPresetInfoPtrVec& list,
                                   ZCFourCC type, bool allowCompatible, ZCFourCC subType, int16_t resourceID) {
    if (!file.IsValidPresetFile()) return ePresetFileProblem;
    const int result = GetPresetList_XML(alg, list, file, type, allowCompatible, subType, resourceID, true);
    DisableDuplicatePresets(list);
    return result;
}

int CPresetAPI::ReadPresetInfo(const CPublicAlg& alg, CPresetInfo& preset, ZCFourCC type) {
    if (!preset.IsValidPresetFile()) return ePresetFileProblem;
    if (preset.format == eResourceContainerFormat || preset.format == eXMLFileFormat)
        return ReadPresetInfo_XML(alg, preset, type);
    return eNoErr;
}

int CPresetAPI::ReadPresetInfo_XML(const CPublicAlg& alg, CPresetInfo& preset, ZCFourCC type) {
    PresetDocument document;
    const int16_t id = preset.resourceID == -1 ? kXMLPlugInPresetResID : preset.resourceID;
    if (document.Load(alg, preset, preset.resourceType.c_str(), id) != eNoErr) return ePresetFileProblem;
    if (uint32_t(type) == ZCFourCC::kUnknownCode) type = algorithmOf(alg).GetAlgType();
    XML::CXMLElement* element = findCompatiblePreset(alg, document.Root(), type, preset.name.c_str());
    // Folder listings name a file's single preset after the file.
    if (element == nullptr && std::strcmp(preset.name.c_str(), preset.GetBase().c_str()) == 0)
        element = onlyCompatiblePreset(alg, document.Root(), type);
    if (element != nullptr) ReadDataFromXML_CPresetInfo(*element, preset);
    return eNoErr;
}

int CPresetAPI::SetPresetChunk(const CPublicAlg& alg, CPresetInfo& preset, const Utils::ZCStConstMemObj& bytes) {
    XML::CXMLElement root;
    XML::CXMLTreeBuilder builder(root);
    const int result = builder.BuildFromSingleBuffer(bytes.GetPtr(), bytes.GetPtrSize());
    if (result != eNoErr || !root.IsUsable()) return result != eNoErr ? result : ePresetFileProblem;
    if (XML::CXMLElement* element = findCompatiblePreset(alg, root, algorithmOf(alg).GetAlgType(), nullptr))
        readWholePreset(*element, preset);
    return result;
}

int CPresetAPI::WritePresetInfo_XML(const CPresetInfo& preset, std::string& text) {
    XML::CXMLElement root("PresetChunkXMLTree", "");
    root.AddAttrib("version", "2");
    auto* element = new XML::CXMLElement("Preset", "");
    root.push_back(element);
    const int result = WriteToXML_CPresetInfo(preset, *element);
    text = DocumentText(root);
    return result;
}

int CPresetAPI::WritePresetInfo(const CPublicAlg& alg, CPresetInfo& preset) {
    if (preset.format == eChunkFormat) return WritePresetInfo_XML(preset, preset.chunkText);
    if (!preset.IsValidPresetFile() || preset.IsLocked()) return ePresetFileProblem;
    if (preset.format == eXMLFileFormat) return WritePresetInfo_XML(alg, preset, preset);
    return eNoErr;
}

int CPresetAPI::WritePresetInfo_XML(const CPublicAlg& alg, const CPresetInfo& preset, const FM::ZCStPath& path) {
    PresetDocument document;
    const int parsed = document.LoadFile(path);
    if (parsed != eNoErr) return parsed; // no valid document: the file stays as it was
    XML::CXMLElement& root = document.Root();
    if (!root.GetSubElements().empty()) RemovePresetInfoXMLTree(alg, preset, root);
    root.SetAttrib("version", "2");
    auto* element = new XML::CXMLElement("Preset", "");
    root.push_back(element);
    const int written = WriteToXML_CPresetInfo(preset, *element);
    if (written != eNoErr) return written;
    return WritePresetDocument(path, root);
}

int CPresetAPI::RemovePresetInfoXMLTree(const CPublicAlg& alg, const CPresetInfo& preset, XML::CXMLElement& root) {
    XML::CXMLElement* element = findCompatiblePreset(alg, root, algorithmOf(alg).GetAlgType(), preset.name.c_str());
    if (element == nullptr) return ePresetInfoNotFound;
    auto& children = root.GetSubElements();
    std::erase(children, element);
    delete element;
    return eNoErr;
}

int CPresetAPI::RemovePresetInfo(const CPublicAlg& alg, const CPresetInfo& preset) {
    if (preset.IsLocked()) return ePresetLockedProblem;
    if (!preset.IsValidPresetFile()) return eInvalidFileFormatProblem;
    if (preset.format == eResourceContainerFormat || preset.format == eXMLFileFormat)
        return RemovePresetInfo_XML(alg, preset);
    return eNoErr;
}

int CPresetAPI::RemovePresetInfo_XML(const CPublicAlg& alg, const CPresetInfo& preset) {
    if (preset.format != eXMLFileFormat) return ePresetFileProblem;
    PresetDocument document;
    const int parsed = document.LoadFile(preset);
    if (parsed != eNoErr) return parsed;
    const int removed = RemovePresetInfoXMLTree(alg, preset, document.Root());
    if (removed != eNoErr) return removed;
    return WritePresetDocument(preset, document.Root());
}

int CPresetAPI::CreatePresetFile(const FM::ZCStPath& path, void* resourceContainer) {
    (void)resourceContainer;
    XML::CXMLElement root("PresetXMLTree", "");
    root.AddAttrib("version", "2");
    return WritePresetDocument(path, root);
}

int CPresetAPI::WritePresetsDataToFile(const CPublicAlg& alg, const CPresetInfoPtrVec& list, const FM::ZCStPath& path) {
    XML::CXMLElement root("PresetXMLTree", "");
    root.AddAttrib("version", "2");
    for (const CPresetInfo* preset : list) {
        auto* element = new XML::CXMLElement("Preset", "");
        root.push_back(element);
        const int result = WriteToXML_CPresetInfo(*preset, *element);
        if (result != eNoErr) return result;
    }
    const int32_t format = GetPresetFileFormat(alg, CPresetsFileInfo(path));
    if (format == eResourceContainerFormat || format == eXMLFileFormat) {
        const int result = WritePresetDocument(path, root);
        return result == eFMWriteFailed || result == eFMPermissionErr ? eCantCreateUserPrefFile : result;
    }
    if (format == eYAMLFileFormat) {
        std::string yaml;
        const int result = PrepareYAMLPresetString(alg, DocumentText(root), yaml);
        return result != eNoErr ? result : WriteYAMLPresetFile(path, yaml);
    }
    return eNoErr;
}

int CPresetAPI::ConvertFileToCurrFormat(const CPublicAlg& alg, CPresetsFileInfo& file) {
    if (file.IsLocked()) return ePresetLockedProblem;
    cALGORITHM& algorithm = algorithmOf(alg);
    CPresetInfoPtrVec list;
    int result = GetPresetList(alg, file, list, algorithm.GetAlgType(), algorithm.GetCD().componentSubType, -1, false);
    for (CPresetInfo* preset : list) {
        preset->SetAllLoadFlags(true);
        ReadPresetInfo(alg, *preset, algorithm.GetAlgType());
        preset->pluginName = algorithm.GetAlgName().c_str();
        ZCFixedString<63> version;
        algorithm.GetVersNumString(version, false);
        preset->pluginVersion = version.c_str();
    }
    if (!list.empty()) result = WritePresetsDataToFile(alg, list, file);
    file.format = eXMLFileFormat;
    ClearPresetInfoPtrVec(list);
    return result;
}

} // namespace qrQuarviV12_6_0_140::Preset
