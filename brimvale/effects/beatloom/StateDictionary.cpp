/*
 * Keeps named 32-bit values in insertion order and moves them to and from a byte stream. The
 * vector sets the order written, while the map finds a key's place in it; operator[] adds to both,
 * and read goes through it, so the two stay in step.
 */
#include "brimvale/effects/beatloom/StateDictionary.h"

#include <algorithm>
#include <cstring>

#include "brimvale/base/IBStream.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

namespace {

constexpr char kTag[4] = {'d', 'i', 'c', 't'};

bool readExactly(IBStream& stream, void* buffer, int32_t count) {
    int32_t done = 0;
    // An empty key succeeds without touching the stream.
    return count == 0 || (stream.read(buffer, count, &done) == kResultOk && done == count);
}

bool writeExactly(IBStream& stream, const void* buffer, int32_t count) {
    int32_t done = 0;
    return stream.write(buffer, count, &done) == kResultOk && done == count;
}

} // namespace

int32_t& StateDictionary::operator[](const std::string& key) {
    const auto [place, added] = indexOfKey_.try_emplace(key, entries_.size());
    if (added) {
        entries_.emplace_back(key, 0);
    }
    // The reference lasts only until another key is added, since growing the vector can move its
    // entries.
    return entries_[place->second].second;
}

void StateDictionary::read(IBStream& stream) {
    char tag[4];
    if (!readExactly(stream, tag, 4) || std::memcmp(tag, kTag, 4) != 0) {
        return;
    }
    for (;;) {
        uint8_t length = 0;
        // The end of the stream is also the normal end of a record, as no entry count is stored.
        if (!readExactly(stream, &length, 1) || length > kMaxKeyLength) {
            return;
        }
        char key[kMaxKeyLength + 1] = {};
        uint8_t value[4];
        if (!readExactly(stream, key, length) || !readExactly(stream, value, 4)) {
            return;
        }
        (*this)[std::string(key, length)] = static_cast<int32_t>(
            (uint32_t(value[0]) << 24) | (uint32_t(value[1]) << 16) | (uint32_t(value[2]) << 8) | value[3]);
    }
}

bool StateDictionary::write(IBStream& stream) const {
    bool complete = writeExactly(stream, kTag, 4);
    for (const auto& [key, value] : entries_) {
        // Longer keys are cut so that the length byte stays within what read accepts.
        const auto length = static_cast<uint8_t>(std::min<size_t>(key.size(), kMaxKeyLength));
        const auto bits = static_cast<uint32_t>(value);
        const uint8_t bytes[4] = {uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8),
                                  uint8_t(bits)};
        // The write stands before && so that it still runs after an earlier failure.
        complete = writeExactly(stream, &length, 1) && complete;
        complete = writeExactly(stream, key.data(), length) && complete;
        complete = writeExactly(stream, bytes, 4) && complete;
    }
    return complete;
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
