#pragma once
// The compressor plug-in's algorithm.

#include "brimvale/effects/dsp/Compressor.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** The compressor with its plug-in parameters; "Live" switches the look-ahead (and its latency)
    off. Parameters are plain values. */
class CompressorAlgo : public BRIMVALE_DSP_NAMESPACE::Compressor {
public:
    enum Parameter : int32_t {
        kThreshold = 0,
        kAttack = 1,
        kRelease = 2,
        kHold = 3,
        kMakeup = 4,
        kSoftKnee = 5,
        kRms = 6,
        kLive = 8,
        kRatio = 9,
        kAutoMakeup = 10,
        kAutoRelease = 14,
        kBypass = 15,
        kGainReductionMax = 41,
        kResetGainReduction = 42,
        kMakeupMode = 46,
    };
    static constexpr float kDefaultReleaseMs = 150.0f;
    /** The automatic make-up divisor of make-up mode 1 (0: the default 3). */
    static constexpr float kStrongMakeupDivisor = 1.5f;

    CompressorAlgo(int32_t maxBlockSize, double sampleRate);

    void setParameter(int32_t id, double value) override;
    /** 8: 1 without look-ahead; 41: the held reduction; others: the lowest gain since the last
        query (the meter collects it). */
    double getParameter(int32_t id) override;
    /** Audio thread. The input is the detector. */
    void process(float** inputs, float** outputs, int32_t frames) override;

protected:
    /** The parameters both compressors handle alike; false for others. */
    bool setCommonParameter(int32_t id, float value);

    float manualReleaseMs = kDefaultReleaseMs;
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
