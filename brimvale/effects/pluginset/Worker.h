#pragma once
// The engine interface of the reverb's feedback network.

#include <cstdint>

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** Runs the tap network over a ring buffer: layout, per-tap filter coefficients, input and output
    gains (both ramped per sample) and the diffusion all-pass. */
class Worker {
public:
    virtual ~Worker() = default;

    /** N taps at `positions` of a ring of L samples, with their output weights. Clears the
        states, restarts the cursor and drops a running coefficient ramp. */
    virtual void setLayout(int32_t taps, int32_t ringLength, const int32_t* positions, const float* weightsA,
                           const float* weightsB) = 0;
    /** Per-tap tables; reached over rampLength samples (at once when <= 0). */
    virtual void setFilterCoefficients(const float* gain1, const float* zero1, const float* pole1,
                                       const float* gain2, const float* zero2, const float* pole2,
                                       int32_t rampLength) = 0;
    /** Input and output gains, reached over rampLength samples (at once when <= 0). */
    virtual void setGains(int32_t rampLength, float in, float out) = 0;
    /** The diffusion all-pass coefficient, at once. */
    virtual void setDiffusion(float h) = 0;
    /** Audio thread. n frames of two inputs into four outputs. */
    virtual void process(int32_t n, const float* inL, const float* inR, float* out0, float* out1, float* out2,
                         float* out3) = 0;
    /** Audio thread. Runs min(n, remaining) steps of both ramps without audio. */
    virtual void advance(int32_t n) = 0;
    /** Zeroes the ring samples in use and every filter state. */
    virtual void clear() = 0;
    /** Not on the audio thread, nor while processing. Makes room for rings of up to `samples`,
        keeping the ring in use; false when that cannot be allocated. */
    virtual bool reserveRing(int32_t samples) = 0;
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
