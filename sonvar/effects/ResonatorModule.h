#pragma once
// "Resonator": three resonant bands (Low, Mid, High) in parallel on each channel, each band's
// cutoff moved by one of three LFOs and by a MIDI controller, summed and mixed with the dry
// signal; a cutoff spread detunes left and right, a phase spread shifts their LFO phases.

#include <cstdint>
#include <memory>

#include "brimvale/sdk/kmx/IPluginFactory.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/effects/VoiceFilter.h"
#include "sonvar/effects/VoiceLFO.h"

namespace Sonvar {

class MIDIMonitor;

class ResonatorProcessor final : public EffectModuleProcessor {
    BRIMVALE_CLASS(ResonatorProcessor, EffectModuleProcessor)
public:
    static constexpr int32_t kBands = 3;
    static constexpr int32_t kLfos = 3;
    /** Normalised cutoff units per percent of "Cutoff Spread": 100 % is one octave. */
    static constexpr double kSpreadPerPercent = 0.0009006341570056975;
    enum Id : int32_t {
        kEnableId = 1, kBypassId = 2, kShapeId = 3, kMixId = 4, kSpreadId = 5,
        // per band b (0..2): 10 + 10 b + offset
        kCutoffOffset = 0, kResonanceOffset, kGainOffset, kLfoSourceOffset, kLfoModOffset, kCtrlSourceOffset,
        kCtrlModOffset, kCtrlBipolarOffset,
        // per LFO l (0..2): 110 + 10 l + offset
        kWaveformOffset = 0, kLfoShapeOffset, kFreqOffset, kSyncNoteOffset, kTempoSyncOffset, kPhaseSpreadOffset,
        kMonitorOffset = 9,
    };

    static Brimvale::FUnknown* createInstance(void* context);
    /** The type of the parameter `id`, or null; reads only constant tables. */
    static ParameterType* parameterTypeForId(int32_t id);

    ResonatorProcessor();
    ~ResonatorProcessor() override;

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    int32_t setupProcessing(Brimvale::Kmx::ProcessSetup& setup) override;
    /** Audio thread. */
    void setParameterValue(int32_t parameterId, double value) override;
    /** The phase monitors of the three LFOs; 0 for other ids. */
    double getParameterValue(int32_t parameterId) override;
    /** Channel indices and sign tables of the processed channels. */
    void setChannelMask(uint64_t inputArrangement, uint64_t outputArrangement) override;
    /** Audio thread: 32-bit samples, one bus in and out of equal width; 1 otherwise. */
    int32_t process(BlockContext& context) override;
    /** Also bypassed while not enabled. */
    bool isBypassedBy(int32_t bits) const override;

    const VoiceFilter<2>& filter(int32_t band, int32_t channel) const { return *filters_[band * 2 + channel]; }
    double spreadTarget() const { return spread_.target; }
    bool midInverted() const { return midInverted_; }
    int32_t channelIndex(int32_t channel) const { return channelIndex_[channel]; }
    double cutoffSign(int32_t index) const { return cutoffSign_[index]; }
    double phaseSign(int32_t index) const { return phaseSign_[index]; }
    double dryGain() const { return dry_.current; }
    double wetGain() const { return wet_.current; }

private:
    /** Moves by the engine's two-segment rule: a linear step T, then a share F of the rest. */
    struct Glide {
        double current = 0.0, target = 0.0;
        void move(double t, double f);
        void jump() { current = target; }
    };
    struct Band {
        Glide gain, lfoMod, ctrlMod;
        int32_t lfoSource = 0;
        int32_t controller = -1;
        bool bipolar = false;
    };

    int32_t run(BlockContext& context);
    void controlTick();
    void renderSamples(const float* const* in, float* const* out, int32_t channels, int32_t first, int32_t count);
    static constexpr int32_t kTick = 32;
    /** Audio thread. Runs up to four of the filters (indexes band × 2 + channel) side by side on
        their channels' input and adds their outputs to their channels' sums. */
    void runFiltersSideBySide(const int32_t* indexes, int32_t lanes, const float* const* in, int32_t first,
                              int32_t count, float (&sums)[2][kTick]);
    void jumpToTargets();
    void updateMix();
    void forEachGlide(void (*f)(Glide&, double, double), double t, double f2);
    double controllerValue(const Band& band) const;

    /** The voice filter's kernel, run for several filters at once. */
    const FilterSideBySideKernel sideBySideKernel_ = filterSideBySideKernel(1, true, 4);
    Filter components_[kBands * 2];
    std::unique_ptr<VoiceFilter<2>> filters_[kBands * 2];
    LFO lfoComponents_[kLfos];
    HeldNotes heldNotes_;
    std::unique_ptr<VoiceLFO<LFORandom>> lfos_[kLfos];
    Glide phaseSpread_[kLfos];
    Band bands_[kBands];
    bool enabled_ = true;
    bool bypassed_ = false;
    double mix_ = 1.0;
    Glide dry_{0.0, 0.0}, wet_{1.0, 1.0}, spread_;
    bool midInverted_ = false;
    int32_t channelIndex_[2] = {0, 1};
    double cutoffSign_[2] = {-1.0, 1.0};
    double phaseSign_[2] = {0.25, -0.25};
    int64_t silentCount_ = 0;
    bool tailSilent_ = false;
    bool inputWasSilent_ = false;
    int32_t samplesToTick_ = 0;
    int64_t expectedPosition_ = 0;
    bool started_ = false;
    const MIDIMonitor* monitor_ = nullptr;
    int32_t midiChannel_ = 0;
    double sampleRate_ = 44100.0;
};

class ResonatorController final : public ModuleController {
    BRIMVALE_CLASS(ResonatorController, ModuleController)
public:
    static Brimvale::FUnknown* createInstance(void* context);
    ResonatorController();
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
};

/** "Resonator" and "Resonator Controller". */
Brimvale::Kmx::IPluginFactory* createResonatorModuleFactory();

} // namespace Sonvar
