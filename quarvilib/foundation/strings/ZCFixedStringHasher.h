#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "quarvilib/foundation/strings/ZCFixedStringBase.h"

namespace qrQuarviV12_6_0_140 {

/** Hash of unordered maps keyed by fixed strings: the standard hash of the text (its length,
    not its capacity). */
struct ZCFixedStringHasher {
    std::size_t operator()(const ZCFixedStringBase& text) const {
        return std::hash<std::string_view>{}(std::string_view(text.c_str(), text.size()));
    }
};

} // namespace qrQuarviV12_6_0_140
