#pragma once
// "Vintage Ensemble": a three-phase ensemble chorus. The mono sum, band-limited, feeds a short
// line read by three taps that a slow and a fast ("Shimmer") LFO modulate at three phases each;
// "Width" spreads the taps over the two outputs, "FX Level" scales them, "Mix" blends equal-power.

#include <cstdint>

#include "brimvale/sdk/kmx/IPluginFactory.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/effects/VoiceFilter.h"
#include "sonvar/effects/VoiceLFO.h"

namespace Sonvar {

class VintageEnsembleProcessor final : public EffectModuleProcessor {
    BRIMVALE_CLASS(VintageEnsembleProcessor, EffectModuleProcessor)
public:
    enum Id : int32_t {
        kRateId = 1, kTempoSyncId, kSyncNoteId, kShimmerRateId, kDepthId, kShimmerId, kPhaseId, kShapeId, kLowCutId,
        kHighCutId, kWidthId, kMixId, kFxLevelId, kBypassId, kEnableId
    };
    static constexpr int32_t kLineLength = 1156;
    static constexpr int32_t kTaps = 3;
    static constexpr double kMaxSampleRate = 192000.0;

    static Brimvale::FUnknown* createInstance(void* context);

    VintageEnsembleProcessor();

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    /** Refuses rates above 192 kHz, changing nothing. */
    int32_t setupProcessing(Brimvale::Kmx::ProcessSetup& setup) override;
    /** Audio thread. */
    void setParameterValue(int32_t parameterId, double value) override;
    /** Audio thread: 1 unless one bus in and out of equal width with 32- or 64-bit samples. */
    int32_t process(BlockContext& context) override;
    /** Leaving bypass starts from clean lines. */
    int32_t processWithBypassFade(BlockContext& context, bool toBypass) override;
    /** Also bypassed once disabled and faded out. */
    bool isBypassedBy(int32_t bits) const override;

    double rateA() const { return double(lfoA_.increment) * sampleRate_ / 32.0; }
    double rateB() const { return double(lfoB_.increment) * sampleRate_ / 32.0; }
    double tapTarget(int32_t tap) const { return taps_[tap].target; }
    double fxLevelTarget() const { return fxLevel_.target; }
    double dryGain() const { return dry_.current; }
    double wetGain() const { return wet_.current; }
    double dryTarget() const { return dry_.target; }
    double wetTarget() const { return wet_.target; }
    bool isIdle() const { return idle_; }

private:
    struct Tap {
        double current = 0.0, target = 0.0, limit = 0.01;
    };

    template <class Sample> int32_t run(BlockContext& context);
    template <class Sample>
    void renderSamples(const Sample* const* in, Sample* const* out, int32_t channels, int32_t first, int32_t count);
    void controlTick();
    void setRates(double rate, double sampleRate);
    void updateMix();
    void clearLines();
    void jumpToTargets();

    double values_[16] = {};
    LFO lfoA_, lfoB_;
    HeldNotes heldNotes_;
    VoiceLFO3Phase voiceA_, voiceB_;
    double phaseOffset_ = 0.0; // both components' second-tap offset
    bool tempoSync_ = false, wasSynced_ = false;
    double lastTempo_ = 0.0, syncBeats_ = 1.0;
    double freeRate_ = 1.0, shimmerFactor_ = 0.0, shimmerRate_ = 0.0;
    double maxDelay_ = 0.0, minDelay_ = 0.0;
    SmoothedControl shape_, phase_, depth_, widthI_, widthH_, fxLevel_, dry_, wet_, shimmer_;
    double lines_[kTaps][kLineLength + 4] = {};
    int32_t write_ = kLineLength - 1;
    Tap taps_[kTaps];
    double lowCut_ = 0.0, lowCutK_ = 0.0;
    double highCut_[4] = {}, highCutK_ = 0.0;
    int32_t samplesToTick_ = 0;
    int64_t silentCount_ = 0;
    bool tailSilent_ = false;
    bool idle_ = true;
    bool bypassed_ = false;
    bool enabled_ = true;
    double sampleRate_ = 44100.0;
};

class VintageEnsembleController final : public ModuleController {
    BRIMVALE_CLASS(VintageEnsembleController, ModuleController)
public:
    static Brimvale::FUnknown* createInstance(void* context);
    VintageEnsembleController();
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
};

/** "Vintage Ensemble" and "Vintage Ensemble Controller". */
Brimvale::Kmx::IPluginFactory* createVintageEnsembleModuleFactory();

} // namespace Sonvar
