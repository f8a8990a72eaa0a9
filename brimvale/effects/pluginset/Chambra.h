#pragma once
// The reverb algorithm around the feedback network.

#include <array>
#include <memory>

#include "brimvale/effects/dsp/Algo.h"
#include "brimvale/effects/pluginset/ClickFreePlanner.h"
#include "brimvale/effects/pluginset/EnvelopeFollower.h"
#include "brimvale/effects/pluginset/FFXMutex.h"
#include "brimvale/effects/pluginset/PreDelayLine.h"
#include "brimvale/effects/pluginset/ShelfCoefficientRamp.h"
#include "brimvale/effects/pluginset/WorkerFpu.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** Maps normalized parameters to the network's settings and runs the pre-delays, the input
    envelope, a low and a high shelf on the wet signal and the dry/wet/width mix, in stereo or in
    four channels (front and rear). Parameters and processing on one thread. */
class Chambra final : public BRIMVALE_DSP_NAMESPACE::Algo<double> {
public:
    enum Parameter : int32_t {
        kMix = 0,
        kTime,
        kLowFreq,
        kLowAmount,
        kHighFreq,
        kHighAmount,
        kSize,
        kEfficiency,
        kWidth,
        kPreDelay,
        kLoShelfFreq,
        kLoShelfGain,
        kHiShelfFreq,
        kHiShelfGain,
        kVariation,
        kHold,
        kAmount,
        kAttack,
        kRelease,
        kDiffusion,
        kBalance,
        kDistance,
        kRotate,
        kExport,
        kBypass,
        kSend,
        kUnused,
        kProcessMode,
        kEdition,
    };
    static constexpr int32_t kEditionFull = 65;
    static constexpr int32_t kEditionSE = 66;
    static constexpr int32_t kOfflineMode = 2;
    /** getData key of the output peaks (two floats, reset when read). */
    static constexpr int32_t kPeakData = 26;
    static constexpr int32_t kChunkFrames = 64;
    static constexpr float kGainGlideMs = 10.0f;
    static constexpr float kShelfGlideSeconds = 0.023f;
    static constexpr float kFlushLevel = 1e-20f;
    /** The app build lets the size parameter act in every size mode but 'B'; the synth build
        only in mode 'A' (another mode sets no size at all). */
    static constexpr bool kSizeParameterOnlyInModeA = !Kmx::kAppSide;
    /** The app build also replaces non-finite rear inputs of the quad routine by 0; the synth
        build passes them to the rear outputs as they come. */
    static constexpr bool kCleansRearInputs = Kmx::kAppSide;

    /** Null when a buffer cannot be allocated. */
    static std::unique_ptr<Chambra> create(double sampleRate, int32_t blockSize);

    /** Audio thread (between chunks of processing). x normalized. */
    void setParameter(int32_t id, double x) override;
    /** Switching off restores an offline density override and re-arms the first-block reset. */
    void setProcessing(bool on) override;
    /** Equal counts of 2 (stereo) or 4 (front and rear pairs). */
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    /** Audio thread. */
    void process(float** inputs, float** outputs, int32_t frames) override;
    double getParameter(int32_t) override { return 0.0; }
    /** kPeakData: the two peaks to `out` (may be null), then reset; 1. */
    int32_t getData(int32_t key, void* out, int32_t extra) override;
    int32_t initialize() override { return BRIMVALE_DSP_NAMESPACE::kAlgoAccepted; }
    int32_t terminate() override { return BRIMVALE_DSP_NAMESPACE::kAlgoAccepted; }
    /** The tail is reset by the first block after construction or deactivation. */
    void reset() override {}

    // Queries for owners and tests.
    ClickFreePlanner& network() { return *planner; }
    const WorkerFpu& engineState() const { return *engine; }
    const PreDelayLine& frontLine() const { return *frontDelay; }
    const PreDelayLine& rearLine() const { return *rearDelay; }
    float dryTarget() const { return dry.target; }
    float wetATarget() const { return wetA.target; }
    float wetBTarget() const { return wetB.target; }
    float wetGain() const { return wet; }
    bool isFourChannel() const { return fourChannel; }
    int32_t edition() const { return edition_; }
    float savedEfficiencyValue() const { return savedEfficiency; }
    const ShelfCoefficientRamp::Set& lowShelf() const { return loShelf.coefficients(); }
    const ShelfCoefficientRamp::Set& highShelf() const { return hiShelf.coefficients(); }
    /** A first-order shelf: gain g at DC (low) or at Nyquist (high), 1 at the other end. */
    static ShelfCoefficientRamp::Set designShelf(bool high, float relativeFrequency, float gainDb);

private:
    using Routine = void (Chambra::*)(float**, float**, int32_t);

    /** A gain gliding to its target. */
    struct Smoothed {
        float coef = 1.0f;
        float target = 1.0f;
        float current = 1.0f;
        void glide();
        void settle() { current = target; }
    };

    Chambra(double sampleRate, int32_t blockSize, std::unique_ptr<WorkerFpu> engine,
            std::unique_ptr<PreDelayLine> front, std::unique_ptr<PreDelayLine> rear);

    void applyMix();
    void applyWidth();
    void applyPreDelay(float p);
    void redesignShelf(bool high);
    void applyBypass(float x);
    /** The first block's reset: offline density override, empty tail, settled gains. */
    void resetTail();
    /** Audio thread. Cleans the inputs of a chunk and runs the network on them. */
    void runNetwork(float** inputs, int32_t offset, int32_t n);
    /** Audio thread. Both shelves on one channel pair (states of pair `pair`). */
    void filterPair(int32_t pair, float& left, float& right);
    void glideGains();
    void processStereo(float** inputs, float** outputs, int32_t frames);
    void processFourChannel(float** inputs, float** outputs, int32_t frames);

    bool resetDone = false;
    Routine routine = &Chambra::processStereo;
    bool fourChannel = false;
    bool rotate = false;
    bool exportOn = true;
    bool wetOnly = false;
    int32_t channelCount = 2;
    int32_t processMode = 0;
    int32_t edition_ = kEditionFull;
    int32_t bypassState = -1;
    float peakL = 0.0f;
    float peakR = 0.0f;
    float balance = 0.5f;
    float distance = 0.5f;
    float wet = 1.0f;
    float width = 1.0f;
    float loShelfFreq = 25.0f;
    float hiShelfFreq = 250.0f;
    float loShelfGain = 0.0f;
    float hiShelfGain = 0.0f;
    float preDelay = 0.0f;
    float savedEfficiency = -1.0f;
    float efficiency = 0.1f;
    double mix = 0.4;
    FFXMutex mutex;
    std::unique_ptr<WorkerFpu> engine;
    std::unique_ptr<ClickFreePlanner> planner;
    std::unique_ptr<PreDelayLine> frontDelay;
    std::unique_ptr<PreDelayLine> rearDelay;
    EnvelopeFollower envelopeL;
    EnvelopeFollower envelopeR;
    bool holdState = false;
    Smoothed wetA;
    Smoothed wetB;
    Smoothed dry;
    ShelfCoefficientRamp loShelf;
    ShelfCoefficientRamp hiShelf;
    float filterState[2][4] = {}; // stage x channel
    // Chunk buffers: cleaned inputs (four channels) and the network's four outputs.
    std::array<std::array<float, kChunkFrames>, 4> clean{};
    std::array<std::array<float, kChunkFrames>, 4> net{};
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
