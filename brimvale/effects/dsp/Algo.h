#pragma once
// The base of the algorithms: sample rate, block size and processing flag with default operations.

#include "brimvale/effects/dsp/IAlgo.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Stores the configuration; the processing and query operations do nothing or answer 0. The
    channel set-up, initialize, terminate and reset are each algorithm's own. */
template <class T> class Algo : public IAlgo<T> {
public:
    static constexpr double kDefaultSampleRate = 44100.0;
    static constexpr int32_t kDefaultBlockSize = 512;

    void setParameter(int32_t, T) override {}
    void setProcessing(bool on) override { processing = on; }
    void setBlockSize(int32_t frames) override { blockSize = frames; }
    int32_t setSampleRate(double rate) override {
        sampleRate = rate;
        return kAlgoAccepted;
    }
    int32_t setBusArrangements(uint64_t, uint64_t, uint64_t) override { return kAlgoNotImplemented; }
    int32_t setChannelLayout(int32_t, int32_t, int32_t) override { return kAlgoRefused; }
    bool isProcessing() override { return processing; }
    void process(float**, float**, int32_t) override {}
    void processWithSideChain(float**, float**, float**, int32_t) override {}
    void processSilence(int32_t) override {}
    int32_t getLatencySamples() override { return 0; }
    T getParameter(int32_t) override { return T(0); }
    int32_t getData(int32_t, void*, int32_t) override { return 0; }

    /** Allocates what the block size, channel count and sample rate need. */
    virtual int32_t initialize() = 0;
    /** Frees what initialize allocated. */
    virtual int32_t terminate() = 0;
    /** Audio thread. The double-buffer forms of process. */
    virtual void process64(double**, double**, int32_t) {}
    virtual void process64WithSideChain(double**, double**, double**, int32_t) {}
    virtual double getSampleRate() { return sampleRate; }
    /** The delay the owner gives its dry path. */
    virtual int32_t getBypassLatency() { return this->getLatencySamples(); }
    /** Clears all running state. */
    virtual void reset() = 0;

protected:
    Algo() = default;
    Algo(double rate, int32_t frames) : sampleRate(rate), blockSize(frames) {}

    double sampleRate = kDefaultSampleRate;
    int32_t blockSize = kDefaultBlockSize;
    bool processing = false;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
