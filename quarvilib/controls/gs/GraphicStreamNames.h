#pragma once
// Names of the graphics-stream tags and line flags, and the rules of which tags belong together.

#include <map>

#include "quarvilib/controls/gs/GraphicStreamTags.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140::qrGS {

using GraphicStreamName = ZCFixedString<63>;

/** which 0: the tag's name; 1: its short name, or the name when it has none. A tag without a
    name gives "Unknown GraphicStreamCommand " and the tag's four characters (most significant
    byte first). Returned by value: safe on any thread. */
GraphicStreamName GraphicStreamCommandToText(SGSGraphicStreamCommandAsType tag, int which);
/** The tag of the first entry whose name of kind `which`, or whose name, equals `text` (exact);
    IllegalGraphicStreamCommand for null or no match. */
SGSGraphicStreamCommandAsType GraphicStreamTextToCommand(const char* text, int which);
/** Whether the data type goes with the purpose. */
bool DataTypeToPurposeMatch(SGSGraphicStreamCommandAsType type, SGSGraphicStreamCommandAsType purpose);
/** "ESTM" for "BSTM", "EFRM" for "BFRM", else IllegalGraphicStreamCommand. */
SGSGraphicStreamCommandAsType CloseCommandFromOpenCommand(SGSGraphicStreamCommandAsType tag);
/** Names of an enumeration's values. */
using EnumNameMap = std::map<GraphicStreamName, int>;
/** Fills an empty name map with every name of its enumeration. */
using EnumNameMapFiller = void (*)(EnumNameMap& map);

/** The first name (in name order) of `value`, or null. Fills `map` through `fill` when it is
    empty; a map shared by threads must be filled before they use it. */
template <typename Enum> const char* EnumToText(Enum value, EnumNameMap& map, EnumNameMapFiller fill) {
    if (map.empty()) fill(map);
    for (const auto& [name, number] : map)
        if (number == static_cast<int>(value)) return name.c_str();
    return nullptr;
}

/** The value named `text` (cut to 63 characters, exact), or -1 for null or an unknown name. Fills
    `map` as EnumToText does. */
template <typename Enum> int TextToEnum(const char* text, EnumNameMap& map, EnumNameMapFiller fill) {
    if (map.empty()) fill(map);
    if (!text) return -1;
    const auto found = map.find(GraphicStreamName(text));
    return found == map.end() ? -1 : found->second;
}

/** The name of a line-flag bit number, or null. */
const char* GraphicStreamDrawLineFlagsToText(int bit);
/** The bit number of a line-flag name (cut to 63 characters), or -1. */
int GraphicStreamTextToDrawLineFlags(const char* text);

} // namespace qrQuarviV12_6_0_140::qrGS
