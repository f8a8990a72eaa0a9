/*
 * Adds up consecutive quiet frames and compares their total with a duration, starting again from
 * zero at a sound.
 */
#include "Sonnery/Effects/SNQuietTail.h"

#include "Sonnery/Effects/SNOutputSilenceCheck.h"
#include "Sonnery/SNBufferFunctions.h"

namespace tonaro {

bool SNQuietTail::ended(bool inputSilent, const float* const* channels, uint32_t count, uint32_t length,
                        float sampleRate) {
    bool quiet = inputSilent;
    for (uint32_t c = 0; c < count && quiet; ++c) {
        const float peak = channels[c] ? getBufferAbsMax(channels[c], length) : 0.0f;
        quiet = peak * peak < SNOutputSilenceCheck::kSilenceEnergy;
    }
    if (!quiet) {
        quietFrames_ = 0;
        return false;
    }
    quietFrames_ += length;
    // At 48000 Hz with 512-frame blocks, the 94th quiet render reaches 48128 frames and returns
    // true.
    return double(quietFrames_) >= kQuietSeconds * double(sampleRate);
}

} // namespace tonaro
