#pragma once

#include <cstdint>

namespace tonaro {

/** A range of frames of a sound: first frame and frame count. */
struct SNFrameRange {
    uint64_t location = 0;
    uint64_t length = 0;

    uint64_t end() const { return location + length; }
};

} // namespace tonaro
