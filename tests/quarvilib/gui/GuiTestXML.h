#pragma once
// XML text to element trees and back, for the GUI tests.

#include <string>

#include <gtest/gtest.h>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"

namespace guitest {

inline qrQuarviV12_6_0_140::XML::CXMLElement ParseXML(const std::string& text) {
    qrQuarviV12_6_0_140::XML::CXMLElement root;
    qrQuarviV12_6_0_140::XML::CXMLTreeBuilder builder(root);
    EXPECT_EQ(builder.BuildFromSingleBuffer(text.data(), text.size()), 0) << text;
    return root;
}

/** The names of the element's children, joined by blanks. */
inline std::string ChildNames(const qrQuarviV12_6_0_140::XML::CXMLElement& element) {
    std::string names;
    for (const auto* child : element.GetSubElements()) {
        if (!names.empty()) names += ' ';
        names += child->GetName().c_str();
    }
    return names;
}

} // namespace guitest
