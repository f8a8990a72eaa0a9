#pragma once
// The compressor plug-in's algorithm.

#include "brimvale/effects/dsp/Compressor.h"
#include "brimvale/effects/dsp/FadeObject.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** The compressor with its plug-in parameters; "Live" switches the look-ahead (and its latency)
    off. In the synth build a high-ratio switch forces ratio 20 and a ramped dry mix adds the
    unprocessed (look-ahead delayed) input. Parameters are plain values. */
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
        kHighRatio = 48,
        kDryMix = 49,
    };
    static constexpr float kDefaultReleaseMs = 150.0f;
    /** The automatic make-up divisor of make-up mode 1 (0: the default 3). */
    static constexpr float kStrongMakeupDivisor = 1.5f;
    static constexpr float kHighRatioValue = 20.0f;

    CompressorAlgo(int32_t maxBlockSize, double sampleRate);

    void setParameter(int32_t id, double value) override;
    /** 8: 1 without look-ahead; 41: the held reduction; others: the lowest gain since the last
        query (the meter collects it). */
    double getParameter(int32_t id) override;
    /** Audio thread. The input is the detector. */
    void process(float** inputs, float** outputs, int32_t frames) override;
    /** Audio thread. The side chain is the detector. */
    void processWithSideChain(float** inputs, float** outputs, float** sideChainInputs, int32_t frames) override;
    /** The dry ramp jumps while inactive, then as the base. */
    void setProcessing(bool on) override;
    int32_t initialize() override;

    float dryMixTarget() { return dryFade.getTarget(); }

protected:
    /** The parameters both compressors handle alike; false for others. */
    bool setCommonParameter(int32_t id, float value);

    void allocateBlockBuffers() override;
    void freeBlockBuffers() override;

    float manualReleaseMs = kDefaultReleaseMs;

private:
    /** Audio thread. The block in pieces of the block size, each with its dry share. */
    void processWithDry(float** inputs, float** detector, float** outputs, int32_t frames);
    /** Audio thread. Adds the ramped dry signal of one piece to the outputs. */
    void addDry(float** dry, float** outputs, int32_t n);

    BRIMVALE_DSP_NAMESPACE::FadeObject dryFade;
    BlockBuffers dryInput; // the input kept before in-place writes (without look-ahead)
    float storedRatio = 1.0f;
    bool highRatioOn = false;
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
