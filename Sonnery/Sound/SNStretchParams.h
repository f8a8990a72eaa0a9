#pragma once

#include <cstdint>

namespace tonaro {

/** Time-stretch settings of an audio region and of a sound cache; the defaults mean no
    processing. */
struct SNStretchParams {
    float pitch = 1;        // pitch factor, 1 = unchanged
    float stretch = 1;      // length factor, above 1 = longer
    float formantShift = 1; // formant move from the source (mode 0): 1 keeps, = pitch follows
    uint16_t formantOrder = 128;
    int32_t algo = 2; // processing mode 0..2 of the time-stretch kit
};

static_assert(sizeof(SNStretchParams) == 20);

} // namespace tonaro
