#pragma once
// Texts of decimal numbers as byte buffers of native double, float or int values, and back.
// Instances exist for double, float and int.

#include <string>

#include "quarvilib/foundation/utils/ZCStConstMemObj.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"

namespace qrQuarviV12_6_0_140 {

/** Reads numbers of type T separated by white space (standard stream extraction, "C" locale)
    until one fails, and makes them the buffer's contents, back to back in native form. A null
    text reads no number. Answers 0, or eMemNewTPtrFailed / eMemNewFailed with the buffer as it
    was. */
template <typename T>
int ConvertStringWithNumbersToBinaryInMemObj(const char* text, Utils::ZCStMemObj& memory);

/** Replaces `text` with one line per whole value of the buffer (standard stream formatting,
    six significant digits for double and float), each ended by a line feed; trailing bytes of
    no whole value are ignored. Answers 0, or eMemNewFailed with `text` as it was. */
template <typename T>
int ConvertBinaryNumbersInMemObjToString(const Utils::ZCStConstMemObj& memory, std::string& text);

} // namespace qrQuarviV12_6_0_140
