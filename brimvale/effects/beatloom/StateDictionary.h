#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "brimvale/effects/beatloom/Beatloom.h"

namespace Brimvale {
class IBStream;
}

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** The effect's stored state: ordered (key, 32-bit value) entries, kept as a "dict" record:
    the tag, then per entry a key length byte (0-31), the key bytes and the value big-endian. */
class StateDictionary final {
public:
    static constexpr int32_t kMaxKeyLength = 31;

    /** The value of `key`, appended with 0 when absent; constant time, so that a record of
        many keys reads in linear time. */
    int32_t& operator[](const std::string& key);

    /** Reads a record into the entries; stops silently at the first problem, keeping what was
        read. */
    void read(IBStream& stream);
    /** Writes the record; false when the stream took fewer bytes. */
    bool write(IBStream& stream) const;

    const std::vector<std::pair<std::string, int32_t>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, int32_t>> entries_;
    std::unordered_map<std::string, size_t> indexOfKey_; // key -> its place in entries_
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
