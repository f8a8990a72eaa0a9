#pragma once
// "ChorusFlanger": a stereo pair of LFO-modulated delay lines with feedback, cross feedback, a
// soft or hard clip and a tone filter in the loop, a blend with stepped random modulation, and
// an equal-power dry/wet mix. "Short" flanges (up to 12 ms), "Long" choruses (up to 24 ms).

#include <cstdint>

#include "brimvale/sdk/kmx/IPluginFactory.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/effects/VoiceFilter.h"
#include "sonvar/effects/VoiceLFO.h"

namespace Sonvar {

class ChorusFlangerProcessor final : public EffectModuleProcessor {
    BRIMVALE_CLASS(ChorusFlangerProcessor, EffectModuleProcessor)
public:
    enum Id : int32_t {
        kTypeId = 1, kRateId, kStepsId, kSmoothId, kDepthId, kPhaseId, kShapeId, kRandomId, kSnHMixId, kClipId,
        kFeedbackId, kCrossFeedbackId, kToneId, kBypassId, kMixId, kEnableId, kTempoSyncId, kSyncNoteId
    };
    static constexpr int32_t kLineLength = 4804;
    static constexpr double kMaxSampleRate = 192000.0;

    static Brimvale::FUnknown* createInstance(void* context);

    ChorusFlangerProcessor();

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    /** Refuses rates above 192 kHz (the lines hold 24.5 ms there), changing nothing. */
    int32_t setupProcessing(Brimvale::Kmx::ProcessSetup& setup) override;
    /** Audio thread. */
    void setParameterValue(int32_t parameterId, double value) override;
    /** Audio thread: 1 unless one bus in and out of equal width. */
    int32_t process(BlockContext& context) override;
    /** Coming back from bypass starts from clean lines. */
    int32_t processWithBypassFade(BlockContext& context, bool toBypass) override;
    /** Also bypassed once disabled and faded out. */
    bool isBypassedBy(int32_t bits) const override;

    double rate() const { return rate_; }
    double ticksPerStep() const { return ticksPerStep_; }
    double feedback() const { return feedback_; }
    double inputGainTarget() const { return inputGain_.target; }
    double delayTarget(int32_t channel) const { return delay_[channel].target; }
    double dryGain() const { return dry_.current; }
    double wetGain() const { return wet_.current; }
    double toneCoefficient() const { return toneK_; }
    bool isIdle() const { return idle_; }

private:
    struct Held {
        double current = 0.0, target = 0.0, slope = 1.0, ticksPerStep = 0.0, smoothing = 0.0;
        void move();
    };
    struct Delay {
        double current = 0.0, target = 0.0, limit = 0.01;
    };

    template <class Sample> int32_t run(BlockContext& context);
    template <class Sample>
    void renderSamples(const Sample* const* in, Sample* const* out, int32_t channels, int32_t first, int32_t count);
    void controlTick();
    void updateStepLength();
    void updateMix();
    void setIncrement(double hz, double sampleRate);
    void clearLines();
    void jumpToTargets();
    double sampleRate() const { return sampleRate_; }

    double values_[19] = {};
    LFO lfo_;
    HeldNotes heldNotes_;
    VoiceLFO<LFORandom> voice_;
    double secondTapOffset_ = 0.0;
    bool long_ = false;
    bool softClip_ = true;
    bool tempoSync_ = false, wasSynced_ = false;
    double syncBeats_ = 1.0, lastTempo_ = 0.0;
    double freeRate_ = 1.0, rate_ = 1.0;
    int32_t steps_ = 16;
    double maxDelay_ = 0.0, minDelay_ = 0.0;
    double feedback_ = 0.0, crossFeedback_ = 0.0;
    SmoothedControl inputGain_, wetLevel_, random_, snhMix_, shape_, phaseOffset_, depth_, dry_, wet_;
    int32_t snhIndex_ = -1;
    uint32_t snhSeed_ = 0;
    uint32_t phaseBits_ = 0;
    double ticksPerStep_ = 0.0;
    Held held_[2];
    double lines_[2][kLineLength + 4] = {};
    int32_t write_ = kLineLength - 1;
    Delay delay_[2];
    double tone_[2] = {}, dc_[2] = {};
    double toneK_ = 0.0, dcK_ = 0.0;
    int32_t samplesToTick_ = 0;
    int64_t silentCount_ = 0;
    bool tailSilent_ = false;
    bool idle_ = true;
    bool bypassed_ = false;
    bool enabled_ = true;
    double sampleRate_ = 44100.0;
};

class ChorusFlangerController final : public ModuleController {
    BRIMVALE_CLASS(ChorusFlangerController, ModuleController)
public:
    static Brimvale::FUnknown* createInstance(void* context);
    ChorusFlangerController();
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
};

/** "ChorusFlanger" and "ChorusFlanger Controller". */
Brimvale::Kmx::IPluginFactory* createChorusFlangerModuleFactory();

} // namespace Sonvar
