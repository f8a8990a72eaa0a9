/*
 * Runs a chain of MIDI modules, then the owner's children, then a set of audio busses, for a
 * module that contains them. The control side edits the pending lists, and the audio thread works
 * on the active ones, which commitContainerChanges brings up to date. That commit also sorts the
 * busses so that a bus runs after those that feed it. The link pass follows the same event path as
 * the block and picks bus targets by the same rule, so a change to one has to be made in the
 * other.
 */
#include "sonvar/core/ModuleContainerProcessor.h"

#include <climits>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EventList.h"
#include "sonvar/core/LinkContext.h"
#include "sonvar/core/MidiModuleProcessor.h"
#include "sonvar/voice/ZoneManager.h"

namespace Sonvar {

void BusEntries::retain(const BusEntry& entry) {
    entry.bus->retain();
}

void BusEntries::release(const BusEntry& entry) {
    entry.bus->release();
}

ModuleContainerProcessor::ModuleContainerProcessor(ModuleProcessor& owner, bool chainUnroutedBusses)
    : owner_(owner), chainUnrouted_(chainUnroutedBusses) {}

ModuleContainerProcessor::~ModuleContainerProcessor() {
    // Modules and busses are reference counted and may outlive the container, so their pointer to
    // the owner is cleared.
    for (int32_t i = 0; i < modules_.count(); ++i) modules_.pendingAt(i)->setParent(nullptr);
    for (int32_t i = 0; i < busses_.count(); ++i) busses_.pendingAt(i).bus->setParent(nullptr);
    releaseHostContext();
}

// Control side

bool ModuleContainerProcessor::insertMidiModule(int32_t index, MidiModuleProcessor* module) {
    // An index equal to the count is valid and appends.
    if (module == nullptr || index < 0 || index > modules_.count()) return false;
    module->setParent(&owner_);
    modules_.insertAt(index, module);
    if (zoneManager_ != nullptr) module->setZoneManager(zoneManager_);
    return true;
}

bool ModuleContainerProcessor::removeMidiModule(int32_t index) {
    if (index < 0 || index >= modules_.count()) return false;
    // The pointer is fetched and used before removeAt, after which this index no longer names the
    // module.
    MidiModuleProcessor* module = modules_.pendingAt(index);
    if (zoneManager_ != nullptr) zoneManager_->unregisterMidiModule(module);
    module->setRemoved(true);
    return modules_.removeAt(index);
}

bool ModuleContainerProcessor::insertBus(int32_t index, BusProcessor* bus) {
    if (bus == nullptr || index < 0 || index > busses_.count()) return false;
    bus->setParent(&owner_);
    bus->setZoneManager(zoneManager_);
    // An orderIndex of -1 means not sorted yet; processBusses and getOrderedBus then fall back to
    // the entry's own position.
    busses_.insertAt(index, BusEntry{bus, -1, 0});
    if (zoneManager_ != nullptr) zoneManager_->requestRebuild();
    return true;
}

bool ModuleContainerProcessor::removeBus(int32_t index) {
    if (index < 0 || index >= busses_.count()) return false;
    busses_.pendingAt(index).bus->setRemoved(true);
    return busses_.removeAt(index);
}

MidiModuleProcessor* ModuleContainerProcessor::getMidiModule(int32_t index) const {
    return index >= 0 && index < modules_.count() ? modules_.pendingAt(index) : nullptr;
}

BusProcessor* ModuleContainerProcessor::getPendingBusProcessor(int32_t index) const {
    return index >= 0 && index < busses_.count() ? busses_.pendingAt(index).bus : nullptr;
}

int32_t ModuleContainerProcessor::setHostContext(Brimvale::FUnknown* context) {
    // The first context that is not null is kept and retained; later ones are ignored until
    // releaseHostContext, and the result is 0 either way.
    if (hostContext_ == nullptr && context != nullptr) {
        hostContext_ = context;
        context->retain();
    }
    return 0;
}

int32_t ModuleContainerProcessor::releaseHostContext() {
    if (Brimvale::FUnknown* context = hostContext_) {
        // Cleared before the release, so a call that comes back in here finds nothing to release
        // again.
        hostContext_ = nullptr;
        context->release();
    }
    return 0;
}

void ModuleContainerProcessor::setContainerZoneManager(ZoneManager* manager) {
    // Stored as well as passed on, because modules and busses inserted later take their manager
    // from this field.
    zoneManager_ = manager;
    for (int32_t i = 0; i < modules_.count(); ++i) modules_.pendingAt(i)->setZoneManager(manager);
    for (int32_t i = 0; i < busses_.count(); ++i) busses_.pendingAt(i).bus->setZoneManager(manager);
}

void ModuleContainerProcessor::setupContainerProcessing(Brimvale::Kmx::ProcessSetup& setup) {
    for (int32_t i = 0; i < modules_.count(); ++i) modules_.pendingAt(i)->setupProcessing(setup);
    for (int32_t i = 0; i < busses_.count(); ++i) busses_.pendingAt(i).bus->setupProcessing(setup);
}

void ModuleContainerProcessor::setContainerProcessing(bool state) {
    for (int32_t i = 0; i < modules_.count(); ++i) modules_.pendingAt(i)->switchProcessing(state);
    for (int32_t i = 0; i < busses_.count(); ++i) busses_.pendingAt(i).bus->switchProcessing(state);
}

void ModuleContainerProcessor::collectContainerGarbage(int32_t mode) {
    // Retired list entries and the modules are collected only in the modes that collectsRetired
    // accepts, while the busses are passed every mode.
    if (ModuleProcessor::collectsRetired(mode)) {
        modules_.collect();
        busses_.collect();
        for (int32_t i = 0; i < modules_.count(); ++i) modules_.pendingAt(i)->collectGarbage(mode);
    }
    for (int32_t i = 0; i < busses_.count(); ++i) busses_.pendingAt(i).bus->collectGarbage(mode);
}

// Audio thread

MidiModuleProcessor* ModuleContainerProcessor::getActiveMidiModule(int32_t index) const {
    return index >= 0 && index < modules_.activeCount() ? modules_.active()[index] : nullptr;
}

BusProcessor* ModuleContainerProcessor::getBusProcessor(int32_t index) const {
    // Bounded by orderedBusCount_, not by the active count, so during a commit only busses that
    // have already committed can be found.
    return index >= 0 && index < orderedBusCount_ ? busses_.active()[index].bus : nullptr;
}

BusProcessor* ModuleContainerProcessor::getOrderedBus(int32_t k) const {
    if (k < 0 || k >= orderedBusCount_) return nullptr;
    // The orderIndex in slot k names the entry that runs as number k; it is not the rank of entry
    // k itself. With 2, 0, 1 stored in the slots, k = 0 gives entry 2.
    const int32_t order = busses_.active()[k].orderIndex;
    return busses_.active()[order >= 0 && order < orderedBusCount_ ? order : k].bus;
}

void ModuleContainerProcessor::commitContainerChanges() {
    modules_.commit();
    bool rebuild = busses_.commit();
    for (MidiModuleProcessor* module : modules_) module->commitChanges();
    const BusEntry* entries = busses_.active();
    const int32_t count = busses_.activeCount();
    for (int32_t i = 0; i < count; ++i) {
        // Raised step by step, so lookups made from within a bus's commit see only the busses
        // before it. The full count is set after the loop, and computeBusOrder depends on it.
        orderedBusCount_ = i;
        BusProcessor* bus = entries[i].bus;
        if (rebuild) {
            bus->commitChanges();
            continue;
        }
        // The destination can change only through the bus's own commit here, so it is compared
        // before and after. Once a rebuild is due the comparison is no longer needed, but the
        // remaining busses still have to commit.
        const BusProcessor* before = bus->getAudioDestination();
        bus->commitChanges();
        if (bus->getAudioDestination() != before) rebuild = true;
    }
    orderedBusCount_ = count;
    if (rebuild) computeBusOrder();
}

int32_t ModuleContainerProcessor::findEntry(const BusProcessor* bus) const {
    const BusEntry* entries = busses_.active();
    for (int32_t i = 0; i < orderedBusCount_; ++i) {
        if (entries[i].bus == bus) return i;
    }
    // A destination outside this container ends the walk in computeBusOrder, as it does not affect
    // the order here.
    return -1;
}

void ModuleContainerProcessor::computeBusOrder() {
    BusEntry* entries = busses_.activeEntries();
    const int32_t n = orderedBusCount_;
    for (int32_t i = 0; i < n; ++i) {
        entries[i].orderIndex = i;
        entries[i].feedCount = 0;
    }
    // One walk starts at each bus and follows the signal downstream, adding 1 to every entry
    // passed. A bus thus ends with a higher count than any bus feeding it. With chaining off, 2
    // feeding 1 and 1 feeding 0, the counts of entries 0, 1 and 2 are 3, 2 and 1, so the order
    // becomes 2, 1, 0.
    for (int32_t start = 0; start < n; ++start) {
        int32_t steps = 0;
        for (int32_t current = start; current >= 0;) {
            // A walk without repeats passes at most n entries, so one that wants to go on after n
            // steps has met an entry twice. Without this test it would never end.
            if (steps == n) { // the routing holds a cycle: entry order
                for (int32_t i = 0; i < n; ++i) entries[i].orderIndex = i;
                return;
            }
            ++entries[current].feedCount;
            ++steps;
            // A set destination wins; without one, the walk moves to the next entry if unrouted
            // busses are chained, and stops otherwise or at the last entry.
            if (const BusProcessor* destination = entries[current].bus->getAudioDestination())
                current = findEntry(destination);
            else
                current = chainUnrouted_ && current + 1 < n ? current + 1 : -1;
        }
    }
    int32_t taken = 0;
    // Takes the entries in rising feedCount, jumping straight to the next count in use. Counts 3,
    // 1, 1 give entries 1 and 2 in the first pass and entry 0 in the second; equal counts keep
    // entry order. Writing orderIndex during the scan does no harm, as only feedCount is read.
    for (int32_t value = 1; taken < n && value != INT_MAX;) {
        int32_t next = INT_MAX;
        for (int32_t i = 0; i < n; ++i) {
            if (entries[i].feedCount == value)
                entries[taken++].orderIndex = i;
            else if (entries[i].feedCount > value && entries[i].feedCount < next)
                next = entries[i].feedCount;
        }
        value = next;
    }
}

void ModuleContainerProcessor::prepareContainerBlock(BlockContext& context) {
    const BusEntry* entries = busses_.active();
    for (int32_t i = 0; i < orderedBusCount_; ++i) entries[i].bus->prepareBlock(context);
}

BusProcessor* ModuleContainerProcessor::firstPlainBus(int32_t from) const {
    const BusEntry* entries = busses_.active();
    // A negative start counts as 0, and a start past the last bus gives null, which callers take
    // as having no target.
    for (int32_t i = from < 0 ? 0 : from; i < orderedBusCount_; ++i) {
        if (entries[i].bus->busType() == 0) return entries[i].bus;
    }
    return nullptr;
}

int32_t ModuleContainerProcessor::processContainer(BlockContext& context, int32_t first, bool withBusses) {
    // runChain moves the offset, the sample count and the input list, and returns early on an
    // error, so all three are saved here and put back whatever the result.
    blockInputEvents_ = context.processData.inputEvents;
    const int32_t offset = context.nestedOffset;
    const int32_t samples = context.processData.numSamples;
    const int32_t result = runChain(context, first, withBusses);
    context.nestedOffset = offset;
    context.processData.numSamples = samples;
    context.processData.inputEvents = blockInputEvents_;
    return result;
}

int32_t ModuleContainerProcessor::runChain(BlockContext& context, int32_t first, bool withBusses) {
    Brimvale::Kmx::ProcessData& data = context.processData;
    Brimvale::Kmx::IEventList* current = data.inputEvents;
    Brimvale::Kmx::IEventList* const blockOutputEvents = data.outputEvents;
    const int32_t count = modules_.activeCount();
    for (int32_t i = first < 0 ? 0 : first; i < count; ++i) {
        MidiModuleProcessor* module = modules_.active()[i];
        // A module may shorten numSamples to split the block. If it takes 200 of 512 samples, the
        // later modules, the children and, if asked for, the busses run for those 200; the module
        // is then called again for the other 312 with the offset 200 further on.
        for (;;) {
            const int32_t remaining = data.numSamples;
            EventList* override = module->getInputOverrideList();
            data.inputEvents = override != nullptr ? override : current;
            data.outputEvents = &module->getOutputEventList();
            if (const int32_t result = module->process(context); result != 0) return result;
            const int32_t done = data.numSamples;
            // Read back rather than assumed to be the module's own list, because a disabled module
            // points it at its input.
            Brimvale::Kmx::IEventList* produced = data.outputEvents;
            // Only a true split (0 < done < remaining) renders the rest twice; anything else
            // counts as the whole block.
            if (done <= 0 || done >= remaining) {
                data.numSamples = remaining;
                current = produced;
                break;
            }
            // Nested splits move nestedOffset too, so the value from before the nested call is the
            // base for the next part.
            const int32_t offset = context.nestedOffset;
            data.inputEvents = produced;
            // The nested call takes its own blockOutputEvents from this field, so it must not find
            // the module's list there.
            data.outputEvents = blockOutputEvents;
            if (const int32_t result = runChain(context, i + 1, withBusses); result != 0) return result;
            context.nestedOffset = offset + done;
            data.numSamples = remaining - done;
        }
    }
    data.inputEvents = current;
    data.outputEvents = blockOutputEvents;
    Brimvale::Kmx::BusBuffers* outputs = data.outputs;
    const int32_t outputCount = data.numOutputs;
    // The children render into the mix buffers of the first plain bus, which passes them on in
    // processBusses. Without a plain bus they write to the block's outputs directly.
    if (BusProcessor* plain = firstPlainBus(0)) {
        data.outputs = &plain->mixBuffers();
        data.numOutputs = 1;
    }
    processChildren(context);
    // Set again for the busses, in case the children left another list in the context.
    data.inputEvents = current;
    data.outputs = outputs;
    data.numOutputs = outputCount;
    return withBusses ? processBusses(context) : 0;
}

int32_t ModuleContainerProcessor::processBusses(BlockContext& context) {
    Brimvale::Kmx::ProcessData& data = context.processData;
    Brimvale::Kmx::BusBuffers* outputs = data.outputs;
    const int32_t outputCount = data.numOutputs;
    const BusEntry* entries = busses_.active();
    int32_t result = 0;
    for (int32_t k = 0; k < orderedBusCount_ && result == 0; ++k) {
        const int32_t order = entries[k].orderIndex;
        // The chain rule and mapOutputBus work with the position in the list, not with the running
        // number k, so a reordered bus keeps its target.
        const int32_t position = order >= 0 && order < orderedBusCount_ ? order : k;
        BusProcessor* bus = entries[position].bus;
        BusProcessor* target = bus->getAudioDestination();
        // The search starts behind the bus itself, so chaining only leads forward, and the last
        // plain bus is left without a target and goes to an output.
        if (target == nullptr && chainUnrouted_) target = firstPlainBus(position + 1);
        if (target != nullptr) {
            data.outputs = &target->mixBuffers();
            data.numOutputs = 1;
        } else {
            const int32_t m = mapOutputBus(position);
            // A mapped index outside the outputs leaves the bus without buffers, but it is still
            // processed.
            const bool exists = outputs != nullptr && m >= 0 && m < outputCount;
            data.outputs = exists ? outputs + m : nullptr;
            data.numOutputs = exists ? 1 : 0;
        }
        result = bus->process(context);
    }
    data.outputs = outputs;
    data.numOutputs = outputCount;
    return result;
}

void ModuleContainerProcessor::endContainerBlock(BlockContext& context) {
    // This empties the modules' output lists, so it has to wait until the children and busses have
    // read them.
    for (MidiModuleProcessor* module : modules_) module->endBlock(context);
    const BusEntry* entries = busses_.active();
    for (int32_t i = 0; i < orderedBusCount_; ++i) entries[i].bus->endBlock(context);
}

// Link pass

void ModuleContainerProcessor::setupContainerLinks(LinkContext& link) {
    EventList* current = link.inputEvents;
    for (MidiModuleProcessor* module : modules_) {
        link.inputBuffers = nullptr;
        link.outputBuffers = nullptr;
        EventList* override = module->getInputOverrideList();
        link.inputEvents = override != nullptr ? override : current;
        link.outputEvents = &module->getOutputEventList();
        module->setupLinks(link);
        // As in runChain, the list is read back because a disabled module hands on its input.
        current = link.outputEvents;
    }
    link.inputEvents = current;
    const BusEntry* entries = busses_.active();
    // Worked out in each link pass; publishAuxBusses relies on it to skip its search.
    hasAuxBus_ = false;
    for (int32_t i = 0; i < orderedBusCount_; ++i) hasAuxBus_ = hasAuxBus_ || entries[i].bus->busType() != 0;
    Brimvale::Kmx::BusBuffers* outputs = link.outputBuffers;
    BusProcessor* destination = link.destinationBus;
    if (BusProcessor* plain = firstPlainBus(0)) {
        link.outputBuffers = &plain->mixBuffers();
        link.destinationBus = plain;
    }
    setupChildLinks(link);
    for (int32_t i = 0; i < orderedBusCount_; ++i) {
        BusProcessor* bus = entries[i].bus;
        BusProcessor* target = bus->getAudioDestination();
        // Same choice as in processBusses. It depends on the position alone, so linking in entry
        // order gives the targets used while processing.
        if (target == nullptr && chainUnrouted_) target = firstPlainBus(i + 1);
        link.outputBuffers = target != nullptr ? &target->mixBuffers() : outputs;
        link.destinationBus = target;
        bus->setupLinks(link);
    }
    link.outputBuffers = outputs;
    link.destinationBus = destination;
}

void ModuleContainerProcessor::publishAuxBusses(BlockContext& context) {
    // Unlike runChain, this leaves the outputs redirected when it returns, so a caller that needs
    // the old ones must save them.
    if (BusProcessor* plain = firstPlainBus(0)) {
        context.processData.outputs = &plain->mixBuffers();
        context.processData.numOutputs = 1;
    }
    if (!hasAuxBus_) return;
    const BusEntry* entries = busses_.active();
    int32_t published = 0;
    for (int32_t i = 0; i < orderedBusCount_ && published < 4; ++i) {
        const int32_t type = entries[i].bus->busType();
        // The type is the index into auxBusses, so plain busses (type 0) and types beyond the
        // table are passed over. Of two busses with the same type the later one stays, and both
        // count towards the limit of four.
        if (type < 1 || type >= BlockContext::kAuxBusses) continue;
        context.auxBusses[type] = entries[i].bus;
        ++published;
    }
}

} // namespace Sonvar
