#pragma once
// The algorithm interface of the modulation sources.

#include <cstdint>

#include "brimvale/effects/dsp/Dsp.h"

namespace Brimvale::DSP::Audio::inline BRIMVALE_SIDE {

/** Configuration and lifetime of a modulation source; T is its sample-rate type. */
template <class T> class IAlgo {
public:
    virtual ~IAlgo() = default;

    virtual void setBlockSize(int32_t frames) = 0;
    virtual void setProcessing(bool on) = 0;
    virtual bool isProcessing() = 0;
    /** Answers 0. */
    virtual int32_t setSampleRate(T rate) = 0;
    virtual T getSampleRate() = 0;
    virtual int32_t initialize() = 0;
    virtual int32_t terminate() = 0;
};

} // namespace Brimvale::DSP::Audio::inline BRIMVALE_SIDE
