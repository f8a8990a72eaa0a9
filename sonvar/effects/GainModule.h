#pragma once
// "Gain": the bus signal scaled by "Input" with a click-free ramp, and a send to the module's
// own destination or to one of the instance's aux busses.

#include <cstdint>

#include "brimvale/sdk/kmx/IPluginFactory.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/core/ModuleController.h"

namespace Sonvar {

/** Moves a gain toward a target by a fixed step per sample over a block and applies it, in place
    or from input to output; `Sample` is float or double. Channels flagged silent in the input,
    and all channels when the gain stays 0, come out as zeros flagged silent. `current` ends at
    the gain reached. Answers the output's silence flags. Audio thread. */
template <class Sample>
uint64_t applyGainRamp(const Brimvale::Kmx::BusBuffers& input, Brimvale::Kmx::BusBuffers& output, int32_t first,
                       int32_t count, float& current, float target, float step);

class GainProcessor final : public EffectModuleProcessor {
    BRIMVALE_CLASS(GainProcessor, EffectModuleProcessor)
public:
    static constexpr int32_t kInputId = 1;
    static constexpr int32_t kSendLevelId = 3;
    static constexpr int32_t kBypassId = 4;
    static constexpr int32_t kEnableId = 5;
    static constexpr int32_t kApplySlotGainId = 6;
    static constexpr int32_t kApplyBusGainId = 7;
    static constexpr int32_t kAutoAuxId = 8;

    static Brimvale::FUnknown* createInstance(void* context);

    GainProcessor();

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    /** Audio thread. */
    void setParameterValue(int32_t parameterId, double value) override;
    /** Audio thread: the ramp between the block's start and target gain, then the send. 1 for a
        sample size other than 32 or 64 bits. */
    int32_t process(BlockContext& context) override;
    /** Active while it changes the level or sends; else as the base says. */
    bool isActiveForMask(int32_t mask) override;
    /** "Auto Aux Mode" n: the block's aux bus n, else the instance's n-th aux bus, else none. */
    BusProcessor* getSendDestination(const BlockContext& context) override;

    float gain() const { return gain_; }
    float currentGain() const { return currentGain_; }
    float sendLevel() const { return sendLevel_; }
    bool isBypassed() const { return bypassed_; }
    bool isEnabled() const { return enabled_; }
    int32_t autoAux() const { return autoAux_; }

private:
    int32_t run(BlockContext& context);
    /** Flags the owning bus for an update of its insert list. */
    void markBusChanged();
    /** Asks the owner to rebuild its processing order before the next block. */
    void requestTopologyUpdate();

    float gain_ = 1.0f;
    float currentGain_ = 1.0f;
    float sendLevel_ = 0.0f;
    bool bypassed_ = false;
    bool enabled_ = true;
    int32_t autoAux_ = 0;
};

/** The gain's table; "Auto Aux Mode" changes carry the flag bit 28 to the document. */
class GainController final : public ModuleController {
    BRIMVALE_CLASS(GainController, ModuleController)
public:
    static constexpr uint32_t kAutoAuxChangeFlag = 0x10000000;

    static Brimvale::FUnknown* createInstance(void* context);

    GainController();

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    int32_t forwardValue(int32_t index, uint32_t flags) override;
};

/** "Gain" and "Gain Controller". */
Brimvale::Kmx::IPluginFactory* createGainModuleFactory();

} // namespace Sonvar
