/*
 * Turns colours and the elements of data records into text for the converters. SGSDataToText picks
 * the form by the record's data type and leaves number formatting to the shared list functions.
 * AppendRecordCharacters instead copies single-byte elements into a string of fixed capacity. Both
 * find the elements through DataElementsOf, so inline and pointer records are treated alike.
 */
#include "quarvilib/controls/gs/GraphicStreamTexts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "quarvilib/foundation/strings/NumberLists.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"

namespace qrQuarviV12_6_0_140::qrGS {

namespace {

constexpr int kValuesPerLine = 10;

// The count is cast to unsigned, so it must be positive; SGSDataToText returns early otherwise.
template <typename T> void AppendIntegers(const SGSData& record, const char* separator, std::string& out) {
    IntArrayToString(static_cast<const T*>(DataElementsOf(record)), std::size_t(record.num_elements), separator, out,
                     kValuesPerLine);
}

} // namespace

const char* SGSRGBAColorToHTMLColor(const SGSRGBAColor& color, ZCFixedStringBase& out) {
    // Room for "#", six digits and the terminator. Red 255, green 128, blue 0 gives "#ff8000";
    // alpha is left out.
    char digits[8];
    std::snprintf(digits, sizeof(digits), "#%02x%02x%02x", color.red, color.green, color.blue);
    out << digits;
    std::string lowered(out.c_str(), out.size());
    for (char& c : lowered) c = char(std::tolower(static_cast<unsigned char>(c)));
    out = lowered.c_str();
    return out.c_str();
}

void AppendRecordCharacters(const SGSData& record, ZCFixedStringBase& out) {
    const auto* characters = static_cast<const char*>(DataElementsOf(record));
    // A null pointer also covers a negative count, which the cast below would turn into a huge
    // one.
    if (!characters || ElementSizeOfType(record.type) != 1) return;
    const std::size_t count = std::min<std::size_t>(std::size_t(record.num_elements), out.capacity() - out.size());
    for (std::size_t i = 0; i < count && characters[i] != '\0'; ++i) out << characters[i];
}

const char* SGSDataToText(const SGSData& record, const char* separator, std::string& out) {
    if (record.num_elements <= 0) return out.c_str();
    switch (record.type) {
    case Tag::kInt32: AppendIntegers<std::int32_t>(record, separator, out); break;
    case Tag::kInt16: AppendIntegers<std::int16_t>(record, separator, out); break;
    case Tag::kUInt8: AppendIntegers<std::uint8_t>(record, separator, out); break;
    case Tag::kInt8: AppendIntegers<std::int8_t>(record, separator, out); break;
    case Tag::kFloat:
        FloatArrayToString(static_cast<const float*>(DataElementsOf(record)), std::size_t(record.num_elements),
                           separator, out, kValuesPerLine);
        break;
    case Tag::kChar:
        // Replaces the text, unlike the other cases, and keeps zero bytes within the count.
        out.assign(static_cast<const char*>(DataElementsOf(record)), std::size_t(record.num_elements));
        break;
    // kRect ends here too, although its elements have a size.
    default:
        out += "unknown data type ";
        out += ZCFourCC(record.type).GetString().c_str();
        break;
    }
    return out.c_str();
}

} // namespace qrQuarviV12_6_0_140::qrGS
