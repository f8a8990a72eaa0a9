#pragma once
// The small effect interface through which the app gets its limiter and four-band equaliser.

#include <cstddef>
#include <cstdint>

#include "brimvale/effects/dsp/Dsp.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** A self-contained in-place effect: set up for a channel count and rate, parameters by id as
    floats, one process call per block. All operations run on the caller's thread; the caller
    serializes them. Freed through the virtual destructor. */
class iAlgo {
public:
    virtual ~iAlgo() = default;

    /** Builds all state for this channel count and rate, then applies every table default. */
    virtual void setup(int64_t channels, float sampleRate) = 0;
    virtual void setParameter(int64_t id, float value) = 0;
    virtual float getParameter(int64_t id) = 0;
    /** Copies the name of parameter `index` into out, NUL-terminated and cut to outSize - 1
        characters; an index outside 0 .. getParameterCount() - 1 or an outSize of 0 leaves out
        untouched. */
    virtual void getParameterName(int64_t index, char* out, size_t outSize) = 0;
    /** Fills count points of display curve `id` into out (effects without that curve do nothing). */
    virtual void getCurve(int64_t id, float* out, int64_t count) = 0;
    virtual int64_t getParameterCount() = 0;
    /** Audio thread. Processes the channel buffers in place. */
    virtual void process(float** buffers, int64_t frames) = 0;

protected:
    iAlgo() = default;
    iAlgo(const iAlgo&) = default;
    iAlgo& operator=(const iAlgo&) = default;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
