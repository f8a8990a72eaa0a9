/*
 * Walks an element tree and keeps a multimap from names to pointers into that tree, which the
 * lookups then search without walking it again. The constructor hands over to MapElement, which
 * can be called again to add further subtrees to the same index.
 */
#include "quarvilib/foundation/xml/CMapNames.h"

#include <iterator>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140::XML {

CMapNames::CMapNames(const CXMLElement* element, int depth) : fRoot(element) {
    MapElement(element, depth);
}

void CMapNames::MapElement(const CXMLElement* element, int depth) {
    if (!fRoot) fRoot = element;
    if (!element || depth <= 0) return;
    for (const CXMLElement* child : element->GetSubElements())
        fIndex.emplace(child->GetName(), child);
    // The children go in before the descent, so for a root with children b and c, both precede any
    // grandchild of the same name. From depth 3 on, b's subtree is indexed whole before c's
    // children, so index order is not strictly level by level.
    if (depth > 1)
        for (const CXMLElement* child : element->GetSubElements())
            MapElement(child, depth - 1);
}

std::size_t CMapNames::Count(const char* name) const {
    return fIndex.count(Name(name));
}

const CXMLElement* CMapNames::FindElement(const char* name) const {
    return FindNthElement(name, 0);
}

const CXMLElement* CMapNames::FindNthElement(const char* name, std::size_t n) const {
    const auto [first, last] = fIndex.equal_range(Name(name));
    auto at = first;
    // Multimap iterators step one at a time, and the end test keeps a large n in range: with two
    // matches, n = 2 reaches last and the answer is null.
    for (std::size_t i = 0; i < n && at != last; ++i)
        ++at;
    return at == last ? nullptr : at->second;
}

std::size_t CMapNames::FindElements(const char* name, std::vector<const CXMLElement*>& elements) const {
    const auto [first, last] = fIndex.equal_range(Name(name));
    std::size_t count = 0;
    for (auto at = first; at != last; ++at, ++count)
        elements.push_back(at->second);
    return count;
}

int CMapNames::GetElementText(const char* name, std::string& text) const {
    const CXMLElement* element = FindElement(name);
    if (!element) return eXMLElementMissing;
    text = element->GetText();
    return eNoErr;
}

void CMapNames::GetNameList(std::vector<Name>& names) const {
    for (const auto& entry : fIndex)
        names.push_back(entry.first);
}

} // namespace qrQuarviV12_6_0_140::XML
