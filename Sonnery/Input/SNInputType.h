#pragma once

#include <cstdint>

namespace tonaro {

/** The kind of an audio input; each comes with a 32-bit input id. */
enum SNInputType : int32_t {
    SNInputTypeHardware = 0,  // id: first channel of the pair (0, 2, 4, ...) or the odd last channel
    SNInputTypeAudiobus = 1,  // id: receiver port id, never 0
    SNInputTypeInterApp = 2,  // id: inter-app node id, never 0
    SNInputTypeAudioUnit = 3, // id: hosted node unique id, never 0
};

} // namespace tonaro
