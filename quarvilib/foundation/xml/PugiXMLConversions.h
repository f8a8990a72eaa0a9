#pragma once
// Values read from pugixml nodes. Callers include pugixml themselves.

#include "quarvilib/foundation/strings/ZCFourCC.h"

namespace pugi {
class xml_node;
} // namespace pugi

namespace qrQuarviV12_6_0_140::PugiXML {

/** The code of the node's text (one leading apostrophe skipped, up to four characters taken):
    "????" unless exactly four are there. */
ZCFourCC ReadFromXML_ZCFourCC(pugi::xml_node node);
/** A null node gives false, an empty text true; otherwise its first 15 characters, lower-cased:
    "false" or "no" give false, "true" or "yes" true, and any other text leaves `value`. */
void ReadFromXML_Bool(pugi::xml_node node, bool& value);
/** `value` := true when the node has a child element of that name; otherwise unchanged. */
void ReadFromXML_SetBoolTrueIfSubElementExists(pugi::xml_node node, const char* childName, bool& value);

} // namespace qrQuarviV12_6_0_140::PugiXML
