#pragma once
// The fixed-string operators of the global namespace: pointers and four-char codes appended,
// comparisons and stream output. The library's namespace declares them too, so that they are
// found from any namespace through the fixed strings' own.

#include <iosfwd>
#include <string>

#include "quarvilib/foundation/strings/ZCFixedStringBase.h"

namespace qrQuarviV12_6_0_140 {
class ZCFourCC;
} // namespace qrQuarviV12_6_0_140

/** "(*", the pointer's 64-bit value as 16 upper-case hexadecimal digits, then ")". */
qrQuarviV12_6_0_140::ZCFixedStringBase& operator<<(qrQuarviV12_6_0_140::ZCFixedStringBase& text,
                                                   const void* pointer);
/** The code's four characters, most significant byte first. */
qrQuarviV12_6_0_140::ZCFixedStringBase& operator<<(qrQuarviV12_6_0_140::ZCFixedStringBase& text,
                                                   const qrQuarviV12_6_0_140::ZCFourCC& code);

/** Byte comparison of the zero-terminated texts (a null C string is the empty text). */
bool operator==(const qrQuarviV12_6_0_140::ZCFixedStringBase& a,
                const qrQuarviV12_6_0_140::ZCFixedStringBase& b);
bool operator==(const qrQuarviV12_6_0_140::ZCFixedStringBase& a, const std::string& b);
bool operator==(const qrQuarviV12_6_0_140::ZCFixedStringBase& a, const char* b);
/** The key order of maps keyed by fixed strings: characters compare as signed bytes, and a
    proper prefix is the smaller. */
bool operator<(const qrQuarviV12_6_0_140::ZCFixedStringBase& a,
               const qrQuarviV12_6_0_140::ZCFixedStringBase& b);
/** Writes the characters up to the terminating zero. */
std::ostream& operator<<(std::ostream& out, const qrQuarviV12_6_0_140::ZCFixedStringBase& text);

namespace qrQuarviV12_6_0_140 {
using ::operator<<;
using ::operator==;
using ::operator<;
} // namespace qrQuarviV12_6_0_140
