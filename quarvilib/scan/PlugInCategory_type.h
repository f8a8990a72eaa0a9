#pragma once
// One plug-in category, with its display and XML names, and the category list of a plug-in.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

namespace XML {
class CXMLElement;
}

class PlugInCategory_type {
public:
    static constexpr uint32_t kUndefined = 17;

    constexpr PlugInCategory_type(uint32_t value = 0) : fValue(value) {}
    constexpr operator uint32_t() const { return fValue; }

    /** Exact, case-sensitive; any other text gives "Undefined". */
    static PlugInCategory_type GetCategoryFromName(const ZCFixedStringBase& name);
    /** Empty outside the table. */
    static ZCFixedString<31> GetNameFromCategory(PlugInCategory_type category);
    /** The "DAECategory" texts of every "SubComponent" child, sorted, repeats dropped. */
    static void ReadCategoriesFromXML(const XML::CXMLElement& element, std::vector<PlugInCategory_type>& out);
    /** `out` becomes the array's categories, the last one first. */
    static void Convert(const PlugInCategory_type* categories, std::size_t count,
                        std::vector<PlugInCategory_type>& out);

    static constexpr PlugInCategory_type Begin() { return 0; }
    static constexpr PlugInCategory_type End() { return kUndefined; }
    PlugInCategory_type& operator++() {
        ++fValue;
        return *this;
    }
    PlugInCategory_type operator++(int) {
        PlugInCategory_type before = *this;
        ++fValue;
        return before;
    }

private:
    uint32_t fValue;
};

/** Exact; any other text gives "Undefined". */
PlugInCategory_type GetCategoryFromXMLName(const char* xmlName);

} // namespace qrQuarviV12_6_0_140
