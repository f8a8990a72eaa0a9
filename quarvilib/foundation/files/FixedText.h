#pragma once
// Putting a text of known length into a fixed string (cut at its capacity).

#include <string_view>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

inline void AssignFixedText(ZCFixedStringBase& out, std::string_view text) {
    out.clear();
    for (const char c : text)
        out << c;
}

inline void AppendFixedText(ZCFixedStringBase& out, std::string_view text) {
    for (const char c : text)
        out << c;
}

} // namespace qrQuarviV12_6_0_140
