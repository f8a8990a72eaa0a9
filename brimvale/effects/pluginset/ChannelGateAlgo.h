#pragma once
// The noise gate's algorithm.

#include "brimvale/effects/dsp/Gate.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** The gate with its plug-in parameters, a side-chain filter on the detector that can be
    listened to, and no look-ahead (no latency). Outputs carry a +-1e-10 dither that keeps
    following stages out of denormal levels. Parameters are plain values. */
class ChannelGateAlgo final : public Gate {
public:
    enum Parameter : int32_t {
        kThreshold = 0,
        kAttack = 1,
        kRelease = 2,
        kHold = 3,
        kRms = 6,
        kSideChainOn = 7,
        kLive = 8,
        kListen = 9,
        kFilterType = 10, // 0 low-pass, 1 band-pass, 2 high-pass
        kFilterFrequency = 11,
        kQ = 12,
        kAutoRelease = 13,
        kRange = 42,
    };
    static constexpr float kDefaultReleaseMs = 150.0f;
    /** The Q of the low-pass and high-pass side-chain filters. */
    static constexpr float kShelfQ = 0.5f;
    static constexpr float kDither = 1e-10f;

    ChannelGateAlgo(int32_t maxBlockSize, double sampleRate);

    void setParameter(int32_t id, double value) override;
    /** 8: 1 (no look-ahead); any other id the gate state 0, 0.5 or 1. */
    double getParameter(int32_t id) override;
    /** Band-pass with the set Q, low- and high-pass with Q 0.5. */
    void updateSideChainFilters() override;
    /** Audio thread. The input, filtered when the side chain is on, is the detector. */
    void process(float** inputs, float** outputs, int32_t frames) override;
    /** Audio thread. The side-chain input, unfiltered, is the detector. */
    void processWithSideChain(float** inputs, float** outputs, float** sideChainInputs, int32_t frames) override;

    bool isListening() const { return listen; }
    float manualRelease() const { return manualReleaseMs; }

private:
    /** Audio thread. At most one block of the buffers. */
    void processPiece(float** inputs, float** outputs, int32_t frames);
    /** Audio thread. Channel c's first section over n samples; copies when it is bypassed. */
    void filterDetector(int32_t c, const float* in, float* out, int32_t n);
    static void addDither(float** outputs, int32_t channels, int32_t n);

    bool listen = false;
    float manualReleaseMs = kDefaultReleaseMs;
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
