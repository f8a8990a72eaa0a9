#pragma once
// Element selection by a small path language that resembles XPath.

#include <cstdint>
#include <utility>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFixedStringPair.h"

namespace qrQuarviV12_6_0_140::XML {

class CXMLElement;

/** Paths are steps separated by "/" (or another separator): an element name, optionally with
    one attribute test `Name[@attr="value"]`; the first "//" makes the step after it search all
    levels. A step finds, on each branch, the first element of its name: the first step (and a
    descendant step) up to 999 levels below each working-set member, the others the member itself
    and its children. Steps shorter than two characters are ignored. Queries only read the tree,
    which keeps ownership of what they answer. */
class ZCXPathUtils final {
public:
    using AttribTest = ZCFixedStringPair<31, 255>;
    /** An element name (a leading '!' marks a descendant step) and an attribute test (no test
        when its name is empty). */
    using Step = std::pair<ZCFixedString<63>, AttribTest>;
    using Steps = std::vector<Step>;
    using Elements = std::vector<CXMLElement*>;
    /** A parent and the index of one of its children. */
    using ChildRef = std::pair<CXMLElement*, int32_t>;
    using ChildRefs = std::vector<ChildRef>;

    static constexpr int kSearchAllDepth = 1000;
    static constexpr int kStepDepth = 2;

    /** Appends the steps of `path`; the separator is the first character of `separator`, or '/'
        when it is null. 0. */
    static int ParseXpathExpression(const char* path, Steps& steps, const char* separator);
    /** The elements selected by the last step, searching from `element`; a path without steps
        leaves `result` as it was. 0. */
    static int GetXPathElements(CXMLElement* element, Elements& result, const char* path,
                                const char* separator = nullptr);
    /** The same with '/', answering parent/index pairs; the search starts at the element's
        first child. 0. */
    static int GetXPathElements(CXMLElement* element, ChildRefs& result, const char* path);

    /** Applies the matcher to each member of the working set, in order. 0. */
    static int GetXPathElements1(const Elements& workingSet, Elements& result, const ZCFixedStringBase& name,
                                 const AttribTest& test, int depth);
    static int GetXPathElements1(const ChildRefs& workingSet, ChildRefs& result,
                                 const ZCFixedStringBase& name, const AttribTest& test, int depth);
    /** The first elements of that name (passing the test) on each branch from `element`, which
        counts as depth 1. 0. */
    static int GetXPathElements2(CXMLElement* element, Elements& result, const ZCFixedStringBase& name,
                                 const AttribTest& test, int depth);
    static int GetXPathElements2(const ChildRef& child, ChildRefs& result, const ZCFixedStringBase& name,
                                 const AttribTest& test, int depth);
};

} // namespace qrQuarviV12_6_0_140::XML
