#pragma once
// The tape saturation effect's algorithm.

#include <memory>
#include <vector>

#include "brimvale/effects/dsp/Algo.h"
#include "brimvale/effects/dsp/DC.h"
#include "brimvale/effects/dsp/Downsampler8HQ.h"
#include "brimvale/effects/dsp/FadeObject.h"
#include "brimvale/effects/dsp/FilterFade.h"
#include "brimvale/effects/dsp/SkewMappingFloat.h"
#include "brimvale/effects/dsp/Upsampler8HQ.h"
#include "brimvale/effects/pluginset/ChTapeSaturator.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

namespace Dsp = BRIMVALE_DSP_NAMESPACE;

/** Input gain, one or two saturation stages (each with a DC blocker), optionally at 8x (4x at
    88.2 kHz and above) the rate, then a low shelf, a high cut and the compensated output gain.
    Plain parameter values. Everything is allocated at set-up; processing allocates nothing. */
class alignas(64) ChannelSaturator final : public Dsp::Algo<double> {
public:
    enum Parameter : int32_t { kDrive = 0, kOutput, kMode, kLowShelf, kHighCut, kAutoGain, kOversampling, kBypass };
    static constexpr float kFixedCompensationDb = -15.0f;
    static constexpr float kMaxDriveDb = 24.0f;
    static constexpr float kCurveDriveDb = 5.0f;
    static constexpr float kLowShelfHz = 1000.0f;
    static constexpr float kFilterWidth = 0.7f;
    static constexpr float kHighCutOffHz = 19999.0f;
    static constexpr float kFilterFadeMs = 100.0f;
    static constexpr float kRampSeconds = 0.03f;
    static constexpr float kOutputStartGain = 0.5623f; // -5 dB
    static constexpr double kHighRate = 88200.0;
    static constexpr double kMaxOversampledRate = 96000.0;
    static constexpr int32_t kDcBlockSize = 2048;

    ChannelSaturator(int32_t blockSize, double sampleRate);
    ~ChannelSaturator() override;

    /** Audio thread (between blocks). Plain values. */
    void setParameter(int32_t id, double value) override;
    void setProcessing(bool on) override;
    void setBlockSize(int32_t frames) override;
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    /** Audio thread. */
    void process(float** inputs, float** outputs, int32_t frames) override;
    /** Audio thread. */
    void processSilence(int32_t frames) override;
    int32_t initialize() override;
    int32_t terminate() override;
    void reset() override;

    void releaseAll();
    void createAll();
    void releaseBlockParts();
    void createBlockParts();
    /** Audio thread. The inter-stage gain, stage 2 and its DC blocker. */
    void processSecondStage(float** work, int32_t frames);
    void updateGains(int32_t mode, float driveDb, float outputDb);

    // Queries.
    /** The resampling round trip's delay while oversampling, else 0. */
    int32_t getLatencySamples() override { return resamples() && !up.empty() ? up.front()->roundTripLatency() : 0; }
    int32_t oversamplingFactor() const { return factor; }
    bool isOversampling() const { return oversampling; }
    /** The rate the stages run at. */
    double stageRate() const { return stage1 ? stage1->getSampleRate() : sampleRate; }
    float compensationDb(float driveDb) const { return compensation.toPlain(driveDb); }
    float outputTarget() { return outputRamp.getTarget(); }
    float inputTarget() { return inputRamp.getTarget(); }
    float interStageTarget() { return interStageRamp.getTarget(); }
    bool isDual() const { return secondStage != nullptr; }
    const Dsp::FilterFade* lowShelfOf(int32_t channel) const { return lowShelf[size_t(channel)].get(); }
    const Dsp::FilterFade* highCutOf(int32_t channel) const { return highCut[size_t(channel)].get(); }
    /** A band none of whose filters is active after a block rests: blocks pass it by until the
        band is set up again. */
    bool isLowShelfResting() const { return lowShelfResting; }
    bool isHighCutResting() const { return highCutResting; }
    const Dsp::ChTapeSaturator* firstStage() const { return stage1.get(); }

private:
    using SecondStage = void (ChannelSaturator::*)(float**, int32_t);
    using Band = std::vector<std::unique_ptr<Dsp::FilterFade>>;

    /** Audio thread. In place; the channels' active filters of a band that does not rest. */
    static void runBand(Band& band, bool& resting, float** out, int32_t channels, int32_t frames);

    void configureCompensation();
    void setUpLowShelf(Dsp::FilterFade& filter);
    void setUpHighCut(Dsp::FilterFade& filter);
    /** Every ramp sized for the largest oversampled block. */
    void sizeRamps();
    /** The rate for the oversampling switch: multiplied only where resampling takes place. */
    double workRate() const;
    bool resamples() const { return oversampling && sampleRate <= kMaxOversampledRate; }

    // What a block reads lies at the front (the effect is line-aligned): the flags, the stages and
    // the bands in the first two lines, the heads of the input and output ramps.
    bool oversampling = false;
    bool lowShelfResting = false;
    bool highCutResting = false;
    int32_t channelCount = 1;
    int32_t factor;
    std::unique_ptr<Dsp::ChTapeSaturator> stage1;
    std::unique_ptr<Dsp::DC> dc1;
    SecondStage secondStage = nullptr;
    std::vector<std::unique_ptr<Dsp::FilterFade>> lowShelf;
    std::vector<std::unique_ptr<Dsp::FilterFade>> highCut;
    Dsp::FadeObject inputRamp;
    Dsp::FadeObject outputRamp;
    Dsp::FadeObject interStageRamp;
    std::unique_ptr<Dsp::ChTapeSaturator> stage2;
    std::unique_ptr<Dsp::DC> dc2;
    std::vector<std::vector<float>> oversampled; // per channel, block size x factor
    std::vector<float*> workPointers;
    std::vector<std::unique_ptr<Dsp::Upsampler8HQ>> up;
    std::vector<std::unique_ptr<Dsp::Downsampler8HQ>> down;
    Kmx::SkewMappingFloat compensation;
    int32_t outputChannelCount = 1;
    int32_t mode = 0;
    float fixedCompensation = kFixedCompensationDb;
    float drive = 0.0f;
    float output = 0.0f;
    float lowShelfGain = 0.0f;
    float highCutHz = 20000.0f;
    float filterFadeTime = kFilterFadeMs;
    bool initialized = false;
    bool terminated = false;
    bool autoGain = true;
    bool bypass = false;
};

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
