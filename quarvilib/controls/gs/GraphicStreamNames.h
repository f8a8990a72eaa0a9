#pragma once
// Names of the graphics-stream tags and line flags, and the rules of which tags belong together.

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
/** The name of a line-flag bit number, or null. */
const char* GraphicStreamDrawLineFlagsToText(int bit);
/** The bit number of a line-flag name (cut to 63 characters), or -1. */
int GraphicStreamTextToDrawLineFlags(const char* text);

} // namespace qrQuarviV12_6_0_140::qrGS
