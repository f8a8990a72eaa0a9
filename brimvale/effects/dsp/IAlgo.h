#pragma once
// The interface of every DSP block and effect algorithm.

#include <cstdint>

#include "brimvale/effects/dsp/Dsp.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Result codes of the algorithm operations. */
inline constexpr int32_t kAlgoAccepted = 0;
inline constexpr int32_t kAlgoRefused = 1;
inline constexpr int32_t kAlgoNotImplemented = 3;

/** Parameters by integer id (values of type T) and blocks of float samples, one buffer per
    channel. */
template <class T> class IAlgo {
public:
    virtual ~IAlgo() = default;

    virtual void setParameter(int32_t id, T value) = 0;
    /** Switching off makes the algorithm drop its running state. */
    virtual void setProcessing(bool on) = 0;
    /** The largest block that process will be given. */
    virtual void setBlockSize(int32_t frames) = 0;
    virtual int32_t setSampleRate(double rate) = 0;
    /** Speaker arrangement masks of the input, output and side-chain buses. */
    virtual int32_t setBusArrangements(uint64_t inputs, uint64_t outputs, uint64_t sideChain) = 0;
    /** An alternative channel set-up. */
    virtual int32_t setChannelLayout(int32_t inputs, int32_t outputs, int32_t sideChainInputs) = 0;
    virtual int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) = 0;
    virtual bool isProcessing() = 0;
    /** Audio thread. */
    virtual void process(float** inputs, float** outputs, int32_t frames) = 0;
    /** Audio thread. */
    virtual void processWithSideChain(float** inputs, float** outputs, float** sideChainInputs,
                                      int32_t frames) = 0;
    /** Audio thread. Called instead of process while the input is silent. */
    virtual void processSilence(int32_t frames) = 0;
    virtual int32_t getLatencySamples() = 0;
    virtual T getParameter(int32_t id) = 0;
    /** 1 when `out` was filled for `key`, else 0. */
    virtual int32_t getData(int32_t key, void* out, int32_t extra) = 0;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
