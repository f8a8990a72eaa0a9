/*
 * Turns pugixml nodes into four-character codes and booleans without changing the document. The
 * boolean readers write through a reference that callers should preset, since some inputs leave it
 * as it was.
 */
#include "quarvilib/foundation/xml/PugiXMLConversions.h"

#include <cctype>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace qrQuarviV12_6_0_140::PugiXML {

namespace {

constexpr std::size_t kCodeLength = 4;
/** Boolean texts are compared over this many characters. */
constexpr std::size_t kComparedBoolLength = 15;

} // namespace

ZCFourCC ReadFromXML_ZCFourCC(pugi::xml_node node) {
    std::string_view text(node.text().get());
    // For 'abcd' in apostrophes, this drops the first one and the cut to four drops the last,
    // leaving abcd.
    if (!text.empty() && text.front() == '\'') text.remove_prefix(1);
    return ZCFourCC(std::string(text.substr(0, kCodeLength)).c_str());
}

void ReadFromXML_Bool(pugi::xml_node node, bool& value) {
    if (!node) {
        value = false;
        return;
    }
    std::string text(std::string_view(node.text().get()).substr(0, kComparedBoolLength));
    if (text.empty()) {
        value = true;
        return;
    }
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (text == "false" || text == "no")
        value = false;
    else if (text == "true" || text == "yes")
        value = true;
}

// A null node has no children in pugixml, so it leaves `value` alone too.
void ReadFromXML_SetBoolTrueIfSubElementExists(pugi::xml_node node, const char* childName, bool& value) {
    if (childName && node.child(childName)) value = true;
}

} // namespace qrQuarviV12_6_0_140::PugiXML
