#pragma once
// Builds a waveform algorithm from its id in its owner's storage.

#include <algorithm>

#include "sonvar/voice/OscAlgorithmsCompound.h"

namespace Sonvar {

/** Room for the largest algorithm. */
struct OscAlgorithmStorage {
    static constexpr size_t kSize =
        std::max({InnerOscAlgorithm::kSize, sizeof(OscAlgorithmSquarePWM), sizeof(OscAlgorithmSyncMaster),
                  sizeof(OscAlgorithmCrossModulation), sizeof(OscAlgorithmXORModulation),
                  sizeof(OscAlgorithmHermite), sizeof(OscAlgorithmNoise)});
    alignas(16) unsigned char bytes[kSize];
};

/** Audio thread. Constructs the algorithm of `id` in `storage` (whose previous algorithm the
    caller has ended) and answers it; null for an unknown id. Allocates nothing. */
OscAlgorithmBase* createOscAlgorithm(int32_t id, OscAlgorithmStorage& storage);

} // namespace Sonvar
