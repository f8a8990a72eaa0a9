#pragma once
// Documents of the XML tests, which the XML fuzz harness takes as its seeds too.

#include <sstream>
#include <string>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/foundation/xml/XMLNumberConversions.h"

namespace tonaro::testing {

/** A tree with every feature the writer has: attributes with entities, nested children, empty
    elements, text beside children, CDATA holding "]]>", number lists, geometry, long names. */
inline qrQuarviV12_6_0_140::XML::CXMLElement everyXMLFeature() {
    using namespace qrQuarviV12_6_0_140;
    using XML::CXMLElement;
    CXMLElement root("Preset", "");
    root.AddAttrib("Name", "a&b <\"quoted\"> 'x'");
    root.AddAttrib("Version", 3);
    auto* params = new CXMLElement("Params", "lead text & more");
    for (int i = 0; i < 3; ++i) {
        auto* param = new CXMLElement("Param", i, std::dec);
        param->AddAttrib("ID", i);
        params->push_back(param);
    }
    params->push_back(new CXMLElement("Empty", ""));
    root.push_back(params);
    const int values[] = {1, -2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    root.push_back(XML::WriteToXML_Int_Array(values, 12, new CXMLElement("Ints", "")));
    root.push_back(XML::WriteToXML_ZURect(ZURect<short>{20, 10, 60, 40}, new CXMLElement("Rect", "")));
    auto* script = new CXMLElement("Script", "if (a[b[0]]>1) { x = \"<&>\"; }");
    script->SetCDATA(true);
    root.push_back(script);
    auto* deep = new CXMLElement(std::string(63, 'L').c_str(), "");
    deep->push_back(new CXMLElement("Leaf", "caf\xC3\xA9"));
    root.push_back(deep);
    return root;
}

/** everyXMLFeature() as written, after a UTF-8 declaration. */
inline std::string documentOfEveryXMLFeature() {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << everyXMLFeature();
    return out.str();
}

/** `levels` elements one inside the other around a text. */
inline std::string nestedXMLDocument(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<n>";
    text += "deep";
    for (int i = 0; i < levels; ++i)
        text += "</n>";
    return text;
}

/** A document type subset of `levels` entities, each ten references to the one before:
    10^levels "lol"s if all were expanded. */
inline std::string nestedEntityDeclarations(int levels) {
    std::string text = "<!DOCTYPE r [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= levels; ++i) {
        text += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            text += "&l" + std::to_string(i - 1) + ";";
        text += "\">";
    }
    return text + "]>";
}

} // namespace tonaro::testing
