#pragma once
// Filters that keep, move or change the children of XML elements by a predicate.

#include <algorithm>
#include <cstddef>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLElementPredicates.h"

namespace qrQuarviV12_6_0_140::XML {

/** Keeps the children that satisfy the predicate, in order, and destroys the others; how
    many are left. */
template <typename Predicate> std::size_t FilterSubElements(CXMLElement* element, const Predicate& predicate) {
    CXMLElement::SubElements& children = element->GetSubElements();
    auto rejected = std::stable_partition(children.begin(), children.end(),
                                          [&](const CXMLElement* child) { return predicate(child); });
    for (auto child = rejected; child != children.end(); ++child) delete *child;
    children.erase(rejected, children.end());
    return children.size();
}

/** Moves the source's children that satisfy the predicate to the end of the destination, in
    order, keeping the order of the rest; how many moved. */
template <typename Predicate>
std::size_t FilterSubElements(CXMLElement* source, CXMLElement* destination, const Predicate& predicate) {
    CXMLElement::SubElements& children = source->GetSubElements();
    std::size_t kept = 0;
    std::size_t moved = 0;
    for (CXMLElement* child : children) {
        if (predicate(child)) {
            destination->push_back(child);
            ++moved;
        } else {
            children[kept++] = child;
        }
    }
    children.resize(kept);
    return moved;
}

/** The keeping filter on the element and then, depth first, on every child left; the sum of
    the children left at every level. */
template <typename Predicate> std::size_t FilterTree(CXMLElement* element, const Predicate& predicate) {
    std::size_t left = FilterSubElements(element, predicate);
    for (CXMLElement* child : element->GetSubElements()) left += FilterTree(child, predicate);
    return left;
}

/** Acts on every descendant that satisfies the predicate, never on the element itself. */
template <typename Predicate, typename Action>
void RecursiveActOnSubElements(CXMLElement* element, const Predicate& predicate, const Action& action) {
    for (CXMLElement* child : element->GetSubElements()) {
        if (predicate(child)) action(child);
        RecursiveActOnSubElements(child, predicate, action);
    }
}

} // namespace qrQuarviV12_6_0_140::XML
