#pragma once
// Expands a plug-in file's "SubComponent" list (process XML 1001) into one component description
// per published type and sub-type.

#include <vector>

#include "quarvilib/scan/QuarviComponentInfo.h"

namespace qrQuarviV12_6_0_140 {

namespace RM {
class ZCResContainerUser;
}
namespace XML {
class CXMLElement;
}

class SubCompTypeScanner {
public:
    static constexpr const char* kProcessXMLType = "ProcessXML";
    static constexpr int16_t kProcessXMLID = 1001;

    /** `fileInfo` is the template of every built description. */
    explicit SubCompTypeScanner(const QuarviComponentInfo& fileInfo) : fTemplate(fileInfo) {}

    /** Appends to `out` (not emptied): sub-types outermost, then "ProcessCodeMatch", then "thng".
        The resource's load error, the tree's own error, -6003 for a root without children. */
    int BuildSubComponentList(RM::ZCResContainerUser& resources, std::vector<QuarviComponentInfo>& out) const;
    /** The same from a parsed tree. */
    int BuildSubComponentList(const XML::CXMLElement& tree, std::vector<QuarviComponentInfo>& out) const;

private:
    QuarviComponentInfo fTemplate;
};

} // namespace qrQuarviV12_6_0_140
