/*
 * Runs a MIDI module's part of an audio block and keeps the key-switch queues of a layer. An
 * enabled module's block goes through beginBlock, processEvents and finishBlock, which share the
 * input and output lists bound either by beginBlock or earlier by the link pass. The module's own
 * output list lives until endBlock empties it, so its readers must be done by then. The key-switch
 * record keeps its queues ordered by position and carries one block's switch keys over to the
 * next.
 */
#include "sonvar/core/MidiModuleProcessor.h"

#include <algorithm>

#include "sonvar/core/BlockContext.h"
#include "sonvar/voice/NoteIdTable.h"
#include "sonvar/voice/ZoneManager.h"

namespace Sonvar {

MidiModuleProcessor::MidiModuleProcessor() = default;

Brimvale::tresult MidiModuleProcessor::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == iid) return answerInterface(this, obj);
    return KmxModuleProcessor::findInterface(asked, obj);
}

MidiModuleProcessor::~MidiModuleProcessor() {
    output_->release();
    delete keyTable_;
    delete[] modulationBuffer_;
}

// The module deletes the table it still holds in its destructor, so ownership of the new table
// passes in here and that of the old one passes out. The first call returns null.
KeyZoneTable* MidiModuleProcessor::setKeyTable(KeyZoneTable* table) {
    KeyZoneTable* previous = keyTable_;
    keyTable_ = table;
    return previous;
}

void MidiModuleProcessor::createModulationBuffer(float** slot) {
    // Allocated once and zeroed by the trailing parentheses; a later call hands out the same
    // buffer with whatever it holds by then.
    if (modulationBuffer_ == nullptr) modulationBuffer_ = new float[kModulationBufferSize]();
    if (slot != nullptr) *slot = modulationBuffer_;
    hasModulationBuffer_ = modulationBufferInUse_ = 1;
    modulationSlot_ = slot;
}

void MidiModuleProcessor::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    signalChange();
}

void MidiModuleProcessor::addUse(int32_t delta) {
    const int32_t before = useCount_.fetch_add(delta, std::memory_order_acq_rel);
    // fetch_add returns the old count, so the thread that makes the crossing is the one that sees
    // it: +1 on 0 signals, +1 on 1 does not, and -1 on 1 signals because the sum is 0.
    if (before == 0 || before + delta == 0) signalChange();
}

bool MidiModuleProcessor::hasInputEvents(BlockContext& /*context*/) {
    return currentInput_ != nullptr && currentInput_->eventCount() > 0;
}

void MidiModuleProcessor::addMidiBusses() {
    if (getBusCount(Brimvale::Kmx::kEvent, Brimvale::Kmx::kInput) != 0) return;
    addEventInput(u"MIDI In", 16);
    addEventOutput(u"MIDI Out", 16);
}

EventList* MidiModuleProcessor::blockInput(const BlockContext& context) const {
    // Has to match the condition in beginBlock: when it holds, the lists from setupLinks stay in
    // force, otherwise the block's own list is the one about to be bound.
    if (isRegistered() && currentOutput_ != nullptr) return currentInput_;
    return static_cast<EventList*>(context.processData.inputEvents);
}

void MidiModuleProcessor::holdKey(int32_t key) {
    // bitset::set throws for a position outside its size, so a key outside 0 to 127 is dropped
    // here.
    if (key >= 0 && key < kKeys) heldKeys_.set(size_t(key));
}

void MidiModuleProcessor::bindLists(EventList* input, EventList* output) {
    currentInput_ = input;
    currentOutput_ = output;
}

// Audio thread

int32_t MidiModuleProcessor::process(BlockContext& context) {
    if (!enabled_) {
        // The container reads outputEvents back after the call, so pointing it at the input takes
        // the module out of the chain without copying an event.
        context.processData.outputEvents = context.processData.inputEvents;
        return 0;
    }
    if (beginBlock(context) != 0) return 1;
    if (processEvents(context) != 0) return 1;
    return finishBlock(context);
}

int32_t MidiModuleProcessor::beginBlock(BlockContext& context) {
    if (ModuleProcessor* owner = parent()) owner->prepareContext(context, 0);
    if (!ModuleProcessor::needsProcessing(context)) return 0;
    Brimvale::Kmx::IParameterChanges* input = context.processData.inputParameterChanges;
    Brimvale::Kmx::IParameterChanges* output = context.processData.outputParameterChanges;
    // applyInputParameterChanges gets the context, so the module's own change lists stand in for
    // the block's during that one call. The block's pointers are put back right after it, before
    // the event lists are bound.
    context.processData.inputParameterChanges = &scheduledChanges();
    context.processData.outputParameterChanges = &outputChanges();
    applyInputParameterChanges(context);
    context.processData.inputParameterChanges = input;
    context.processData.outputParameterChanges = output;
    if (!(isRegistered() && currentOutput_ != nullptr)) {
        bindLists(static_cast<EventList*>(context.processData.inputEvents),
                  static_cast<EventList*>(context.processData.outputEvents));
    }
    return currentOutput_ == nullptr ? 1 : 0;
}

int32_t MidiModuleProcessor::finishBlock(BlockContext& context) {
    markProcessed(context);
    return 0;
}

int32_t MidiModuleProcessor::processEvents(BlockContext& context) {
    passEvents(context);
    return 0;
}

void MidiModuleProcessor::passEvents(BlockContext& context) {
    if (currentOutput_ == nullptr) return;
    // Releases go out ahead of the copied input, so a new note-on of the same key follows the
    // release of the old one. With 60 and 64 held, two note-offs are added, 60 first; the set is
    // then emptied so that the next call does not repeat them.
    if (heldKeys_.any()) {
        NoteIdTable* ids = context.getNoteIdTable();
        for (int32_t key = 0; key < kKeys; ++key) {
            if (!heldKeys_.test(size_t(key))) continue;
            Brimvale::Kmx::Event off;
            off.type = Brimvale::Kmx::Event::kNoteOff;
            off.flags = 1; // live
            off.noteOff = Brimvale::Kmx::Event::NoteOff{int16_t(context.getSlotIndex()), int16_t(key), 0.0f,
                                                        ids != nullptr ? ids->newNoteId() : -1, 0.0f};
            currentOutput_->addEvent(off);
        }
        heldKeys_.reset();
    }
    // When both are the same list the events are already in place, and copying would append them a
    // second time.
    if (currentInput_ == nullptr || currentInput_ == currentOutput_) return;
    const int32_t count = currentInput_->eventCount();
    for (int32_t i = 0; i < count; ++i) {
        if (Brimvale::Kmx::Event* event = currentInput_->eventAt(i)) {
            Brimvale::Kmx::Event copy = *event;
            currentOutput_->addEvent(copy);
        }
    }
}

void MidiModuleProcessor::commitChanges() {
    ModuleProcessor::commitChanges();
    inputOverride_.commit();
}

void MidiModuleProcessor::endBlock(BlockContext& context) {
    output_->clear();
    ModuleProcessor::endBlock(context);
}

// Control side and link pass

void MidiModuleProcessor::collectGarbage(int32_t mode) {
    ModuleProcessor::collectGarbage(mode);
    inputOverride_.collect();
}

void MidiModuleProcessor::setZoneManager(ZoneManager* manager) {
    if (manager == zoneManager()) return;
    // The old manager is told before the base class takes the new one, while zoneManager() still
    // returns it.
    if (ZoneManager* old = zoneManager()) old->unregisterMidiModule(this);
    ModuleProcessor::setZoneManager(manager);
    if (manager != nullptr) manager->registerMidiModule(this);
}

int32_t MidiModuleProcessor::setupLinks(LinkContext& link) {
    // The container takes link.outputEvents as the next module's input, so the link pass skips a
    // disabled module just as process does. This has to come before bindLists, which stores the
    // result.
    if (!enabled_) link.outputEvents = link.inputEvents;
    ModuleProcessor::setupLinks(link);
    bindLists(link.inputEvents, link.outputEvents);
    ZoneManager* manager = zoneManager();
    if (enabled_ && manager != nullptr) manager->addMidiModule(this);
    if (keyTable_ != nullptr && manager != nullptr) manager->addRoutingModule(this);
    return 0;
}

// Key-switch record

void MIDILayerCommunicationData::insertInto(SwitchQueue& queue, const Switch& entry) {
    auto at = std::find_if(queue.begin(), queue.end(), [&](const Switch& s) { return s.position >= entry.position; });
    if (at != queue.end() && at->position == entry.position) {
        *at = entry;
        return;
    }
    if (queue.full()) {
        if (at == queue.begin()) return; // older than everything kept: it would be the one dropped
        // In a full queue at positions 10, 20 and so on up to 160, an entry at 35 drops 10 and
        // lands between 30 and 40. Equal positions were replaced above, so a strict comparison is
        // enough here.
        queue.pop_front();
        at = std::find_if(queue.begin(), queue.end(), [&](const Switch& s) { return s.position > entry.position; });
    }
    queue.insert(at, entry);
}

void MIDILayerCommunicationData::resetSwitchQueue() {
    // The queue survives a reset if a switch was received since the last one; a further reset
    // without a new switch clears it, and a request clears it in either case.
    if ((!switchReceived && !switchQueue.empty()) || queueResetRequested) switchQueue.clear();
    switchReceived = false;
    queueResetRequested = false;
}

void MIDILayerCommunicationData::endSwitchBlock() {
    // Saved before switchKeys is reset, because findActiveSwitch(true) matches the held keys
    // against this copy.
    previousSwitchKeys = switchKeys;
    pressedKeys.reset();
    switchKeys.reset();
    switchInForce = -1;
}

void MIDILayerCommunicationData::clearNoteOffsets() {
    std::fill(std::begin(noteOnOffsets), std::end(noteOnOffsets), 0);
}

void MIDILayerCommunicationData::keepLastSwitch() {
    if (switchQueue.size() < 2) return;
    // Taken by value, since clear destroys the entry. Position -1 sorts it ahead of entries at 0
    // or later.
    const Switch last = switchQueue.back();
    switchQueue.clear();
    switchQueue.push_back({last.key, -1});
}

void MIDILayerCommunicationData::takePendingSwitches(MIDILayerCommunicationData& other) {
    pendingQueue.clear();
    for (const Switch& entry : other.pendingQueue) {
        // The range test comes first because bitset::test throws outside 0 to 127. An entry whose
        // key is no switch key still reaches the pending queue below.
        if (entry.key >= 0 && entry.key < kKeys && switchKeys.test(size_t(entry.key))) insertSorted(entry);
        insertPendingSorted(entry);
    }
    other.pendingQueue.clear();
}

int32_t MIDILayerCommunicationData::findActiveSwitch(bool usePrevious) {
    switchFound = false;
    activeSwitch = fallbackSwitch;
    // With 36 and 40 held and 38 and 40 as switch keys, only 40 remains and becomes active. With
    // no key in common, activeSwitch stays at fallbackSwitch and switchFound stays false.
    const std::bitset<kKeys> candidates = heldKeys & (usePrevious ? previousSwitchKeys : switchKeys);
    for (int32_t key = 0; key < kKeys; ++key) {
        if (!candidates.test(size_t(key))) continue;
        switchFound = true;
        activeSwitch = key;
        return key;
    }
    return -1;
}

} // namespace Sonvar
