#pragma once
// Text forms of colours and data records, as the SVG and YAML converters print them.

#include <string>

#include "quarvilib/controls/gs/GraphicStreamRecords.h"
#include "quarvilib/foundation/strings/ZCFixedStringBase.h"

namespace qrQuarviV12_6_0_140::qrGS {

/** Appends "#" and six hex digits of red, green, blue, then lowers the whole string; its text. */
const char* SGSRGBAColorToHTMLColor(const SGSRGBAColor& color, ZCFixedStringBase& out);

/** The elements as text: integers and floats appended ten to a line with `separator`; "char"
    replaces `out` with the characters; another type appends "unknown data type " and its tag.
    Nothing for a record without elements. The record's elements must be readable. Answers
    out's text. */
const char* SGSDataToText(const SGSData& record, const char* separator, std::string& out);

/** Appends the record's characters up to its element count, a zero byte or out's capacity. */
void AppendRecordCharacters(const SGSData& record, ZCFixedStringBase& out);

} // namespace qrQuarviV12_6_0_140::qrGS
