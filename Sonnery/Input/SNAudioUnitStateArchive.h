#pragma once

#include <cstdint>
#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "platform/PropertyList.h"

namespace tonaro {

/** The byte form of a hosted unit's full state: a binary property list of the state
    dictionary. Decoding is strict: a bounded size and depth, and only dictionaries,
    arrays, strings, numbers, booleans and data. */
class SNAudioUnitStateArchive final {
public:
    static constexpr std::size_t kMaxBytes = 64u << 20;
    static constexpr int kMaxDepth = 32;

    /** The block of a state dictionary; empty when it cannot be encoded. */
    static std::vector<uint8_t> archive(const platform::PropertyList::Dictionary& state);
    /** The dictionary of a block; nothing for a malformed, oversized or too deep block or
        one holding other kinds of values. */
    static std::optional<platform::PropertyList::Dictionary> unarchive(std::span<const uint8_t> bytes);

private:
    static bool isPlainValue(const platform::PropertyList& value, int depth);
};

} // namespace tonaro
