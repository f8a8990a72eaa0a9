#pragma once
// The phaser: six swept first-order all-pass stages per channel with feedback.

#include <memory>
#include <vector>

#include "brimvale/effects/dsp/Algo.h"
#include "brimvale/effects/dsp/AudioMod.h"
#include "brimvale/effects/dsp/FadeObject.h"
#include "brimvale/effects/dsp/FilterLCHC.h"

namespace Brimvale::PluginSet::PhaserPlugin::Algo32::inline BRIMVALE_SIDE {

namespace Dsp = BRIMVALE_DSP_NAMESPACE;

/** Seconds of the wet and dry ramps, read whenever they are made (default 0.5). */
extern float phaserMixRampTime;

/** Per channel: a low-cut/high-cut filter, then six all-pass stages whose break frequency
    follows an automatic up/down sweep of four octaves ("Auto"), a fixed position between the
    sweep's bounds ("Manual") or the envelope of the side chain; feedback from the last stage to
    the input, and a wet/dry mix with level compensation. Two channels cross-feed their wet
    signals at 0.2. Parameter values are plain (percent, Hz, list index). */
class PhaserAlgo final : public Dsp::Algo<double> {
public:
    enum ParameterId : int32_t {
        kMix = 0,
        kRate = 1,
        kWidth = 2,
        kLowCut = 3,
        kHighCut = 4,
        kFeedback = 5,
        kModMode = 6,
        kManualPosition = 7,
        kSpatial = 15,
    };
    static constexpr int32_t kStages = 6;
    static constexpr float kPi = 3.1415927f;
    static constexpr float kRangeRatio = 16.0f; // four octaves
    static constexpr float kCrossFeed = 0.2f;
    static constexpr float kMinRateChange = 0.01f;
    static constexpr float kWidthToHz = 5.0f;
    static constexpr float kDenormalGuard = 1e-18f;
    static constexpr float kLowCutHz = 50.0f;
    static constexpr float kHighCutHz = 15000.0f;
    static constexpr float kEnvelopeAttackMs = 50.0f;
    static constexpr float kEnvelopeReleaseMs = 75.0f;
    static constexpr float kGlideSeconds = 0.1f;
    static constexpr float kPositionGlideSeconds = 0.2f;

    PhaserAlgo(int32_t maxBlockSize, double sampleRate);
    ~PhaserAlgo() override;

    /** Audio thread. */
    void setParameter(int32_t id, double value) override;
    /** Enables or disables gliding of every ramp and filter, then resets. */
    void setProcessing(bool on) override;
    /** Equal counts and a side chain of 0 or the same count; a new count rebuilds. */
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    /** Audio thread. */
    void process(float** inputs, float** outputs, int32_t frames) override;
    /** Audio thread. The side chain's envelope places the break frequency. */
    void processWithSideChain(float** inputs, float** outputs, float** sideChainInputs, int32_t frames) override;
    /** Audio thread. Once after processing: ramps and glides end, the states clear. */
    void processSilence(int32_t frames) override;
    int32_t initialize() override;
    int32_t terminate() override;
    /** Clears the stages and filters and restarts every channel's sweep, rising. */
    void reset() override;

    float sweepUpFactor() const { return upFactor; }
    float sweepRate() const { return rate; }
    float spread() const { return spatialSpread; }
    bool isManual() const { return manualMode != 0; }
    /** The ramps' targets of a channel. */
    float dryTarget(int32_t channel) const;
    float wetTarget(int32_t channel) const;
    float positionTarget(int32_t channel) const;
    float sweepValue(int32_t channel) const;
    bool isRising(int32_t channel) const;
    /** The side chain's envelope of the last block. */
    float envelopeAt(int32_t channel, int32_t frame) const { return envelopes[size_t(channel)][frame]; }

private:
    enum class Source { Sweep, Manual, SideChain };
    using Routine = void (PhaserAlgo::*)(float**, float**, int32_t);
    struct Channel;

    void buildChannels();
    void selectRoutines();
    float sweepStart(int32_t channel) const;
    float wrappedPosition(int32_t channel) const;
    /** Audio thread. The break frequency of one sample. */
    template <Source S> float breakFrequency(Channel& channel, int32_t frame);
    /** Audio thread. Filter and the six stages; answers the last stage's output. */
    float runStages(Channel& channel, float input, float w);
    /** Audio thread. Moves the auto sweep of a channel by one sample. */
    void stepSweep(Channel& channel, float w);
    template <Source S> void processGeneral(float** inputs, float** outputs, int32_t frames);
    template <Source S> void processStereo(float** inputs, float** outputs, int32_t frames);
    void followSideChain(float** sideChainInputs, int32_t frames);

    int32_t inputChannels = 1;
    int32_t outputChannels = 1;
    Routine mainRoutine = nullptr;
    Routine sideChainRoutine = nullptr;
    float base = 100.0f;
    float rate = 0.5f;
    float spatialSpread = 0.25f;
    float upFactor = 0.01225f;
    float downFactor = 1.0f / 0.01225f;
    float mixCompensation = 1.0f;
    uint8_t manualMode = 0;
    uint8_t processed = 0;
    uint8_t prepared = 0;
    uint8_t released = 0;
    std::vector<std::unique_ptr<Channel>> channels;
    std::vector<float*> envelopes;
    std::unique_ptr<Dsp::AudioMod> follower;
};

} // namespace Brimvale::PluginSet::PhaserPlugin::Algo32::inline BRIMVALE_SIDE
