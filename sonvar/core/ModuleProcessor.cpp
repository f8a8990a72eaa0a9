/*
 * Carries parameter values to a module's components and exchanges change lists with the engine. A
 * parameter id holds the component's group in its upper 16 bits and the parameter within it in the
 * lower 16. Components may be defaults shared through the layout: the first differing value makes
 * a private copy, which waits in pendingUnique_ until commitChanges installs it, and parameter
 * access prefers the waiting copy. setParameterValue writes to whichever component it finds, so
 * prepareParameterChange has to come first wherever that may still be a shared one. Incoming
 * changes collect in scheduled_, outgoing ones in output_.
 */
#include "sonvar/core/ModuleProcessor.h"

#include <bit>
#include <cmath>
#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/core/BlockContext.h"
#include "sonvar/core/ComponentLayout.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/ModulationModule.h"
#include "sonvar/core/EngineContext.h"
#include "sonvar/core/ModuleStateStream.h"
#include "sonvar/voice/ModuleQuickControls.h"
#include "sonvar/voice/ZoneManager.h"

namespace Sonvar {

ModuleProcessor::~ModuleProcessor() {
    for (int32_t i = 0; i < componentCount_; ++i) {
        // Visits the installed and the waiting component of each position, so a copy that was
        // never committed is freed too. Shared defaults belong to the layout and are left alone.
        for (Sonvar::ComponentBase* component : {components_[i].load(), pendingUnique_[i].load()}) {
            if (component != nullptr && !component->isDefault()) delete component;
        }
    }
    delete quickControls_.load();
    scheduled_->release();
    output_->release();
}

Brimvale::tresult ModuleProcessor::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == iid) return answerInterface(this, obj);
    return AudioEffect::findInterface(asked, obj);
}

// Runs terminate() just before the last reference goes, while the object is still whole; from the
// destructor, virtual calls would no longer reach a derived class. With one reference left,
// retain() answers 2 and the release takes it back to 1. terminate() sets terminated_ first, so
// references taken and dropped while it runs do not start it again.
uint32_t ModuleProcessor::release() {
    if (hostContext_ != nullptr && !terminated_) {
        // The count after an added reference: 2 means this call gives up the last one.
        const uint32_t count = AudioEffect::retain();
        AudioEffect::release();
        if (count == 2) terminate();
    }
    return AudioEffect::release();
}

// Null without a host context or when that context offers no EngineContext. The reference obtained
// by the query is given back at once, so the engine is returned as a borrowed pointer.
Engine* ModuleProcessor::engine() const {
    if (hostContext_ == nullptr) return nullptr;
    void* found = nullptr;
    if (hostContext_->findInterface(EngineContext::iid, &found) != Brimvale::kResultOk || found == nullptr)
        return nullptr;
    auto* context = static_cast<EngineContext*>(found);
    Engine* engine = context->engine();
    context->release();
    return engine;
}

Brimvale::tresult ModuleProcessor::initialize(Brimvale::FUnknown* context) {
    const Brimvale::tresult result = AudioEffect::initialize(context);
    // Cleared only on success: a failed initialize leaves the flag as it was, and release() goes
    // by it.
    if (result == Brimvale::kResultOk) terminated_ = false;
    return result;
}

Brimvale::tresult ModuleProcessor::terminate() {
    // Set before leaving the queues, because publishOutputParameterChanges tests the flag again
    // after enlisting the processor and then takes it off itself.
    terminated_ = true;
    // engine() searches the host context, so this is done before the base class winds down.
    if (Engine* owner = engine()) owner->removeProcessorFromQueues(this);
    if (processing_) {
        setProcessing(false);
        setActive(false);
    }
    return AudioEffect::terminate();
}

Brimvale::tresult ModuleProcessor::setupProcessing(Brimvale::Kmx::ProcessSetup& setup) {
    const Brimvale::tresult result = AudioEffect::setupProcessing(setup);
    if (result != Brimvale::kResultOk) return result;
    // A rate of zero or less keeps the previous inverse instead of dividing by it.
    if (setup.sampleRate > 0) inverseSampleRate_ = 1.0 / setup.sampleRate;
    for (int32_t i = 0; i < componentCount_; ++i) {
        // The waiting copy needs the rate as well, since commitChanges installs it without any
        // further setup.
        if (Sonvar::ComponentBase* waiting = pendingUnique_[i].load(std::memory_order_acquire))
            waiting->setSampleRate(setup.sampleRate);
        Sonvar::ComponentBase* installed = components_[i].load(std::memory_order_acquire);
        if (installed == nullptr) continue;
        // A private component simply takes the new rate. A shared one must not be changed for its
        // other users, so any rate other than kDefaultComponentRate calls for a private copy; if
        // one is already waiting, makeComponentUnique returns that one and makes no second.
        if (!installed->isDefault())
            installed->setSampleRate(setup.sampleRate);
        else if (setup.sampleRate != kDefaultComponentRate)
            makeDefaultAtPositionUnique(i);
    }
    return result;
}

Brimvale::tresult ModuleProcessor::process(Brimvale::Kmx::ProcessData& data) {
    // Works on a copy of `data` in which the processor's own lists take the place of the host's,
    // so the caller's list pointers stay as they were.
    BlockContext context;
    context.processData = data;
    context.processData.inputParameterChanges = scheduled_;
    context.processData.outputParameterChanges = output_;
    return process(context);
}

// Components and parameter routing

void ModuleProcessor::setComponents(Sonvar::ComponentBase* const* components, int32_t count) {
    componentCount_ = count > 0 ? count : 0;
    components_ = std::make_unique<std::atomic<Sonvar::ComponentBase*>[]>(size_t(componentCount_));
    pendingUnique_ = std::make_unique<std::atomic<Sonvar::ComponentBase*>[]>(size_t(componentCount_));
    for (int32_t i = 0; i < componentCount_; ++i) {
        // The pointers are kept, not cloned: the destructor deletes those that are not shared
        // defaults, so the caller gives these up.
        components_[i].store(components[i]);
        pendingUnique_[i].store(nullptr);
    }
}

// Answers the installed component only; a copy still waiting for commitChanges is not seen here.
Sonvar::ComponentBase* ModuleProcessor::componentAt(int32_t position) const {
    if (position < 0 || position >= componentCount_) return nullptr;
    return components_[position].load(std::memory_order_acquire);
}

int32_t ModuleProcessor::componentPosition(int32_t group) const {
    const ComponentLayout* layout = getComponentLayout();
    if (layout == nullptr) return -1;
    const int32_t position = layout->getUnitIndex(group);
    // A negative index from the layout passes through, so callers test for `position < 0` rather
    // than for -1 alone.
    return position < componentCount_ ? position : -1;
}

Sonvar::ComponentBase* ModuleProcessor::getComponentForParameter(int32_t parameterId) {
    // For id 0x00030005 the group is 3 and the parameter 5. The shift is done unsigned so that an
    // id with its top bit set does not drag the sign into the group.
    const int32_t position = componentPosition(int32_t(uint32_t(parameterId) >> 16));
    if (position < 0) return nullptr;
    // The waiting copy comes first, so a value written between makeComponentUnique and
    // commitChanges lands in the component that is about to be installed and is read back from
    // there.
    if (Sonvar::ComponentBase* waiting = pendingUnique_[position].load(std::memory_order_acquire)) return waiting;
    return components_[position].load(std::memory_order_acquire);
}

ModulationModule* ModuleProcessor::modulationModule() {
    return dynamic_cast<ModulationModule*>(this);
}

// Answers the component to write to: the waiting copy, an installed private component, or a new
// copy. Null means that the group has no component here. If no copy can be created the shared
// component itself comes back, so a caller about to write has to check isDefault() again.
Sonvar::ComponentBase* ModuleProcessor::makeComponentUnique(int32_t group) {
    const int32_t position = componentPosition(group);
    if (position < 0) return nullptr;
    if (Sonvar::ComponentBase* waiting = pendingUnique_[position].load(std::memory_order_acquire)) return waiting;
    Sonvar::ComponentBase* component = components_[position].load(std::memory_order_acquire);
    if (component == nullptr || !component->isDefault()) return component;
    Sonvar::ComponentBase* copy = component->createInstance();
    if (copy == nullptr) return component;
    // Defaults and sample rate are set before the copy is published; the release store below pairs
    // with the acquire loads, so whoever finds the pointer finds a finished component.
    getComponentLayout()->applyDefaults(*copy, group);
    copy->setSampleRate(processSetup_.sampleRate);
    pendingUnique_[position].store(copy, std::memory_order_release);
    // Raised after the pointer is stored. commitChanges lowers the flag before it collects the
    // pointers; in the other order it could lower the flag, find nothing, and leave the copy
    // waiting.
    uniquePending_.store(true, std::memory_order_release);
    sharedChanged_ = true;
    return copy;
}

void ModuleProcessor::makeDefaultAtPositionUnique(int32_t position) {
    const ComponentLayout* layout = getComponentLayout();
    if (layout == nullptr || position >= int32_t(layout->units().size())) return;
    const int32_t group = layout->units()[size_t(position)].id;
    // Asks the layout for the way back: if the unit's id leads to another position, the copy would
    // be made there, so such a unit is skipped.
    if (componentPosition(group) == position) makeComponentUnique(group);
}

void ModuleProcessor::commitChanges() {
    if (quickControls() != nullptr) quickControls()->commit();
    // Taking the flag and clearing it in one step means that a copy announced during the walk
    // raises it again and is picked up by the next call at the latest.
    if (!uniquePending_.exchange(false, std::memory_order_acq_rel)) return;
    for (int32_t i = 0; i < componentCount_; ++i) {
        if (Sonvar::ComponentBase* copy = pendingUnique_[i].exchange(nullptr, std::memory_order_acq_rel))
            components_[i].store(copy, std::memory_order_release); // the shared one stays the layout's
    }
}

// Answers whether the value still has to be set. False is given only when the component is shared
// and already stands at that value, so no copy is made for it. With a default of 0.5, the value
// 0.5 gives false, while 0.6 makes the copy and gives true. Private components give true without a
// comparison, and so do ids without a component, which setParameterValue then ignores.
bool ModuleProcessor::prepareParameterChange(int32_t parameterId, double value) {
    if (componentCount_ == 0) return true;
    Sonvar::ComponentBase* component = getComponentForParameter(parameterId);
    if (component == nullptr || !component->isDefault()) return true;
    const ParameterDef* definition = getComponentLayout()->findParameter(parameterId);
    // The table's default is preferred; the shared component is asked only for a parameter that
    // the layout does not list.
    const double stored = definition != nullptr ? definition->defaultNormalized : component->getParameter(parameterId & 0xFFFF);
    if (std::abs(stored - value) < 1e-10) return false;
    makeComponentUnique(int32_t(uint32_t(parameterId) >> 16));
    return true;
}

void ModuleProcessor::setParameterValue(int32_t parameterId, double value) {
    if (Sonvar::ComponentBase* component = getComponentForParameter(parameterId)) component->setParameter(parameterId & 0xFFFF, value);
}

double ModuleProcessor::getParameterValue(int32_t parameterId) {
    Sonvar::ComponentBase* component = getComponentForParameter(parameterId);
    return component != nullptr ? component->getParameter(parameterId & 0xFFFF) : 0.0;
}

void ModuleProcessor::setParameterData(int32_t parameterId, Brimvale::IBStream* stream) {
    Sonvar::ComponentBase* component = getComponentForParameter(parameterId);
    if (component == nullptr) return;
    if (component->isDefault()) {
        // Equal data needs no private copy, so the component stays shared.
        if (component->isParameterDataEqual(parameterId & 0xFFFF, stream)) return;
        component = makeComponentUnique(int32_t(uint32_t(parameterId) >> 16));
        // Without a copy the data is dropped, as writing it would alter the shared component for
        // its other users.
        if (component == nullptr || component->isDefault()) return;
        // The comparison above may have read from the stream, so the component gets it from the
        // start again. A private component was not compared and takes the stream where it stands.
        stream->seek(0, 0, nullptr);
    }
    component->setParameterData(parameterId & 0xFFFF, stream);
}

int32_t ModuleProcessor::getParameterData(int32_t parameterId, Brimvale::IBStream* stream) {
    Sonvar::ComponentBase* component = getComponentForParameter(parameterId);
    return component != nullptr ? component->getParameterData(parameterId & 0xFFFF, stream) : -1;
}

int32_t ModuleProcessor::editParameterData(int32_t parameterId, int32_t offset, const uint8_t* bytes, int32_t count) {
    Sonvar::ComponentBase* component = getComponentForParameter(parameterId);
    // Bytes are changed in place, which a shared component does not allow; unlike
    // setParameterData, this method makes no copy and answers -1.
    if (component == nullptr || component->isDefault()) return -1;
    return component->editParameterData(parameterId & 0xFFFF, offset, bytes, count);
}

// Change lists

void ModuleProcessor::scheduleParameterChanges(Engine& engine, std::span<const ScheduledChange> changes,
                                               int32_t /*origin*/) {
    // Changes for a muted processor are dropped, not kept for later.
    if (muted_) return;
    engine.scheduleParameterChanges(this, changes);
}

int32_t ModuleProcessor::processIfDue(BlockContext& context) {
    // 1 means that this stretch has been processed already. After a block from 1000 with 64
    // samples processedEnd_ is 1064, so a nested start at 1000 + 32 returns here, while one at
    // 1064 goes on.
    if (context.blockStart + context.nestedOffset < processedEnd_) return 1;
    Brimvale::Kmx::IParameterChanges* input = context.processData.inputParameterChanges;
    Brimvale::Kmx::IParameterChanges* output = context.processData.outputParameterChanges;
    context.processData.inputParameterChanges = scheduled_;
    context.processData.outputParameterChanges = output_;
    // The walk unlists the processor itself; a done mark here would keep it from being listed again.
    Engine* owner = context.engine;
    context.engine = nullptr;
    applyInputParameterChanges(context);
    context.engine = owner;
    // The caller goes on using the context, so it gets its own lists back.
    context.processData.inputParameterChanges = input;
    context.processData.outputParameterChanges = output;
    return 0;
}

int32_t ModuleProcessor::applyInputParameterChanges(BlockContext& context) {
    if (quickControls() != nullptr) quickControls()->commit();
    if (Brimvale::Kmx::IParameterChanges* changes = context.processData.inputParameterChanges) {
        for (int32_t i = 0; i < changes->queueCount(); ++i) {
            Brimvale::Kmx::IParamValueQueue* queue = changes->queueAt(i);
            const int32_t points = queue->pointCount();
            int32_t offset = 0;
            double value = 0;
            // Only the last point of a queue counts: with points at 0, 20 and 40, the value at 40
            // holds for the whole block. Empty or unreadable queues are passed over.
            if (points <= 0 || queue->point(points - 1, offset, value) != Brimvale::kResultOk) continue;
            const int32_t id = int32_t(queue->parameterId());
            if (quickControls() != nullptr) value = quickControls()->filterParameterValue(id, true, value);
            setParameterValue(id, value);
        }
    }
    // Comes after the loop, so that the quick controls have seen all values of this list before
    // they send theirs.
    if (quickControls() != nullptr) quickControls()->sendChangedValues(*this);
    scheduled_->clear();
    // Reported once the list is empty; processIfDue passes a null engine to leave this step out.
    if (context.engine != nullptr) context.engine->markChangesApplied(this);
    return context.processData.numSamples;
}

// Rewrites the incoming changes so that they contain the effect of the quick controls. In contrast
// to applyInputParameterChanges it treats every point, so a curve within the block keeps its shape
// in time.
int32_t ModuleProcessor::applyQuickControlsToChanges(BlockContext& context) {
    if (quickControls() == nullptr) return 0;
    quickControls()->commit();
    if (Brimvale::Kmx::IParameterChanges* changes = context.processData.inputParameterChanges) {
        for (int32_t i = 0; i < changes->queueCount(); ++i) {
            Brimvale::Kmx::IParamValueQueue* queue = changes->queueAt(i);
            QuickControlSink* sink = quickControls()->findSink(int32_t(queue->parameterId()));
            if (sink == nullptr) continue;
            for (int32_t k = 0; k < queue->pointCount(); ++k) {
                int32_t offset = 0;
                double value = 0;
                if (queue->point(k, offset, value) != Brimvale::kResultOk) continue;
                // The incoming value becomes the sink's new base, and the point then receives what
                // the controls make of it. As the point is replaced and not added, pointCount()
                // does not grow under the loop.
                sink->base = toControlValue(value);
                int32_t index = 0;
                queue->addPoint(offset, fromControlValue(sink->apply()), index); // same offset: replaced
            }
        }
    }
    // Values changed by the controls themselves are scheduled at offset 0, and the processor is
    // enlisted with the engine only if there were any.
    const bool added = quickControls()->forEachChangedValue([&](int32_t parameterId, double value) {
        int32_t index = 0;
        if (Brimvale::Kmx::IParamValueQueue* queue = scheduled_->findOrAddQueue(Brimvale::Kmx::ParamId(parameterId), index))
            queue->addPoint(0, fromControlValue(value), index);
    });
    if (added && context.engine != nullptr) context.engine->enlistProcessor(this);
    return 0;
}

void ModuleProcessor::applyScheduledChanges() {
    BlockContext context;
    context.processData.inputParameterChanges = scheduled_;
    applyInputParameterChanges(context);
}

void ModuleProcessor::publishOutputParameterChanges(BlockContext& context) {
    Brimvale::Kmx::IParameterChanges* changes = context.processData.outputParameterChanges;
    Engine* owner = context.engine;
    if (!terminated_ && changes != nullptr && owner != nullptr) {
        for (int32_t i = 0; i < changes->queueCount(); ++i) {
            Brimvale::Kmx::IParamValueQueue* queue = changes->queueAt(i);
            const int32_t points = queue->pointCount();
            int32_t offset = 0;
            double value = 0;
            if (points <= 0 || queue->point(points - 1, offset, value) != Brimvale::kResultOk) continue;
            // A refused post ends the loop; the remaining changes are not retried, as the list is
            // cleared below in any case.
            if (!owner->postOutputParameterChange(this, int32_t(queue->parameterId()), 0, value)) break;
        }
        owner->enlistProcessor(this);
        // terminate() may have run since the test above and left the queues before the enlisting.
        // Testing again undoes that entry, which would otherwise outlast the processor's
        // termination.
        if (terminated_) owner->removeProcessorFromQueues(this);
    }
    output_->clear();
}

void ModuleProcessor::collectGarbage(int32_t mode) {
    if (collectsRetired(mode) && quickControls() != nullptr) quickControls()->collect();
}

void ModuleProcessor::setQuickControls(ModuleQuickControls* controls) {
    ModuleQuickControls* previous = quickControls_.exchange(controls, std::memory_order_acq_rel);
    // Takes ownership of `controls`. Setting the object that is already installed must not delete
    // it, hence the comparison.
    if (previous != controls) delete previous;
}

// Tree links, solo

int32_t ModuleProcessor::setupLinks(LinkContext& link) {
    links_ = link;
    // A processor soloed earlier is counted into both groups here; setSolo would not do it, since
    // it returns when the state is unchanged.
    if (soloed_) {
        incrementSoloCount(soloGroups_[0]);
        incrementSoloCount(soloGroups_[1]);
    }
    return 0;
}

bool ModuleProcessor::needsProcessing(const BlockContext& context) const {
    return context.blockStart + context.nestedOffset >= processedEnd_;
}

void ModuleProcessor::markProcessed(const BlockContext& context) {
    // The end is exclusive: 1000 + 0 + 64 gives 1064, and a block that starts at 1064 needs
    // processing again.
    processedEnd_ = context.blockStart + context.nestedOffset + context.processData.numSamples;
}

void ModuleProcessor::incrementSoloCount(int32_t group) {
    // Nothing is counted here: the call climbs from parent to parent and ends without effect where
    // there is none.
    if (parent_ != nullptr) parent_->incrementSoloCount(group);
}

void ModuleProcessor::decrementSoloCount(int32_t group) {
    if (parent_ != nullptr) parent_->decrementSoloCount(group);
}

void ModuleProcessor::setSolo(bool soloed) {
    // Keeps increments and decrements paired; a repeated call would otherwise count the processor
    // twice.
    if (soloed == soloed_) return;
    soloed_ = soloed;
    for (int32_t group : soloGroups_) {
        if (soloed)
            incrementSoloCount(group);
        else
            decrementSoloCount(group);
    }
}

// Lends the processor's own lists to the context for one call and restores the caller's
// afterwards. Unlike processIfDue it leaves the engine in the context, so the changes are also
// marked as applied there.
int32_t ModuleProcessor::applyOwnParameterChanges(BlockContext& context) {
    Brimvale::Kmx::ProcessData& data = context.processData;
    Brimvale::Kmx::IParameterChanges* input = data.inputParameterChanges;
    Brimvale::Kmx::IParameterChanges* output = data.outputParameterChanges;
    data.inputParameterChanges = scheduled_;
    data.outputParameterChanges = output_;
    const int32_t result = applyInputParameterChanges(context);
    data.inputParameterChanges = input;
    data.outputParameterChanges = output;
    return result;
}

void ModuleProcessor::setSoloGroup(int32_t which, int32_t index) {
    // The mask maps any `which` to 0 or 1, so the index stays within the two groups.
    int32_t& group = soloGroups_[which & 1];
    if (group == index) return;
    // While soloed, the processor moves its count along: the old group is decremented before its
    // number is overwritten, the new one incremented after.
    if (soloed_) decrementSoloCount(group);
    group = index;
    if (soloed_) incrementSoloCount(group);
}

void ModuleProcessor::signalChange() {
    // The zone manager, when there is one, ends the climb; otherwise the parent decides in the
    // same way.
    if (zoneManager_ != nullptr)
        zoneManager_->signalChange();
    else if (parent_ != nullptr)
        parent_->signalChange();
}

void ModuleProcessor::requestHeap() {
    if (parent_ != nullptr) parent_->requestHeap();
}

// State stream

int32_t ModuleProcessor::setState(Brimvale::IBStream* stream) {
    if (stream == nullptr) return 2;
    int32_t count = 0;
    bool swapped = false;
    if (const int32_t result = readStateHeader(stream, count, swapped); result != 0) return result;
    if (count < 1) return 0;
    return readStateEntries(stream, swapped, count);
}

// Reads id and value pairs, or data entries marked by the id -1. The first read error is returned,
// and the entries before it stay applied.
int32_t ModuleProcessor::readStateEntries(Brimvale::IBStream* stream, bool swapped, int32_t count) {
    std::vector<uint8_t> data;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        if (const int32_t result = readStateValue(stream, swapped, id); result != 0) return result;
        if (id != -1) {
            double value = 0;
            if (const int32_t result = readStateValue(stream, swapped, value); result != 0) return result;
            // Filtered before prepareParameterChange, so that the comparison with the default uses
            // the value that would really be set. Stored values equal to the default thus leave
            // the component shared.
            if (quickControls() != nullptr) value = quickControls()->filterParameterValue(id, true, value);
            if (prepareParameterChange(id, value)) setParameterValue(id, value);
            continue;
        }
        if (const int32_t result = readStateDataEntry(stream, swapped, id, data); result != 0) return result;
        Brimvale::FMemoryStream bytes(data.data(), int32_t(data.size()));
        setParameterData(id, &bytes);
    }
    return 0;
}

} // namespace Sonvar
