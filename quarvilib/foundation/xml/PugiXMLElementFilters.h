#pragma once
// The element filter over pugixml nodes.

#include <cstring>

#include <pugixml.hpp>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140::PugiXML {

/** The attribute is absent or empty, or its value (cut to 255) contains the value. */
class FMatchElementAttribNameAndValueOrNone {
public:
    FMatchElementAttribNameAndValueOrNone(const char* name, const char* value) : fName(name), fValue(value) {}
    bool operator()(const pugi::xml_node& node) const {
        ZCFixedString<255> value(node.attribute(fName.c_str()).value());
        return value.empty() || std::strstr(value.c_str(), fValue.c_str()) != nullptr;
    }

private:
    ZCFixedString<63> fName;
    ZCFixedString<127> fValue;
};

/** Removes the direct children that do not satisfy the predicate. */
template <typename Predicate> void FilterSubElements(pugi::xml_node& node, const Predicate& predicate) {
    for (pugi::xml_node child = node.first_child(); child;) {
        pugi::xml_node next = child.next_sibling();
        if (!predicate(child)) node.remove_child(child);
        child = next;
    }
}

} // namespace qrQuarviV12_6_0_140::PugiXML
