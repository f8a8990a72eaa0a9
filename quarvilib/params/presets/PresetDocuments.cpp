#include "quarvilib/params/presets/PresetDocuments.h"

#include <string>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/XMLResources.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/PresetFileWriter.h"

namespace qrQuarviV12_6_0_140::Preset {
namespace {

int validOrProblem(int result, const XML::CXMLElement& root) {
    if (result != eNoErr) return result;
    return root.IsUsable() ? eNoErr : ePresetFileProblem;
}

} // namespace

int PresetDocument::LoadFile(const FM::ZCStPath& path) {
    XML::CXMLTreeBuilder builder(fRoot);
    return validOrProblem(builder.BuildFromFile(path), fRoot);
}

int PresetDocument::LoadText(const char* text, std::size_t length) {
    XML::CXMLTreeBuilder builder(fRoot);
    return validOrProblem(builder.BuildFromSingleBuffer(text, length), fRoot);
}

int PresetDocument::loadResource(const CPresetsFileInfo& file, const char* resourceType, int16_t resourceID) {
    ZTResContainerType* container = nullptr;
    int result = RM::OpenResContainer(file, 0, container, 0);
    if (result != eNoErr) return result;
    XML::CXMLElement* element = nullptr;
    ZTResourceType* resource = nullptr;
    result = GetXMLResource(container, ZCResKey(ZCResKey::Text(resourceType), resourceID), element, resource);
    if (result == eNoErr && element != nullptr) fRoot = *element;
    if (resource != nullptr) RM::ReleaseResource(resource);
    RM::CloseResContainer(container);
    return result != eNoErr ? result : (element != nullptr && fRoot.IsUsable() ? eNoErr : ePresetFileProblem);
}

int PresetDocument::Load(const CPublicAlg& alg, const CPresetsFileInfo& file, const char* resourceType,
                         int16_t resourceID) {
    switch (file.format) {
    case eXMLFileFormat: {
        const int result = LoadFile(file);
        return result == eNoErr ? eNoErr : ePresetFileProblem;
    }
    case eResourceContainerFormat: return loadResource(file, resourceType, resourceID);
    case eYAMLFileFormat: {
        std::string chunk;
        const int result = CPresetAPI::GetDataChunkFromYAMLPresetFile(alg, file, chunk);
        if (result != eNoErr) return result;
        if (chunk.empty()) return ePresetFileProblem;
        return LoadText(chunk.data(), chunk.size()) == eNoErr ? eNoErr : ePresetFileProblem;
    }
    default: return ePresetFileProblem;
    }
}

int WritePresetDocument(const FM::ZCStPath& path, const XML::CXMLElement& root) {
    return WritePresetFileReplacing(path, CPresetAPI::DocumentText(root));
}

} // namespace qrQuarviV12_6_0_140::Preset
