#pragma once

#include <cstddef>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

/** A name/value pair of fixed strings of capacities N and M; each half is cut to its own. */
template <std::size_t N, std::size_t M> struct ZCFixedStringPair {
    ZCFixedStringPair() = default;
    /** A null value leaves the second half empty. */
    ZCFixedStringPair(const ZCFixedStringBase& name, const char* value) : first(name), second(value) {}
    ZCFixedStringPair(const ZCFixedStringBase& name, const ZCFixedStringBase& value)
        : first(name), second(value) {}

    ZCFixedString<N> first;
    ZCFixedString<M> second;
};

} // namespace qrQuarviV12_6_0_140
