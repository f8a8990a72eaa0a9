/*
 * Turns one synth parameter change into writes on the engine processors below it. A scheduled
 * change is first kept if the conversion reads it back, then run through applyVintarroParameter,
 * which calls the setters here; each setter normalises its value where needed, looks up its target
 * and ends in deliver. A write that finds no target marks the whole change as missed, and convert
 * puts it on a list that processIfDue works through again. The control side runs the same
 * conversion earlier with TargetPreparer as the writer, so both sides reach the same component
 * groups. Targets are looked up once per conversion and not kept beyond it.
 */
#include "sonvar/registry/VintarroProcessor.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <typeinfo>

#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/ComponentLayout.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/LayerProcessor.h"
#include "sonvar/core/MidiModuleProcessor.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/effects/ChorusFlangerModule.h"
#include "sonvar/effects/ResonatorModule.h"
#include "sonvar/effects/VintageEnsembleModule.h"
#include "sonvar/registry/EffectModuleTables.h"
#include "sonvar/registry/LayerSlotLayouts.h"
#include "sonvar/registry/PhraseModuleTables.h"
#include "sonvar/registry/SynthParameterIds.h"
#include "sonvar/registry/VintarroParameterConversion.h"
#include "sonvar/voice/SynthZoneProcessor.h"
#include "sonvar/voice/ZoneProcessor.h"

namespace Sonvar {

namespace {

// The inserts' parameters switched by the modulation-effect type.
constexpr int32_t kEnsembleEnable = 15;
constexpr int32_t kChorusFlangerType = 1;
constexpr int32_t kChorusFlangerEnable = 16;
constexpr int32_t kEnsembleType = 2;

/** Ids whose last value the conversion reads back, by cache slot. */
constexpr int32_t kCachedIdList[] = {
    SynthParam::kOscType[0], SynthParam::kOscWave[0], SynthParam::kOscType[1], SynthParam::kOscWave[1],
    SynthParam::kOscType[2], SynthParam::kOscWave[2], SynthParam::kModFxEnable, SynthParam::kModFxType,
    SynthParam::kArpCtrlPolarity[0], SynthParam::kArpCtrlPolarity[1], SynthParam::kArpCtrlPolarity[2],
};

// The range test relies on the three polarity ids being consecutive and in ascending order.
bool isArpControllerPolarity(int32_t id) {
    return id >= SynthParam::kArpCtrlPolarity[0] && id <= SynthParam::kArpCtrlPolarity[2];
}

/** Whether `processor` is of the final class `T` (cheaper than a cast on the audio thread). */
template <class T> bool isExactly(ModuleProcessor& processor) {
    // The typeid comparison matches the exact dynamic type only, so a class derived from T would
    // be missed; requiring T to be final rules that out.
    static_assert(std::is_final_v<T>);
    return typeid(processor) == typeid(T);
}

// A parameter without a definition or type passes its plain value through unchanged.
double normalizedBy(const ParameterDef* def, double plain) {
    return def != nullptr && def->type != nullptr ? def->type->toNormalized(plain) : plain;
}

} // namespace

/** The conversion's writes seen from the control side: the component groups they will reach. */
class VintarroProcessor::TargetPreparer final : public VintarroParamHandler {
public:
    TargetPreparer(VintarroProcessor& owner, ModuleProcessor* program, ModuleProcessor* zone)
        : owner_(owner), program_(program), zone_(zone) {}

    // Reads the owner's atomic cache from the control side, so the conversion branches on the
    // values kept so far.
    double getPlugValue(int32_t id) override { return owner_.getPlugValue(id); }
    void setZonePlain(int32_t component, int32_t, double) override { prepare(zone_, component); }
    void setZoneNormalized(int32_t component, int32_t, double) override { prepare(zone_, component); }
    void setInstanceNormalized(int32_t, double) override {}
    void setLayerPlain(int32_t component, int32_t, double) override { prepare(program_, component); }
    void setResonatorPlain(int32_t, double) override {}
    void setMonoLfoPlain(int32_t, int32_t, double) override {}
    void applyModFxType(int32_t) override {}

private:
    /** Group 0 is the processor's own parameters. */
    static void prepare(ModuleProcessor* target, int32_t group) {
        // A null target is normal here, as the program may have no zone yet. Only the zone and
        // program setters lead here; the other setters are empty because those targets get no
        // group prepared.
        if (target != nullptr && group != 0) target->makeComponentUnique(group);
    }

    VintarroProcessor& owner_;
    ModuleProcessor* program_;
    ModuleProcessor* zone_;
};

// The addresses are taken once here, so a write on the audio thread only follows a pointer and
// never triggers the first build of a table.
VintarroProcessor::VintarroProcessor()
    : zoneLayout_(&OrbinZoneProcessor::layout()),
      layerLayout_(&layerComponentLayout()),
      resonatorTable_(&resonatorParameterTable()),
      monoLfoTable_(&monoLfoParameterTable()),
      chorusFlangerTable_(&chorusFlangerParameterTable()) {}

bool VintarroProcessor::prepareParameterChange(int32_t parameterId, double value) {
    Engine* found = engine(); // control side: not the audio thread's kept pointer
    auto* instance = found != nullptr ? dynamic_cast<InstanceProcessor*>(found->getRootProcessor()) : nullptr;
    SlotProcessor* slot = instance != nullptr ? instance->getPendingChildProcessor(0) : nullptr;
    auto* layer = slot != nullptr ? dynamic_cast<LayerProcessor*>(slot->getProgramProcessor()) : nullptr;
    if (layer == nullptr) return true;
    // The pending zone is used, not the one the audio thread currently sees, because the change
    // will be applied to the tree that is about to take over.
    TargetPreparer preparer(*this, layer, layer->getPendingZoneProcessor(0));
    applyVintarroParameter(preparer, parameterId, value);
    return true;
}

int32_t VintarroProcessor::process(BlockContext&) {
    return 0;
}

// The block counter belongs to the list, not to an entry: a change held while the counter stands
// at 10 gets the tries that remain. The sixteenth call still converts, then clears what is left,
// so a target that never appears cannot keep the walk going.
int32_t VintarroProcessor::processIfDue(BlockContext&) {
    if (heldCount_ > 0 && ++heldBlocks_ <= kHeldBlocks) convertHeld();
    if (heldCount_ == 0 || heldBlocks_ >= kHeldBlocks) {
        heldCount_ = 0;
        heldBlocks_ = 0;
        return 0;
    }
    return 1;
}

// An id appears at most once in the list: a newer value replaces the held one in place and keeps
// its position.
void VintarroProcessor::hold(int32_t parameterId, double value) {
    for (int32_t i = 0; i < heldCount_; ++i) {
        if (held_[i].parameterId == parameterId) {
            held_[i].value = value;
            return;
        }
    }
    if (heldCount_ < kMaxHeldChanges) held_[heldCount_++] = {parameterId, value};
    // Enlisting is what gets processIfDue called, so a held change without it would wait for good.
    // With no engine there is nothing to enlist with.
    if (engine_ != nullptr) engine_->enlistProcessor(this);
}

void VintarroProcessor::dropHeld(int32_t parameterId) {
    for (int32_t i = 0; i < heldCount_; ++i) {
        if (held_[i].parameterId != parameterId) continue;
        // Closes the gap and keeps the order of the rest. One removal is enough because ids in the
        // list are unique.
        std::copy(held_ + i + 1, held_ + heldCount_, held_ + i);
        --heldCount_;
        return;
    }
}

// Works on a copy with the list emptied first, because convert calls hold, which appends to the
// same array while the loop runs. Changes that miss again thus return in their old order.
void VintarroProcessor::convertHeld() {
    const int32_t count = heldCount_;
    HeldChange retry[kMaxHeldChanges];
    std::copy(held_, held_ + count, retry);
    heldCount_ = 0;
    for (int32_t i = 0; i < count; ++i) convert(retry[i].parameterId, retry[i].value);
}

// The slot is the position in kCachedIdList and also the index into cache_, so kCachedIds must
// equal the length of that list.
int32_t VintarroProcessor::cacheSlot(int32_t id) {
    for (int32_t slot = 0; slot < kCachedIds; ++slot) {
        if (kCachedIdList[slot] == id) return slot;
    }
    return -1;
}

// Relaxed order is enough because each slot stands alone and publishes no other data.
void VintarroProcessor::keep(int32_t id, double value) {
    if (const int32_t slot = cacheSlot(id); slot >= 0) cache_[slot].store(value, std::memory_order_relaxed);
}

void VintarroProcessor::setParameterValue(int32_t parameterId, double value) {
    // Polarities may arrive on the controller's thread, so they must stop at the atomic cache;
    // targets_ and the held list belong to the audio thread.
    if (isArpControllerPolarity(parameterId)) {
        keep(parameterId, value);
        return;
    }
    convert(parameterId, value);
}

void VintarroProcessor::scheduleParameterChanges(Engine& engine, std::span<const ScheduledChange> changes,
                                                 int32_t /*origin*/) {
    if (engine_ == nullptr) engine_ = &engine;
    for (const ScheduledChange& change : changes) {
        // Keeping comes before converting, because a conversion may read its own id back:
        // switching the modulation effect on has to see the new enable value. The polarity slots
        // are written only through setParameterValue.
        if (!isArpControllerPolarity(change.parameterId)) keep(change.parameterId, change.value);
        if (!convert(change.parameterId, change.value))
            engine.applyPlugParameter(change.parameterId, change.position, change.value);
    }
}

// If one write of several misses its target, the whole change is held, and the writes that did
// arrive are repeated on the next try. An id not converted here returns false and leaves the held
// list alone.
bool VintarroProcessor::convert(int32_t parameterId, double value) {
    targets_ = Targets{};
    converting_ = true;
    missedTarget_ = false;
    const bool handled = applyVintarroParameter(*this, parameterId, value);
    converting_ = false;
    if (handled && missedTarget_) hold(parameterId, value);
    else if (handled) dropHeld(parameterId); // a held older value must not follow this one
    return handled;
}

double VintarroProcessor::getPlugValue(int32_t id) {
    const int32_t slot = cacheSlot(id);
    return slot >= 0 ? cache_[slot].load(std::memory_order_relaxed) : 0.0;
}

// Finding the targets

Engine* VintarroProcessor::findEngine() {
    if (engine_ == nullptr) engine_ = engine();
    return engine_;
}

// While converting_ is set, the first write does the lookup and later ones reuse it. The found
// flag is set even if a link is missing, so a null result is not searched for again within the
// conversion.
const VintarroProcessor::Targets& VintarroProcessor::targets() {
    if (!converting_) targets_ = Targets{}; // a write outside a conversion looks afresh
    if (targets_.found) return targets_;
    targets_.found = true;
    Engine* found = findEngine();
    targets_.instance = found != nullptr ? dynamic_cast<InstanceProcessor*>(found->activeRootProcessor()) : nullptr;
    SlotProcessor* slot = targets_.instance != nullptr ? targets_.instance->getChildProcessor(0) : nullptr;
    targets_.program = slot != nullptr ? dynamic_cast<LayerProcessor*>(slot->getCurrentProgramProcessor()) : nullptr;
    if (LayerProcessor* layer = targets_.program) {
        targets_.zone = layer->getZoneProcessor(0);
        targets_.monoLfos[0] = layer->getActiveMidiModule(1);
        targets_.monoLfos[1] = layer->getActiveMidiModule(2);
        targets_.bus = layer->getBusProcessor(0);
    }
    return targets_;
}

const VintarroProcessor::Targets& VintarroProcessor::insertTargets() {
    const Targets& found = targets();
    if (found.insertsFound || found.bus == nullptr) return found;
    targets_.insertsFound = true;
    // The loop ends at the first null insert. The first insert of each class wins; a second
    // resonator, for example, matches no branch and is ignored.
    for (int32_t i = 0; EffectModuleProcessor* insert = found.bus->getModuleProcessor(i); ++i) {
        if (targets_.resonator == nullptr && isExactly<ResonatorProcessor>(*insert))
            targets_.resonator = insert;
        else if (targets_.ensemble == nullptr && isExactly<VintageEnsembleProcessor>(*insert))
            targets_.ensemble = insert;
        else if (targets_.chorusFlanger == nullptr && isExactly<ChorusFlangerProcessor>(*insert))
            targets_.chorusFlanger = insert;
    }
    return targets_;
}

// Callers pass a target from targets(), which has already tried to find the engine, so a null
// engine_ here means there is none. That case does not count as missed, so nothing is held.
void VintarroProcessor::deliver(ModuleProcessor* target, int32_t id, double value) {
    if (engine_ == nullptr) return;
    if (target == nullptr) {
        missedTarget_ = true;
        return;
    }
    target->scheduleParameterChange(*engine_, id, engine_->position(), 0, value);
    engine_->postOutputParameterChange(target, id, 0, value);
}

// Writes

void VintarroProcessor::setZonePlain(int32_t component, int32_t id, double plain) {
    // Parameters of a component are addressed by group in the upper bits and id in the lower 16:
    // group 52, id 8 gives 0x340008.
    const int32_t combined = component << 16 | id;
    setZoneNormalized(component, id, normalizedBy(zoneLayout_->findParameter(combined), plain));
}

void VintarroProcessor::setZoneNormalized(int32_t component, int32_t id, double value) {
    deliver(targets().zone, component << 16 | id, value);
}

void VintarroProcessor::setInstanceNormalized(int32_t id, double value) {
    deliver(targets().instance, id, value);
}

void VintarroProcessor::setLayerPlain(int32_t component, int32_t id, double plain) {
    const int32_t combined = component << 16 | id;
    deliver(targets().program, combined, normalizedBy(layerLayout_->findParameter(combined), plain));
}

void VintarroProcessor::setResonatorPlain(int32_t id, double plain) {
    deliver(insertTargets().resonator, id, normalizedBy(resonatorTable_->find(id), plain));
}

void VintarroProcessor::setMonoLfoPlain(int32_t index, int32_t id, double plain) {
    // An index out of range is ignored without marking a miss, so the change is not held for it.
    if (index < 0 || index > 1) return;
    deliver(targets().monoLfos[index], id, normalizedBy(monoLfoTable_->find(id), plain));
}

void VintarroProcessor::applyModFxType(int32_t type) {
    // A negative type means the kept one: normalised 0, 0.5 and 1 become types 0, 1 and 2.
    if (type < 0) type = int32_t(std::lround(2 * getPlugValue(SynthParam::kModFxType)));
    const bool enabled = getPlugValue(SynthParam::kModFxEnable) >= 0.5;
    const Targets& found = insertTargets();
    deliver(found.ensemble, kEnsembleEnable, enabled && type == kEnsembleType ? 1.0 : 0.0);
    // The chorus-flanger gets its type before its enable, so it is not switched on with the old
    // one. Type 1 enabled writes ensemble off, type 1, chorus-flanger on; type 2 enabled writes
    // ensemble on, chorus-flanger off and leaves its type untouched.
    if (type != kEnsembleType)
        deliver(found.chorusFlanger, kChorusFlangerType, normalizedBy(chorusFlangerTable_->find(kChorusFlangerType), type));
    deliver(found.chorusFlanger, kChorusFlangerEnable, enabled && type != kEnsembleType ? 1.0 : 0.0);
}

} // namespace Sonvar
