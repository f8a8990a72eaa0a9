#pragma once
// The engine-side half of the synth's layer module: turns synth parameter changes into changes
// of the engine processors that make the sound.

#include <atomic>
#include <cstdint>
#include <span>

#include "sonvar/core/ModuleProcessor.h"
#include "sonvar/registry/VintarroParamHandler.h"

namespace Sonvar {

class BusProcessor;
class ComponentLayout;
class InstanceProcessor;
class LayerProcessor;
struct ParameterTable;

/** Makes no sound and holds no voices. Its writes go straight into program 0 of slot 0 of the
    engine's instance: zone 0, the program itself, the instance, MIDI modules 1 and 2 (the mono
    LFOs) and the inserts of bus 0; each write is also reported to the target's controller. A
    change whose target the audio thread does not see yet (a tree made just before the first
    block) is held and converted again after the tree processed, for a few blocks; without an
    engine the write is dropped. */
class VintarroProcessor final : public ModuleProcessor, public VintarroParamHandler {
    BRIMVALE_CLASS(VintarroProcessor, ModuleProcessor)
public:
    /** Control side: looks up the layouts and tables its writes normalise with. */
    VintarroProcessor();

    /** Control side, as the engine queues a change for the processor: gives zone 0 and the
        program their own copy of every component group the conversion of the change writes, so
        that the audio thread's write does not meet a group still shared with the layout (which
        the target drops). Always true. */
    bool prepareParameterChange(int32_t parameterId, double value) override;
    /** Audio thread. Nothing to render: 0. */
    int32_t process(BlockContext& context) override;
    /** Audio thread, from the engine's pending-change walk after the tree processed: converts
        the held changes again; 1 (walk again next block) while some still miss their target,
        for at most kHeldBlocks blocks. */
    int32_t processIfDue(BlockContext& context) override;
    /** Audio thread, or the controller's thread for the arpeggio-controller polarities (which
        are only kept). Any other id is converted. */
    void setParameterValue(int32_t parameterId, double value) override;
    /** Audio thread. Per change: keeps the values the conversion reads back, converts, and hands
        an id the conversion does not take to the engine's assignments of the synth parameter. */
    void scheduleParameterChanges(Engine& engine, std::span<const ScheduledChange> changes, int32_t origin) override;

    // VintarroParamHandler, audio thread.
    /** The kept value of the eleven ids read back, else 0. */
    double getPlugValue(int32_t id) override;
    void setZonePlain(int32_t component, int32_t id, double plain) override;
    void setZoneNormalized(int32_t component, int32_t id, double value) override;
    void setInstanceNormalized(int32_t id, double value) override;
    void setLayerPlain(int32_t component, int32_t id, double plain) override;
    void setResonatorPlain(int32_t id, double plain) override;
    void setMonoLfoPlain(int32_t index, int32_t id, double plain) override;
    void applyModFxType(int32_t type) override;

protected:
    ~VintarroProcessor() override = default;

private:
    class TargetPreparer;

    /** The slot of a kept id, -1 for others. */
    static int32_t cacheSlot(int32_t id);
    void keep(int32_t id, double value);
    /** The write targets as the audio thread sees them; null where a link is missing. */
    struct Targets {
        bool found = false;
        bool insertsFound = false;
        InstanceProcessor* instance = nullptr;
        LayerProcessor* program = nullptr; // program 0 of slot 0
        ModuleProcessor* zone = nullptr;
        ModuleProcessor* monoLfos[2] = {};
        BusProcessor* bus = nullptr;
        ModuleProcessor* resonator = nullptr;
        ModuleProcessor* ensemble = nullptr;
        ModuleProcessor* chorusFlanger = nullptr;
    };

    /** Runs the conversion with the targets looked up once for all its writes. */
    bool convert(int32_t parameterId, double value);
    /** The engine, found on first use and kept; null without host context. */
    Engine* findEngine();
    const Targets& targets();
    /** The targets with the inserts of bus 0 looked up too. */
    const Targets& insertTargets();
    /** Hands the change to `target` and reports it for its controller; notes a missing target. */
    void deliver(ModuleProcessor* target, int32_t id, double value);
    /** Keeps the latest value of a change that missed a target; a full list drops it. */
    void hold(int32_t parameterId, double value);
    void dropHeld(int32_t parameterId);
    /** Converts the held changes again; those still missing a target stay. */
    void convertHeld();

    struct HeldChange {
        int32_t parameterId;
        double value;
    };
    static constexpr int32_t kMaxHeldChanges = 512;
    static constexpr int32_t kHeldBlocks = 16;
    HeldChange held_[kMaxHeldChanges] = {};
    int32_t heldCount_ = 0;
    int32_t heldBlocks_ = 0;
    bool missedTarget_ = false;

    static constexpr int32_t kCachedIds = 11;
    std::atomic<double> cache_[kCachedIds] = {};
    Engine* engine_ = nullptr;
    Targets targets_;
    bool converting_ = false;
    const ComponentLayout* zoneLayout_;
    const ComponentLayout* layerLayout_;
    const ParameterTable* resonatorTable_;
    const ParameterTable* monoLfoTable_;
    const ParameterTable* chorusFlangerTable_;
};

} // namespace Sonvar
