#pragma once
// The XML document of a preset source, whatever holds it: an XML file, the factory-preset
// resource of a resource container, or the chunk of a YAML preset file.
#include <cstdint>

#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140 {
class CPublicAlg;
namespace FM {
class ZCStPath;
}
namespace Preset {
class CPresetsFileInfo;

class PresetDocument {
public:
    /** By the source's format; ePresetFileProblem when no valid document results (an empty YAML
        chunk included), the container's or YAML reader's code as it is. */
    int Load(const CPublicAlg& alg, const CPresetsFileInfo& file, const char* resourceType, int16_t resourceID);
    /** An XML file: the builder's code, or ePresetFileProblem for a parse without a document. */
    int LoadFile(const FM::ZCStPath& path);
    /** A document text. */
    int LoadText(const char* text, std::size_t length);
    XML::CXMLElement& Root() { return fRoot; }

private:
    int loadResource(const CPresetsFileInfo& file, const char* resourceType, int16_t resourceID);
    XML::CXMLElement fRoot;
};

/** The root as a document, replacing the file through a temporary file (0644). */
int WritePresetDocument(const FM::ZCStPath& path, const XML::CXMLElement& root);

} // namespace Preset
} // namespace qrQuarviV12_6_0_140
