#pragma once
// XML texts of the process-code tests parsed into element trees, and trees back to text.

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"

namespace tonaro::testing {

/** The document element of `text`; the test fails when it does not parse. */
inline qrQuarviV12_6_0_140::XML::CXMLElement ParsedXML(const std::string& text) {
    using namespace qrQuarviV12_6_0_140::XML;
    CXMLElement root;
    EXPECT_EQ(CXMLTreeBuilder(root).BuildFromSingleBuffer(text.data(), text.size()), 0) << text;
    return root;
}

/** The children of an element as compact text: name, text and children, in order. */
inline std::string ChildrenText(const qrQuarviV12_6_0_140::XML::CXMLElement& element) {
    std::string out;
    for (const auto* child : element.GetSubElements()) {
        out += "<" + std::string(child->GetName().c_str()) + ">" + child->GetText() + ChildrenText(*child) + "</" +
               child->GetName().c_str() + ">";
    }
    return out;
}

} // namespace tonaro::testing
