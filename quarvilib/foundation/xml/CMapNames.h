#pragma once
// A lookup table from element names to the elements below one root, down to a depth.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140::XML {

class CXMLElement;

/** Indexes the descendants of an element by name (cut to 63 characters): with depth 1 the
    children, with depth 2 the children and then the grandchildren child by child, and so on;
    elements of equal names keep the order they were indexed in. Owns nothing, and holds only
    while the tree is neither changed nor destroyed. Lookups cut names as the keys are cut; a
    null name is the empty one. Used by one thread at a time. */
class CMapNames final {
public:
    using Name = ZCFixedString<63>;

    CMapNames(const CXMLElement* element, int depth);

    /** Adds the element's descendants down to `depth` levels (nothing for null or depth <= 0);
        the element becomes the root when there is none yet. */
    void MapElement(const CXMLElement* element, int depth);

    const CXMLElement* GetRoot() const { return fRoot; }
    std::size_t Count(const char* name) const;
    /** The first element of that name, or null. */
    const CXMLElement* FindElement(const char* name) const;
    /** The n-th (from 0), or null when there are n or fewer. */
    const CXMLElement* FindNthElement(const char* name, std::size_t n) const;
    /** Appends every element of that name in index order; how many. */
    std::size_t FindElements(const char* name, std::vector<const CXMLElement*>& elements) const;
    /** Copies the text of FindElement(name): 0, or -6004 with `text` unchanged. */
    int GetElementText(const char* name, std::string& text) const;
    /** Appends each indexed element's name, names in ascending order. */
    void GetNameList(std::vector<Name>& names) const;

private:
    std::multimap<Name, const CXMLElement*> fIndex;
    const CXMLElement* fRoot = nullptr;
};

} // namespace qrQuarviV12_6_0_140::XML
