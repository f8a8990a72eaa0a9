#pragma once
// The stored configuration of a modulation source.

#include "brimvale/effects/dsp/audio/IAlgo.h"

namespace Brimvale::DSP::Audio::inline BRIMVALE_SIDE {

/** Keeps sample rate, block size and the processing flag. */
template <class T> class Algo : public IAlgo<T> {
public:
    void setBlockSize(int32_t frames) override { blockSize = frames; }
    void setProcessing(bool on) override { processing = on; }
    bool isProcessing() override { return processing; }
    int32_t setSampleRate(T rate) override {
        sampleRate = rate;
        return 0;
    }
    T getSampleRate() override { return sampleRate; }

protected:
    Algo(T rate, int32_t frames) : sampleRate(rate), blockSize(frames) {}

    T sampleRate;
    int32_t blockSize;
    bool processing = false;
};

} // namespace Brimvale::DSP::Audio::inline BRIMVALE_SIDE
