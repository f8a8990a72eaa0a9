/*
 * Brings each block's notes to the zones that hold their key and runs everything that turns them
 * into sound. Every key has a linked list of zones whose nodes live inside the zones, so linking
 * allocates nothing. In a block the held-note passes may append events to the input, the MIDI
 * modules then fill their output lists, and routing reads those lists through the matching key
 * tables. Routing starts no voice: it lists a zone as active, and the zone reads the same events
 * again when it runs. Busses come last because the zones mix into them.
 */
#include "sonvar/voice/ZoneManager.h"

#include <algorithm>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EventList.h"
#include "sonvar/core/LayerProcessor.h"
#include "sonvar/core/MidiModuleProcessor.h"
#include "sonvar/voice/NoteEvents.h"
#include "sonvar/voice/NoteIdTable.h"
#include "sonvar/voice/StdLayerParameterAlgo.h"
#include "sonvar/voice/ZoneProcessor.h"

namespace Sonvar {

using Brimvale::Kmx::Event;

namespace {

template <class T> bool zoneManagerHolds(const std::vector<T*>& list, const void* element) {
    return std::find(list.begin(), list.end(), element) != list.end();
}

/** Appends while there is room: the lists never grow on the audio thread. */
template <class T> bool appendWithinCapacity(std::vector<T>& list, const T& element) {
    // A push beyond the capacity would reallocate, so a full list refuses the element and stays as
    // it was. Callers that keep a reference take it after a true result, so a refused element is
    // not retained.
    if (list.size() >= list.capacity()) return false;
    list.push_back(element);
    return true;
}

} // namespace

// Key tables

KeyZoneTable::~KeyZoneTable() {
    clear();
}

// Links the zone at the tail of every key list in its range and takes one reference per key: 60 to
// 64 takes five. The zone has a single set of nodes, so it must be out of its former table first.
void KeyZoneTable::enter(ZoneProcessor* zone, int32_t low, int32_t high) {
    low = std::max(0, std::min(low, kKeys - 1));
    high = std::max(0, std::min(high, kKeys - 1));
    // The zone stores the clamped range, and remove walks that one, since the zone's own setting
    // may have changed by then.
    zone->setKeyTable(this, low, high);
    ++count;
    ZoneKeyNode* nodes = zone->keyNodes();
    for (int32_t key = low; key <= high; ++key) {
        ZoneKeyNode& node = nodes[key];
        zone->retain();
        node.next = nullptr;
        // Appending at the tail keeps the zones of a key in the order they were entered.
        node.previous = tails[key];
        (tails[key] != nullptr ? tails[key]->next : heads[key]) = &node;
        tails[key] = &node;
    }
}

// Undoes enter key by key. A zone of another table, or of none, is left alone and gives false.
bool KeyZoneTable::remove(ZoneProcessor* zone) {
    if (zone->keyTable() != this) return false;
    ZoneKeyNode* nodes = zone->keyNodes();
    for (int32_t key = zone->tableKeyLow(); key <= zone->tableKeyHigh(); ++key) {
        ZoneKeyNode& node = nodes[key];
        (node.previous != nullptr ? node.previous->next : heads[key]) = node.next;
        (node.next != nullptr ? node.next->previous : tails[key]) = node.previous;
        node.previous = node.next = nullptr;
        zone->release();
    }
    zone->setKeyTable(nullptr, 0, -1);
    --count;
    return true;
}

void KeyZoneTable::clear() {
    for (int32_t key = 0; key < kKeys; ++key) {
        while (ZoneKeyNode* node = heads[key]) remove(node->zone);
    }
    count = 0;
}

int32_t KeyZoneTable::zonesIn(int32_t key) const {
    int32_t n = 0;
    for (const ZoneKeyNode* node = first(key); node != nullptr; node = node->next) ++n;
    return n;
}

// Lifetime

ZoneManager::ZoneManager() : variationPool_(std::make_unique<VariationEntryPool>()), generated_(new EventList) {
    // appendWithinCapacity takes the capacity as its limit, so without these reserves every list
    // would start full and refuse its first element.
    modules_.reserve(kListCapacity);
    routing_.reserve(kListCapacity);
    registered_.reserve(kListCapacity);
    busses_.reserve(kListCapacity);
    held_.reserve(kHeldCapacity);
    heldIds_.reserve(kHeldCapacity);
}

ZoneManager::~ZoneManager() {
    // The zone leaves the list before its release, because the release may destroy it together
    // with the link the list runs through.
    while (ModuleProcessor* zone = activeZones_.first()) {
        activeZones_.remove(zone);
        static_cast<ZoneProcessor*>(zone)->setActiveListed(false);
        zone->release();
    }
    clearLists();
    // setKeyTable hands back the table it replaces, and deleting that one unlinks the zones still
    // in it.
    for (MidiModuleProcessor* module : registered_) delete module->setKeyTable(nullptr);
    generated_->release();
}

// Registration

MidiModuleProcessor* ZoneManager::findOwner(const ModuleProcessor* processor, const MidiModuleProcessor* except) const {
    // The search begins in the parent layer, so a module looking for its own owner meets itself
    // among that layer's modules. Passing it as except leaves it out.
    const ModuleProcessor* start = processor != nullptr ? processor->parent() : nullptr;
    for (const ModuleProcessor* layer = start; layer != nullptr; layer = layer->parent()) {
        const auto* container = dynamic_cast<const ModuleContainerProcessor*>(layer);
        if (container == nullptr) break;
        // With registered modules A, B and C in one layer, C is returned; leave out C and it is B.
        // The layer's standard module is asked after all of these, and the parent layer after
        // that.
        for (int32_t i = container->getMidiModuleCount() - 1; i >= 0; --i) {
            MidiModuleProcessor* module = container->getMidiModule(i);
            if (module != except && isRegisteredModule(module)) return module;
        }
        if (const auto* owner = dynamic_cast<const LayerProcessor*>(layer)) {
            MidiModuleProcessor* standard = owner->standardModule();
            if (standard != nullptr && standard != except && isRegisteredModule(standard)) return standard;
        }
    }
    return nullptr;
}

KeyZoneTable* ZoneManager::tableOfOwner(MidiModuleProcessor* owner) {
    if (owner == nullptr) return &ownTable_;
    if (owner->getKeyTable() == nullptr) owner->setKeyTable(new KeyZoneTable);
    return owner->getKeyTable();
}

bool ZoneManager::isRegisteredModule(const MidiModuleProcessor* module) const {
    return module != nullptr && zoneManagerHolds(registered_, module);
}

void ZoneManager::registerZone(ZoneProcessor* zone) {
    if (zone == nullptr || zone->isZoneRegistered()) return;
    KeyZoneTable* table = tableOfOwner(findOwner(zone, nullptr));
    table->enter(zone, zone->getKeyLow(), zone->getKeyHigh());
    ++registeredZones_;
    zone->setZoneRegistered(true);
    if (zone->isActiveListed()) zone->setReregistered(true);
    changed_ = true;
}

void ZoneManager::unregisterZone(ZoneProcessor* zone) {
    if (zone == nullptr || !zone->isZoneRegistered()) return;
    zone->retain(); // the table's references may be the last but one
    if (KeyZoneTable* table = zone->keyTable()) table->remove(zone);
    --registeredZones_;
    // A listed zone stays in the active list for now. The mark lets isTakenOut give it up after
    // its next block or in removeFlagged.
    if (zone->isActiveListed()) zone->setRemoveRequested(true);
    zone->setZoneRegistered(false);
    zone->release();
    changed_ = true;
}

// Asks for the owner of every zone in the table again and moves those whose answer has changed.
// Moved zones enter with their present key range, so a range stored since the last commit takes
// effect too.
void ZoneManager::redistribute(KeyZoneTable& from, const MidiModuleProcessor* except) {
    for (int32_t key = 0; key < KeyZoneTable::kKeys; ++key) {
        for (const ZoneKeyNode* node = from.first(key); node != nullptr;) {
            ZoneProcessor* zone = node->zone;
            KeyZoneTable* target = tableOfOwner(findOwner(zone, except));
            // Without this test a zone that stays would be removed and entered again at the tail
            // without end, as each move restarts the key.
            if (target == &from) {
                node = node->next;
                continue;
            }
            // from.remove drops the table's references, so this one carries the zone across to the
            // new table.
            zone->retain();
            from.remove(zone);
            target->enter(zone, zone->getKeyLow(), zone->getKeyHigh());
            zone->release();
            node = from.first(key); // the list changed under the walk
        }
    }
}

void ZoneManager::registerMidiModule(MidiModuleProcessor* module) {
    if (module == nullptr || isRegisteredModule(module)) return;
    // The module is appended first, because findOwner sees registered modules only. A full list
    // leaves everything as it was.
    if (!appendWithinCapacity(registered_, module)) return;
    if (module->getKeyTable() == nullptr) module->setKeyTable(new KeyZoneTable);
    // The zones the module now owns come from the table of their former owner.
    if (MidiModuleProcessor* former = findOwner(module, module))
        redistribute(*tableOfOwner(former), nullptr);
    else
        redistribute(ownTable_, nullptr);
    rebuild_ = true;
    changed_ = true;
}

void ZoneManager::unregisterMidiModule(MidiModuleProcessor* module) {
    auto found = std::find(registered_.begin(), registered_.end(), module);
    if (found == registered_.end()) return;
    // Runs while the module is still in registered_, so it passes the module as the one to leave
    // out; otherwise its zones would be given straight back to it. During teardown the walk is
    // skipped and the table's destructor lets the zones go.
    if (KeyZoneTable* table = module->getKeyTable(); table != nullptr && !tearingDown_) redistribute(*table, module);
    registered_.erase(found);
    delete module->setKeyTable(nullptr);
    rebuild_ = true;
    changed_ = true;
}

void ZoneManager::addMidiModule(MidiModuleProcessor* module) {
    if (zoneManagerHolds(modules_, module) || !appendWithinCapacity(modules_, module)) return;
    module->retain();
    module->setRegistered(true);
    module->attachedToZoneManager();
}

void ZoneManager::addRoutingModule(MidiModuleProcessor* module) {
    if (zoneManagerHolds(routing_, module) || !appendWithinCapacity(routing_, module)) return;
    module->retain();
    module->attachedToZoneManager();
}

void ZoneManager::addBus(BusProcessor* bus) {
    if (zoneManagerHolds(busses_, bus) || !appendWithinCapacity(busses_, bus)) return;
    bus->retain();
}

void ZoneManager::addActiveZone(ZoneProcessor* zone) {
    if (zone == nullptr || zone->isActiveListed()) return;
    zone->retain();
    activeZones_.pushBack(zone);
    zone->setActiveListed(true);
    zone->setRemoveRequested(false);
    zone->attachedToZoneManager();
}

// The flags are cleared so the zone can be listed afresh by a later note, and the release comes
// last because it may destroy the zone.
void ZoneManager::removeActiveZone(ZoneProcessor* zone) {
    activeZones_.remove(zone);
    zone->setActiveListed(false);
    zone->setRemoveRequested(false);
    zone->setReregistered(false);
    zone->release();
}

bool ZoneManager::isTakenOut(ZoneProcessor& zone) {
    if (!zone.removeRequested() && !zone.isRemoved()) return false;
    // Nothing but its zone's blocks ends a voice: a releasing program's zones play theirs out.
    return !isRestricted() || zone.isIdle();
}

ZoneProcessor* ZoneManager::firstActiveZone() const {
    return static_cast<ZoneProcessor*>(activeZones_.first());
}

void ZoneManager::clearLists() {
    for (MidiModuleProcessor* module : modules_) {
        module->setRegistered(false);
        module->release();
    }
    for (MidiModuleProcessor* module : routing_) module->release();
    for (BusProcessor* bus : busses_) bus->release();
    modules_.clear();
    routing_.clear();
    busses_.clear();
}

bool ZoneManager::isListed(const ModuleProcessor* processor) const {
    return zoneManagerHolds(modules_, processor) || zoneManagerHolds(busses_, processor);
}

bool ZoneManager::isRoutingModule(const MidiModuleProcessor* module) const {
    return zoneManagerHolds(routing_, module);
}

// The per-block pass

void ZoneManager::retriggerPass(BlockContext& context, EventList* input) {
    const int32_t count = input->eventCount();
    int32_t generatedStart = generated_->eventCount();
    for (int32_t i = 0; i < count; ++i) {
        const Event* event = input->eventAt(i);
        if (event == nullptr) continue;
        if (NoteEvents::isNoteOn(event->type)) {
            // Keys are kept in the order they were pressed, the newest at the back. A note-on that
            // finds the list full is passed over, and the velocity for retriggers stays that of
            // the last one stored.
            if (!appendWithinCapacity(held_, Held{event->noteOn.velocity, event->noteOn.pitch, event->noteOn.noteId}))
                continue;
            lastVelocity_ = event->noteOn.velocity;
            continue;
        }
        if (!NoteEvents::isNoteOff(event->type)) continue;
        const int16_t key = event->noteOff.pitch;
        if (held_.size() > 1) {
            // The top entry is put back after the erase so that the tests below still see the
            // released key as the newest one. Duplicates of a key pressed twice are gone by then.
            const Held top = held_.back();
            std::erase_if(held_, [&](const Held& h) { return h.key == key; });
            if (top.key == key) held_.push_back(top);
            // A retrigger made earlier at this same sample may point to the key that is now
            // released too, so its target becomes -1. With 60, 64 and 67 held and then 67 and 64
            // released together, 67 first yields a retrigger to 64; the release of 64 cancels it
            // and yields one to 60.
            for (int32_t g = generatedStart; g < generated_->eventCount(); ++g) {
                Event* earlier = generated_->eventAt(g);
                if (earlier->sampleOffset == event->sampleOffset && NoteEvents::targetKey(*earlier) == key)
                    NoteEvents::setTargetKey(*earlier, -1);
            }
        }
        // A key released from below the newest leaves the newest in charge, so no retrigger is
        // made.
        if (held_.empty() || held_.back().key != key) continue;
        std::erase_if(held_, [&](const Held& h) { return h.key == key; });
        if (held_.empty() || generated_->eventCount() >= kGeneratedCapacity) continue;
        Event retrigger;
        retrigger.type = NoteEvents::kRetrigger;
        retrigger.sampleOffset = event->sampleOffset;
        retrigger.busIndex = event->busIndex;
        retrigger.flags = event->flags;
        NoteIdTable* ids = context.getNoteIdTable();
        retrigger.noteOn.channel = event->noteOff.channel;
        retrigger.noteOn.pitch = key;
        retrigger.noteOn.velocity = lastVelocity_ > 0.0f ? lastVelocity_ : held_.back().velocity;
        retrigger.noteOn.noteId = ids != nullptr ? ids->mapEventNoteId(*event, false, false) : event->noteOff.noteId;
        NoteEvents::setTargetKey(retrigger, held_.back().key);
        generated_->addEvent(retrigger);
    }
    // Outside retrigger mode the events stay in generated_ and the input is unchanged. Cancelled
    // ones fail the target test below.
    if ((modeFlags_ & kRetriggerMode) == 0) return;
    for (int32_t g = generatedStart; g < generated_->eventCount(); ++g) {
        Event* generated = generated_->eventAt(g);
        if (generated->type != NoteEvents::kRetrigger || NoteEvents::targetKey(*generated) <= 0) continue;
        Event copy = *generated;
        input->addEvent(copy);
        retriggerEmitted_ = true;
    }
}

// Runs after retriggerPass, so retriggers appended to the input are seen here and push their ids.
// A note-on replaces the newest id in heldIds_ instead of stacking on it.
void ZoneManager::legatoPass(BlockContext& context, EventList* input) {
    const int32_t count = input->eventCount();
    const int32_t generatedStart = generated_->eventCount();
    for (int32_t i = 0; i < count; ++i) {
        const Event* event = input->eventAt(i);
        if (event == nullptr) continue;
        if (NoteEvents::isNoteOn(event->type) || event->type == NoteEvents::kRetrigger) {
            if (NoteEvents::isNoteOn(event->type) && !heldIds_.empty() && generated_->eventCount() < kGeneratedCapacity) {
                // Take ids 5 and then 6: the note-on of 6 takes 5 off the list, sends a legato
                // event with length 5, and leaves 6 as the newest. The later note-off of 5 then
                // finds nothing to erase.
                const int32_t previous = heldIds_.back();
                heldIds_.pop_back();
                Event legato = *event;
                legato.type = NoteEvents::kLegatoNoteOn;
                NoteIdTable* ids = context.getNoteIdTable();
                // The length field carries the id of the note being left, not a duration.
                legato.noteOn.length = previous;
                legato.noteOn.noteId = ids != nullptr ? ids->mapEventNoteId(*event, false, false) : event->noteOn.noteId;
                generated_->addEvent(legato);
            }
            appendWithinCapacity(heldIds_, event->noteOn.noteId);
        } else if (NoteEvents::isNoteOff(event->type)) {
            std::erase(heldIds_, event->noteOff.noteId);
        }
    }
    if ((modeFlags_ & kMonoMode) != 0) {
        for (int32_t g = generatedStart; g < generated_->eventCount(); ++g) {
            Event* generated = generated_->eventAt(g);
            if (generated->type != NoteEvents::kLegatoNoteOn) continue;
            Event copy = *generated;
            input->addEvent(copy);
        }
    }
}

void ZoneManager::route(BlockContext& context, Brimvale::Kmx::IEventList* list, const KeyZoneTable& table) {
    auto* events = static_cast<EventList*>(list);
    if (events == nullptr || table.count <= 0) return;
    const int32_t start = context.nestedOffset;
    const int32_t end = start + context.processData.numSamples;
    const int32_t count = events->eventCount();
    for (int32_t i = 0; i < count; ++i) {
        const Event* event = events->eventAt(i);
        if (event == nullptr || event->sampleOffset < start) continue;
        // Ending the walk here relies on the events being ordered by sample offset.
        if (event->sampleOffset >= end) break;
        const uint16_t type = event->type;
        if (!NoteEvents::isNoteOn(type) && type != NoteEvents::kRetrigger && type != NoteEvents::kPreviewNoteOn) continue;
        const bool passes = (event->flags & NoteEvents::kPassFlag) != 0;
        if (isRestricted() && !passes) continue;
        // A retrigger's pitch is the released key, so it is routed by its target.
        const int32_t key = type == NoteEvents::kRetrigger ? NoteEvents::targetKey(*event) : event->noteOn.pitch;
        const int32_t velocity = NoteEvents::roundedVelocity(event->noteOn.velocity);
        for (const ZoneKeyNode* node = table.first(key); node != nullptr; node = node->next) {
            ZoneProcessor* zone = node->zone;
            // A zone that becomes a candidate is not listed yet; resolveVariations does that if it
            // wins.
            if (!zone->acceptsVelocity(velocity, passes) || offerToVariation(zone, key)) continue;
            if (!zone->isActiveListed()) addActiveZone(zone);
        }
    }
}

bool ZoneManager::offerToVariation(ZoneProcessor* zone, int32_t key) {
    // Mode groups count from 1 in the zone and from 0 in the layer, so a zone in no group gives -1
    // and is routed plainly.
    const int32_t group = zone->modeGroup() - 1;
    auto* layer = dynamic_cast<LayerProcessor*>(zone->parent());
    if (group < 0 || group >= VariationGroups::kGroups || layer == nullptr) return false;
    VariationGroups& groups = layer->variationGroups();
    if (!groups.enabled() || groups.groupMode(group) == VariationGroups::kOff) return false;
    bool known = false;
    // Layers are noted so that resolveVariations visits each one once, however many of its zones
    // were offered.
    for (int32_t i = 0; i < variationLayerCount_ && !known; ++i) known = variationLayers_[i] == layer;
    if (!known) {
        if (variationLayerCount_ == kVariationLayers) return false;
        variationLayers_[variationLayerCount_++] = layer;
    }
    const ZoneProcessor::ZoneVariation& identity = zone->variationZone();
    if (!groups.hasCandidate(group, key, identity)) groups.addCandidate(group, key, identity);
    return true;
}

// Runs once all tables have been routed, so a choice sees every candidate of the block, whichever
// event list brought it.
void ZoneManager::resolveVariations() {
    for (int32_t i = 0; i < variationLayerCount_; ++i) {
        VariationGroups& groups = variationLayers_[i]->variationGroups();
        for (int32_t group = 0; group < VariationGroups::kGroups; ++group) {
            if (groups.candidates(group).isEmpty()) continue;
            groups.resolve(group);
            // Those still in the list after resolve are the winners. The grant has to come before
            // the zone runs: its noteOn refuses a key of a mode group that was not granted in this
            // block.
            for (const VariationCandidate* c = groups.candidates(group).first(); c != nullptr; c = CandidateList::next(c)) {
                ZoneProcessor* zone = static_cast<const ZoneProcessor::ZoneVariation*>(c->zone)->zone;
                zone->grantKey(c->value);
                if (!zone->isActiveListed()) addActiveZone(zone);
            }
            groups.rejectAll(group);
        }
    }
    variationLayerCount_ = 0;
}

void ZoneManager::process(BlockContext& context) {
    retriggerEmitted_ = false;
    generated_->clear();
    auto* input = static_cast<EventList*>(context.processData.inputEvents);
    if (owner_ != nullptr && input != nullptr) {
        retriggerPass(context, input);
        legatoPass(context, input);
    }
    Brimvale::Kmx::ProcessData& data = context.processData;
    Brimvale::Kmx::IEventList* const inputEvents = data.inputEvents;
    Brimvale::Kmx::IEventList* const outputEvents = data.outputEvents;
    Brimvale::Kmx::BusBuffers* const outputs = data.outputs;
    const int32_t outputCount = data.numOutputs;
    VoiceManager* const voiceManager = context.voiceManager;
    for (MidiModuleProcessor* module : modules_) {
        if (module->isRemoved() || !module->needsProcessing(context)) continue;
        module->setMuted(false);
        // A module with its own input reads that, and its output goes to its own list, which the
        // routing loop reads below.
        if (EventList* in = module->currentInput()) data.inputEvents = in;
        data.outputEvents = &module->getOutputEventList();
        module->process(context);
        // A module's block sets the layer's context up, outputs included: the busses below mix
        // into the outputs given, also in a block without zones.
        data.inputEvents = inputEvents;
        data.outputEvents = outputEvents;
        data.outputs = outputs;
        data.numOutputs = outputCount;
    }
    route(context, inputEvents, ownTable_);
    for (MidiModuleProcessor* module : routing_) {
        if (const KeyZoneTable* table = module->getKeyTable()) route(context, &module->getOutputEventList(), *table);
    }
    resolveVariations();
    if (registeredZones_ == 0 && busIdle_ == kIdleBusses && activeZones_.isEmpty()) return;
    for (ModuleProcessor* processor = activeZones_.first(); processor != nullptr;) {
        // Read before the zone runs, because removeActiveZone may unlink it.
        ModuleProcessor* next = ZoneList::next(processor);
        auto* zone = static_cast<ZoneProcessor*>(processor);
        zone->setRestricted(isRestricted());
        const LinkContext& links = zone->links();
        if (links.inputEvents != nullptr) data.inputEvents = links.inputEvents;
        if (links.outputBuffers != nullptr) {
            data.outputs = links.outputBuffers;
            data.numOutputs = 1;
        }
        if (links.voiceManager != nullptr) context.voiceManager = links.voiceManager;
        zone->process(context);
        data.inputEvents = inputEvents;
        data.outputs = outputs;
        data.numOutputs = outputCount;
        context.voiceManager = voiceManager;
        if (zone->isIdle() || isTakenOut(*zone)) removeActiveZone(zone);
        processor = next;
    }
    // Starts with both bits set and keeps those that are set for every bus that runs. Busses
    // reporting 3 and 1 leave 1, so isBusy stays true.
    busIdle_ = kIdleBusses;
    for (BusProcessor* bus : busses_) {
        if (bus->isRemoved()) continue;
        bus->process(context);
        busIdle_ &= int32_t(bus->savedSilence() & 3);
    }
}

// Sounding zones and busses are untouched. clear keeps the capacity, which the append limit
// depends on.
void ZoneManager::reset(int32_t arg) {
    held_.clear();
    heldIds_.clear();
    for (MidiModuleProcessor* module : modules_) module->resetState();
    (void)arg;
}

void ZoneManager::removeFlagged(BlockContext& context) {
    for (size_t i = 0; i < modules_.size();) {
        MidiModuleProcessor* module = modules_[i];
        if (!module->isRemoved()) {
            ++i;
            continue;
        }
        // The next module slides into this index, so i stays where it is.
        modules_.erase(modules_.begin() + ptrdiff_t(i));
        module->detachedFromZoneManager(context);
        module->setRegistered(false);
        module->release();
        changed_ = true;
    }
    for (ModuleProcessor* processor = activeZones_.first(); processor != nullptr;) {
        ModuleProcessor* next = ZoneList::next(processor);
        auto* zone = static_cast<ZoneProcessor*>(processor);
        if (isTakenOut(*zone)) {
            removeActiveZone(zone);
            changed_ = true;
        }
        processor = next;
    }
    for (size_t i = 0; i < busses_.size();) {
        BusProcessor* bus = busses_[i];
        if (!bus->isRemoved()) {
            ++i;
            continue;
        }
        bus->prepareBlock(context);
        busses_.erase(busses_.begin() + ptrdiff_t(i));
        bus->release();
        changed_ = true;
    }
}

// Reaches every listed bus and module, also those that process skipped in this block.
void ZoneManager::postProcess(BlockContext& context) {
    for (BusProcessor* bus : busses_) bus->endBlock(context);
    for (MidiModuleProcessor* module : modules_) module->endBlock(context);
}

} // namespace Sonvar
