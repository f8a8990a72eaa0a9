#pragma once

#include <cstdint>

namespace tonaro {

/** The hosted inserts' test of their output for silence: on one render in 100 (the first
    included), whether the largest magnitude of the first channel has a square below 1e-10.
    A signal that swings only negative is not silence. */
class SNOutputSilenceCheck final {
public:
    static constexpr uint16_t kInterval = 100;
    static constexpr float kSilenceEnergy = 1e-10f;

    /** Audio thread. Counts one render of `length` frames of `channel`; on the renders that
        are tested, sets `silent`; on the others leaves it as it is. */
    void check(const float* channel, uint32_t length, bool& silent);

private:
    uint16_t counter_ = 0;
};

} // namespace tonaro
