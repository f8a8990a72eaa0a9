#pragma once
// "Reverb": the algorithmic reverb insert, a stereo and a quad engine fed every parameter
// change, the one that fits the bus's speaker arrangement running.

#include <cstdint>

#include "brimvale/sdk/kmx/IPluginFactory.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/effects/ReverbEngine.h"

namespace Sonvar {

class AlgorithmicReverbProcessor final : public EffectModuleProcessor {
    BRIMVALE_CLASS(AlgorithmicReverbProcessor, EffectModuleProcessor)
public:
    static constexpr int32_t kPredelayId = 1;
    static constexpr int32_t kHighCutId = 16;
    static constexpr int32_t kWidthId = 17;
    static constexpr int32_t kOutputId = 18;
    static constexpr int32_t kBypassId = 19;
    static constexpr int32_t kEnableId = 21;
    static constexpr int32_t kChorusingEnableId = 22;
    static constexpr int32_t kChorusingDepthId = 23;
    static constexpr int32_t kChorusingRateId = 24;

    static Brimvale::FUnknown* createInstance(void* context);

    AlgorithmicReverbProcessor();

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    /** Control side: both engines take the rate and block size first. */
    int32_t setupProcessing(Brimvale::Kmx::ProcessSetup& setup) override;
    /** Live engines fade their delay changes in; stopped ones apply them at once. */
    Brimvale::tresult setProcessing(bool state) override;
    /** Audio thread: module ids to engine parameters, to the quad engine and then the stereo one. */
    void setParameterValue(int32_t parameterId, double value) override;
    /** Speaker indices and the used-channel mask from the bus arrangement. */
    void setChannelMask(uint64_t inputArrangement, uint64_t outputArrangement) override;
    /** Audio thread: 1 unless one bus in and out of equal width with 32-bit samples. */
    int32_t process(BlockContext& context) override;
    /** Audio thread: both engines start afresh when the module is switched on. */
    int32_t processWithBypassFade(BlockContext& context, bool toBypass) override;
    /** "Bypass" on or "Enable" off count as bypassing every channel. */
    bool isBypassedBy(int32_t bits) const override;

    /** The engine value of "Predelay": its position on the "Tail Delay" curve. */
    static double predelayEngineValue(double normalized);

    int32_t speakerIndex(int32_t speaker) const { return index_[speaker]; }
    int32_t speakerCount() const { return channels_; }
    uint64_t usedChannels() const { return used_; }
    bool isBypassed() const { return bypassed_; }
    bool isEnabled() const { return enabled_; }
    const StereoReverbEngine& stereoEngine() const { return stereo_; }
    const QuadReverbEngine& quadEngine() const { return quad_; }

private:
    int32_t run(BlockContext& context);
    void markBusChanged();

    QuadReverbEngine quad_;
    StereoReverbEngine stereo_;
    bool bypassed_ = false;
    bool enabled_ = true;
    int32_t index_[4] = {0, 1, 2, 3}; // L, R, Ls, Rs
    int32_t channels_ = 2;
    uint64_t used_ = 3;
};

/** "Reverb" and "Reverb Controller". */
Brimvale::Kmx::IPluginFactory* createReverbModuleFactory();

} // namespace Sonvar
